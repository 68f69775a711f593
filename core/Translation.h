#pragma once
// The words Sondrel adds to the seed's window and to its tools, in the user's language: Japanese
// when the user reads Japanese, English otherwise. The English text is the key: a text the
// catalog does not hold stays English. Machine output (JSON, CSV) asks for English once at
// start, so that it reads the same whatever the user's language.
//
// The catalog's one source is po/ja.po. Texts are marked for it by the calls below (and N_
// where a text is only named, to be translated where it is used); their names in braces,
// "{count}", are filled in with Fill, so that a translation may put them in any order.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

// Marks a text for the catalog where it is defined; Tr translates it where it is shown.
#define N_(text) text
// The same for a counted text's two English forms, given on as two arguments; TrPlural
// translates them where they are shown.
#define NP_(singular, plural) singular, plural

namespace sondrel {

// Reads the user's language (the user interface language on Windows; LC_ALL, LC_MESSAGES and
// LANG as gettext reads them elsewhere) and finds its catalog. Called once, at start, before any
// thread is started; until then every text is English.
void StartTranslation();
// Every text in English from here on, whatever the user reads: for machine output.
void UseEnglish();
// True when texts are being translated (the user reads Japanese and the catalog was found).
bool Translating();

// The text in the user's language; English itself when there is no translation.
const char* Tr(const char* English);
// The form for Count: Singular or Plural in English, the catalog's own forms otherwise.
const char* TrPlural(const char* Singular, const char* Plural, std::uint64_t Count);

// Text with each {name} of Values replaced by its value; a name not listed stays as it is.
std::string Fill(std::string_view Text, std::initializer_list<std::pair<std::string_view, std::string_view>> Values);

}  // namespace sondrel
