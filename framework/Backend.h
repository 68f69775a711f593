#pragma once
// What each platform's backend provides to the portable classes. One implementation per
// platform folder (win32/, gtk/, fake/); ui/ never includes this (tests/layering checks it).
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/ComCtrls.h"
#include "framework/ShellDrop.h"

namespace sondrel {
class TButton;
class TPopupMenu;
class TEdit;
class TForm;
class TLabel;
class TMemo;
class TOpenDialog;
class TSaveDialog;
}  // namespace sondrel

namespace sondrel::backend {

// A native control; destroying it destroys the control.
class TWidget {
public:
    virtual ~TWidget() = default;
    // Moves and sizes it to Bounds (design scale, scaled like the form): its form changed size.
    virtual void SetBounds(const TBounds& Bounds) { (void)Bounds; }
    // A label's new caption (UTF-8).
    virtual void SetCaption(const std::string& Caption) { (void)Caption; }
    // A button that cannot be pressed now is shown greyed, and Tab passes it by.
    virtual void SetEnabled(bool Enabled) { (void)Enabled; }
};

// A tree or a list in columns. A tree's rows come in depth-first order, each child's
// Indent one more than its parent's; it is shown fully expanded.
// A row the user selects goes to TCustomListView::RowSelected through Application->Guard,
// and the control's getting the focus to TWinControl::Enter.
class TRowsWidget : public TWidget {
public:
    virtual void SetColumns(const std::vector<TListColumn>& Columns) = 0;
    // New rows come with none selected.
    virtual void SetRows(const std::vector<TListRow>& Rows) = 0;
    // Selects the row at Row (-1: none) and scrolls it into view.
    virtual void Select(int Row) = 0;
};

// A byte view: read-only text in a fixed-width font, each kind of mark in colours of its
// own that stay legible on any theme. Its getting the focus goes to TWinControl::Enter.
class TByteWidget : public TWidget {
public:
    // Shows Lines with Marks, scrolled to the top.
    virtual void SetText(const std::vector<std::string>& Lines, const std::vector<TTextMark>& Marks) = 0;
};

// An edit box or a memo: text in, text out, narrow. A memo's text has CR LF line ends. Its
// getting the focus goes to TWinControl::Enter.
class TTextWidget : public TWidget {
public:
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& Text) = 0;
};

// A form's native window. It is made hidden, with the form's caption, border style,
// client size (scaled from the design's PixelsPerInch to the screen's), colour and font.
// WM_DROPFILES it receives goes to TForm::Dispatch through Application->Guard.
class TFormWindow {
public:
    virtual ~TFormWindow() = default;
    virtual TWindowHandle Handle() const = 0;
    // Shows the window and brings it to the front; the first time, placed as the form's
    // Position says, or beside another window when PlaceBeside came first.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool Visible() const = 0;
    virtual void SetCaption(const std::string& Caption) = 0;  // UTF-8
    // At the first Show: beside Other's window inside the screen's work area, where it
    // covers none of it or else the least (framework/Placement.h).
    virtual void PlaceBeside(TWindowHandle Other) = 0;
    // A right-click on the window's background or on one of its labels opens Menu (null:
    // none), at the pointer; the menu shows each item's shortcut beside it. A key pressed
    // anywhere in the form goes to TForm::IsShortCut first.
    virtual void SetPopupMenu(TPopupMenu* Menu) = 0;
    // Appends Menu's items to the window's system menu, after a separator; nothing where
    // the window system has no such menu. Both menus show an item that is not Enabled
    // greyed, each time they open, and do not run it.
    virtual void AddToSystemMenu(TPopupMenu& Menu) = 0;
    // Asks the window to close, as the window manager's close button does, once the events
    // now waiting are handled: TForm::CloseQuery decides then.
    virtual void Close() = 0;
};

std::unique_ptr<TFormWindow> NewFormWindow(TForm& Form);
// Each control is made on its form's window (Control.ParentForm()->Window()), at its
// bounds scaled like the form, with the form's font. The form makes its controls in the
// order of their TabOrder, those without one last: the tab key follows the order in
// which they were made.
std::unique_ptr<TTextWidget> NewEdit(TEdit& Edit);
std::unique_ptr<TTextWidget> NewMemo(TMemo& Memo);
// A press runs Button.Click() through Application->Guard.
std::unique_ptr<TWidget> NewButton(TButton& Button);
std::unique_ptr<TWidget> NewLabel(TLabel& Label);
std::unique_ptr<TRowsWidget> NewTreeView(TTreeView& Tree);
std::unique_ptr<TRowsWidget> NewListView(TListView& List);
std::unique_ptr<TByteWidget> NewByteView(TByteView& View);

