#pragma once
// A backend with no window system, for tests of forms and their handlers: controls hold
// their text, and the tests answer the dialogs, read the clipboard and the error boxes,
// press buttons and drop files.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/ComCtrls.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "framework/StdCtrls.h"

namespace sondrel::fake {

struct TDialogCall {
    std::string Filter;
    std::string InitialFileName;
};

struct TErrorBox {
    std::string Title;
    std::string Message;
};

// What the next open-file dialog answers: a path, or nothing for Cancel.
void AnswerNextDialog(std::optional<std::string> FileName);
const std::vector<TDialogCall>& DialogCalls();

// What the next save-file dialog answers: a path, or nothing for Cancel. A path that exists
// is asked about as the real dialog asks: ConfirmReplace says yes (the dialog then returns
// it, to be replaced); otherwise the user says no and then cancels.
void AnswerNextSaveDialog(std::optional<std::string> FileName, bool ConfirmReplace = false);
// Each save-file dialog shown: its filter and the path it proposed.
const std::vector<TDialogCall>& SaveDialogCalls();

// The yes-or-no questions: the answers to give, in order (a question with none left fails
// the test), and each question asked.
struct TQuestion {
    std::string Title;
    std::string Text;
    bool Information = false;  // the information icon, not the question's
};
void AnswerNextQuestion(bool Yes);
const std::vector<TQuestion>& Questions();

// The clipboard's text, unset until something is copied.
const std::optional<std::string>& ClipboardText();
// The next copy fails as when another program holds the clipboard open.
void FailNextCopy();

const std::vector<TErrorBox>& ErrorBoxes();
// The next error box cannot be shown, as when there is no desktop to show it on.
void FailNextErrorBox();

// How many form windows exist now, and how many were ever shown.
int WindowsAlive();
int WindowsShown();

// As the window system would: a press of the button, a drop of files on the form.
void Press(TButton& Button);
void DropFiles(TForm& Form, const std::vector<std::string>& Paths);
// The form's window was shown, and takes drops.
bool Shown(const TForm& Form);
bool AcceptsDrops(const TForm& Form);

// The information boxes shown (title and text, UTF-8).
const std::vector<TErrorBox>& MessageBoxes();

// The caption the window shows, and the window it was placed beside (null for none).
const std::string& ShownCaption(const TForm& Form);
TWindowHandle PlacedBeside(const TForm& Form);
// The menu a right-click on the form's background opens (null for none), and the items
// appended to its system menu.
TPopupMenu* RightClickMenu(const TForm& Form);
const std::vector<TMenuItem*>& SystemMenuItems(const TForm& Form);
// As the user would: chooses a menu item; presses keys in the form (true when a shortcut
// took them); closes the form's window.
void Choose(TMenuItem& Item);
bool PressKeys(TForm& Form, TShortCut Keys);
void Close(TForm& Form);

// The keyboard focus, as the window system keeps it: each form's controls that take it, in
// the order they were made (their tab order). As the user would: a click into a control
// gives it the focus; Tab and Shift+Tab move it on, round and round; a click on a row of a
// tree or a list gives that control the focus and selects the row.
void Focus(TWinControl& Control);
void PressTab(TForm& Form, bool Backward = false);
void ClickRow(TCustomListView& Rows, int Row);
// The control that has the focus in Form's window; null before any.
TWinControl* Focused(const TForm& Form);
// The row the native control shows selected (-1: none).
int ShownSelection(const TCustomListView& Rows);

// The progress box of the work that runs now (TProgressBox), as the user sees it.
struct TProgressBoxState {
    bool Up = false;  // it has appeared, and no Cancel has closed it
    std::string Caption;
    std::string Text;
    std::string CancelCaption;
    double Fraction = 0;  // what its bar shows
};
// While the next work runs, Step runs again and again on the message loop's thread, as the
// user's actions would, until it returns true or the work ends.
using TBusyStep = std::function<bool(const TProgressBoxState& Box)>;
void WhileBusy(TBusyStep Step);
// From a step: presses the progress box's Cancel button.
void PressCancel();
// The box of each run of work, as it last looked (Up: it had appeared and was never
// cancelled; Caption empty: it never appeared).
const std::vector<TProgressBoxState>& ProgressBoxes();
// Whether the main form's window has been closed.
bool Closed(const TForm& Form);

// Forgets every answer, copy and error box.
void Reset();

}  // namespace sondrel::fake
