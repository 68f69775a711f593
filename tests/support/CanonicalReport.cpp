/*
 * Holds the twenty expected report lines of CanonicalWav() once, and joins lines with a chosen
 * ending for comparison with printed or copied text.
 */
#include "tests/support/CanonicalReport.h"

namespace sondrel::test {

const TReportLines& CanonicalReportLines() {
    // Built on the first call; every caller then shares this one vector by reference.
    static const TReportLines lines = {
        "RIFF",
        "1764036Byte",
        "WAVE",
        "fmt ",
        "16Byte",
        "1(format id)",
        "2(channel suu)",
        "44100(samplingrate)",
        "176400(speed)",
        "4Byte",
        "16bit/sample",
        "data",
        "1764000Byte(data size)",
        "1764044Byte(FileSize)",
        "36 data loc",
        "44Byte (header size)",
        "0Byte (matsubi size)",
        "0H 0M 10S 0",
        "filesize - headerikou8 ? OK",
        "filesize-headersize = data ? OK",
    };
    return lines;
}

std::string JoinedLines(const TReportLines& lines, const std::string& ending) {
    std::string text;
    // Every line gets the ending, the last one too; no lines give an empty string.
    for (const std::string& line : lines) text += line + ending;
    return text;
}

}  // namespace sondrel::test
