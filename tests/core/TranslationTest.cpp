// The catalog reader that the Windows build looks its texts up with, on the catalog the build
// compiles from po/ja.po, and the placeholders' filling.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/MoCatalog.h"
#include "core/Translation.h"

namespace sondrel {
std::vector<unsigned char> JapaneseCatalogBytes();  // beside this file, per platform
}

using namespace sondrel;

TEST(Fill, NamesInBracesTakeTheirValues) {
    struct Case {
        const char* Text;
        const char* Expected;
    } cases[] = {
        {"{id} at {offset}", "\"data\" at 1,024"},        {"{offset}: {offset}", "1,024: 1,024"},  // a name twice
        {"{unknown} and {id}", "{unknown} and \"data\""},  // not ours: stays as it is
        {"an open { brace", "an open { brace"},           {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fill(c.Text, {{"id", "\"data\""}, {"offset", "1,024"}}), c.Expected) << c.Text;
    // A value that holds braces is not filled again.
    EXPECT_EQ(Fill("{a}{b}", {{"a", "{b}"}, {"b", "x"}}), "{b}x");
}

TEST(MoCatalog, FindsTheTranslationsOfTheBuildsCatalog) {
    const std::vector<unsigned char> bytes = JapaneseCatalogBytes();
    const TMoCatalog catalog(bytes.data(), bytes.size());
    ASSERT_FALSE(catalog.Empty());
    ASSERT_NE(catalog.Find("error"), nullptr);
    EXPECT_STREQ(catalog.Find("error"), "エラー");
    EXPECT_STREQ(catalog.Find("warning"), "警告");
    EXPECT_EQ(catalog.Find("a text no source has"), nullptr);
    EXPECT_EQ(catalog.Find("erro"), nullptr);  // a prefix is no key
    EXPECT_NE(std::strstr(catalog.Find(""), "nplurals=1"), nullptr);
    EXPECT_EQ(catalog.PluralForm(1), 0u);  // Japanese has one form
    EXPECT_EQ(catalog.PluralForm(7), 0u);
}

TEST(MoCatalog, DamagedBytesGiveMissesNeverReadsOutside) {
    const std::vector<unsigned char> whole = JapaneseCatalogBytes();
    // Every cut of the catalog, each in a buffer of its own exact size.
    for (std::size_t size = 0; size < whole.size(); size += 5) {
        const std::vector<unsigned char> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        const TMoCatalog catalog(cut.data(), cut.size());
        const char* text = catalog.Find("error");
        if (text != nullptr) {
            EXPECT_STREQ(text, "エラー") << size;
        }
    }
    // Tables that point past the end.
    std::vector<unsigned char> wrong = whole;
    for (std::size_t field : {8u, 12u, 16u}) {
        wrong = whole;
        wrong[field + 3] = 0x7f;
        const TMoCatalog catalog(wrong.data(), wrong.size());
        EXPECT_TRUE(catalog.Empty()) << field;
        EXPECT_EQ(catalog.Find("error"), nullptr) << field;
    }
}
