// The program's entry point: the start-up steps, in their order.
#include "ui/Unit1.h"

using namespace sondrel;

int main() {
    Application->Initialize();
    Application->SetTitle("Sondrel");
    Application->CreateForm(Form1);
    Application->Run();
    return Application->ExitCode();
}
