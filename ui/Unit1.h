#pragma once
// The main window: the path box, the report box, and the browse and copy buttons. Files
// dropped on the window are analysed too.
#include <string>

#include "analysis/FileAnalysis.h"
#include "framework/Clipboard.h"
#include "framework/Dialogs.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "framework/Progress.h"
#include "framework/StdCtrls.h"

class TForm1 : public sondrel::TForm {
public:  // bound by name by the design data (Unit1.dfm)
    sondrel::TLabel* Label1 = nullptr;
    sondrel::TEdit* Edit1 = nullptr;
    sondrel::TButton* Button1 = nullptr;
    sondrel::TMemo* Memo1 = nullptr;
    sondrel::TButton* Button2 = nullptr;
    sondrel::TOpenDialog* OpenDialog1 = nullptr;

    void FormCreate(sondrel::TObject* Sender);
    void Button1Click(sondrel::TObject* Sender);
    void Button2Click(sondrel::TObject* Sender);

    // The right-click menu and the same items in the system menu, made in code so that the
    // design data stays as it is (Unit1Menus.cpp).
    sondrel::TPopupMenu* PopupMenu1 = nullptr;
    sondrel::TMenuItem* RepairItem = nullptr;  // enabled while the file shown can be repaired
    void ChunkMapItemClick(sondrel::TObject* Sender);
    void AboutItemClick(sondrel::TObject* Sender);
    void RepairItemClick(sondrel::TObject* Sender);

    // Shows how far a long file's search has got, and cancels it (made in code too).
    sondrel::TProgressBox* ProgressBox1 = nullptr;
    // Opens the file that an analysis reads, once, off the message loop: the file on disk,
    // or in tests a stream that counts what is read.
    sondrel::TStreamOpener OpenStream = sondrel::OpenFileStream;

    explicit TForm1(sondrel::TComponent* Owner);

    // A file named at start, as the program's parameter Index: shows the window, then
    // analyses it as a drop of it would; a failure, reading the parameter included, shows
    // the error box and leaves the window open.
    void AnalyzeAtStart(int Index);

private:
    void WMDropFiles(sondrel::TWMDropFiles& Message);
    // Puts Path in the path box, analyses what the box then holds off the message loop, and
    // shows the report and the chunk map. A cancelled search leaves both as they were, and
    // says nothing; where only the twenty lines fail, the map shows the file and the error
    // box says that it explains it.
    void AnalyzePath(const std::string& Path);
    // Makes the menus and the chunk map window, hidden until asked for.
    void CreateMenus();

    // Laid out by hand: a table of handlers, not statements.
    // clang-format off
    BEGIN_MESSAGE_MAP
        VCL_MESSAGE_HANDLER(sondrel::WM_DROPFILES, sondrel::TWMDropFiles, WMDropFiles)
    END_MESSAGE_MAP(sondrel::TForm)
    // clang-format on
};

extern TForm1* Form1;
