#include "framework/Placement.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace sondrel {

namespace {

std::int64_t Overlap(int from1, int length1, int from2, int length2) {
    return std::max(0, std::min(from1 + length1, from2 + length2) - std::max(from1, from2));
}

}  // namespace

TPoint WhereBeside(const TBounds& Other, const TBounds& Size, const TBounds& Work, int Gap) {
    const auto inside = [&](int x, int y) {
        // The right and bottom edges first, so that the top left stays on a small screen.
        x = std::max(Work.Left, std::min(x, Work.Left + Work.Width - Size.Width));
        y = std::max(Work.Top, std::min(y, Work.Top + Work.Height - Size.Height));
        return TPoint{x, y};
    };
    const int right = Other.Left + Other.Width + Gap, left = Other.Left - Gap - Size.Width;
    const int below = Other.Top + Other.Height + Gap, above = Other.Top - Gap - Size.Height;
    const int workRight = Work.Left + Work.Width - Size.Width, workBottom = Work.Top + Work.Height - Size.Height;
    // Beside each side, then pushed into the corners of the work area, where a window larger
    // than the room on every side covers the least.
    const std::vector<TPoint> candidates = {
        inside(right, Other.Top),      inside(left, Other.Top),       inside(Other.Left, below),
        inside(Other.Left, above),     inside(workRight, Work.Top),   inside(Work.Left, Work.Top),
        inside(workRight, workBottom), inside(Work.Left, workBottom),
    };
    TPoint best = candidates.front();
    std::int64_t least = -1;
    for (const TPoint& at : candidates) {
        const std::int64_t covered = Overlap(at.X, Size.Width, Other.Left, Other.Width) *
                                     Overlap(at.Y, Size.Height, Other.Top, Other.Height);
        if (least < 0 || covered < least) {
            least = covered;
            best = at;
        }
    }
    return best;
}

}  // namespace sondrel
