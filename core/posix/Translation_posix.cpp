// The system's gettext, with the catalogs installed beside the programs: share/locale next to
// the folder of the running program (the build tree and a relocated install), else the folder
// the build was configured for.
#include <libintl.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <string>
#include <sys/stat.h>

#include "core/Translation.h"

#ifndef SONDREL_LOCALEDIR
#define SONDREL_LOCALEDIR "/usr/share/locale"
#endif

namespace sondrel {

namespace {
constexpr char kDomain[] = "sondrel";
std::atomic<bool> Active{false};

std::string LocaleFolder() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        std::string folder(self, static_cast<std::size_t>(n));
        folder.erase(folder.rfind('/') == std::string::npos ? 0 : folder.rfind('/'));
        const std::string beside = folder + "/../share/locale";
        struct stat st {};
        if (stat((beside + "/ja/LC_MESSAGES/sondrel.mo").c_str(), &st) == 0) return beside;
    }
    return SONDREL_LOCALEDIR;
}
}  // namespace

void StartTranslation() {
    // Only the messages' category: numbers and the character type stay as the tools expect.
    std::setlocale(LC_MESSAGES, "");
    bindtextdomain(kDomain, LocaleFolder().c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
    // gettext gives the catalog's header for "" when it found a catalog for the user's language.
    const char* header = dgettext(kDomain, "");
    Active = header != nullptr && *header != '\0';
}

void UseEnglish() { Active = false; }

bool Translating() { return Active; }

const char* Tr(const char* English) {
    if (!Active || *English == '\0') return English;
    return dgettext(kDomain, English);
}

const char* TrPlural(const char* Singular, const char* Plural, std::uint64_t Count) {
    if (!Active) return Count == 1 ? Singular : Plural;
    return dngettext(kDomain, Singular, Plural, static_cast<unsigned long>(Count));
}

}  // namespace sondrel
