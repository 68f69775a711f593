// hold_file PATH: opens PATH for reading and shares it with no one, as another program
// might, prints {"held": true}, and keeps it open until its stdin ends.
#include "tests/e2e/winhelpers/Json.h"

int main() {
    const std::wstring path = helpers::Argument(1);
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        helpers::Print("{\"held\": false, \"error\": " + std::to_string(GetLastError()) + "}");
        return 1;
    }
    helpers::Print("{\"held\": true}");
    char buffer[64];
    DWORD n = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &n, nullptr) && n > 0) {
    }
    CloseHandle(file);
    return 0;
}
