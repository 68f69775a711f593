#include <locale.h>
#include <string.h>

#include "core/SystemError.h"
#include "core/Translation.h"

namespace sondrel {

namespace {

locale_t English() {
    static const locale_t english = ::newlocale(LC_ALL_MASK, "C", nullptr);
    return english;
}

// The messages of the user's locale with UTF-8 characters: strerror gives its words in the
// character set of LC_CTYPE, which the process keeps at "C" (as '?' for each character).
locale_t Users() {
    static const locale_t users = [] {
        const locale_t messages = ::newlocale(LC_MESSAGES_MASK, "", nullptr);
        if (messages == nullptr) return locale_t{};
        const locale_t both = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", messages);
        if (both == nullptr) ::freelocale(messages);
        return both;
    }();
    return users;
}

}  // namespace

std::string SystemErrorText(int code) {
    const locale_t users = Translating() ? Users() : locale_t{};
    const locale_t chosen = users != nullptr ? users : English();
    return chosen != nullptr ? ::strerror_l(code, chosen) : ::strerror(code);
}

}  // namespace sondrel
