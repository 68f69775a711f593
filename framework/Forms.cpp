/*
 * Builds forms from their design data and runs the application around them. Create parses the
 * text, and Load makes each listed component through the class table. Apply sends every property
 * either to an event, bound to a handler the form published, or to the component's
 * SetDesignProperty. CreateNative then makes the native windows in tab order and records each
 * control's design bounds, which Resize uses to move or stretch anchored controls. BeginWork and
 * EndWork mark a form busy, which blocks shortcuts and turns a close into a cancel, and
 * TApplication shows the failures that escape events or form creation.
 */
#include "framework/Forms.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <utility>

#include "core/Exceptions.h"
#include "core/Translation.h"
#include "framework/Backend.h"
#include "framework/ComCtrls.h"
#include "framework/DesignValues.h"
#include "framework/Dialogs.h"
#include "framework/NarrowFill.h"
#include "framework/StdCtrls.h"

namespace sondrel {

namespace {

// The component classes the design data may name.
using TFactory = std::function<TComponent*(TComponent* Owner)>;
// A function-local static, built on first use; a class name in the design data must equal a key
// exactly, and each factory makes its component with the given owner.
const std::map<std::string, TFactory>& ComponentClasses() {
    static const std::map<std::string, TFactory> classes = {
        {"TEdit", [](TComponent* owner) -> TComponent* { return new TEdit(owner); }},
        {"TMemo", [](TComponent* owner) -> TComponent* { return new TMemo(owner); }},
        {"TButton", [](TComponent* owner) -> TComponent* { return new TButton(owner); }},
        {"TLabel", [](TComponent* owner) -> TComponent* { return new TLabel(owner); }},
        {"TOpenDialog", [](TComponent* owner) -> TComponent* { return new TOpenDialog(owner); }},
        {"TSaveDialog", [](TComponent* owner) -> TComponent* { return new TSaveDialog(owner); }},
        {"TTreeView", [](TComponent* owner) -> TComponent* { return new TTreeView(owner); }},
        {"TListView", [](TComponent* owner) -> TComponent* { return new TListView(owner); }},
        {"TByteView", [](TComponent* owner) -> TComponent* { return new TByteView(owner); }},
    };
    return classes;
}

// Returns the first choice whose text equals word; a word matching none throws, as in "unknown
// BorderStyle bsToolWindow".
template <typename T>
T Choose(const std::string& name, const std::string& word, std::initializer_list<std::pair<const char*, T>> choices) {
    for (const auto& [text, value] : choices)
        if (word == text) return value;
    throw EDesignError("design data: unknown " + name + " " + word);
}

}  // namespace

// --- TForm

TForm::TForm(TComponent* Owner, std::string_view DesignData) : TControl(Owner), DesignData_(DesignData) {}
TForm::~TForm() {
    // The application forgets a main form that is being destroyed, so Run and ShowException never
    // reach it afterwards.
    if (Application->MainForm_ == this) Application->MainForm_ = nullptr;
    DestroyComponents();  // the controls go before the window they sit on
    Controls_.clear();
}

void TForm::Create() {
    // The properties must be read before the native window is made from them, and OnCreate sees
    // controls that already exist. A parse or property error throws out of here to CreateForm.
    Load(ParseDesignData(DesignData_));
    CreateNative();
    if (OnCreate) OnCreate(this);
}

void TForm::Load(const TDesignObject& Design) {
    SetName(Design.Name);
    // The form's own properties come first; an event can bind only a handler that the derived form
    // published before Create.
    Apply(*this, Design);
    for (const TDesignObject& child : Design.Children) {
        const auto found = ComponentClasses().find(child.ClassName);
        if (found == ComponentClasses().end()) throw EDesignError("design data: unknown class " + child.ClassName);
        TComponent* component = found->second(this);
        component->SetName(child.Name);
        Apply(*component, child);
        // Only controls join Controls_, in design-data order; dialogs are owned components with no
        // place in layout or tab order.
        if (auto* control = dynamic_cast<TControl*>(component)) Controls_.push_back(control);
        const auto field = Fields_.find(child.Name);
        // A name with no published field is allowed; a published field whose type the component
        // does not fit throws, e.g. a TEdit* field for object Edit1: TButton.
        if (field != Fields_.end() && !field->second(component))
            throw EDesignError("design data: " + child.Name + " is not a " + child.ClassName);
    }
}

void TForm::Apply(TComponent& Component, const TDesignObject& Design) {
    for (const auto& [name, value] : Design.Properties) {
        // Event names are tried first: the value must be an identifier naming a published handler,
        // which is copied into the event; any other name must be a property the component accepts.
        if (TNotifyEvent* event = Component.Event(name)) {
            const std::string& handler = DesignIdentifier(name, value);
            const auto found = Events_.find(handler);
            if (found == Events_.end()) throw EDesignError("design data: no handler " + handler + " for " + name);
            *event = found->second;
        } else if (!Component.SetDesignProperty(name, value)) {
            throw EDesignError("design data: " + Design.ClassName + " has no property " + name);
        }
    }
}

bool TForm::SetDesignProperty(const std::string& Name, const TDesignValue& Value) {
    // Each branch takes one property; any other name goes to TControl, and a false from there
    // makes Apply throw.
    if (Name == "Caption") {
        Caption_ = DesignString(Name, Value);
    } else if (Name == "BorderStyle") {
        BorderStyle_ = Choose<TFormBorderStyle>(Name, DesignIdentifier(Name, Value),
                                                {{"bsNone", TFormBorderStyle::bsNone},
                                                 {"bsSingle", TFormBorderStyle::bsSingle},
                                                 {"bsSizeable", TFormBorderStyle::bsSizeable},
                                                 {"bsDialog", TFormBorderStyle::bsDialog}});
    } else if (Name == "Position") {
        Position_ = Choose<TPosition>(Name, DesignIdentifier(Name, Value),
                                      {{"poDesigned", TPosition::poDesigned},
                                       {"poDesktopCenter", TPosition::poDesktopCenter},
                                       {"poScreenCenter", TPosition::poScreenCenter}});
    } else if (Name == "ClientWidth") {
        ClientWidth_ = DesignInteger(Name, Value);
    } else if (Name == "ClientHeight") {
        ClientHeight_ = DesignInteger(Name, Value);
    } else if (Name == "Color" || Name == "Font.Color") {
        const TColor color = Choose<TColor>(Name, DesignIdentifier(Name, Value),
                                            {{"clBtnFace", TColor::clBtnFace},
                                             {"clWindowText", TColor::clWindowText},
                                             {"clWindow", TColor::clWindow},
                                             {"clBlack", TColor::clBlack}});
        (Name == "Color" ? Color_ : Font_.Color) = color;
    } else if (Name == "Font.Charset") {
        Font_.Charset = Choose<int>(Name, DesignIdentifier(Name, Value),
                                    {{"DEFAULT_CHARSET", DEFAULT_CHARSET}, {"SHIFTJIS_CHARSET", SHIFTJIS_CHARSET}});
    } else if (Name == "Font.Height") {
        Font_.Height = DesignInteger(Name, Value);
    } else if (Name == "Font.Name") {
        Font_.Name = DesignString(Name, Value);
    } else if (Name == "Font.Style") {
        // Set members only switch styles on, so [fsBold] gives bold, upright text and [] changes
        // nothing.
        if (Value.Kind != TDesignValue::TKind::Set) throw EDesignError("design data: Font.Style takes a set");
        for (const std::string& style : Value.Items) {
            if (style == "fsBold") Font_.Bold = true;
            else if (style == "fsItalic") Font_.Italic = true;
            else throw EDesignError("design data: unknown Font.Style " + style);
        }
    } else if (Name == "PixelsPerInch") {
        PixelsPerInch_ = DesignInteger(Name, Value);
    } else {
        return TControl::SetDesignProperty(Name, Value);
    }
    return true;
}

TNotifyEvent* TForm::Event(const std::string& Name) { return Name == "OnCreate" ? &OnCreate : nullptr; }

void TForm::CreateNative() {
    Window_ = backend::NewFormWindow(*this);
    // Made in tab order, so that the tab key follows it; controls without one come last.
    std::vector<TControl*> order = Controls_;
    const auto tabOrder = [](const TControl* control) {
        const auto* win = dynamic_cast<const TWinControl*>(control);
        // A TabOrder below zero, or a control that is not a TWinControl, sorts as 2^30, after any
        // real order; stable_sort keeps design order among equals, so TabOrders 2, 0 and none are
        // made as 0, 2, none.
        return win && win->TabOrder() >= 0 ? win->TabOrder() : 1 << 30;
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](const TControl* a, const TControl* b) { return tabOrder(a) < tabOrder(b); });
    for (TControl* control : order) control->CreateNative();
    // Bounds are taken once every control exists, in Controls_ order, so DesignBounds_[i] belongs
    // to Controls_[i]; clearing first stops a second call from appending.
    DesignBounds_.clear();
    for (const TControl* control : Controls_) DesignBounds_.push_back(control->Bounds());
}

