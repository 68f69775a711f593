// The catalog the program carries.
#include <vector>

#include "core/win32/CatalogData.h"

namespace sondrel {
std::vector<unsigned char> JapaneseCatalogBytes() {
    return {kJapaneseCatalog, kJapaneseCatalog + kJapaneseCatalogSize};
}
}  // namespace sondrel
