// The catalog the build compiles for gettext, read by the system's gettext and by our reader.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Translation.h"

namespace sondrel {
std::vector<unsigned char> JapaneseCatalogBytes() {
    std::ifstream in(SONDREL_TEST_CATALOG, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace sondrel

using namespace sondrel;

namespace {
// The user's language for one test, as the environment gives it to a program at start.
class TJapaneseUser {
public:
    TJapaneseUser() {
        if (const char* all = std::getenv("LC_ALL")) Saved_ = all, Had_ = true;
        setenv("LC_ALL", "ja_JP.UTF-8", 1);
        unsetenv("LANGUAGE");
        StartTranslation();
    }
    ~TJapaneseUser() {
        if (Had_) setenv("LC_ALL", Saved_.c_str(), 1);
        else unsetenv("LC_ALL");
        std::setlocale(LC_MESSAGES, "C");
        UseEnglish();
    }

private:
    std::string Saved_;
    bool Had_ = false;
};
}  // namespace

TEST(Translation, GettextGivesTheCatalogToAJapaneseUserAndEnglishToMachineOutput) {
    if (std::setlocale(LC_MESSAGES, "ja_JP.UTF-8") == nullptr) GTEST_SKIP() << "no ja_JP.UTF-8 locale here";
    std::setlocale(LC_MESSAGES, "C");
    {
        TJapaneseUser japanese;
        ASSERT_TRUE(Translating());
        EXPECT_STREQ(Tr("error"), "エラー");
        EXPECT_STREQ(Tr("a text no catalog has"), "a text no catalog has");
        EXPECT_STREQ(TrPlural("{count} thing", "{count} things", 1), "{count} thing");
        UseEnglish();
        EXPECT_FALSE(Translating());
        EXPECT_STREQ(Tr("error"), "error");
    }
    StartTranslation();  // LC_ALL as the test run has it: English
    EXPECT_STREQ(Tr("error"), "error");
    UseEnglish();
}
