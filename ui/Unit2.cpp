#include "ui/Unit2.h"

#include <algorithm>
#include <iterator>

#include "analysis/common/NumberText.h"
#include "analysis/common/TerminalEscape.h"
#include "analysis/map/ChunkMapLayout.h"
#include "core/Exceptions.h"
#include "framework/Clipboard.h"
#include "framework/NarrowFill.h"
#include "framework/SysUtils.h"
#include "ui/BytePane.h"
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
// A chunk's fields come first under it, a row each, then its sub-chunks.
std::vector<TTreeNode> TreeOf(const std::vector<TChunkNode>& chunks) {
    std::vector<TTreeNode> nodes;
    for (const TChunkNode& chunk : chunks) {
        std::vector<TTreeNode> children;
        for (const std::string& row : chunk.Rows)
            children.push_back(TTreeNode{{"", "", "", EscapeForTerminal(row)}, {}});
        std::vector<TTreeNode> sub = TreeOf(chunk.Children);
        children.insert(children.end(), std::make_move_iterator(sub.begin()), std::make_move_iterator(sub.end()));
        nodes.push_back(TTreeNode{{Grouped(chunk.Offset), EscapeForTerminal(chunk.Id), Grouped(chunk.Size),
                                   EscapeForTerminal(MapSummary(chunk.Summary, chunk.OutsideRiff))},
                                  std::move(children)});
    }
    return nodes;
}

// The chunks in the order of the tree's rows: a field's row stands for its chunk.
void Flatten(const std::vector<TChunkNode>& chunks, std::vector<const TChunkNode*>& rows) {
    for (const TChunkNode& chunk : chunks) {
        rows.push_back(&chunk);
        rows.insert(rows.end(), chunk.Rows.size(), &chunk);
        Flatten(chunk.Children, rows);
    }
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
        rows.push_back(TListRow{0,
                                IconOf(finding.Severity),
                                {SeverityText(finding.Severity), finding.Code, Grouped(finding.Offset),
                                 EscapeForTerminal(finding.Message)}});
    return rows;
}
}  // namespace

TForm2::TForm2(TComponent* Owner) : TForm(Owner, kDesign) {
    Publish("Label1", Label1);
    Publish("TreeView1", TreeView1);
    Publish("ByteView1", ByteView1);
    Publish("ListView1", ListView1);
    Publish("Memo1", Memo1);
    Publish("Button1", Button1);
    Publish("Button2", Button2);
    Publish("SaveDialog1", SaveDialog1);
    PublishEvent("FormCreate", [this](TObject* Sender) { FormCreate(Sender); });
    PublishEvent("Button1Click", [this](TObject* Sender) { Button1Click(Sender); });
    PublishEvent("Button2Click", [this](TObject* Sender) { Button2Click(Sender); });
    PublishEvent("TreeView1Change", [this](TObject* Sender) { TreeView1Change(Sender); });
    PublishEvent("ListView1Change", [this](TObject* Sender) { ListView1Change(Sender); });
    PublishEvent("ControlEnter", [this](TObject* Sender) { ControlEnter(Sender); });
}

TForm2::~TForm2() {
    if (Form2 == this) Form2 = nullptr;
}

void TForm2::FormCreate(TObject*) {
    SetCaption(Tr(captions::kChunkMapTitle));
    Label1->SetCaption(Tr(captions::kNoFileYet));
    Button1->SetCaption(Tr(captions::kCopy));
    Button2->SetCaption(Tr(captions::kRepairItem));
    TreeView1->SetColumns({{Tr(captions::kOffset), 80},
                           {Tr(captions::kId), 48},
                           {Tr(captions::kSize), 80},
                           {Tr(captions::kSummary), 350}});
    ListView1->SetColumns({{Tr(captions::kSeverity), 80},
                           {Tr(captions::kCode), 136},
                           {Tr(captions::kOffset), 72},
                           {Tr(captions::kMessage), 270}});
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->Add(Tr(captions::kCopyItem), scCtrl | 'C', [this](TObject* Sender) { Button1Click(Sender); });
    PopupMenu1->Add(Tr(captions::kNoRulesItem), 0, [this](TObject*) { SetRules(TRuleSet::None); });
    PopupMenu1->Add(Tr(captions::kEbuRulesItem), 0, [this](TObject*) { SetRules(TRuleSet::Ebu); });
    PopupMenu1->Add(Tr(captions::kFadgiRulesItem), 0, [this](TObject*) { SetRules(TRuleSet::Fadgi); });
    SetPopupMenu(PopupMenu1);
    CreateRepair();
    ShowBytesHint();
    ShowMessageHint();
}

void TForm2::ShowMapFailure(const std::string& Path, const std::string& Reason, const TAnalysis& Report) {
    // The report was made, so this is rare (the file changed, a read failed): say so here
    // rather than with a second error box over the report that was shown.
    SetCaption(AnsiToUtf8(ExtractFileName(Path)) + captions::kTitleSeparator + Tr(captions::kChunkMapTitle));
    MapText_.clear();
    Map_ = TChunkMap{};
    WalkFindings_.clear();
    Label1->SetCaption(AnsiToUtf8(Reason));
    Path_ = Path;
    ShowRepair(std::nullopt, Reason);  // no walk, no plan
    ShowRows(Report);
    ListView1->Clear();
    ShowMessageHint();
}

