#pragma once
// The system clipboard, as plain text.
#include <string>

#include "core/Exceptions.h"

namespace sondrel {

class EClipboardException : public Exception {
public:
    using Exception::Exception;
};

class TClipboard {
public:
    // Replaces the clipboard's content with Text (narrow) as plain text: CF_TEXT on
    // Windows. Throws EClipboardException when the clipboard cannot be opened.
    void SetAsText(const std::string& Text);
};

TClipboard* Clipboard();

}  // namespace sondrel
