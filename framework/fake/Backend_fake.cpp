/*
 * Backend for tests: forms and widgets are plain records that the tests inspect. Every dialog,
 * question, clipboard copy and box goes through one shared TState, where a test queues answers and
 * failures beforehand and reads back afterwards what was shown. User actions (press, choose, drop,
 * tab, click a row) are replayed through Application->Guard. Reset forgets that state between
 * tests, but not the count of live windows.
 */
#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <thread>
#include <utility>

#include "core/Exceptions.h"
#include "framework/Backend.h"
#include "framework/Clipboard.h"
#include "framework/Dialogs.h"
#include "framework/Menus.h"
#include "framework/fake/FakeBackend.h"

namespace sondrel {

namespace {

// What a form's TWindowHandle points at here.
struct TFakeWindowHandle {
    TForm* Form = nullptr;
    bool Shown = false;
    bool Visible = false;
    std::string Caption;
    // Recorded only until the window is first shown; see PlaceBeside.
    TWindowHandle Beside = nullptr;
    TPopupMenu* PopupMenu = nullptr;
    std::vector<TMenuItem*> SystemMenu;
    // Set only when the main form closes; other forms hide instead.
    bool Closed = false;
    std::vector<TWinControl*> TabStops;  // in the order they were made
    TWinControl* Focus = nullptr;
};

// Both overloads reinterpret the handle that TFakeWindow::Handle gives out; the second yields null
// for a control with no parent form.
const TFakeWindowHandle* FakeHandle(TWindowHandle Window) { return reinterpret_cast<const TFakeWindowHandle*>(Window); }
TFakeWindowHandle* FakeHandle(const TControl& Control) {
    const TForm* form = Control.ParentForm();
    return form ? reinterpret_cast<TFakeWindowHandle*>(form->Handle()) : nullptr;
}

struct TState {
    // The outer optional says whether the test queued an answer at all (the dialog throws if not);
    // the inner one holds the file chosen, or is empty for Cancel.
    std::optional<std::optional<std::string>> NextAnswer;
    std::vector<fake::TDialogCall> DialogCalls;
    // The file chosen (empty for Cancel), and whether the test confirms replacing an existing
    // file.
    std::optional<std::pair<std::optional<std::string>, bool>> NextSaveAnswer;
    std::vector<fake::TDialogCall> SaveDialogCalls;
    // Answers for AskYesNo, used in the order queued; each question consumes one.
    std::deque<bool> QuestionAnswers;
    std::vector<fake::TQuestion> Questions;
    std::optional<std::string> Clipboard;
    bool FailNextCopy = false;
    std::vector<fake::TErrorBox> ErrorBoxes;
    bool FailNextErrorBox = false;
    int WindowsShown = 0;
    std::vector<fake::TErrorBox> MessageBoxes;
    // The step for the next progress run only; RunProgressLoop takes it out of the state.
    fake::TBusyStep BusyStep;
    // Set by PressCancel and consumed by the next turn of the progress loop.
    bool CancelPressed = false;
    std::vector<fake::TProgressBoxState> ProgressBoxes;
};

// Counted apart from the state that Reset forgets: a window outlives a test only by a fault.
int WindowsAlive = 0;

TState& State() {
    static TState state;
    return state;
}

class TFakeWindow final : public backend::TFormWindow {
public:
    // Counts itself alive, so a test can see a window that outlives it.
    explicit TFakeWindow(TForm& form) {
        Handle_.Form = &form;
        Handle_.Caption = form.Caption();
        ++WindowsAlive;
    }
    ~TFakeWindow() override { --WindowsAlive; }
    TWindowHandle Handle() const override {
        return reinterpret_cast<TWindowHandle>(const_cast<TFakeWindowHandle*>(&Handle_));
    }
    void Show() override {
        Handle_.Shown = Handle_.Visible = true;
        ++State().WindowsShown;
    }
    void Hide() override { Handle_.Visible = false; }
    bool Visible() const override { return Handle_.Visible; }
    void SetCaption(const std::string& caption) override { Handle_.Caption = caption; }
    // Calls after the first Show leave the recorded window unchanged.
    void PlaceBeside(TWindowHandle other) override {
        if (!Handle_.Shown) Handle_.Beside = other;
    }
    void SetPopupMenu(TPopupMenu* menu) override { Handle_.PopupMenu = menu; }
    // Appends the menu's item pointers while the menu keeps owning them; a second call appends
    // them again.
    void AddToSystemMenu(TPopupMenu& menu) override {
        Handle_.SystemMenu.insert(Handle_.SystemMenu.end(), menu.Items().begin(), menu.Items().end());
    }
    // Goes through fake::Close, so CloseQuery can refuse as it would for a user's close.
    void Close() override { fake::Close(*Handle_.Form); }
    void MarkClosed() {
        Handle_.Closed = true;
        Handle_.Visible = false;
    }

private:
    TFakeWindowHandle Handle_;
};

class TFakeText final : public backend::TTextWidget {
public:
    std::string Text() const override { return Text_; }
    void SetText(const std::string& text) override { Text_ = text; }

private:
    std::string Text_;
};

// The native rows' selection, which the tests ask after.
std::map<const TCustomListView*, int>& ShownSelections() {
    // The selection of each list view, -1 for none; an entry lives only as long as its native
    // rows.
    static std::map<const TCustomListView*, int> selections;
    return selections;
}

class TFakeRows final : public backend::TRowsWidget {
public:
    explicit TFakeRows(const TCustomListView& rows) : Rows_(rows) { ShownSelections()[&Rows_] = -1; }
    ~TFakeRows() override { ShownSelections().erase(&Rows_); }
    void SetColumns(const std::vector<TListColumn>&) override {}
    // New rows drop the shown selection.
    void SetRows(const std::vector<TListRow>&) override { ShownSelections()[&Rows_] = -1; }
    void Select(int row) override { ShownSelections()[&Rows_] = row; }

private:
    const TCustomListView& Rows_;
};

class TFakeBytes final : public backend::TByteWidget {
public:
    void SetText(const std::vector<std::string>&, const std::vector<TTextMark>&) override {}
};

// A control that takes the focus joins its form's tab order as it is made.
template <typename T>
T TabStop(TWinControl& control, T widget) {
    // A control with no parent form, or whose form has no handle, joins no tab order.
    if (TFakeWindowHandle* window = FakeHandle(control)) window->TabStops.push_back(&control);
    return widget;
}

void MoveFocus(TWinControl& control) {
    TFakeWindowHandle* window = FakeHandle(control);
    // Moving focus to the control that already has it does nothing, so Enter runs only on a real
    // change.
    if (!window || window->Focus == &control) return;
    window->Focus = &control;
    Application->Guard(&control, [&control] { control.Enter(); });
}

}  // namespace

namespace backend {

std::unique_ptr<TFormWindow> NewFormWindow(TForm& Form) { return std::make_unique<TFakeWindow>(Form); }
std::unique_ptr<TTextWidget> NewEdit(TEdit& Edit) { return TabStop(Edit, std::make_unique<TFakeText>()); }
std::unique_ptr<TTextWidget> NewMemo(TMemo& Memo) { return TabStop(Memo, std::make_unique<TFakeText>()); }
std::unique_ptr<TWidget> NewButton(TButton& Button) { return TabStop(Button, std::make_unique<TWidget>()); }
// Labels take no focus, so they join no tab order.
std::unique_ptr<TWidget> NewLabel(TLabel&) { return std::make_unique<TWidget>(); }
std::unique_ptr<TRowsWidget> NewTreeView(TTreeView& Tree) { return TabStop(Tree, std::make_unique<TFakeRows>(Tree)); }
std::unique_ptr<TRowsWidget> NewListView(TListView& List) { return TabStop(List, std::make_unique<TFakeRows>(List)); }
std::unique_ptr<TByteWidget> NewByteView(TByteView& View) { return TabStop(View, std::make_unique<TFakeBytes>()); }

void InitializeApplication(int&, char**&) {}
std::vector<TParameterReader> ProgramParameters(int ArgC, char** ArgV) { return ParametersAsGiven(ArgC, ArgV); }
// The tests drive the forms themselves, so there is no loop to run.
void RunMessageLoop(TForm&) {}

// As the user would, the steps act while the work runs; the box appears once the delay has
// passed, as a real one does.
void RunProgressLoop(const TProgressView& View) {
    // The step is taken out of the state so that it serves this run only, and a cancel pressed
    // before this run is forgotten.
    TState& state = State();
    fake::TBusyStep step = std::exchange(state.BusyStep, nullptr);
    state.CancelPressed = false;
    fake::TProgressBoxState box;
    bool cancelled = false;
    const auto start = std::chrono::steady_clock::now();
    // Polls every millisecond until the worker reports it has finished, which is why
    // WakeMessageLoop has nothing to do.
    while (!View.Finished()) {
        // The box comes up once Delay has passed, and never again after a cancel. With a 500 ms
        // delay and 100 ms of work, the record pushed at the end has Up false.
        if (!box.Up && !cancelled && std::chrono::steady_clock::now() - start >= View.Delay) {
            box = {true, View.Caption, View.Text, View.CancelCaption, 0};
        }
        if (box.Up) box.Fraction = View.Fraction();
        // The step runs on each turn, seeing the box as it stands, until it returns true.
        if (step && step(box)) step = nullptr;
        // A cancel is always consumed but acts only while the box is up: it takes the box down and
        // calls the view's Cancel.
        if (std::exchange(state.CancelPressed, false) && box.Up) {
            box.Up = false;
            cancelled = true;
            View.Cancel();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One record per run, whether the box came up or not.
    state.ProgressBoxes.push_back(box);
}

void WakeMessageLoop() {}

void ShowErrorBox(TWindowHandle, const std::string& Title, const std::string& Message) {
    // A one-shot failure: the next error box after it is recorded normally.
    if (State().FailNextErrorBox) {
        State().FailNextErrorBox = false;
        throw Exception("cannot show the error box: no desktop");
    }
    State().ErrorBoxes.push_back({Title, Message});
}

void ShowMessageBox(TWindowHandle, const std::string& Title, const std::string& Text) {
    State().MessageBoxes.push_back({Title, Text});
}

// As on Windows, where the tests' programs run too.
const char* LineBreak() { return "\r\n"; }
// Narrow text is taken as UTF-8 here, so both conversions return their input.
std::string NarrowToUtf8(const std::string& Narrow) { return Narrow; }
std::string Utf8ToNarrow(const std::string& Utf8) { return Utf8; }
// With no separator, npos + 1 wraps to 0 and the whole path is returned: "C:\\d\\f.txt" gives
// "f.txt", and "f.txt" gives itself.
std::string ExtractFileName(const std::string& Path) { return Path.substr(Path.find_last_of("/\\") + 1); }
const char* PlatformName() { return "the test backend"; }

bool ExecuteOpenDialog(const TOpenDialog& Dialog, TWindowHandle, std::string& FileName) {
    // The call is recorded before the answer check, so a test sees it even when the dialog throws.
    State().DialogCalls.push_back({Dialog.Filter(), Dialog.FileName()});
    if (!State().NextAnswer) throw std::logic_error("the test gave the dialog no answer");
    const std::optional<std::string> answer = *State().NextAnswer;
    // An answer serves one dialog only; the next dialog needs a new one.
    State().NextAnswer.reset();
    if (!answer) return false;
    FileName = *answer;
    return true;
}

bool ExecuteSaveDialog(const TSaveDialog& Dialog, TWindowHandle, std::string& FileName, bool& Replace) {
    State().SaveDialogCalls.push_back({Dialog.Filter(), Dialog.FileName()});
    if (!State().NextSaveAnswer) throw std::logic_error("the test gave the save dialog no answer");
    const auto [answer, confirm] = *State().NextSaveAnswer;
    State().NextSaveAnswer.reset();
    if (!answer) return false;
    std::error_code error;
    // An error while checking counts as no such file.
    const bool exists = std::filesystem::exists(*answer, error);
    if (exists && !confirm) return false;  // "replace it?" no, then Cancel
    FileName = *answer;
    // Replace tells the caller that an existing file was confirmed for overwriting.
    Replace = exists;
    return true;
}

bool AskYesNo(TWindowHandle, const std::string& Title, const std::string& Text, bool Information) {
    // Recorded before the answer check, as with the dialogs; the text goes into the error to show
    // which question lacked an answer.
    State().Questions.push_back({Title, Text, Information});
    if (State().QuestionAnswers.empty()) throw std::logic_error("the test gave the question no answer: " + Text);
    const bool yes = State().QuestionAnswers.front();
    State().QuestionAnswers.pop_front();
    return yes;
}

void SetClipboardText(const std::string& Text) {
    // One-shot: this copy throws with the clipboard left as it was, and the next copy succeeds.
    if (State().FailNextCopy) {
        State().FailNextCopy = false;
        throw EClipboardException("Cannot open clipboard: another program holds it open");
    }
    State().Clipboard = Text;
}

}  // namespace backend

namespace fake {

void AnswerNextDialog(std::optional<std::string> FileName) { State().NextAnswer = std::move(FileName); }
const std::vector<TDialogCall>& DialogCalls() { return State().DialogCalls; }
void AnswerNextSaveDialog(std::optional<std::string> FileName, bool ConfirmReplace) {
    State().NextSaveAnswer = std::make_pair(std::move(FileName), ConfirmReplace);
}
const std::vector<TDialogCall>& SaveDialogCalls() { return State().SaveDialogCalls; }
void AnswerNextQuestion(bool Yes) { State().QuestionAnswers.push_back(Yes); }
const std::vector<TQuestion>& Questions() { return State().Questions; }
const std::optional<std::string>& ClipboardText() { return State().Clipboard; }
void FailNextCopy() { State().FailNextCopy = true; }
const std::vector<TErrorBox>& ErrorBoxes() { return State().ErrorBoxes; }
void FailNextErrorBox() { State().FailNextErrorBox = true; }
// Qualified because this function's own name hides the counter.
int WindowsAlive() { return sondrel::WindowsAlive; }
int WindowsShown() { return State().WindowsShown; }

// Goes through the button's own Click, so a busy form or a disabled button ignores the press just
// as it would a user's.
void Press(TButton& Button) {
    Application->Guard(&Button, [&Button] { Button.Click(); });
}

void DropFiles(TForm& Form, const std::vector<std::string>& Paths) {
    // The window system would refuse it: the form asked for none, or is busy.
    if (!emulated::AcceptsDrops(Form.Handle()) || Form.Busy()) return;
    TMessage message;
    message.Msg = WM_DROPFILES;
    // The drop handle rides in WParam, where TWMDropFiles reads it back.
    message.WParam = reinterpret_cast<std::uintptr_t>(emulated::NewDrop(Paths));
    Application->Guard(&Form, [&] { Form.Dispatch(message); });
}

// False for a form whose window has not been made.
bool Shown(const TForm& Form) { return Form.Handle() && FakeHandle(Form.Handle())->Shown; }
const std::vector<TErrorBox>& MessageBoxes() { return State().MessageBoxes; }
const std::string& ShownCaption(const TForm& Form) { return FakeHandle(Form.Handle())->Caption; }
TWindowHandle PlacedBeside(const TForm& Form) { return FakeHandle(Form.Handle())->Beside; }
TPopupMenu* RightClickMenu(const TForm& Form) { return FakeHandle(Form.Handle())->PopupMenu; }
const std::vector<TMenuItem*>& SystemMenuItems(const TForm& Form) { return FakeHandle(Form.Handle())->SystemMenu; }

void Choose(TMenuItem& Item) {
    Application->Guard(&Item, [&Item] { Item.Click(); });
}

// Returns the form's IsShortCut answer for the keys unchanged.
bool PressKeys(TForm& Form, TShortCut Keys) { return Form.IsShortCut(Keys); }

void Close(TForm& Form) {
    // CloseQuery may refuse, and the form then stays as it is.
    if (!Form.CloseQuery()) return;
    // A form that is not the main one hides; the main one's close ends the program.
    if (Application->MainForm() != &Form) Form.Hide();
    else static_cast<TFakeWindow&>(Form.Window()).MarkClosed();
}
bool Closed(const TForm& Form) { return FakeHandle(Form.Handle())->Closed; }

void Focus(TWinControl& Control) { MoveFocus(Control); }

// Worked: with stops [edit, disabled button, memo] and focus on the edit, going forward tries
// index 1, passes the button and lands on the memo. With no focus, forward starts at 0 and
// backward at the last stop.
void PressTab(TForm& Form, bool Backward) {
    auto* window = reinterpret_cast<TFakeWindowHandle*>(Form.Handle());
    const std::vector<TWinControl*>& order = window->TabStops;
    if (order.empty()) return;
    const auto at = std::find(order.begin(), order.end(), window->Focus);
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(order.size());
    std::ptrdiff_t next = at == order.end() ? (Backward ? count - 1 : 0) : (at - order.begin()) + (Backward ? -1 : 1);
    // A disabled button takes no focus: Tab passes it by, as the window systems' does.
    for (std::ptrdiff_t tried = 0; tried < count; ++tried, next += Backward ? -1 : 1) {
        // Wraps either way: -1 becomes count - 1, and count becomes 0.
        next = (next + count) % count;
        const auto* button = dynamic_cast<const TButton*>(order[static_cast<std::size_t>(next)]);
        if (!button || button->Enabled()) break;
    }
    MoveFocus(*order[static_cast<std::size_t>(next)]);
}

void ClickRow(TCustomListView& Rows, int Row) {
    // As a real click: focus moves first (raising Enter), then the selection is shown, then
    // RowSelected runs.
    MoveFocus(Rows);
    ShownSelections()[&Rows] = Row;
    Application->Guard(&Rows, [&Rows, Row] { Rows.RowSelected(Row); });
}

TWinControl* Focused(const TForm& Form) { return FakeHandle(Form.Handle())->Focus; }

int ShownSelection(const TCustomListView& Rows) {
    const auto found = ShownSelections().find(&Rows);
    // -1 when no native rows exist for the view.
    return found == ShownSelections().end() ? -1 : found->second;
}

void WhileBusy(TBusyStep Step) { State().BusyStep = std::move(Step); }
// Acted on only by a running progress loop, and only while its box is up.
void PressCancel() { State().CancelPressed = true; }
const std::vector<TProgressBoxState>& ProgressBoxes() { return State().ProgressBoxes; }
bool AcceptsDrops(const TForm& Form) { return emulated::AcceptsDrops(Form.Handle()); }

// Assigning a fresh TState clears queued answers and records; WindowsAlive lives outside it and is
// kept.
void Reset() { State() = TState{}; }

}  // namespace fake
}  // namespace sondrel
