/*
 * Turns shortcuts into text and runs menu items; Add makes each item owned by the menu and lists
 * it in Items_, which FindShortCut searches for the first equal shortcut.
 */
#include "framework/Menus.h"

namespace sondrel {

std::string ShortCutToText(TShortCut ShortCut) {
    // The low byte is the key's character, and the modifiers come first in the order Ctrl, Shift,
    // Alt, so 'S' with Ctrl and Shift gives Ctrl+Shift+S.
    const char key = static_cast<char>(ShortCut & 0xFF);
    if (key == 0) return "";
    std::string text;
    if (ShortCut & scCtrl) text += "Ctrl+";
    if (ShortCut & scShift) text += "Shift+";
    if (ShortCut & scAlt) text += "Alt+";
    return text + key;
}

void TMenuItem::Click() {
    if (Enabled_ && OnClick) OnClick(this);
}

TNotifyEvent* TMenuItem::Event(const std::string& Name) { return Name == "OnClick" ? &OnClick : nullptr; }

TMenuItem* TPopupMenu::Add(const std::string& Caption, TShortCut ShortCut, TNotifyEvent OnClick) {
    auto* item = new TMenuItem(this);
    item->SetCaption(Caption);
    item->SetShortCut(ShortCut);
    item->OnClick = std::move(OnClick);
    Items_.push_back(item);
    return item;
}

TMenuItem* TPopupMenu::FindShortCut(TShortCut ShortCut) const {
    // Zero stands for no shortcut, so it never matches an item that has none.
    if (ShortCut == 0) return nullptr;
    for (TMenuItem* item : Items_)
        if (item->ShortCut() == ShortCut) return item;
    return nullptr;
}

}  // namespace sondrel
