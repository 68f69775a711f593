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

    // Shows the map of the file at Path (narrow) that the main window's analysis has just
    // made; it never reads the file itself.
    void ShowMap(const std::string& Path, const sondrel::TChunkMap& Map);
    // A file whose report was made but whose walk failed: an empty map, the reason in its place.
    void ShowMapFailure(const std::string& Path, const std::string& Reason);
    // What Copy puts on the clipboard, without line ends: empty before any file.
    const std::vector<std::string>& MapText() const { return MapText_; }

private:
    std::vector<std::string> MapText_;
};

extern TForm2* Form2;
