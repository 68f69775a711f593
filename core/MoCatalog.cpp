/*
 * Reads a compiled message catalog in place. The constructor checks the header and the bounds of
 * both tables, and sets the tables only when these hold, so bad bytes leave the catalog empty.
 * Find binary-searches the originals and returns the translation at the same index, stepping over
 * NUL-separated plural forms. Word reads every 32-bit value in the catalog's byte order.
 */
#include "core/MoCatalog.h"

#include <cstring>

namespace sondrel {

namespace {
constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;
}  // namespace

TMoCatalog::TMoCatalog(const unsigned char* Bytes, std::size_t Size) : Bytes_(Bytes), Size_(Size) {
    if (Size < 28) return;
    const std::uint32_t magic = Word(0);
    if (magic != kMagic && magic != kSwappedMagic) return;
    // The magic seen in the other byte order means every word read after it must be swapped.
    Swapped_ = magic == kSwappedMagic;
    const std::uint32_t count = Word(8);
    const std::uint32_t originals = Word(12);
    const std::uint32_t translations = Word(16);
    // Both tables, 8 bytes an entry, must lie inside the bytes.
    if (originals > Size || translations > Size || count > (Size - originals) / 8 || count > (Size - translations) / 8)
        return;
    // Set only after the bounds check passes; while Count_ stays 0, Empty() is true and every Find
    // returns null.
    Count_ = count;
    Originals_ = originals;
    Translations_ = translations;
    // The header is the translation of "": it names the number of plural forms.
    if (const char* header = Find("")) {
        // forms[9] is the character right after "nplurals=": "nplurals=1" gives one form, and any
        // other value keeps two.
        if (const char* forms = std::strstr(header, "nplurals=")) Forms_ = forms[9] == '1' ? 1 : 2;
    }
}

std::uint32_t TMoCatalog::Word(std::size_t Offset) const {
    std::uint32_t w;
    std::memcpy(&w, Bytes_ + Offset, 4);
    if (Swapped_) w = (w >> 24) | ((w >> 8) & 0xff00) | ((w << 8) & 0xff0000) | (w << 24);
    return w;
}

std::string_view TMoCatalog::String(std::uint32_t Table, std::uint32_t Index) const {
    const std::uint32_t length = Word(Table + 8 * std::size_t{Index});
    const std::uint32_t offset = Word(Table + 8 * std::size_t{Index} + 4);
    // msgfmt ends every string with a NUL that its length leaves out.
    if (offset >= Size_ || length >= Size_ - offset) return {};
    // Reached only when offset plus length stays below Size_, which leaves room for that NUL; any
    // other entry gives the empty view above.
    return {reinterpret_cast<const char*>(Bytes_ + offset), length};
}

const char* TMoCatalog::Find(std::string_view Key, std::size_t Form) const {
    // The originals are sorted by their bytes, as msgfmt writes them.
    std::uint32_t low = 0, high = Count_;
    while (low < high) {
        const std::uint32_t mid = low + (high - low) / 2;
        const std::string_view original = String(Originals_, mid);
        const int order = original.compare(Key);
        if (order == 0) {
            const std::string_view text = String(Translations_, mid);
            std::size_t at = 0;
            // For a translation "one\0many", Form 1 skips past the first NUL to "many"; a form
            // beyond the last gives null.
            for (std::size_t i = 0; i < Form; ++i) {
                at = text.find('\0', at);
                if (at == std::string_view::npos) return nullptr;
                ++at;
            }
            if (at >= text.size()) return nullptr;
            return text.data() + at;
        }
        if (order < 0) low = mid + 1;
        else high = mid;
    }
    return nullptr;
}

std::size_t TMoCatalog::PluralForm(std::uint64_t Count) const {
    if (Forms_ == 1) return 0;
    // The English rule: a count of 1 takes form 0, while 0 and 2 or more take form 1.
    return Count == 1 ? 0 : 1;
}

}  // namespace sondrel
