// A tree's rows, as the chunk map hands them over (depth-first, each with its depth), under
// their parents in a GtkTreeStore.
#include <gtest/gtest.h>

#include "framework/gtk/RowTree.h"

namespace sondrel::gtk {
namespace {

TEST(RowTree, EachRowGoesUnderTheLastRowOneLevelUp) {
    struct {
        const char* what;
        std::vector<int> depths;
        std::vector<int> parents;
    } const rows[] = {
        {"none", {}, {}},
        {"flat", {0, 0, 0}, {-1, -1, -1}},
        {"a LIST with two sub-chunks, then data", {0, 1, 1, 0}, {-1, 0, 0, -1}},
        {"nested twice, back to the top", {0, 1, 2, 1, 0, 1}, {-1, 0, 1, 0, -1, 4}},
        {"a jump of two levels goes under the row before", {0, 2, 1}, {-1, 0, 0}},
        {"a first row that is not at the top", {1, 0}, {-1, -1}},
        {"a negative depth counts as the top", {0, -1, 1}, {-1, -1, 1}},
    };
    for (const auto& row : rows) EXPECT_EQ(ParentRows(row.depths), row.parents) << row.what;
}

}  // namespace
}  // namespace sondrel::gtk
