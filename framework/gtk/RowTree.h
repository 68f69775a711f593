#pragma once
// A tree's rows come as a list in depth-first order, each with its depth; a GtkTreeStore
// takes each row under its parent. This finds the parents.
#include <vector>

namespace sondrel::gtk {

// For each depth in Depths (the rows in depth-first order), the index of its parent row,
// or -1 for a top-level one. A row deeper than one below the row before it goes under that
// row, and a first row deeper than 0 at the top, so every row has a place.
std::vector<int> ParentRows(const std::vector<int>& Depths);

}  // namespace sondrel::gtk
