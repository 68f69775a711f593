/*
 * Replaces each {name} in a message with its value from a short list of pairs, searched in order
 * so the first listed name wins; an unknown name is copied unchanged, so Fill("{n} of {m}", {{"n",
 * "3"}}) gives "3 of {m}".
 */
#include "core/Translation.h"

namespace sondrel {

std::string Fill(std::string_view Text, std::initializer_list<std::pair<std::string_view, std::string_view>> Values) {
    std::string out;
    out.reserve(Text.size() + 32);
    std::size_t pos = 0;
    while (pos < Text.size()) {
        const std::size_t open = Text.find('{', pos);
        if (open == std::string_view::npos) break;
        const std::size_t close = Text.find('}', open + 1);
        // A "{" with no "}" after it ends the scan, and the rest of the text is copied as it
        // stands.
        if (close == std::string_view::npos) break;
        out.append(Text, pos, open - pos);
        const std::string_view name = Text.substr(open + 1, close - open - 1);
        const auto* value = Values.begin();
        while (value != Values.end() && value->first != name) ++value;
        if (value == Values.end()) {
            out.append(Text, open, close + 1 - open);  // not ours: "{" in a message stays
        } else {
            out.append(value->second);
        }
        pos = close + 1;
    }
    out.append(Text, pos);
    return out;
}

}  // namespace sondrel
