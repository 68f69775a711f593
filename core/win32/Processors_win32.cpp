/*
 * Counts the processors this process may run on from its affinity mask, else the hardware thread
 * count.
 */
#include <windows.h>

#include <bit>
#include <thread>

#include "core/Processors.h"

namespace sondrel {

int UsableProcessorCount() {
    DWORD_PTR process = 0, system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0)
        return std::popcount(static_cast<std::uintptr_t>(process));
    return static_cast<int>(std::thread::hardware_concurrency());
}

}  // namespace sondrel
