// The selection of a tree's or a list's rows as the forms see it: one OnChange for each
// change, whoever makes it, and none for news of the selection already held.
#include <gtest/gtest.h>

#include "framework/ComCtrls.h"

namespace sondrel::test {
namespace {

// Each step either goes through RowSelected, as the control reports a user's choice, or through
// SetItemIndex, as the form sets it. The expected count of OnChange calls is cumulative, so a step
// that changes nothing keeps the previous number.
TEST(RowSelection, OnChangeComesOnceForEachChangeAndNewRowsComeWithNone) {
    TListView list(nullptr);
    int changes = 0;
    list.OnChange = [&](TObject*) { ++changes; };
    // Three empty rows and no selection yet: the index starts at -1.
    list.SetItems({{}, {}, {}});
    EXPECT_EQ(list.ItemIndex(), -1);
    const struct {
        const char* what;
        bool byUser;
        int row;
        int selected;
        // Past the last row, the user's report leaves the selection at -1 with no change, since it
        // is already -1. The form asking for row 3 while row 0 is held moves it to -1, and that
        // counts as a change (4 to 5).
        int changes;
    } steps[] = {
        {"the form selects a row", false, 1, 1, 1},
        {"the same row again", false, 1, 1, 1},
        {"the control tells of the row it was given", true, 1, 1, 1},
        {"the user selects another", true, 2, 2, 2},
        {"the user leaves none", true, -1, -1, 3},
        {"a row past the last, by the user", true, 3, -1, 3},
        {"the form selects the first", false, 0, 0, 4},
        {"the form asks for a row past the last: none", false, 3, -1, 5},
    };
    for (const auto& s : steps) {
        if (s.byUser) list.RowSelected(s.row);
        else list.SetItemIndex(s.row);
        EXPECT_EQ(list.ItemIndex(), s.selected) << s.what;
        EXPECT_EQ(changes, s.changes) << s.what;
    }
    // Going from -1 to 2 is the sixth change; replacing the rows then clears the selection
    // silently.
    list.SetItemIndex(2);
    list.SetItems({{}, {}});
    EXPECT_EQ(list.ItemIndex(), -1) << "new rows, none selected";
    EXPECT_EQ(changes, 6) << "and no change told for the rows' going";
}

TEST(RowSelection, ATreeCountsItsRowsDepthFirst) {
    TTreeView tree(nullptr);
    // The depth-first order is RIFF(0), fmt(1), LIST(1), INAM(2), JUNK(0), so there are five rows
    // and row 3 is INAM at indent 2.
    tree.SetNodes({{{"RIFF"}, {{{"fmt "}, {}}, {{"LIST"}, {{{"INAM"}, {}}}}}}, {{"JUNK"}, {}}});
    ASSERT_EQ(tree.Rows().size(), 5u);
    tree.SetItemIndex(3);
    EXPECT_EQ(tree.Rows()[static_cast<std::size_t>(tree.ItemIndex())].Cells.at(0), "INAM");
    EXPECT_EQ(tree.Rows()[3].Indent, 2);
}

}  // namespace
}  // namespace sondrel::test
