/*
 * Implements the standard controls over backend widgets. Each control keeps its own text, caption
 * or enabled state until CreateNative makes the widget, then passes later changes on to it. Design
 * data reaches them through SetDesignProperty, which hands any name it does not take to the base
 * class.
 */
#include "framework/StdCtrls.h"

#include "framework/Backend.h"
#include "framework/DesignValues.h"
#include "framework/Forms.h"

namespace sondrel {

namespace {
// The line break of a memo's text.
constexpr const char* kLineBreak = "\r\n";

// True only for a final CR LF: "a\r\n" is, "a\n" is not.
bool EndsWithLineBreak(const std::string& text) {
    return text.size() >= 2 && text.compare(text.size() - 2, 2, kLineBreak) == 0;
}
}  // namespace

// --- TCustomEdit

TCustomEdit::TCustomEdit(TComponent* Owner) : TWinControl(Owner) {}
TCustomEdit::~TCustomEdit() = default;

// Once the native control exists it holds the text, including what the user typed, and Text_ is
// neither read nor written again.
std::string TCustomEdit::Text() const { return Native_ ? Native_->Text() : Text_; }

void TCustomEdit::SetText(const std::string& Text) {
    if (Native_) Native_->SetText(Text);
    else Text_ = Text;
}

// Text set before the widget existed is handed to it here, as Text_ stops being used from now on.
void TCustomEdit::CreateNativeText(std::unique_ptr<backend::TTextWidget> Native) {
    Native_ = std::move(Native);
    Native_->SetText(Text_);
}

// --- TEdit

bool TEdit::SetDesignProperty(const std::string& Name, const TDesignValue& Value) {
    if (Name == "Text") SetText(DesignString(Name, Value));
    else return TCustomEdit::SetDesignProperty(Name, Value);
    return true;
}

void TEdit::CreateNative() { CreateNativeText(backend::NewEdit(*this)); }

// --- TMemo

void TMemoLines::Clear() { Memo_.SetText(""); }

// Worked: text "a\r\nb" and Add("c") give "a\r\nb\r\nc\r\n"; an empty text gives just "c\r\n".
void TMemoLines::Add(const std::string& Line) {
    std::string text = Memo_.Text();
    // Text typed after the last line break becomes a line of its own first.
    if (!text.empty() && !EndsWithLineBreak(text)) text += kLineBreak;
    Memo_.SetText(text + Line + kLineBreak);
}

bool TMemo::SetDesignProperty(const std::string& Name, const TDesignValue& Value) {
    // Every listed line gets CR LF: ["a","b"] gives "a\r\nb\r\n", and an empty list gives an empty
    // text.
    if (Name == "Lines.Strings") {
        if (Value.Kind != TDesignValue::TKind::StringList)
            throw EDesignError("design data: Lines.Strings takes a list");
        std::string text;
        for (const std::string& line : Value.Items) text += line + kLineBreak;
        SetText(text);
    } else if (Name == "WordWrap") {
        WordWrap_ = DesignBoolean(Name, Value);
    } else if (Name == "ReadOnly") {
        ReadOnly_ = DesignBoolean(Name, Value);
    } else if (Name == "ScrollBars") {
        // Only the four TScrollStyle names are taken; any other throws rather than keeping the
        // previous style.
        const std::string& style = DesignIdentifier(Name, Value);
        if (style == "ssNone") ScrollBars_ = TScrollStyle::ssNone;
        else if (style == "ssHorizontal") ScrollBars_ = TScrollStyle::ssHorizontal;
        else if (style == "ssVertical") ScrollBars_ = TScrollStyle::ssVertical;
        else if (style == "ssBoth") ScrollBars_ = TScrollStyle::ssBoth;
        else throw EDesignError("design data: unknown ScrollBars " + style);
    } else {
        return TCustomEdit::SetDesignProperty(Name, Value);
    }
    return true;
}

void TMemo::CreateNative() { CreateNativeText(backend::NewMemo(*this)); }

// --- TButton

TButton::TButton(TComponent* Owner) : TWinControl(Owner) {}
TButton::~TButton() = default;

// A press on a busy form, on a disabled button or with no handler set does nothing.
void TButton::Click() {
    if (const TForm* form = ParentForm(); form && form->Busy()) return;
    if (Enabled_ && OnClick) OnClick(this);
}

bool TButton::SetDesignProperty(const std::string& Name, const TDesignValue& Value) {
    if (Name == "Caption") Caption_ = DesignString(Name, Value);
    else if (Name == "Enabled") Enabled_ = DesignBoolean(Name, Value);
    else return TWinControl::SetDesignProperty(Name, Value);
    return true;
}

TNotifyEvent* TButton::Event(const std::string& Name) {
    return Name == "OnClick" ? &OnClick : TWinControl::Event(Name);
}

// The widget takes the button's design state: a button disabled in the design data is disabled on
// the widget right after it is made.
void TButton::CreateNative() {
    Native_ = backend::NewButton(*this);
    if (!Enabled_) Native_->SetEnabled(false);
}

// Kept in Enabled_ too, since Click and CreateNative read it rather than the widget.
void TButton::SetEnabled(bool Enabled) {
    Enabled_ = Enabled;
    if (Native_) Native_->SetEnabled(Enabled);
}

void TButton::SetCaption(const std::string& Caption) {
    Caption_ = Caption;
    if (Native_) Native_->SetCaption(Caption);
}

// Bounds given before the widget exists are not kept here.
void TButton::SetNativeBounds(const TBounds& Bounds) {
    if (Native_) Native_->SetBounds(Bounds);
}

// --- TLabel

TLabel::TLabel(TComponent* Owner) : TControl(Owner) {}
TLabel::~TLabel() = default;

bool TLabel::SetDesignProperty(const std::string& Name, const TDesignValue& Value) {
    if (Name == "Caption") Caption_ = DesignString(Name, Value);
    else return TControl::SetDesignProperty(Name, Value);
    return true;
}

void TLabel::CreateNative() { Native_ = backend::NewLabel(*this); }

void TLabel::SetCaption(const std::string& Caption) {
    Caption_ = Caption;
    if (Native_) Native_->SetCaption(Caption);
}

void TLabel::SetNativeBounds(const TBounds& Bounds) {
    if (Native_) Native_->SetBounds(Bounds);
}

}  // namespace sondrel
