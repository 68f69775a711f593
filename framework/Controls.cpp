/*
 * Reads the design data's placement properties for controls and the tab order for focusable ones.
 * Each class takes its own names and passes the rest to its base. It also relays the focus event
 * from the backend to OnEnter.
 */
#include "framework/Controls.h"

#include "framework/DesignValues.h"
#include "framework/Forms.h"

namespace sondrel {

namespace {
// Anchors arrive as a set of identifiers and each known side ORs in its bit, so [akLeft, akRight]
// gives 5 and an empty set gives 0.
TAnchors DesignAnchors(const std::string& name, const TDesignValue& value) {
    if (value.Kind != TDesignValue::TKind::Set) throw EDesignError("design data: " + name + " takes a set");
    TAnchors anchors = 0;
    for (const std::string& side : value.Items) {
        if (side == "akLeft") anchors |= akLeft;
        else if (side == "akTop") anchors |= akTop;
        else if (side == "akRight") anchors |= akRight;
        else if (side == "akBottom") anchors |= akBottom;
        else throw EDesignError("design data: unknown " + name + " " + side);
    }
    return anchors;
}
}  // namespace

bool TControl::SetDesignProperty(const std::string& Name, const TDesignValue& Value) {
    if (Name == "Left") Bounds_.Left = DesignInteger(Name, Value);
    else if (Name == "Top") Bounds_.Top = DesignInteger(Name, Value);
    else if (Name == "Width") Bounds_.Width = DesignInteger(Name, Value);
    else if (Name == "Height") Bounds_.Height = DesignInteger(Name, Value);
    else if (Name == "Anchors") Anchors_ = DesignAnchors(Name, Value);
    else return TComponent::SetDesignProperty(Name, Value);
    return true;
}

// Null when the owner is not a form.
TForm* TControl::ParentForm() const { return dynamic_cast<TForm*>(Owner()); }

bool TWinControl::SetDesignProperty(const std::string& Name, const TDesignValue& Value) {
    if (Name == "TabOrder") TabOrder_ = DesignInteger(Name, Value);
    else return TControl::SetDesignProperty(Name, Value);
    return true;
}

TNotifyEvent* TWinControl::Event(const std::string& Name) { return Name == "OnEnter" ? &OnEnter : nullptr; }

void TWinControl::Enter() {
    if (OnEnter) OnEnter(this);
}

}  // namespace sondrel
