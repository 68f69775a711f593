/*
 * Command-line entry point: sets up translation, shared file opens and UTF-8 console output, then
 * passes the arguments after the program name to RunReportTool and returns its exit status.
 */
#include <iostream>

#include "cli/ReportTool.h"
#include "core/FileStream.h"
#include "core/Terminal.h"
#include "core/Translation.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    sondrel::StartTranslation();
    sondrel::ShareFilesWithReaders();
    sondrel::ShowUtf8OnConsole();
    const std::vector<std::string> args(argv + 1, argv + argc);
    // RunReportTool flushes and checks std::cout.
    return sondrel::RunReportTool(args, std::cout, std::cerr, sondrel::StandardErrorIsTerminal());
}
