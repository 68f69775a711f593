#pragma once
// The Japanese catalog's compiled bytes, generated at build time from po/ja.po.
#include <cstddef>

namespace sondrel {
extern const unsigned char kJapaneseCatalog[];
extern const std::size_t kJapaneseCatalogSize;
}  // namespace sondrel
