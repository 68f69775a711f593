#pragma once
// The chunk map window: the chunks of the file the main window analysed last, as a tree
// (the report's own reading first), the bytes of the one selected, its findings below (or
// the one row saying there are none) with the message of the one selected in full, a button that copies the map as the
// report tool prints it, or the pane that had the focus, and one that saves a repaired copy of the file.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/map/ChunkMap.h"
#include "analysis/metadata/BroadcastRules.h"
#include "analysis/repair/RepairCopy.h"
#include "analysis/report/Report.h"
#include "framework/ComCtrls.h"
#include "framework/Dialogs.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "framework/Progress.h"
#include "framework/StdCtrls.h"

class TForm2 : public sondrel::TForm {
public:  // bound by name by the design data (Unit2.dfm)
    sondrel::TLabel* Label1 = nullptr;
    sondrel::TTreeView* TreeView1 = nullptr;
    sondrel::TByteView* ByteView1 = nullptr;
    sondrel::TListView* ListView1 = nullptr;
    sondrel::TMemo* Memo1 = nullptr;
    sondrel::TButton* Button1 = nullptr;
    sondrel::TButton* Button2 = nullptr;
    sondrel::TSaveDialog* SaveDialog1 = nullptr;

    void FormCreate(sondrel::TObject* Sender);
    void Button1Click(sondrel::TObject* Sender);
    void Button2Click(sondrel::TObject* Sender);
    void TreeView1Change(sondrel::TObject* Sender);
    void ListView1Change(sondrel::TObject* Sender);
    void ControlEnter(sondrel::TObject* Sender);

    // Copy again, on the right-click menu and as Ctrl+C (made in code).
    sondrel::TPopupMenu* PopupMenu1 = nullptr;

    // Saving a repaired copy (Unit2Repair.cpp). The box over the main window while it is
    // written: the main window takes no file meanwhile, as while it reads one.
    sondrel::TProgressBox* ProgressBox1 = nullptr;
    // Writes the copy, off the message loop: RepairFile, or in tests a stand-in around it.
    using TRepairRunner = std::function<sondrel::TRepairResult(
        const std::string& Source, const std::string& Target, bool Replace, const std::function<void(double)>& Progress,
        const sondrel::TRepairPlan& Shown)>;
    TRepairRunner RunRepair;
    // The main window's: analyses the copy as a drop of it would.
    std::function<void(const std::string& Path)> OnOpenCopy;
    // Whether the file shown has a repair to save: a plan, or the question about the bytes
    // after its RIFF chunk with an answer that makes one.
    bool CanRepair() const { return Repair_.has_value() || (Tail_ && (Tail_->Drop || Tail_->Extend)); }
    // Why it has none ("nothing to repair: ...", or why the walk failed); empty before any
    // file and when it has one.
    const std::string& RepairRefusal() const { return RepairRefusal_; }
    // Lists the changes, asks for the copy's name, writes and checks it, and offers to open
    // it; the boxes over Over, the window the user asked from.
    void SaveRepairedCopy(const sondrel::TForm& Over);

    explicit TForm2(sondrel::TComponent* Owner);
    ~TForm2() override;

    // Shows Map, the walk of the file at Path (narrow), beside Report, the report's analysis of
    // the same file (none where the twenty lines failed), both made by the main window's
    // analysis: the window reads nothing itself. Repair is what a repaired copy would change
    // (none: RepairRefusal says why, and Tail holds the answers when why is the bytes after
    // the RIFF chunk).
    void ShowMap(const std::string& Path, sondrel::TChunkMap Map, const std::optional<sondrel::TAnalysis>& Report,
                 std::optional<sondrel::TRepairPlan> Repair = std::nullopt, std::string RepairRefusal = "",
                 std::optional<sondrel::TTailRepairs> Tail = std::nullopt);
    // A file whose report was made but whose walk failed: an empty map, the reason in its place.
    void ShowMapFailure(const std::string& Path, const std::string& Reason, const sondrel::TAnalysis& Report);
    // What Copy puts on the clipboard when no pane had the focus, without line ends: empty
    // before any file.
    const std::vector<std::string>& MapText() const { return MapText_; }
    // The broadcast rules whose findings join the map's, from the menu; none at first.
    void SetRules(sondrel::TRuleSet Rules);
    sondrel::TRuleSet Rules() const { return Rules_; }

private:
    // The tree's rows: the report's reading (null) first, then each chunk, depth first.
    void ShowRows(const std::optional<sondrel::TAnalysis>& Report);
    void ShowBytesHint();
    void ShowMessageHint();
    void CreateRepair();
    void ShowRepair(std::optional<sondrel::TRepairPlan> Repair, std::string Refusal,
                    std::optional<sondrel::TTailRepairs> Tail = std::nullopt);
    // The plan that the user's answer about the bytes after the RIFF chunk makes; none: No.
    std::optional<sondrel::TRepairPlan> AskAboutTheTail(const sondrel::TForm& Over) const;
    void ShowFindings();

    std::vector<std::string> MapText_;
    sondrel::TChunkMap Map_;  // its Findings are the walk's and the rules' together
    std::vector<sondrel::TFinding> WalkFindings_;
    sondrel::TRuleSet Rules_ = sondrel::TRuleSet::None;
    std::optional<sondrel::TAnalysis> Report_;
    std::vector<const sondrel::TChunkNode*> Rows_;
    bool BytesShown_ = false;                // the byte pane shows bytes, not the hint
    bool MessageShown_ = false;              // the message pane shows a finding's message
    sondrel::TObject* LastFocus_ = nullptr;  // the tree, the list or a pane: what Copy copies
    std::string Path_;                       // the file shown (narrow)
    std::optional<sondrel::TRepairPlan> Repair_;
    std::string RepairRefusal_;
    std::optional<sondrel::TTailRepairs> Tail_;
};

extern TForm2* Form2;
