#pragma once
// The style sheet that gives a form's window the form's colour and font, and its controls
// exactly the size of their bounds.
#include <string>

#include "framework/Graphics.h"

namespace sondrel::gtk {

// Every rule is scoped to the window's widget name (#WindowName), so GTK's own dialogs keep
// the theme's sizes. Scale: screen pixels per design pixel.
std::string FormStyleSheet(const std::string& WindowName, const TFont& Font, TColor Color, double Scale);

// The families to ask fontconfig for, best first: the font's name, then fonts that stand in
// for it on Linux, then one that can show the font's character set.
std::string CssFontFamilies(const TFont& Font);

}  // namespace sondrel::gtk
