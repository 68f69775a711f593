#pragma once
// The chunk map window: the chunks of the file the main window analysed last, as a tree
// (the report's own reading first), the bytes of the one selected, its findings below with
// the message of the one selected in full, and a button that copies the map as the report
// tool prints it, or the pane that had the focus.
#include <optional>
#include <string>
#include <vector>

#include "analysis/BroadcastRules.h"
#include "analysis/ChunkMap.h"
#include "analysis/Report.h"
#include "framework/ComCtrls.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "framework/StdCtrls.h"

class TForm2 : public sondrel::TForm {
public:  // bound by name by the design data (Unit2.dfm)
    sondrel::TLabel* Label1 = nullptr;
    sondrel::TTreeView* TreeView1 = nullptr;
    sondrel::TByteView* ByteView1 = nullptr;
    sondrel::TListView* ListView1 = nullptr;
    sondrel::TMemo* Memo1 = nullptr;
    sondrel::TButton* Button1 = nullptr;

    void FormCreate(sondrel::TObject* Sender);
    void Button1Click(sondrel::TObject* Sender);
    void TreeView1Change(sondrel::TObject* Sender);
    void ListView1Change(sondrel::TObject* Sender);
    void ControlEnter(sondrel::TObject* Sender);

    // Copy again, on the right-click menu and as Ctrl+C (made in code).
    sondrel::TPopupMenu* PopupMenu1 = nullptr;

    explicit TForm2(sondrel::TComponent* Owner);
    ~TForm2() override;

    // Shows Map, the walk of the file at Path (narrow), beside Report, the report's analysis of
    // the same file, both made by the main window's analysis: the window reads nothing itself.
    void ShowMap(const std::string& Path, sondrel::TChunkMap Map, const sondrel::TAnalysis& Report);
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
    void ShowFindings();

    std::vector<std::string> MapText_;
    sondrel::TChunkMap Map_;  // its Findings are the walk's and the rules' together
    std::vector<sondrel::TFinding> WalkFindings_;
    sondrel::TRuleSet Rules_ = sondrel::TRuleSet::None;
    std::optional<sondrel::TAnalysis> Report_;
    std::vector<const sondrel::TChunkNode*> Rows_;
    bool BytesShown_ = false;    // the byte pane shows bytes, not the hint
    bool MessageShown_ = false;  // the message pane shows a finding's message
    sondrel::TObject* LastFocus_ = nullptr;  // the tree, the list or a pane: what Copy copies
};

extern TForm2* Form2;
