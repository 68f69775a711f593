#include "ui/Unit2.h"

#include "analysis/ChunkMapLayout.h"
#include "analysis/NumberText.h"
#include "analysis/TerminalEscape.h"
#include "core/Exceptions.h"
#include "framework/Clipboard.h"
#include "framework/SysUtils.h"
#include "ui/Captions.h"

using namespace sondrel;

TForm2* Form2 = nullptr;

namespace {
// The design data, Unit2.dfm, as text.
constexpr char kDesign[] =
#include "Unit2.dfm.inc"
    ;

// The cells say what `sondrel-report --chunks` says: numbers grouped by thousands, and
// every byte from the file escaped, so that no control byte can garble a row.
std::vector<TTreeNode> TreeOf(const std::vector<TChunkNode>& chunks) {
    std::vector<TTreeNode> nodes;
    for (const TChunkNode& chunk : chunks)
        nodes.push_back(TTreeNode{{Grouped(chunk.Offset), EscapeForTerminal(chunk.Id), Grouped(chunk.Size),
                                   EscapeForTerminal(MapSummary(chunk.Summary, chunk.OutsideRiff))},
                                  TreeOf(chunk.Children)});
    return nodes;
}

TItemIcon IconOf(TSeverity severity) {
    switch (severity) {
    case TSeverity::Error: return TItemIcon::Error;
    case TSeverity::Warning: return TItemIcon::Warning;
    case TSeverity::Info: break;
    }
    return TItemIcon::Information;
}

std::vector<TListRow> RowsOf(const std::vector<TFinding>& findings) {
    std::vector<TListRow> rows;
    for (const TFinding& finding : findings)
        rows.push_back(TListRow{0, IconOf(finding.Severity),
                                {SeverityName(finding.Severity), finding.Code, Grouped(finding.Offset),
                                 EscapeForTerminal(finding.Message)}});
    return rows;
}
}  // namespace

TForm2::TForm2(TComponent* Owner) : TForm(Owner, kDesign) {
    Publish("Label1", Label1);
    Publish("TreeView1", TreeView1);
    Publish("ListView1", ListView1);
    Publish("Button1", Button1);
    PublishEvent("FormCreate", [this](TObject* Sender) { FormCreate(Sender); });
    PublishEvent("Button1Click", [this](TObject* Sender) { Button1Click(Sender); });
}

TForm2::~TForm2() {
    if (Form2 == this) Form2 = nullptr;
}

void TForm2::FormCreate(TObject*) {
    SetCaption(captions::kChunkMapTitle);
    Label1->SetCaption(captions::kNoFileYet);
    Button1->SetCaption(captions::kCopy);
    TreeView1->SetColumns({{captions::kOffset, 80}, {captions::kId, 48}, {captions::kSize, 80}, {captions::kSummary, 316}});
    ListView1->SetColumns({{captions::kSeverity, 80}, {captions::kCode, 136}, {captions::kOffset, 72}, {captions::kMessage, 248}});
}

void TForm2::ShowMap(const std::string& Path, const TChunkMap& Map) {
    SetCaption(AnsiToUtf8(ExtractFileName(Path)) + captions::kTitleSeparator + captions::kChunkMapTitle);
    MapText_ = ChunkMapText(Map);
    Label1->SetCaption(AnsiToUtf8(Path));
    TreeView1->SetNodes(TreeOf(Map.Chunks));
    ListView1->SetItems(RowsOf(Map.Findings));
}

void TForm2::ShowMapFailure(const std::string& Path, const std::string& Reason) {
    SetCaption(AnsiToUtf8(ExtractFileName(Path)) + captions::kTitleSeparator + captions::kChunkMapTitle);
    // The report was made, so this is rare (the file changed, a read failed): say so here
    // rather than with a second error box over the report that was shown.
    MapText_.clear();
    Label1->SetCaption(AnsiToUtf8(Reason));
    TreeView1->Clear();
    ListView1->Clear();
}

// Copy: the lines the report tool prints after the twenty, each ended by the system's line break.
void TForm2::Button1Click(TObject*) {
    std::string text;
    for (const std::string& line : MapText_) text += line + LineBreak();
    Clipboard()->SetAsText(text);
}
