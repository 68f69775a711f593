// Prints the ANSI and OEM code pages this Wine prefix and locale give a program.
#include "tests/e2e/winhelpers/Json.h"

int main() {
    helpers::Print("{\"acp\": " + std::to_string(GetACP()) + ", \"oemcp\": " + std::to_string(GetOEMCP()) + "}");
    return 0;
}
