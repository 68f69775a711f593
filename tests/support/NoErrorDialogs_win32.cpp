// A test binary must never stop on a dialog or wait for a debugger: no crash box, no
// "insert a disk" box, no abort() or assert() box. Failures are printed and the process ends.
#include "tests/support/NoErrorDialogs.h"

#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace sondrel::test {

namespace {

LONG WINAPI PrintAndEnd(EXCEPTION_POINTERS* info) {
    std::fprintf(stderr, "fatal: unhandled exception 0x%08lX\n",
                 static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode));
    std::fflush(stderr);
    return EXCEPTION_EXECUTE_HANDLER;  // ends the process, with no box and no debugger
}

void EndOnAbort(int) {
    std::fputs("fatal: abort()\n", stderr);
    std::fflush(stderr);
    std::_Exit(3);
}

}  // namespace

void TurnOffErrorDialogs() {
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    ::SetUnhandledExceptionFilter(&PrintAndEnd);
    _set_error_mode(_OUT_TO_STDERR);  // assert() prints instead of showing a box
    std::signal(SIGABRT, &EndOnAbort);
}

}  // namespace sondrel::test
