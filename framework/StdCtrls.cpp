#include "StdCtrls.h"

#include "Backend.h"
#include "DesignValues.h"

namespace sondrel {

namespace {
// The line break of a memo's text.
constexpr const char* kLineBreak = "\r\n";

bool EndsWithLineBreak(const std::string& text) {
    return text.size() >= 2 && text.compare(text.size() - 2, 2, kLineBreak) == 0;
}
}  // namespace

// --- TEdit

TEdit::TEdit(TComponent* Owner) : TWinControl(Owner) {}
TEdit::~TEdit() = default;

std::string TEdit::Text() const { return Native_ ? Native_->Text() : DesignText_; }

void TEdit::SetText(const std::string& Text) {
    if (Native_) Native_->SetText(Text);
    else DesignText_ = Text;
}

bool TEdit::SetDesignProperty(const std::string& Name, const TDesignValue& Value) {
    if (Name == "Text") DesignText_ = DesignString(Name, Value);
    else return TWinControl::SetDesignProperty(Name, Value);
    return true;
}

void TEdit::CreateNative() {
    Native_ = backend::NewEdit(*this);
    Native_->SetText(DesignText_);
}

// --- TMemo

void TMemoLines::Clear() { Memo_.SetText(""); }

void TMemoLines::Add(const std::string& Line) {
    std::string text = Memo_.Text();
    // Text typed after the last line break becomes a line of its own first.
    if (!text.empty() && !EndsWithLineBreak(text)) text += kLineBreak;
    Memo_.SetText(text + Line + kLineBreak);
}

TMemo::TMemo(TComponent* Owner) : TWinControl(Owner) {}
TMemo::~TMemo() = default;

std::string TMemo::Text() const { return Native_ ? Native_->Text() : DesignText_; }

void TMemo::SetText(const std::string& Text) {
    if (Native_) Native_->SetText(Text);
    else DesignText_ = Text;
}

bool TMemo::SetDesignProperty(const std::string& Name, const TDesignValue& Value) {
    if (Name == "Lines.Strings") {
        if (Value.Kind != TDesignValue::TKind::StringList) throw EDesignError("design data: Lines.Strings takes a list");
        DesignText_.clear();
        for (const std::string& line : Value.Items) DesignText_ += line + kLineBreak;
    } else if (Name == "WordWrap") {
        WordWrap_ = DesignBoolean(Name, Value);
    } else if (Name == "ReadOnly") {
        ReadOnly_ = DesignBoolean(Name, Value);
    } else if (Name == "ScrollBars") {
        const std::string& style = DesignIdentifier(Name, Value);
        if (style == "ssNone") ScrollBars_ = TScrollStyle::ssNone;
        else if (style == "ssHorizontal") ScrollBars_ = TScrollStyle::ssHorizontal;
        else if (style == "ssVertical") ScrollBars_ = TScrollStyle::ssVertical;
        else if (style == "ssBoth") ScrollBars_ = TScrollStyle::ssBoth;
        else throw EDesignError("design data: unknown ScrollBars " + style);
    } else {
        return TWinControl::SetDesignProperty(Name, Value);
    }
    return true;
}

void TMemo::CreateNative() {
    Native_ = backend::NewMemo(*this);
    Native_->SetText(DesignText_);
}

// --- TButton

TButton::TButton(TComponent* Owner) : TWinControl(Owner) {}
TButton::~TButton() = default;

void TButton::Click() {
    if (OnClick) OnClick(this);
}

bool TButton::SetDesignProperty(const std::string& Name, const TDesignValue& Value) {
    if (Name == "Caption") Caption_ = DesignString(Name, Value);
    else return TWinControl::SetDesignProperty(Name, Value);
    return true;
}

TNotifyEvent* TButton::Event(const std::string& Name) { return Name == "OnClick" ? &OnClick : nullptr; }

void TButton::CreateNative() { Native_ = backend::NewButton(*this); }

// --- TLabel

TLabel::TLabel(TComponent* Owner) : TControl(Owner) {}
TLabel::~TLabel() = default;

bool TLabel::SetDesignProperty(const std::string& Name, const TDesignValue& Value) {
    if (Name == "Caption") Caption_ = DesignString(Name, Value);
    else return TControl::SetDesignProperty(Name, Value);
    return true;
}

void TLabel::CreateNative() { Native_ = backend::NewLabel(*this); }

}  // namespace sondrel
