#include "framework/gtk/FormCss.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace sondrel::gtk {

namespace {

// Windows fonts and the free fonts with the same metrics that stand in for them.
const std::map<std::string, std::vector<std::string>>& StandIns() {
    static const std::map<std::string, std::vector<std::string>> standIns = {
        {"ＭＳ Ｐゴシック", {"MS PGothic", "IPAPGothic"}},
        {"MS PGothic", {"IPAPGothic"}},
        {"ＭＳ ゴシック", {"MS Gothic", "IPAGothic"}},
        {"MS Gothic", {"IPAGothic"}},
        {"Tahoma", {"DejaVu Sans"}},
    };
    return standIns;
}

std::string Quoted(const std::string& name) {
    std::string out = "\"";
    for (const char c : name) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The system colours as Windows shows them by default, or as the theme names them.
std::string CssColor(TColor color, TSystemColors colors) {
    const bool theme = colors == TSystemColors::Theme;
    switch (color) {
        case TColor::clBtnFace: return theme ? "@theme_bg_color" : "#f0f0f0";
        case TColor::clWindowText: return theme ? "@theme_text_color" : "#000000";
        case TColor::clWindow: return theme ? "@theme_base_color" : "#ffffff";
        default: break;
    }
    const auto bgr = static_cast<std::uint32_t>(color);
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    return text;
}

// WCAG's relative luminance.
double Luminance(const GdkRGBA& color) {
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.red) + 0.7152 * linear(color.green) + 0.0722 * linear(color.blue);
}

}  // namespace

std::string CssFontFamilies(const TFont& Font) {
    std::vector<std::string> families{Font.Name};
    if (const auto found = StandIns().find(Font.Name); found != StandIns().end())
        families.insert(families.end(), found->second.begin(), found->second.end());
    const bool hasJapanese = std::find(families.begin(), families.end(), "IPAPGothic") != families.end() ||
                             std::find(families.begin(), families.end(), "IPAGothic") != families.end();
    if (Font.Charset == SHIFTJIS_CHARSET && !hasJapanese) families.push_back("IPAPGothic");
    std::string css;
    for (const std::string& family : families) css += Quoted(family) + ", ";
    return css + "sans-serif";
}

TSystemColors SystemColorsFor(const GdkRGBA& ThemeText, const GdkRGBA& ThemeWindow) {
    return Luminance(ThemeText) < Luminance(ThemeWindow) ? TSystemColors::Windows : TSystemColors::Theme;
}

std::string FormStyleSheet(const std::string& WindowName, const TFont& Font, TColor Color, double Scale,
                           TSystemColors Colors) {
    const std::string window = "#" + WindowName;
    // A negative height is the characters' height, which CSS calls the font size.
    const long size = std::lround(std::abs(Font.Height) * Scale);
    std::string css;
    css += window + " { background-color: " + CssColor(Color, Colors) + "; }\n";
    css += window + ", " + window + " * { font-family: " + CssFontFamilies(Font) +
           "; font-size: " + std::to_string(size) + "px; font-weight: " + (Font.Bold ? "bold" : "normal") +
           "; font-style: " + (Font.Italic ? "italic" : "normal") + "; }\n";
    // A view that asks for a fixed-width font (a byte view) keeps one, named: the generic
    // name gives, under a Japanese locale, a Japanese face to a run of digits and another
    // face to a run with letters, and the rows no longer line up. The Japanese face after it
    // draws only the characters the first lacks.
    css += window + " .monospace, " + window +
           " .monospace * { font-family: \"DejaVu Sans Mono\", \"IPAGothic\", monospace; }\n";
    css += window + " entry, " + window + " textview text, " + window +
           " label { color: " + CssColor(Font.Color, Colors) + "; }\n";
    // The theme's minimum sizes and padding would make the controls bigger than their bounds.
    css += window + " button { min-height: 0; min-width: 0; padding: 0 1px; }\n";
    css += window + " entry { min-height: 0; padding-top: 0; padding-bottom: 0; }\n";
    return css;
}

}  // namespace sondrel::gtk
