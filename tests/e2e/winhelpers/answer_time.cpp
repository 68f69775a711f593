// answer_time TITLE MS: for each line read on stdin, times one round trip of WM_NULL to the
// main window of that title (SendMessageTimeout, waiting up to MS milliseconds however busy
// the window is) and prints whether it answered and in how many microseconds. It says when
// it is ready, so that a test can start it early and ask at the moment it chooses.
#include "tests/e2e/winhelpers/Json.h"

#include <cwchar>

int main() {
    const HWND form = helpers::FormOrExit();
    const auto timeout = static_cast<UINT>(std::wcstoul(helpers::Argument(2).c_str(), nullptr, 10));
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    helpers::Print("{\"ready\": true}");
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        DWORD_PTR result = 0;
        LARGE_INTEGER before{}, after{};
        QueryPerformanceCounter(&before);
        // Not SMTO_ABORTIFHUNG: a window busy for seconds counts as hung, and the wait is
        // what is measured.
        const bool answered = SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_NORMAL, timeout, &result) != 0;
        QueryPerformanceCounter(&after);
        const long long us = (after.QuadPart - before.QuadPart) * 1000000 / frequency.QuadPart;
        helpers::Print(std::string("{\"answered\": ") + (answered ? "true" : "false") +
                       ", \"us\": " + std::to_string(us) + "}");
    }
    return 0;
}
