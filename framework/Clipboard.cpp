#include "Clipboard.h"

#include "Backend.h"

namespace sondrel {

void TClipboard::SetAsText(const std::string& Text) { backend::SetClipboardText(Text); }

TClipboard* Clipboard() {
    static TClipboard clipboard;
    return &clipboard;
}

}  // namespace sondrel