// The application's side of the window system. ArgC and ArgV are main's (ArgV[ArgC] is
// null); the window system may take its own options out of them.
void InitializeApplication(int& ArgC, char**& ArgV);
// The program's name and parameters after InitializeApplication: what is left of ArgV, or
// what the system's own command line says where that is the truth. Each is read as narrow
// text when it is asked for, so that one that narrow text cannot hold fails there, naming it.
using TParameterReader = std::function<std::string()>;
std::vector<TParameterReader> ProgramParameters(int ArgC, char** ArgV);
// ArgV's words as they are, for a system whose names are bytes.
inline std::vector<TParameterReader> ParametersAsGiven(int ArgC, char** ArgV) {
    std::vector<TParameterReader> readers;
    for (int i = 0; i < ArgC; ++i) readers.push_back([word = std::string(ArgV[i])] { return word; });
    return readers;
}
// Returns when MainForm's window has been closed.
void RunMessageLoop(TForm& MainForm);
// Work running on a thread of its own, as RunProgressLoop sees it.
struct TProgressView {
    TForm& Form;                // busy while the loop runs
    std::string Caption;        // the box's caption (UTF-8)
    std::string Text;           // the line above the bar (narrow)
    std::string CancelCaption;  // UTF-8
    std::chrono::milliseconds Delay;
    std::function<bool()> Finished;  // true once the work has ended
    std::function<double()> Fraction;
    std::function<void()> Cancel;
};
// Runs the message loop until View.Finished(). Once View.Delay has passed, a modal progress
// box over the form shows View.Fraction() as a bar and a percentage, with View.Text above
// it and a Cancel button; Cancel or Esc call View.Cancel() and close the box at once, and
// the loop goes on until the work has ended. Work that ends before the delay shows nothing.
void RunProgressLoop(const TProgressView& View);
// From any thread: wakes RunProgressLoop to look at Finished() again.
void WakeMessageLoop();

// A modal error box over Owner (may be null): Title (UTF-8) as its caption, Message
// (narrow) as its text, the error icon and one OK button.
void ShowErrorBox(TWindowHandle Owner, const std::string& Title, const std::string& Message);

// A modal message box over Owner (may be null): Title and Text (both UTF-8), the
// information icon and one OK button.
void ShowMessageBox(TWindowHandle Owner, const std::string& Title, const std::string& Text);

// The modal open-file dialog over Owner, with Dialog's filter; it opens on
// Dialog.FileName(). Returns true and sets FileName to the chosen path when the user
// chose a file.
bool ExecuteOpenDialog(const TOpenDialog& Dialog, TWindowHandle Owner, std::string& FileName);

// The modal save-file dialog over Owner, with Dialog's filter, in the folder of
// Dialog.FileName() with its name proposed. A name that exists is asked about by the dialog
// itself, which goes on only when the user says to replace it. Returns true and sets
// FileName to the chosen path (narrow), and Replace to whether the dialog asked and was told
// to replace it, when the user chose a name.
bool ExecuteSaveDialog(const TSaveDialog& Dialog, TWindowHandle Owner, std::string& FileName, bool& Replace);

// A modal box over Owner (may be null): Title and Text (UTF-8), the question icon (the
// information icon with Information), and the buttons Yes and No. True for Yes; No, Esc and
// closing the box answer no.
bool AskYesNo(TWindowHandle Owner, const std::string& Title, const std::string& Text, bool Information);

// What differs between systems (SysUtils.h).
const char* LineBreak();
std::string NarrowToUtf8(const std::string& Narrow);
std::string Utf8ToNarrow(const std::string& Utf8);
std::string ExtractFileName(const std::string& Path);
const char* PlatformName();

// Replaces the clipboard's content with Text (narrow) as plain text.
void SetClipboardText(const std::string& Text);

}  // namespace sondrel::backend

// The shell's drop handles for window systems that have none (every backend but Win32's
// links emulated/DropList.cpp): a drop handle is a list of paths that the backend made
// from what was dropped, released by DragFinish. The backend posts it to the form as
// WM_DROPFILES only when AcceptsDrops says the form asked for drops.
namespace sondrel::emulated {

// A new drop handle holding Paths (narrow), in the order given.
TDropHandle NewDrop(std::vector<std::string> Paths);

// Whether DragAcceptFiles asked for drops on Window, and the last answer it gave.
bool AcceptsDrops(TWindowHandle Window);

}  // namespace sondrel::emulated
