/*
 * Turns a Windows filter string into GTK file types and rewrites each Windows pattern as a GTK
 * glob that ignores case. ParseFilter splits on '|' into description and pattern pairs, then each
 * pattern part on ';'; WindowsGlob walks a pattern one UTF-8 character at a time.
 */
#include "framework/gtk/FileFilter.h"

#include <algorithm>

#include "framework/gtk/GtkHeaders.h"

namespace sondrel::gtk {

namespace {

// Always returns at least one part: "a;;b" gives "a", "", "b", and empty text gives one empty
// part.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    // Only spaces are trimmed; tabs stay.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Utf8Of(gunichar character) {
    // Six bytes are the most g_unichar_to_utf8 writes.
    char bytes[6];
    return std::string(bytes, static_cast<std::size_t>(g_unichar_to_utf8(character, bytes)));
}

}  // namespace

std::vector<TFileType> ParseFilter(const std::string& Filter) {
    std::vector<TFileType> types;
    if (Filter.empty()) return types;
    const std::vector<std::string> parts = Split(Filter, '|');
    // A trailing description with no pattern part after it is dropped: "A|*.a|B" gives three parts
    // and one entry.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        TFileType type{parts[i], {}};
        for (const std::string& pattern : Split(parts[i + 1], ';'))
            if (!Trimmed(pattern).empty()) type.Patterns.push_back(Trimmed(pattern));
        types.push_back(std::move(type));
    }
    return types;
}

std::string WindowsGlob(const std::string& Pattern) {
    // Becomes "*" so that names without a dot match too.
    if (Pattern == "*.*") return "*";
    std::string glob;
    const char* end = Pattern.data() + Pattern.size();
    for (const char* at = Pattern.data(); at < end;) {
        if (*at == '[') {  // a set of its own: kept as it stands
            // A '[' with no ']' copies the rest of the pattern unchanged.
            const char* close = std::find(at + 1, end, ']');
            const char* next = close == end ? end : close + 1;
            glob.append(at, next);
            at = next;
            continue;
        }
        if (*at == '\\' && at + 1 < end) {  // an escaped character
            glob.append(at, 2);
            at += 2;
            continue;
        }
        const char* next = g_utf8_find_next_char(at, end);
        if (!next) next = end;
        const gunichar character = g_utf8_get_char_validated(at, next - at);
        const gunichar lower = g_unichar_tolower(character);
        const gunichar upper = g_unichar_toupper(character);
        // Invalid bytes decode to (gunichar)-1 or -2, both above 0x10FFFF, and are copied as they
        // stand; 'w' gives "[wW]", while a digit, whose cases are equal, is copied.
        if (character < 0x110000 && lower != upper) {
            glob += '[';
            glob += Utf8Of(lower);
            glob += Utf8Of(upper);
            glob += ']';
        } else {
            glob.append(at, next);
        }
        at = next;
    }
    return glob;
}

}  // namespace sondrel::gtk
