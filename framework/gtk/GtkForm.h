#pragma once
// A form's native window in this backend: a GtkWindow with a GtkFixed that holds the
// controls at their bounds. Shared by the backend's sources only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Backend.h"
#include "framework/Controls.h"
#include "framework/gtk/GtkHeaders.h"
#include "framework/gtk/WidgetRef.h"

namespace sondrel::gtk {

// What a form's TWindowHandle points at here.
struct TGtkWindowHandle {
    TForm* Form = nullptr;
    GtkWidget* Window = nullptr;  // null once GTK has destroyed the window
};

class TGtkFormWindow final : public backend::TFormWindow {
public:
    explicit TGtkFormWindow(TForm& Form);
    ~TGtkFormWindow() override;

    TWindowHandle Handle() const override { return reinterpret_cast<TWindowHandle>(Handle_.get()); }
    void Show() override;
    void Hide() override;
    bool Visible() const override;
    void SetCaption(const std::string& Caption) override;
    void PlaceBeside(TWindowHandle Other) override;
    void SetPopupMenu(TPopupMenu* Menu) override;
    void AddToSystemMenu(TPopupMenu&) override {}  // GTK windows have no menu of their own
    void Close() override;

    TForm& Form() const { return Form_; }
    // Design pixels in screen pixels.
    int Scaled(int DesignPixels) const;
    // Puts a control's widget at its bounds. FocusWidget (the widget inside it that takes
    // the focus; null for none) joins the tab order, after the controls placed before it.
    void Place(GtkWidget* Widget, const TBounds& Bounds, GtkWidget* FocusWidget);
    // Moves a placed widget to new bounds.
    void Move(GtkWidget* Widget, const TBounds& Bounds);
    // Closed runs once the window is closed and gone.
    void WhenClosed(std::function<void()> Closed) { Closed_ = std::move(Closed); }
    bool IsClosed() const { return Handle_->Window == nullptr; }
    // Runs Work from the main loop once the events now waiting are handled, unless the
    // window is destroyed first: then it never runs.
    void Later(std::function<void()> Work);

    // What the window's GTK callbacks forward.
    void Realized();
    void Mapped();
    bool CloseRequested();
    void Destroyed();
    bool MoveFocus(GtkDirectionType Direction);
    bool KeyPressed(const GdkEventKey& Key);
    bool ButtonPressed(GdkEventButton& Button);
    void Allocated(int Width, int Height);
    struct TLater;
    void RunLater(TLater& Later);

private:
    void CancelLater();

    TForm& Form_;
    double Scale_ = 1.0;
    TWidgetRef Window_;  // both outlive a close
    TWidgetRef Fixed_;   // a GtkFixed; a GtkLayout for a sizeable form, which may shrink
    bool Sizeable_ = false;
    TWindowHandle Beside_ = nullptr;
    bool ShownOnce_ = false;
    GtkWidget* Menu_ = nullptr;  // the right-click menu, attached to the window
    std::unique_ptr<TGtkWindowHandle> Handle_;
    std::vector<guint> Pending_;  // the sources of the work that Later keeps
    std::vector<GtkWidget*> TabOrder_;
    std::function<void()> Closed_;
    bool Centred_ = false;
};

// The window of the form a control sits on.
TGtkFormWindow& FormWindowOf(const TControl& Control);
// The GtkWindow of a form's handle; null for none, or when it is gone.
GtkWindow* GtkWindowOf(TWindowHandle Window);
// Names a widget for assistive technologies (and the tests that read the window through
// them) after its component: "Edit1", "Form1".
void SetAccessibleId(GtkWidget* Widget, const std::string& Name);

}  // namespace sondrel::gtk