void TForm::Show() { Window_->Show(); }
void TForm::Hide() { Window_->Hide(); }
bool TForm::Visible() const { return Window_ && Window_->Visible(); }

void TForm::SetCaption(const std::string& Caption) {
    Caption_ = Caption;
    if (Window_) Window_->SetCaption(Caption);
}

void TForm::PlaceBeside(const TForm& Other) { Window_->PlaceBeside(Other.Handle()); }

void TForm::SetPopupMenu(TPopupMenu* Menu) {
    PopupMenu_ = Menu;
    Window_->SetPopupMenu(Menu);
}

void TForm::AddToSystemMenu(TPopupMenu& Menu) { Window_->AddToSystemMenu(Menu); }

bool TForm::IsShortCut(TShortCut ShortCut) {
    TMenuItem* item = PopupMenu_ ? PopupMenu_->FindShortCut(ShortCut) : nullptr;
    if (!item) return false;
    // Taken while busy, so that no control reads the keys as its own either.
    if (!Busy()) Application->Guard(item, [item] { item->Click(); });
    return true;
}

// Not busy: the close goes ahead. Busy: the close is remembered and the work is told to cancel,
// and EndWork later reports that a close waits.
bool TForm::CloseQuery() {
    if (!Busy()) return true;
    CloseAfterWork_ = true;
    CancelWork_();
    return false;
}

