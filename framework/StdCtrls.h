#pragma once
// The standard controls: edit box, memo, button, label.
#include <memory>
#include <string>
#include <vector>

#include "framework/Controls.h"

namespace sondrel {

namespace backend {
class TTextWidget;
class TWidget;
}  // namespace backend

// Texts of edit boxes and memos are narrow: the system's code page, as paths and reports
// are. Captions (of buttons, labels, forms) are UTF-8, as the design data holds them.

// What edit boxes and memos share: a text that the native control holds once it exists.
class TCustomEdit : public TWinControl {
public:
    explicit TCustomEdit(TComponent* Owner);
    ~TCustomEdit() override;

    std::string Text() const;
    void SetText(const std::string& Text);

protected:
    // Takes the native control and gives it the text set so far.
    void CreateNativeText(std::unique_ptr<backend::TTextWidget> Native);

private:
    std::string Text_;  // until the native control exists
    std::unique_ptr<backend::TTextWidget> Native_;
};

// A single-line edit box.
class TEdit : public TCustomEdit {
public:
    using TCustomEdit::TCustomEdit;

    bool SetDesignProperty(const std::string& Name, const TDesignValue& Value) override;
    void CreateNative() override;
};

class TMemo;

// A memo's lines, read and changed through the memo's text.
class TMemoLines {
public:
    explicit TMemoLines(TMemo& Memo) : Memo_(Memo) {}
    void Clear();
    // Appends a line; the memo's text then ends with it and CR LF.
    void Add(const std::string& Line);

private:
    TMemo& Memo_;
};

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// A multi-line edit box. Its text ends every line with CR LF.
class TMemo : public TCustomEdit {
    TMemoLines LinesStore_{*this};

public:
    using TCustomEdit::TCustomEdit;

    TMemoLines* const Lines = &LinesStore_;

    bool WordWrap() const { return WordWrap_; }
    TScrollStyle ScrollBars() const { return ScrollBars_; }
    bool ReadOnly() const { return ReadOnly_; }

    bool SetDesignProperty(const std::string& Name, const TDesignValue& Value) override;
    void CreateNative() override;

private:
    bool WordWrap_ = true;
    TScrollStyle ScrollBars_ = TScrollStyle::ssNone;
    bool ReadOnly_ = false;
};

// A push button.
class TButton : public TWinControl {
public:
    explicit TButton(TComponent* Owner);
    ~TButton() override;

    const std::string& Caption() const { return Caption_; }
    void SetCaption(const std::string& Caption);  // UTF-8
    // A disabled button is greyed, takes no press and no focus.
    bool Enabled() const { return Enabled_; }
    void SetEnabled(bool Enabled);
    // Raised when the button is pressed (BN_CLICKED on Windows, "clicked" in GTK).
    TNotifyEvent OnClick;
    // Called by the backend; runs OnClick.
    void Click();

    bool SetDesignProperty(const std::string& Name, const TDesignValue& Value) override;
    TNotifyEvent* Event(const std::string& Name) override;
    void CreateNative() override;
    void SetNativeBounds(const TBounds& Bounds) override;

private:
    std::string Caption_;
    bool Enabled_ = true;
    std::unique_ptr<backend::TWidget> Native_;
};

// One line of static text.
class TLabel : public TControl {
public:
    explicit TLabel(TComponent* Owner);
    ~TLabel() override;

    const std::string& Caption() const { return Caption_; }
    void SetCaption(const std::string& Caption);  // UTF-8

    bool SetDesignProperty(const std::string& Name, const TDesignValue& Value) override;
    void CreateNative() override;
    void SetNativeBounds(const TBounds& Bounds) override;

private:
    std::string Caption_;
    std::unique_ptr<backend::TWidget> Native_;
};

}  // namespace sondrel
