#include "framework/Controls.h"

#include "framework/DesignValues.h"
#include "framework/Forms.h"

namespace sondrel {

bool TControl::SetDesignProperty(const std::string& Name, const TDesignValue& Value) {
    if (Name == "Left") Bounds_.Left = DesignInteger(Name, Value);
    else if (Name == "Top") Bounds_.Top = DesignInteger(Name, Value);
    else if (Name == "Width") Bounds_.Width = DesignInteger(Name, Value);
    else if (Name == "Height") Bounds_.Height = DesignInteger(Name, Value);
    else return TComponent::SetDesignProperty(Name, Value);
    return true;
}

TForm* TControl::ParentForm() const { return dynamic_cast<TForm*>(Owner()); }

bool TWinControl::SetDesignProperty(const std::string& Name, const TDesignValue& Value) {
    if (Name == "TabOrder") TabOrder_ = DesignInteger(Name, Value);
    else return TControl::SetDesignProperty(Name, Value);
    return true;
}

}  // namespace sondrel
