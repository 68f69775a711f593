// Where the chunk map opens beside the main window: beside it where the work area has room,
// else where it covers the least of it, always on the work area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "framework/Placement.h"

namespace sondrel::test {
namespace {

std::int64_t Covered(const TPoint& at, const TBounds& size, const TBounds& other) {
    const auto overlap = [](int from1, int length1, int from2, int length2) {
        return std::max(0, std::min(from1 + length1, from2 + length2) - std::max(from1, from2));
    };
    return std::int64_t{overlap(at.X, size.Width, other.Left, other.Width)} *
           overlap(at.Y, size.Height, other.Top, other.Height);
}

TEST(Placement, BesideWhereItFitsElseWhereItCoversTheLeastOnTheWorkArea) {
    const TBounds screen{0, 0, 1280, 900};
    const TBounds panel{0, 32, 1280, 868};  // a panel along the top
    // The main window centred on a 1280x900 screen (its frame), and the chunk map's frame.
    const TBounds main{475, 253, 331, 394};
    const TBounds map{0, 0, 602, 604};
    const struct {
        const char* what;
        TBounds other, size, work;
        TPoint expected;
    } cases[] = {
        {"room on the right: there, tops level", {100, 100, 300, 300}, {0, 0, 400, 300}, screen, {408, 100}},
        {"room on the left only", {800, 100, 300, 300}, {0, 0, 400, 300}, screen, {392, 100}},
        {"room below only", {440, 50, 400, 300}, {0, 0, 500, 400}, screen, {440, 358}},
        {"room above only", {440, 500, 400, 300}, {0, 0, 500, 400}, screen, {440, 92}},
        {"beside, kept on the work area", {100, 700, 300, 150}, {0, 0, 400, 300}, screen, {408, 600}},
        {"room nowhere: the corner that covers the least", main, map, screen, {0, 0}},
        {"room nowhere, under a panel", main, map, panel, {0, 296}},
        {"larger than the work area: its top left on it", {10, 10, 100, 100}, {0, 0, 1400, 1000}, panel, {0, 32}},
    };
    for (const auto& c : cases) {
        const TPoint at = WhereBeside(c.other, c.size, c.work, 8);
        EXPECT_EQ(at, c.expected) << c.what << ": " << at.X << "," << at.Y;
        // Nowhere else on the work area covers less of the other window.
        std::int64_t least = Covered(at, c.size, c.other);
        for (int x = c.work.Left; x <= std::max(c.work.Left, c.work.Left + c.work.Width - c.size.Width); x += 2)
            for (int y = c.work.Top; y <= std::max(c.work.Top, c.work.Top + c.work.Height - c.size.Height); y += 2)
                least = std::min(least, Covered({x, y}, c.size, c.other));
        EXPECT_EQ(Covered(at, c.size, c.other), least) << c.what;
    }
}

}  // namespace
}  // namespace sondrel::test