void TForm2::ShowMap(const std::string& Path, TChunkMap Map, const std::optional<TAnalysis>& Report,
                     std::optional<TRepairPlan> Repair, std::string RepairRefusal, std::optional<TTailRepairs> Tail) {
    SetCaption(AnsiToUtf8(ExtractFileName(Path)) + captions::kTitleSeparator + Tr(captions::kChunkMapTitle));
    Map_ = std::move(Map);
    WalkFindings_ = Map_.Findings;
    Label1->SetCaption(AnsiToUtf8(Path));
    Path_ = Path;
    ShowRepair(std::move(Repair), std::move(RepairRefusal), std::move(Tail));
    ShowRows(Report);
    ShowFindings();
}

// The rules apply to what the analysis kept of the metadata: the file is not read again.
void TForm2::SetRules(TRuleSet Rules) {
    Rules_ = Rules;
    if (!Map_.Chunks.empty()) ShowFindings();
}

void TForm2::ShowFindings() {
    Map_.Findings = WithRuleFindings(WalkFindings_, Map_.Metadata.get(), Rules_);
    MapText_ = ChunkMapText(Map_);
    std::vector<TListRow> rows = RowsOf(Map_.Findings);
    // An empty list reads as a view not yet filled: it says what the report tool says.
    if (rows.empty()) rows.push_back(TListRow{0, TItemIcon::None, {"", "", "", NoFindingsLine()}});
    ListView1->SetItems(rows);
    ShowMessageHint();
}

void TForm2::ShowRows(const std::optional<TAnalysis>& Report) {
    Report_ = Report;
    Rows_.clear();
    std::vector<TTreeNode> nodes;
    if (Report_) {
        nodes.push_back(TTreeNode{{"", "", "", Tr(captions::kReportsReading)}, {}});
        Rows_.push_back(nullptr);
    }
    const std::vector<TTreeNode> chunks = TreeOf(Map_.Chunks);
    nodes.insert(nodes.end(), chunks.begin(), chunks.end());
    Flatten(Map_.Chunks, Rows_);
    TreeView1->SetNodes(nodes);
    ShowBytesHint();
}

void TForm2::ShowBytesHint() {
    const TPaneText hint = BytesHintText();
    ByteView1->SetText(hint.Lines, hint.Marks);
    BytesShown_ = false;
}

void TForm2::ShowMessageHint() {
    Memo1->SetText(NarrowFill(Tr(captions::kMessageHint)));
    MessageShown_ = false;
}

// A row of the tree: the report's reading, or a chunk's bytes. The bytes are those the
// analysis kept: nothing is read here.
void TForm2::TreeView1Change(TObject*) {
    const int row = TreeView1->ItemIndex();
    if (row < 0 || static_cast<std::size_t>(row) >= Rows_.size()) {
        ShowBytesHint();
        return;
    }
    const TChunkNode* chunk = Rows_[static_cast<std::size_t>(row)];
    const TPaneText pane = chunk ? ChunkBytesText(*chunk) : ReportReadingText(*Report_);
    ByteView1->SetText(pane.Lines, pane.Marks);
    BytesShown_ = true;
}

// A finding: its whole message, and the chunk it is about selected in the tree.
void TForm2::ListView1Change(TObject*) {
    const int row = ListView1->ItemIndex();
    if (row < 0 || static_cast<std::size_t>(row) >= Map_.Findings.size()) {
        ShowMessageHint();
        return;
    }
    const TFinding& finding = Map_.Findings[static_cast<std::size_t>(row)];
    Memo1->SetText(EscapeForTerminal(finding.Message));
    MessageShown_ = true;
    const TChunkNode* chunk = ChunkHolding(Map_, finding.Offset);
    const auto at = std::find(Rows_.begin(), Rows_.end(), chunk);
    if (chunk && at != Rows_.end()) TreeView1->SetItemIndex(static_cast<int>(at - Rows_.begin()));
}

// The tree, the list and the two panes: the last of them to have the focus is what Copy
// copies, even once the focus has gone on to the Copy button.
void TForm2::ControlEnter(TObject* Sender) { LastFocus_ = Sender; }

// Copy: the pane that had the focus, when it shows something; else the lines the report
// tool prints after the twenty. Each line ended by the system's line break.
void TForm2::Button1Click(TObject*) {
    std::string text;
    if (LastFocus_ == ByteView1 && BytesShown_) {
        text = ByteView1->Text(LineBreak());
    } else if (LastFocus_ == Memo1 && MessageShown_) {
        text = Memo1->Text() + LineBreak();
    } else {
        for (const std::string& line : MapText_) text += line + LineBreak();
    }
    Clipboard()->SetAsText(text);
}
