#pragma once
// Colours and fonts, as the design data names them.
#include <cstdint>
#include <string>

namespace sondrel {

// A colour: either RGB (0x00BBGGRR) or one of the system's colours.
enum class TColor : std::uint32_t {
    clBtnFace = 0xFF00000F,
    clWindowText = 0xFF000008,
    clWindow = 0xFF000005,
    clBlack = 0x00000000,
};

// Character sets a font may ask for, with the design data's names. <wingdi.h> defines
// these names as macros, with the same values; they are set aside while ours are declared,
// so that either header may come first.
#pragma push_macro("DEFAULT_CHARSET")
#pragma push_macro("SHIFTJIS_CHARSET")
#undef DEFAULT_CHARSET
#undef SHIFTJIS_CHARSET
inline constexpr int DEFAULT_CHARSET = 1;
inline constexpr int SHIFTJIS_CHARSET = 128;
inline constexpr int kDefaultCharset = DEFAULT_CHARSET;
inline constexpr int kShiftJisCharset = SHIFTJIS_CHARSET;
#pragma pop_macro("SHIFTJIS_CHARSET")
#pragma pop_macro("DEFAULT_CHARSET")

struct TFont {
    std::string Name = "Tahoma";  // UTF-8
    int Charset = kDefaultCharset;
    int Height = -11;  // negative: the characters' height in pixels at the design scale
    TColor Color = TColor::clWindowText;
    bool Bold = false;
    bool Italic = false;
};

}  // namespace sondrel
