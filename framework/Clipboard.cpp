/*
 * Forwards clipboard text to the backend through one function-local TClipboard, which Clipboard()
 * returns.
 */
#include "framework/Clipboard.h"

#include "framework/Backend.h"

namespace sondrel {

void TClipboard::SetAsText(const std::string& Text) { backend::SetClipboardText(Text); }

TClipboard* Clipboard() {
    static TClipboard clipboard;
    return &clipboard;
}

}  // namespace sondrel
