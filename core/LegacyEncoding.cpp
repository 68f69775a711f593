/*
 * Maps a locale name to the legacy Windows code page of its language. The leading letters are the
 * language, lowercased; after a '_' or '-', the next letters are the region, uppercased. Chinese
 * picks its code page by region, the other listed languages by the table, and anything unlisted
 * falls back to CP1252.
 */
#include <cctype>

#include "core/TextEncoding.h"

namespace sondrel {

std::string LegacyEncodingOfLocale(std::string_view locale) {
    std::string language, region;
    std::size_t i = 0;
    for (; i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])); ++i)
        language += static_cast<char>(std::tolower(static_cast<unsigned char>(locale[i])));
    if (i < locale.size() && (locale[i] == '_' || locale[i] == '-'))
        for (++i; i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])); ++i)
            region += static_cast<char>(std::toupper(static_cast<unsigned char>(locale[i])));
    // The ANSI code pages Windows gives these languages.
    struct TEntry {
        const char* Language;
        const char* Encoding;
    };
    static constexpr TEntry kTable[] = {
        {"ja", "CP932"},  {"ko", "CP949"},  {"th", "CP874"},  {"vi", "CP1258"}, {"ru", "CP1251"}, {"uk", "CP1251"},
        {"be", "CP1251"}, {"bg", "CP1251"}, {"sr", "CP1251"}, {"mk", "CP1251"}, {"kk", "CP1251"}, {"pl", "CP1250"},
        {"cs", "CP1250"}, {"sk", "CP1250"}, {"hu", "CP1250"}, {"sl", "CP1250"}, {"hr", "CP1250"}, {"ro", "CP1250"},
        {"bs", "CP1250"}, {"sq", "CP1250"}, {"el", "CP1253"}, {"tr", "CP1254"}, {"az", "CP1254"}, {"he", "CP1255"},
        {"iw", "CP1255"}, {"ar", "CP1256"}, {"fa", "CP1256"}, {"ur", "CP1256"}, {"et", "CP1257"}, {"lv", "CP1257"},
        {"lt", "CP1257"},
    };
    // Reading stops at the first character that is not a letter. For example, "zh_TW.UTF-8" gives
    // language "zh" and region "TW", hence CP950, while "zh_CN" or a bare "zh" gives CP936.
    if (language == "zh") return region == "TW" || region == "HK" || region == "MO" ? "CP950" : "CP936";
    for (const TEntry& entry : kTable)
        if (language == entry.Language) return entry.Encoding;
    // Also the result for an empty locale, or one that does not start with a letter, since its
    // language stays empty.
    return "CP1252";
}

}  // namespace sondrel
