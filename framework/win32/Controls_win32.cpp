// The standard controls over the system's EDIT, BUTTON and STATIC classes. Each is made from
// a description whose fields say in words what the style bits will be.
#include "framework/StdCtrls.h"
#include "framework/win32/FormWindow.h"
#include "framework/win32/NativeControl.h"
#include "framework/win32/TextConversion.h"

#include <commctrl.h>

namespace sondrel::win32 {

namespace {

struct TEditArgs {
    TBounds Bounds;
    bool MultiLine = false;
    bool WordWrap = true;  // multi-line: lines break at the box's edge, never scroll sideways
    TScrollStyle ScrollBars = TScrollStyle::ssNone;
    bool ReadOnly = false;
};

struct TButtonArgs {
    TBounds Bounds;
    std::string Caption;  // UTF-8
};

struct TLabelArgs {
    TBounds Bounds;
    std::string Caption;  // UTF-8
};

TChildArgs Child(const TEditArgs& Args) {
    TChildArgs child;
    child.ClassName = L"EDIT";
    child.Bounds = Args.Bounds;
    child.ExStyle = WS_EX_CLIENTEDGE;
    child.TabStop = true;
    if (!Args.MultiLine) {
        child.Style = ES_LEFT | ES_AUTOHSCROLL;
    } else {
        // Return starts a new line (CR LF) rather than pressing a default button.
        child.Style = ES_LEFT | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
        if (!Args.WordWrap) child.Style |= ES_AUTOHSCROLL;
        if (Args.ScrollBars == TScrollStyle::ssVertical || Args.ScrollBars == TScrollStyle::ssBoth)
            child.Style |= WS_VSCROLL;
        if (Args.ScrollBars == TScrollStyle::ssHorizontal || Args.ScrollBars == TScrollStyle::ssBoth)
            child.Style |= WS_HSCROLL;
    }
    if (Args.ReadOnly) child.Style |= ES_READONLY;
    return child;
}

TChildArgs Child(const TButtonArgs& Args) {
    TChildArgs child;
    child.ClassName = L"BUTTON";
    child.Text = FromUtf8(Args.Caption);
    child.Bounds = Args.Bounds;
    child.Style = BS_PUSHBUTTON;
    child.TabStop = true;
    return child;
}

TChildArgs Child(const TLabelArgs& Args) {
    TChildArgs child;
    child.ClassName = L"STATIC";
    child.Text = FromUtf8(Args.Caption);
    child.Bounds = Args.Bounds;
    child.Style = SS_LEFT | SS_NOPREFIX;
    return child;
}

TFormWindow& FormOf(const TControl& Control) { return static_cast<TFormWindow&>(Control.ParentForm()->Window()); }

// An edit box or a memo: narrow text in the ANSI code page, shown through UTF-16. While it
// shows what it was given, it hands back the very bytes given, so that a path names the
// same file and a chunk id keeps its bytes even where the code page cannot read them.
class TEditControl final : public TNativeControl, public backend::TTextWidget {
public:
    TEditControl(TFormWindow& Form, TWinControl& Control, const TEditArgs& Args)
        : TNativeControl(Form, Child(Args)), Control_(Control) {
        ::SendMessageW(Hwnd_, EM_SETLIMITTEXT, 0, 0);  // no limit but the system's
        if (Args.MultiLine) GiveBackTabAndEscape(Hwnd_);
    }
    ~TEditControl() override { StopGivingBackTabAndEscape(Hwnd_); }

    std::string Text() const override {
        const int length = ::GetWindowTextLengthW(Hwnd_);
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        const int copied = ::GetWindowTextW(Hwnd_, text.data(), length + 1);
        text.resize(static_cast<std::size_t>(copied));
        return text == Shown_ ? Narrow_ : ToAnsi(text);
    }
    void SetText(const std::string& Text) override {
        Narrow_ = Text;
        Shown_ = ShownAnsi(Text);
        ::SetWindowTextW(Hwnd_, Shown_.c_str());
    }

    // EN_SETFOCUS: the box got the focus.
    void OnCommand(WORD Code) override {
        if (Code == EN_SETFOCUS) Application->Guard(&Control_, [this] { Control_.Enter(); });
    }

private:
    TWinControl& Control_;
    std::string Narrow_;
    std::wstring Shown_;
};

class TButtonControl final : public TNativeControl, public backend::TWidget {
public:
    TButtonControl(TFormWindow& Form, TButton& Button)
        : TNativeControl(Form, Child(TButtonArgs{Button.Bounds(), Button.Caption()})), Form_(Form), Button_(Button) {}

    void SetBounds(const TBounds& Bounds) override { Move(Form_, Bounds); }
    void SetCaption(const std::string& Caption) override { ::SetWindowTextW(Hwnd_, FromUtf8(Caption).c_str()); }
    void SetEnabled(bool Enabled) override { ::EnableWindow(Hwnd_, Enabled ? TRUE : FALSE); }

    // BN_CLICKED: a click, or space on the focused button.
    void OnCommand(WORD Code) override {
        if (Code == BN_CLICKED) Application->Guard(&Button_, [this] { Button_.Click(); });
    }

private:
    TFormWindow& Form_;
    TButton& Button_;
};

class TLabelControl final : public TNativeControl, public backend::TWidget {
public:
    TLabelControl(TFormWindow& Form, const TLabel& Label)
        : TNativeControl(Form, Child(TLabelArgs{Label.Bounds(), Label.Caption()})), Form_(Form) {}

    void SetBounds(const TBounds& Bounds) override { Move(Form_, Bounds); }
    void SetCaption(const std::string& Caption) override { ::SetWindowTextW(Hwnd_, FromUtf8(Caption).c_str()); }

private:
    TFormWindow& Form_;
};

}  // namespace
}  // namespace sondrel::win32

namespace sondrel::backend {

std::unique_ptr<TTextWidget> NewEdit(TEdit& Edit) {
    win32::TEditArgs args;
    args.Bounds = Edit.Bounds();
    return std::make_unique<win32::TEditControl>(win32::FormOf(Edit), Edit, args);
}

std::unique_ptr<TTextWidget> NewMemo(TMemo& Memo) {
    win32::TEditArgs args;
    args.Bounds = Memo.Bounds();
    args.MultiLine = true;
    args.WordWrap = Memo.WordWrap();
    args.ScrollBars = Memo.ScrollBars();
    args.ReadOnly = Memo.ReadOnly();
    return std::make_unique<win32::TEditControl>(win32::FormOf(Memo), Memo, args);
}

std::unique_ptr<TWidget> NewButton(TButton& Button) {
    return std::make_unique<win32::TButtonControl>(win32::FormOf(Button), Button);
}

std::unique_ptr<TWidget> NewLabel(TLabel& Label) {
    return std::make_unique<win32::TLabelControl>(win32::FormOf(Label), Label);
}

}  // namespace sondrel::backend
