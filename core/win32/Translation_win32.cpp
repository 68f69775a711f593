// The catalog that the program carries (compiled in from po/ja.po), used when the user's
// interface language is Japanese.
#include <windows.h>

#include <atomic>
#include <string>

#include "core/MoCatalog.h"
#include "core/Translation.h"
#include "core/win32/CatalogData.h"

namespace sondrel {

namespace {
const TMoCatalog& Japanese() {
    // Built once, on first use, from the compiled-in bytes.
    static const TMoCatalog catalog(kJapaneseCatalog, kJapaneseCatalogSize);
    return catalog;
}
std::atomic<bool> Active{false};
}  // namespace

// Active only when the interface language's primary language is Japanese and the catalog has
// entries.
void StartTranslation() { Active = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE && !Japanese().Empty(); }

void UseEnglish() { Active = false; }

bool Translating() { return Active; }

const char* Tr(const char* English) {
    if (!Active || *English == '\0') return English;
    const char* text = Japanese().Find(English);
    return text != nullptr && *text != '\0' ? text : English;
}

// The catalog key is the singular, a NUL and the plural. The form index comes from the catalog's
// PluralForm. When no entry is found, or the entry is empty, the English form is chosen by Count
// == 1.
const char* TrPlural(const char* Singular, const char* Plural, std::uint64_t Count) {
    if (Active) {
        std::string key(Singular);
        key += '\0';
        key += Plural;
        const TMoCatalog& catalog = Japanese();
        if (const char* text = catalog.Find(key, catalog.PluralForm(Count)); text != nullptr && *text != '\0')
            return text;
    }
    return Count == 1 ? Singular : Plural;
}

}  // namespace sondrel
