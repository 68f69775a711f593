// The program's entry point: the start-up steps, in their order.
#include "ui/Unit1.h"

using namespace sondrel;

int main(int argc, char** argv) {
    Application->Initialize(argc, argv);
    Application->SetTitle("Sondrel");
    Application->CreateForm(Form1);
    // A file named on the command line (the first of several), as "Open with" names it.
    if (Application->ParamCount() >= 1) Form1->AnalyzeAtStart(Application->ParamStr(1));
    Application->Run();
    return Application->ExitCode();
}
