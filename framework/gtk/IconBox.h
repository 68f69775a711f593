#pragma once
// A modal box laid out as Windows lays out its own: the icon on the left, the text beside it,
// OK (or Yes and No) below (GTK 3.24's message dialog shows no icon). Shared by the error
// box, the information box and the question.
#include <string>

#include "framework/ShellDrop.h"

namespace sondrel::gtk {

struct TIconBox {
    std::string Title;            // UTF-8
    std::string Text;             // UTF-8
    const char* IconName;         // "dialog-error", "dialog-information"
    const char* IconDescription;  // what assistive technologies say for the icon
    bool Wrapped = false;         // long text wraps and can be selected (a failure's message)
    bool YesNo = false;           // Yes and No in place of OK
};

// Shows Box over Owner (may be null) and returns once it is dismissed: true for OK or Yes.
bool RunIconBox(TWindowHandle Owner, const TIconBox& Box);

}  // namespace sondrel::gtk
