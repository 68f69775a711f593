/*
 * Runs Analyze on a thread of its own while the calling thread polls it every 100 ms; once the run
 * has lasted after, each poll passes the caller's show a line built from the TSearchProgress both
 * threads share. ProgressLineText formats that line, and Rate scales the bytes per second to a
 * unit.
 */
#include "cli/ProgressLine.h"

#include <cstdio>
#include <future>

#include "analysis/common/TerminalEscape.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

std::string Rate(double bytesPerSecond) {
    const char* units[] = {"B/s", "KB/s", "MB/s", "GB/s"};
    int unit = 0;
    while (bytesPerSecond >= 1000 && unit < 3) bytesPerSecond /= 1000, ++unit;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", bytesPerSecond, units[unit]);
    return text;
}

}  // namespace

std::string ProgressLineText(const std::string& file, std::int64_t searched, std::int64_t total, double seconds) {
    // A total of zero counts as 100% and needs no division; 50 of 200 bytes gives 25.
    const int percent = total > 0 ? static_cast<int>(searched * 100 / total) : 100;
    // The name escaped as in every other line on the terminal: a control byte in it must not drive it.
    return Fill(Tr("{file}: {percent}%, {rate}"),
                {{"file", EscapeForTerminal(file)},
                 {"percent", std::to_string(percent)},
                 {"rate", Rate(seconds > 0 ? static_cast<double>(searched) / seconds : 0)}});
}

TAnalysis AnalyzeShowingProgress(TStream& stream, const std::string& file,
                                 const std::function<void(const std::string&)>& show, std::chrono::milliseconds after) {
    TSearchProgress progress;
    const auto start = std::chrono::steady_clock::now();
    std::future<TAnalysis> analysis = std::async(std::launch::async, [&] { return Analyze(stream, &progress); });
    bool shown = false;
    while (analysis.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - start;
        if (ran < after) continue;
        show(ProgressLineText(file, progress.Searched(), progress.Total(), ran.count()));
        shown = true;
    }
    // The empty text follows only a shown line, so a file done before after never reaches show at
    // all.
    if (shown) show("");
    return analysis.get();
}

}  // namespace sondrel