void TForm::Close() {
    if (Window_) Window_->Close();
}

void TForm::BeginWork(std::function<void()> Cancel) {
    CancelWork_ = std::move(Cancel);
    CloseAfterWork_ = false;
}

bool TForm::EndWork() {
    CancelWork_ = nullptr;
    return std::exchange(CloseAfterWork_, false);
}

void TForm::Resize(int ClientWidth, int ClientHeight) {
    // Growth is measured from the design client size, and each control starts from its design
    // bounds, so repeated resizes never add up error. Example: design width 327 and new width 427
    // give grownX 100; a control at Left 248 anchored right only moves to 348, and one of Width 80
    // anchored left and right grows to 180.
    const int grownX = ClientWidth - ClientWidth_, grownY = ClientHeight - ClientHeight_;
    // One axis: anchored on both sides it stretches, on the far side only it moves.
    const auto follow = [](int& start, int& length, bool nearSide, bool farSide, int grown) {
        // A shrink past zero length stops at zero; a control anchored on the near side only, or on
        // neither side, keeps its place.
        if (nearSide && farSide) length = std::max(0, length + grown);
        else if (farSide) start += grown;
    };
    // Both sizes bound the loop, since DesignBounds_ is filled only by CreateNative.
    for (std::size_t i = 0; i < Controls_.size() && i < DesignBounds_.size(); ++i) {
        TBounds bounds = DesignBounds_[i];
        const TAnchors anchors = Controls_[i]->Anchors();
        follow(bounds.Left, bounds.Width, anchors & akLeft, anchors & akRight, grownX);
        follow(bounds.Top, bounds.Height, anchors & akTop, anchors & akBottom, grownY);
        const TBounds& now = Controls_[i]->Bounds();
        if (bounds.Left == now.Left && bounds.Top == now.Top && bounds.Width == now.Width &&
            bounds.Height == now.Height)
            continue;
        Controls_[i]->SetBounds(bounds);
        Controls_[i]->SetNativeBounds(bounds);
    }
}

