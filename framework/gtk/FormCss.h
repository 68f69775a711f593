#pragma once
// The style sheet that gives a form's window the form's colour and font, and its controls
// exactly the size of their bounds.
#include <string>

#include "framework/Graphics.h"
#include "framework/gtk/GtkHeaders.h"

namespace sondrel::gtk {

// How the design's system colours (clBtnFace, clWindow, clWindowText) are drawn.
enum class TSystemColors {
    Windows,  // as Windows draws them by default, so that the window looks as it does there
    Theme,    // as the desktop's theme names its own (@theme_bg_color...), kept current by GTK
};

// Windows' colours while the theme is a light one (its text darker than its window), the
// theme's own otherwise: under a dark or high-contrast theme the form, its boxes and their
// text then come from one set of colours, as the buttons do.
TSystemColors SystemColorsFor(const GdkRGBA& ThemeText, const GdkRGBA& ThemeWindow);

// Every rule is scoped to the window's widget name (#WindowName), so GTK's own dialogs keep
// the theme's sizes. Scale: screen pixels per design pixel. Literal colours stay literal.
std::string FormStyleSheet(const std::string& WindowName, const TFont& Font, TColor Color, double Scale,
                           TSystemColors Colors);

// The families to ask fontconfig for, best first: the font's name, then fonts that stand in
// for it on Linux, then one that can show the font's character set.
std::string CssFontFamilies(const TFont& Font);

}  // namespace sondrel::gtk
