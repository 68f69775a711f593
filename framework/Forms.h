#pragma once
// Forms and the application object.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/Controls.h"
#include "framework/Graphics.h"
#include "framework/Menus.h"
#include "framework/Messages.h"
#include "framework/ShellDrop.h"

namespace sondrel {

namespace backend {
class TFormWindow;
}

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum class TPosition { poDesigned, poDesktopCenter, poScreenCenter };

// A top-level window, laid out by its design data.
class TForm : public TControl {
public:
    // DesignData: the form's layout (see DesignData.h); it must outlive the form.
    TForm(TComponent* Owner, std::string_view DesignData);
    ~TForm() override;

    // Reads the design data, makes the native window and its controls, then runs OnCreate.
    void Create();
    // Shows the window and brings it to the front. Closing a form that is not the main one
    // hides it; closing the main form ends the program.
    void Show();
    void Hide();
    bool Visible() const;
    void SetCaption(const std::string& Caption);  // UTF-8
    // Before the first Show: the window goes beside Other's, not where Position says.
    void PlaceBeside(const TForm& Other);

    // The menu that a right-click on the form's background or its labels opens (null for
    // none); the edit boxes keep their own. Its items' shortcuts work anywhere in the form.
    TPopupMenu* PopupMenu() const { return PopupMenu_; }
    void SetPopupMenu(TPopupMenu* Menu);
    // Appends Menu's items to the window's system menu, where the system has one.
    void AddToSystemMenu(TPopupMenu& Menu);
    // A key pressed in the form: runs the popup menu's item with that shortcut, and says
    // whether one ran. The backends ask it before a control sees the key.
    bool IsShortCut(TShortCut ShortCut);
    // While work runs off the message loop over it (TProgressBox), a form takes no button
    // press, shortcut, menu or drop: the backends ask before they hand one on.
    bool Busy() const { return static_cast<bool>(CancelWork_); }
    // The backends, when the user closes the window: true when it may close now. A busy
    // form cancels its work instead, and closes once the work has ended.
    bool CloseQuery();
    // Closes the window as the user would, once the events now waiting are handled.
    void Close();
    // The backends tell a form whose size the user changes its new client size (design
    // scale); anchored controls keep their distances to the form's sides.
    void Resize(int ClientWidth, int ClientHeight);

    TWindowHandle Handle() const;
    const std::string& Caption() const { return Caption_; }  // UTF-8
    TFormBorderStyle BorderStyle() const { return BorderStyle_; }
    TPosition Position() const { return Position_; }
    int ClientWidth() const { return ClientWidth_; }
    int ClientHeight() const { return ClientHeight_; }
    TColor Color() const { return Color_; }
    const TFont& Font() const { return Font_; }
    int PixelsPerInch() const { return PixelsPerInch_; }
    // The form's controls, in the order the design data lists them.
    const std::vector<TControl*>& Controls() const { return Controls_; }

    // Raised once the native window and its controls exist, before the form is shown.
    TNotifyEvent OnCreate;

    // Messages the native window receives that the framework hands on (WM_DROPFILES);
    // a form's message map overrides this.
    virtual void Dispatch(TMessage& Message);

    backend::TFormWindow& Window() const { return *Window_; }
    bool SetDesignProperty(const std::string& Name, const TDesignValue& Value) override;
    TNotifyEvent* Event(const std::string& Name) override;
    void CreateNative() override;

protected:
    // The names the design data binds: a field that receives a component, and a handler
    // that an event names.
    template <typename T>
    void Publish(const std::string& Name, T*& Field) {
        Fields_[Name] = [&Field](TComponent* component) {
            Field = dynamic_cast<T*>(component);
            return Field != nullptr;
        };
    }
    void PublishEvent(const std::string& Name, TNotifyEvent Handler) { Events_[Name] = std::move(Handler); }

private:
    friend class TProgressBox;
    // Work begins, with the way to cancel it; it ends, saying whether a close waits.
    void BeginWork(std::function<void()> Cancel);
    bool EndWork();

