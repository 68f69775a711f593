#pragma once
// Menus: items with a caption, a shortcut shown beside it and a click; the popup menu that a
// right-click on a form opens.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/Component.h"

namespace sondrel {

// A key with its modifiers: the key's upper-case letter or digit ('M'), or'ed with scCtrl,
// scShift, scAlt. 0 for none.
using TShortCut = std::uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

// The shortcut as a menu shows it beside an item: "Ctrl+M"; "" for none.
std::string ShortCutToText(TShortCut ShortCut);

class TMenuItem : public TComponent {
public:
    using TComponent::TComponent;

    const std::string& Caption() const { return Caption_; }  // UTF-8
    void SetCaption(std::string Caption) { Caption_ = std::move(Caption); }
    TShortCut ShortCut() const { return ShortCut_; }
    void SetShortCut(TShortCut ShortCut) { ShortCut_ = ShortCut; }
    // A disabled item is shown greyed and neither its click nor its shortcut runs it.
    bool Enabled() const { return Enabled_; }
    void SetEnabled(bool Enabled) { Enabled_ = Enabled; }

    // Raised when the item is chosen, from a menu or by its shortcut.
    TNotifyEvent OnClick;
    // Called by the backend; runs OnClick.
    void Click();

    TNotifyEvent* Event(const std::string& Name) override;

private:
    std::string Caption_;
    TShortCut ShortCut_ = 0;
    bool Enabled_ = true;
};

// A menu of items, in order. It owns its items.
class TPopupMenu : public TComponent {
public:
    using TComponent::TComponent;

    TMenuItem* Add(const std::string& Caption, TShortCut ShortCut, TNotifyEvent OnClick);
    const std::vector<TMenuItem*>& Items() const { return Items_; }
    // The item that ShortCut chooses, or null.
    TMenuItem* FindShortCut(TShortCut ShortCut) const;

private:
    std::vector<TMenuItem*> Items_;
};

}  // namespace sondrel
