#include "framework/gtk/RowTree.h"

namespace sondrel::gtk {

std::vector<int> ParentRows(const std::vector<int>& Depths) {
    std::vector<int> parents;
    std::vector<int> open;  // the rows that the next one may go under, the deepest last
    for (int row = 0; row < static_cast<int>(Depths.size()); ++row) {
        const int depth = Depths[static_cast<std::size_t>(row)] < 0 ? 0 : Depths[static_cast<std::size_t>(row)];
        while (static_cast<int>(open.size()) > depth) open.pop_back();
        parents.push_back(open.empty() ? -1 : open.back());
        open.push_back(row);
    }
    return parents;
}

}  // namespace sondrel::gtk
