#pragma once
// Where a window opens beside another: the arithmetic that every backend shares, in screen
// pixels, frames included.
#include "framework/Controls.h"

namespace sondrel {

// A point on the screen, in pixels.
struct TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint&) const = default;
};

// The top left corner for a window of Size beside Other, Gap apart, inside WorkArea (the
// screen less its panels): to Other's right, its left, below or above it, top or left edges
// level, the first of those that covers none of Other; where each would, the place in the
// work area that covers the least of it, the same order breaking ties. A window larger than
// the work area keeps its top left corner on it.
TPoint WhereBeside(const TBounds& Other, const TBounds& Size, const TBounds& WorkArea, int Gap);

}  // namespace sondrel