    void Load(const TDesignObject& Design);
    void Apply(TComponent& Component, const TDesignObject& Design);

    std::string_view DesignData_;
    std::string Caption_;
    TFormBorderStyle BorderStyle_ = TFormBorderStyle::bsSizeable;
    TPosition Position_ = TPosition::poDesigned;
    int ClientWidth_ = 0;
    int ClientHeight_ = 0;
    TColor Color_ = TColor::clBtnFace;
    TFont Font_;
    int PixelsPerInch_ = 96;
    std::vector<TControl*> Controls_;
    std::vector<TBounds> DesignBounds_;  // each control's, as the design data laid it out
    TPopupMenu* PopupMenu_ = nullptr;
    std::function<void()> CancelWork_;  // set while work runs
    bool CloseAfterWork_ = false;
    std::unordered_map<std::string, std::function<bool(TComponent*)>> Fields_;
    std::unordered_map<std::string, TNotifyEvent> Events_;
    std::unique_ptr<backend::TFormWindow> Window_;
};

// The application: its title, its main form, the message loop and the top-level error box.
class TApplication : public TComponent {
public:
    TApplication();

    // Starts the window system. ArgC and ArgV are main's; the window system may take its
    // own options from them, and the rest are the program's parameters.
    void Initialize(int ArgC, char** ArgV);
    void Initialize();  // a program that has no parameters
    // The program's parameters, narrow: ParamStr(0) names the program, 1 to ParamCount()
    // are its arguments; out of range, ParamStr gives "". A parameter that the system holds
    // in a form narrow text cannot give exactly is an error here, naming it.
    int ParamCount() const { return Params_.empty() ? 0 : static_cast<int>(Params_.size()) - 1; }
    std::string ParamStr(int Index) const;
    const std::string& Title() const { return Title_; }  // UTF-8
    void SetTitle(const std::string& Title) { Title_ = Title; }

    // Makes a form of type T, assigns it to Reference before the form's own creation runs,
    // then creates it. The first form made is the main form. A form whose creation fails is
    // destroyed with whatever of its window was made, and Reference becomes null. Before
    // Run, the failure is shown like any other and the start has failed: Run shows nothing
    // and ExitCode says so. Once Run has begun, the failure goes on to the caller.
    template <typename T>
    void CreateForm(T*& Reference) {
        T* form = nullptr;
        try {
            form = new T(this);
            Reference = form;
            if (!MainForm_) MainForm_ = form;
            form->Create();
        } catch (...) {
            Reference = nullptr;
            delete form;
            CreateFormFailed(std::current_exception());
        }
    }
    TForm* MainForm() const { return MainForm_; }

    // Shows the main form (unless it shows already) and runs the message loop until the main
    // form is closed. Returns at once, showing nothing, when the start failed or there is no
    // main form.
    void Run();
    // What the program's main returns: 0, or 1 when it could not start.
    int ExitCode() const { return ExitCode_; }

    // Runs Action; an exception that leaves it goes to HandleException. Backends run every
    // event they forward through this, so no exception crosses into the window system.
    template <typename F>
    void Guard(TObject* Sender, F&& Action) noexcept {
        try {
            Action();
        } catch (...) {
            HandleException(Sender, std::current_exception());
        }
    }

    // The top-level handler: the standard error box, with the failure's message as its
    // text, the title as its caption, an error icon and one OK button. When no box can be
    // shown, the message goes to stderr, so that it is not lost.
    void HandleException(TObject* Sender, std::exception_ptr Failure) noexcept;
    void ShowException(const std::string& Message);

private:
    friend class TForm;  // a main form that is destroyed is forgotten
    void CreateFormFailed(std::exception_ptr Failure);

    std::string Title_;
    std::vector<std::function<std::string()>> Params_;  // each reads its parameter when asked
    TForm* MainForm_ = nullptr;
    bool Running_ = false;
    int ExitCode_ = 0;
};

extern TApplication* Application;

}  // namespace sondrel
