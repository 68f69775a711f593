// Prints the ANSI and OEM code pages this Wine prefix and locale give a program, and the
// user's default ANSI code page, which a program with the UTF-8 manifest reads old texts in,
// and the user interface language, which the program's texts follow.
#include "tests/e2e/winhelpers/Json.h"

int main() {
    wchar_t digits[8]{};
    const int user = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, digits, 8) > 0
                         ? _wtoi(digits)
                         : -1;
    helpers::Print("{\"acp\": " + std::to_string(GetACP()) + ", \"oemcp\": " + std::to_string(GetOEMCP()) +
                   ", \"user_acp\": " + std::to_string(user) +
                   ", \"ui_language\": " + std::to_string(GetUserDefaultUILanguage()) + "}");
    return 0;
}
