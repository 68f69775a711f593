#pragma once
// A compiled message catalog (the .mo form that msgfmt writes), read from bytes in memory: how
// the Windows build, which carries its catalog inside the program, looks its texts up.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sondrel {

class TMoCatalog {
public:
    TMoCatalog() = default;
    // Bytes that are not a whole catalog give an empty one: every look-up then misses.
    TMoCatalog(const unsigned char* Bytes, std::size_t Size);

    bool Empty() const { return Count_ == 0; }
    // The translation of Key ("singular\0plural" for a plural text), or null when there is none.
    // A plural's translations follow one another, NUL-separated; Form picks one.
    const char* Find(std::string_view Key, std::size_t Form = 0) const;
    // The form for Count by the catalog's "Plural-Forms": one form (Japanese) is 0; otherwise
    // the English rule, which the catalogs Sondrel carries do not need beyond.
    std::size_t PluralForm(std::uint64_t Count) const;

private:
    std::uint32_t Word(std::size_t Offset) const;
    std::string_view String(std::uint32_t Table, std::uint32_t Index) const;

    const unsigned char* Bytes_ = nullptr;
    std::size_t Size_ = 0;
    bool Swapped_ = false;
    std::uint32_t Count_ = 0;
    std::uint32_t Originals_ = 0;
    std::uint32_t Translations_ = 0;
    std::size_t Forms_ = 2;
};

}  // namespace sondrel
