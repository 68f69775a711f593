// The program's entry point: the start-up steps, in their order.
#include "ui/Unit1.h"

using namespace sondrel;

int main(int argc, char** argv) {
    Application->Initialize(argc, argv);
    Application->SetTitle("Sondrel");
    Application->CreateForm(Form1);
    // A file named on the command line (the first of several), as "Open with" names it; not
    // when the window could not be made (Form1 is then null, and Run returns at once).
    if (Form1 && Application->ParamCount() >= 1) Form1->AnalyzeAtStart(1);
    Application->Run();
    return Application->ExitCode();
}
