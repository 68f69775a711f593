#include "framework/Component.h"

#include <algorithm>

namespace sondrel {

TComponent::TComponent(TComponent* Owner) : Owner_(Owner) {
    if (Owner_) Owner_->Owned_.push_back(this);
}

TComponent::~TComponent() {
    DestroyComponents();
    if (Owner_) {
        auto& siblings = Owner_->Owned_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void TComponent::DestroyComponents() {
    // The last created goes first, so a control is gone before what it was created inside.
    while (!Owned_.empty()) {
        TComponent* last = Owned_.back();
        Owned_.pop_back();
        last->Owner_ = nullptr;
        delete last;
    }
}

bool TComponent::SetDesignProperty(const std::string& Name, const TDesignValue&) {
    // Written by the designer for its own use; nothing to do at run time.
    return Name == "Left" || Name == "Top" || Name == "OldCreateOrder" || Name == "TextHeight";
}

TNotifyEvent* TComponent::Event(const std::string&) { return nullptr; }

}  // namespace sondrel
