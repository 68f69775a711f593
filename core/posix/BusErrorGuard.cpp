#include "core/posix/BusErrorGuard.h"

#include <csetjmp>
#include <csignal>
#include <mutex>

namespace sondrel {

namespace {

struct TGuard {
    sigjmp_buf Jump;
    const std::uint8_t* Begin;
    const std::uint8_t* End;
};

// Each thread scans its own view; the report tool's jobs scan several at once.
thread_local TGuard* volatile tGuard = nullptr;
struct sigaction gPrevious {};

void OnBusError(int signal, siginfo_t* info, void* context) {
    TGuard* guard = tGuard;
    const auto* at = static_cast<const std::uint8_t*>(info->si_addr);
    if (guard && at >= guard->Begin && at < guard->End) siglongjmp(guard->Jump, 1);
    // Not a fault of ours: as if this handler had never been installed.
    if (gPrevious.sa_flags & SA_SIGINFO) {
        gPrevious.sa_sigaction(signal, info, context);
        return;
    }
    if (gPrevious.sa_handler != SIG_DFL && gPrevious.sa_handler != SIG_IGN) {
        gPrevious.sa_handler(signal);
        return;
    }
    // The default: a fault happens again once the handler returns, now fatal; a signal
    // sent by a process is sent again.
    ::sigaction(SIGBUS, &gPrevious, nullptr);
    if (info->si_code <= 0) ::raise(signal);
}

void Install() {
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &gPrevious);
}

}  // namespace

std::optional<std::size_t> ScanMappedBytes(const std::uint8_t* bytes, std::size_t length, TByteScan scan) {
    static std::once_flag installed;
    std::call_once(installed, Install);
    TGuard guard;
    guard.Begin = bytes;
    guard.End = bytes + length;
    TGuard* const outer = tGuard;
    // The signal mask is saved too: the jump out of the handler must unblock SIGBUS again.
    if (sigsetjmp(guard.Jump, 1) != 0) {
        tGuard = outer;
        return std::nullopt;
    }
    tGuard = &guard;
    const std::size_t found = scan(bytes, length);
    tGuard = outer;
    return found;
}

}  // namespace sondrel