TWindowHandle TForm::Handle() const { return Window_ ? Window_->Handle() : nullptr; }

void TForm::Dispatch(TMessage&) {}

// --- TApplication

TApplication::TApplication() : TComponent(nullptr) {}

void TApplication::Initialize(int ArgC, char** ArgV) {
    backend::InitializeApplication(ArgC, ArgV);
    // After the toolkit's own start, which sets the locale that the user's language comes from.
    StartTranslation();
    Params_ = backend::ProgramParameters(ArgC, ArgV);
}

void TApplication::Initialize() {
    char* none[] = {nullptr};
    Initialize(0, none);
}

std::string TApplication::ParamStr(int Index) const {
    // Each parameter is read only when asked, by calling its stored function; an index outside 0
    // to size-1 gives "".
    return Index >= 0 && Index < static_cast<int>(Params_.size()) ? Params_[static_cast<std::size_t>(Index)]() : "";
}

void TApplication::Run() {
    // A start that failed was shown already; nothing half made is shown after it.
    if (ExitCode_ != 0 || !MainForm_ || !MainForm_->Handle()) {
        ExitCode_ = 1;
        return;
    }
    // Running_ decides, in CreateFormFailed, whether a form that fails to create is shown here or
    // thrown back to the caller of CreateForm.
    Running_ = true;
    if (!MainForm_->Visible()) MainForm_->Show();
    backend::RunMessageLoop(*MainForm_);
    Running_ = false;
}

void TApplication::CreateFormFailed(std::exception_ptr Failure) {
    if (Running_) std::rethrow_exception(Failure);
    ExitCode_ = 1;
    HandleException(this, Failure);
}

void TApplication::HandleException(TObject*, std::exception_ptr Failure) noexcept {
    // The failure is rethrown only to learn its type: a cancel returns with no box, and a failure
    // of unknown type gets a fixed translated text.
    std::string message;
    try {
        std::rethrow_exception(Failure);
    } catch (const ECancelled&) {
        return;  // the user stopped it: nothing failed
    } catch (const Exception& error) {
        message = error.Message();
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
        message = NarrowFill(Tr("An unexpected failure occurred."));
    }
    // Showing the box may itself throw; since the function is noexcept, everything it throws is
    // caught here.
    try {
        ShowException(message);
    } catch (...) {
        // No box: the one place left is stderr, which a console or a log may hold (a
        // Windows program started without one has none, and the line goes nowhere).
        if (!Title_.empty()) std::fprintf(stderr, "%s: ", Title_.c_str());
        std::fprintf(stderr, "%s\n", message.c_str());
        std::fflush(stderr);
    }
}

void TApplication::ShowException(const std::string& Message) {
    // The box goes over the main form when one exists with a window, and over none otherwise.
    backend::ShowErrorBox(MainForm_ ? MainForm_->Handle() : nullptr, Title_, Message);
}

// The one application object; it lives until the process ends.
TApplication* Application = new TApplication();

}  // namespace sondrel
