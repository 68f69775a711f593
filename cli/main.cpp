#include <iostream>

#include "cli/ReportTool.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return sondrel::RunReportTool(args, std::cout, std::cerr);  // it flushes and checks std::cout
}
