#include "framework/CommandLine.h"

namespace sondrel {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view Line, TIsLeadByte IsLeadByte) {
    const auto leads = [&](std::size_t at) {
        return IsLeadByte && at + 1 < Line.size() && IsLeadByte(static_cast<unsigned char>(Line[at]));
    };
    std::vector<std::string> words;
    std::size_t i = 0;

    // The program's name.
    std::string program;
    if (i < Line.size() && Line[i] == '"') {
        std::size_t close = i + 1;
        while (close < Line.size() && Line[close] != '"') close += leads(close) ? 2 : 1;
        if (close >= Line.size()) close = std::string_view::npos;
        const std::size_t end = close == std::string_view::npos ? Line.size() : close;
        program.assign(Line.substr(i + 1, end - i - 1));
        i = close == std::string_view::npos ? end : close + 1;  // the next word starts right after it
    } else {
        while (i < Line.size() && !IsBlank(Line[i])) {
            if (leads(i)) program += Line[i++];
            program += Line[i++];
        }
    }
    words.push_back(program);

    // The arguments.
    for (;;) {
        while (i < Line.size() && IsBlank(Line[i])) ++i;
        if (i >= Line.size()) break;
        std::string word;
        bool quoted = false;
        while (i < Line.size() && (quoted || !IsBlank(Line[i]))) {
            if (leads(i)) {
                word += Line[i++];
                word += Line[i++];
            } else if (Line[i] == '\\') {
                std::size_t run = 0;
                while (i < Line.size() && Line[i] == '\\') ++run, ++i;
                if (i < Line.size() && Line[i] == '"') {
                    word.append(run / 2, '\\');
                    if (run % 2 == 1) {
                        word += '"';
                        ++i;
                    }
                    // An even run leaves the quote to the next turn, which opens or closes.
                } else {
                    word.append(run, '\\');
                }
            } else if (Line[i] == '"') {
                if (quoted && i + 1 < Line.size() && Line[i + 1] == '"') {
                    word += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                word += Line[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace sondrel
