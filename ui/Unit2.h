#pragma once
// The chunk map window: the chunks of the file the main window analysed last, as a tree,
// its findings below, and a button that copies both as the report tool prints them.
#include <string>
#include <vector>

#include "analysis/ChunkMap.h"
#include "framework/ComCtrls.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"

class TForm2 : public sondrel::TForm {
public:  // bound by name by the design data (Unit2.dfm)
    sondrel::TLabel* Label1 = nullptr;
    sondrel::TTreeView* TreeView1 = nullptr;
    sondrel::TListView* ListView1 = nullptr;
    sondrel::TButton* Button1 = nullptr;

    void FormCreate(sondrel::TObject* Sender);
    void Button1Click(sondrel::TObject* Sender);

    explicit TForm2(sondrel::TComponent* Owner);
    ~TForm2() override;

    // Shows the walk of the file at Path (narrow), which the main window has just analysed.
    // A file that cannot be walked leaves an empty map and the reason in its place.
    void ShowFileMap(const std::string& Path);
    // What Copy puts on the clipboard, without line ends: empty before any file.
    const std::vector<std::string>& MapText() const { return MapText_; }

private:
    std::vector<std::string> MapText_;
};

extern TForm2* Form2;
