// The main window's way to the chunk map, the About box and the repaired copy: a right-click
// menu on its background and label, the same items in its system menu, and a shortcut.
#include "Version.h"
#include "framework/Dialogs.h"
#include "framework/SysUtils.h"
#include "ui/Captions.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

using namespace sondrel;

void TForm1::CreateMenus() {
    Form2 = new TForm2(this);  // the main window's: it goes when the main window goes
    Form2->Create();
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->Add(Tr(captions::kChunkMapItem), scCtrl | 'M', [this](TObject* Sender) { ChunkMapItemClick(Sender); });
    PopupMenu1->Add(Tr(captions::kAboutItem), 0, [this](TObject* Sender) { AboutItemClick(Sender); });
    // Last, so that the items before it keep their places.
    RepairItem = PopupMenu1->Add(Tr(captions::kRepairItem), 0, [this](TObject* Sender) { RepairItemClick(Sender); });
    RepairItem->SetEnabled(false);
    // The copy, once saved, is analysed as a drop of it would be.
    Form2->OnOpenCopy = [this](const std::string& Path) { AnalyzePath(Path); };
    SetPopupMenu(PopupMenu1);
    AddToSystemMenu(*PopupMenu1);
}

void TForm1::ChunkMapItemClick(TObject*) {
    Form2->PlaceBeside(*this);  // the first time only
    Form2->Show();
}

void TForm1::AboutItemClick(TObject*) {
    // The name and the version read the same in every language.
    ShowMessageBox(this, Tr(captions::kAboutTitle),
                   std::string(captions::kProgramName) + " " + kSondrelVersion + "\n" + Tr(captions::kWhatItDoes) +
                       "\n" + Fill(Tr(captions::kBuild), {{"platform", PlatformName()}}));
}

void TForm1::RepairItemClick(TObject*) { Form2->SaveRepairedCopy(*this); }
