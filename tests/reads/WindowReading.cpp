// The window's one reading of each file named, as the main window makes it: the report, the
// chunk map and the repair planned from them. Prints the repair's texts, so that the reads a
// tracer counts (count_reads.py) come with what they gave.
#include <iostream>

#include "analysis/FileAnalysis.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        try {
            const sondrel::TFileAnalysis analysis = sondrel::AnalyzeWithMap(argv[i]);
            std::cout << argv[i] << ": " << analysis.Map.Chunks.size() << " top-level chunks, "
                      << analysis.Map.Findings.size() << " findings\n";
            if (analysis.Repair)
                for (const sondrel::TRepairChange& change : analysis.Repair->Changes)
                    std::cout << "  " << change.Text() << '\n';
            if (!analysis.RepairRefusal.empty()) std::cout << "  " << analysis.RepairRefusal << '\n';
            if (analysis.Tail)
                for (const auto* answer : {&analysis.Tail->Drop, &analysis.Tail->Extend}) {
                    std::cout << "  answered:" << (*answer ? "" : " refused") << '\n';
                    if (*answer)
                        for (const sondrel::TRepairChange& change : (*answer)->Changes)
                            std::cout << "    " << change.Text() << '\n';
                }
        } catch (const sondrel::Exception& error) {
            std::cout << error.Message() << '\n';
        }
    }
    return 0;
}
