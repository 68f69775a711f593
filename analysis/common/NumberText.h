#pragma once
// Numbers as the chunk map's messages show them: grouped by thousands, for people; a count of
// bytes with its unit in the user's language.
#include <cstdint>
#include <string>

namespace sondrel {

std::string Grouped(std::uint64_t value);    // 1764000 -> "1,764,000"
std::string ByteCount(std::uint64_t count);  // "1 byte", "1,200 bytes"; "1,200 バイト"
// A counted text with its {count} filled in, grouped: WithCount(TrPlural("{count} loop",
// "{count} loops", n), n). The plural is chosen where the text is marked, for the catalog.
std::string WithCount(const char* text, std::uint64_t count);

}  // namespace sondrel
