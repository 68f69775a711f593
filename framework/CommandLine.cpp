/*
 * Splits a Windows command line into the program's name and its arguments, with one template
 * shared by narrow and UTF-16 text. The program's name follows simpler rules than the arguments: a
 * quoted name ends at the next quote, an unquoted one at the first blank, and its backslashes are
 * kept as they are. Each argument then follows the backslash and quote rules. A lead byte always
 * carries its trail byte along, so a trail byte is never taken for a backslash or a quote.
 */
#include "framework/CommandLine.h"

namespace sondrel {

namespace {

template <typename Char>
bool IsBlank(Char c) {
    return c == ' ' || c == '\t';
}

template <typename Char>
std::vector<std::basic_string<Char>> Split(std::basic_string_view<Char> Line, TIsLeadByte IsLeadByte) {
    using TWord = std::basic_string<Char>;
    // A lead byte counts only when a trail byte follows it; a lead byte at the very end is taken
    // as a byte of its own.
    const auto leads = [&](std::size_t at) {
        return IsLeadByte && at + 1 < Line.size() && IsLeadByte(static_cast<unsigned char>(Line[at]));
    };
    std::vector<TWord> words;
    std::size_t i = 0;

    // The program's name.
    TWord program;
    if (i < Line.size() && Line[i] == '"') {
        std::size_t close = i + 1;
        while (close < Line.size() && Line[close] != '"') close += leads(close) ? 2 : 1;
        const bool closed = close < Line.size();
        const std::size_t end = closed ? close : Line.size();
        program.assign(Line.substr(i + 1, end - i - 1));
        // An unclosed quote takes the rest of the line as the name.
        i = closed ? close + 1 : end;  // the next word starts right after it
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
        TWord word;
        bool quoted = false;
        while (i < Line.size() && (quoted || !IsBlank(Line[i]))) {
            if (leads(i)) {
                word += Line[i++];
                word += Line[i++];
            } else if (Line[i] == '\\') {
                std::size_t run = 0;
                while (i < Line.size() && Line[i] == '\\') ++run, ++i;
                if (i < Line.size() && Line[i] == '"') {
                    // Three backslashes and then a quote give one backslash and a literal quote;
                    // two give one backslash and leave the quote to toggle quoting.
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

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view Line, TIsLeadByte IsLeadByte) {
    return Split(Line, IsLeadByte);
}

std::vector<std::wstring> SplitCommandLine(std::wstring_view Line) { return Split(Line, nullptr); }

}  // namespace sondrel
