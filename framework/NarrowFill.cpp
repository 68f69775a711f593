/*
 * Converts a UTF-8 template to the narrow code page piece by piece. Each brace pair that names a
 * value goes to Fill, and everything else is converted, so no value passes through the conversion.
 */
#include "framework/NarrowFill.h"

#include "core/Translation.h"
#include "framework/SysUtils.h"

namespace sondrel {

std::string NarrowFill(std::string_view Text,
                       std::initializer_list<std::pair<std::string_view, std::string_view>> Values) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t open = Text.find('{'); open != std::string_view::npos; open = Text.find('{', from)) {
        const std::size_t close = Text.find('}', open + 1);
        // A '{' with no '}' after it stops the scan and is converted with the rest. Tracing
        // "a{n}b{c}" with only n given: "a", then Fill of "{n}", then "b", then "{c}" converted as
        // text.
        if (close == std::string_view::npos) break;
        out += Utf8ToAnsi(std::string(Text.substr(from, open - from)));
        const std::string_view name = Text.substr(open + 1, close - open - 1);
        bool named = false;
        for (const auto& value : Values) named = named || value.first == name;
        // A name is filled as Fill fills it; braces around anything else are words of the text.
        const std::string_view piece = Text.substr(open, close + 1 - open);
        out += named ? Fill(piece, Values) : Utf8ToAnsi(std::string(piece));
        from = close + 1;
    }
    out += Utf8ToAnsi(std::string(Text.substr(from)));
    return out;
}

}  // namespace sondrel
