#pragma once
// Controls: components with a place on a form.
#include <memory>
#include <string>

#include "framework/Component.h"
#include "framework/Graphics.h"

namespace sondrel {

class TForm;

// The sides of its form that a control keeps its distance to when the form changes size.
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;

struct TBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// A control has bounds in the form's client coordinates at the design scale.
class TControl : public TComponent {
public:
    using TComponent::TComponent;

    const TBounds& Bounds() const { return Bounds_; }
    void SetBounds(const TBounds& Bounds) { Bounds_ = Bounds; }
    bool SetDesignProperty(const std::string& Name, const TDesignValue& Value) override;
    TAnchors Anchors() const { return Anchors_; }
    void SetAnchors(TAnchors Anchors) { Anchors_ = Anchors; }

    // The form the control sits on: its owner.
    TForm* ParentForm() const;
    // Makes the native control on the form's native window; called once by the form.
    virtual void CreateNative() = 0;
    // Moves the native control to Bounds (design scale): its form changed size.
    virtual void SetNativeBounds(const TBounds& Bounds) { (void)Bounds; }

private:
    TBounds Bounds_;
    TAnchors Anchors_ = akLeft | akTop;
};

// A control that can take the focus, in the form's tab order.
class TWinControl : public TControl {
public:
    using TControl::TControl;

    int TabOrder() const { return TabOrder_; }
    bool SetDesignProperty(const std::string& Name, const TDesignValue& Value) override;
    TNotifyEvent* Event(const std::string& Name) override;

    // Raised when the control gets the keyboard focus, by a click or the tab key
    // (EN_SETFOCUS or NM_SETFOCUS on Windows, "focus-in-event" in GTK). Edit boxes, memos,
    // trees, lists and byte views raise it; buttons do not.
    TNotifyEvent OnEnter;
    // Called by the backend; runs OnEnter.
    void Enter();

private:
    int TabOrder_ = -1;
};

}  // namespace sondrel
