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

// Character sets a font may ask for.
constexpr int DEFAULT_CHARSET = 1;
constexpr int SHIFTJIS_CHARSET = 128;

struct TFont {
    std::string Name = "Tahoma";  // UTF-8
    int Charset = DEFAULT_CHARSET;
    int Height = -11;  // negative: the characters' height in pixels at the design scale
    TColor Color = TColor::clWindowText;
    bool Bold = false;
    bool Italic = false;
};

}  // namespace sondrel
