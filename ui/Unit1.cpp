#include "ui/Unit1.h"

#include <optional>

#include "analysis/report/DataSearch.h"
#include "analysis/report/Report.h"
#include "core/Exceptions.h"
#include "framework/NarrowFill.h"
#include "framework/SysUtils.h"
#include "ui/Captions.h"
#include "ui/Unit2.h"

using namespace sondrel;

TForm1* Form1 = nullptr;

namespace {
// The design data, Unit1.dfm, as text.
constexpr char kDesign[] =
#include "Unit1.dfm.inc"
    ;

// A dropped path is copied into a buffer of this many characters, its NUL included.
constexpr UINT kDropBufferSize = 261;
}  // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner, kDesign) {
    Publish("Label1", Label1);
    Publish("Edit1", Edit1);
    Publish("Button1", Button1);
    Publish("Memo1", Memo1);
    Publish("Button2", Button2);
    Publish("OpenDialog1", OpenDialog1);
    PublishEvent("FormCreate", [this](TObject* Sender) { FormCreate(Sender); });
    PublishEvent("Button1Click", [this](TObject* Sender) { Button1Click(Sender); });
    PublishEvent("Button2Click", [this](TObject* Sender) { Button2Click(Sender); });
}

void TForm1::FormCreate(TObject*) {
    DragAcceptFiles(Form1->Handle(), true);
    Edit1->SetText("");
    Memo1->Lines->Clear();
    CreateMenus();
    ProgressBox1 = new TProgressBox(this);
    ProgressBox1->SetCaption(Tr(captions::kSearchingTitle));
    ProgressBox1->SetCancelCaption(Tr(captions::kCancel));
}

// Browse.
void TForm1::Button1Click(TObject*) {
    OpenDialog1->SetFilter(captions::kWavFilter);
    if (!OpenDialog1->Execute()) return;
    AnalyzePath(OpenDialog1->FileName());
}

// Copy.
void TForm1::Button2Click(TObject*) { Clipboard()->SetAsText(Memo1->Text()); }

// Drop: the first file only.
void TForm1::WMDropFiles(TWMDropFiles& Message) {
    char Buffer[kDropBufferSize] = {};
    const UINT Length = DragQueryFileA(Message.Drop, 0, nullptr, 0);
    const UINT Copied = DragQueryFileA(Message.Drop, 0, Buffer, kDropBufferSize);
    std::string Whole;
    if (Length >= kDropBufferSize) {
        Whole.resize(Length + 1);
        DragQueryFileA(Message.Drop, 0, Whole.data(), Length + 1);
        Whole.resize(Length);
    }
    DragFinish(Message.Drop);
    if (Copied == 0) return;  // the drop held no file at all
    // A path cut to fit the buffer would name another file, or none.
    if (Length >= kDropBufferSize) {
        Exception TooLong(
            NarrowFill(Tr("the dropped path is too long: {length} characters, at most {most} are taken"),
                       {{"length", std::to_string(Length)}, {"most", std::to_string(kDropBufferSize - 1)}}));
        TooLong.SetFileName(Whole);
        throw TooLong;
    }
    AnalyzePath(Buffer);
}

void TForm1::AnalyzeAtStart(int Index) {
    if (!Handle()) return;  // the window was never made; its failure was shown already
    Show();
    Application->Guard(this, [&] { AnalyzePath(Application->ParamStr(Index)); });
}

void TForm1::AnalyzePath(const std::string& Path) {
    Edit1->SetText(Path);
    const std::string FileName = Edit1->Text();
    TSearchProgress Progress;
    TFileAnalysis Analysis;
    ProgressBox1->SetText(ExtractFileName(FileName));
    // The report and the map from one reading of the file; the windows only show them.
    ProgressBox1->Run([&] { Analysis = AnalyzeWithMap(FileName, &Progress, OpenStream); },
                      {[&] {
                           const std::int64_t Total = Progress.Total();
                           return Total > 0 ? static_cast<double>(Progress.Searched()) / static_cast<double>(Total)
                                            : 0.0;
                       },
                       [&] { Progress.Cancel(); }});
    // Where the twenty lines fail, the report box keeps what it held, and the chunk map,
    // which reads the chunks rather than fixed offsets, shows the file.
    const bool Reported = Analysis.ReportFailure.empty();
    if (Reported) {
        Memo1->Lines->Clear();
        for (const std::string& Line : Analysis.Report.Lines) Memo1->Lines->Add(Line);
    }
    const std::optional<TAnalysis> Report = Reported ? std::optional<TAnalysis>(Analysis.Report) : std::nullopt;
    // The chunk map follows; a failure of its walk leaves it as it was.
    if (Analysis.MapFailure.empty())
        Form2->ShowMap(FileName, std::move(Analysis.Map), Report, std::move(Analysis.Repair), Analysis.RepairRefusal,
                       std::move(Analysis.Tail));
    else Form2->ShowMapFailure(FileName, Analysis.MapFailure, Analysis.Report);
    RepairItem->SetEnabled(Form2->CanRepair());
    if (!Reported) throw Exception(Analysis.ReportFailure + "\n" + NarrowFill(Tr(captions::kMapExplains)));
}
