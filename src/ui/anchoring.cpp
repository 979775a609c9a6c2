/*
 * Fits a child rectangle to its parent's new size, solving each axis separately by one rule: the
 * anchored edges decide whether the span stretches, shifts, stays or keeps its centre in
 * proportion.
 */
#include "ui/anchoring.h"

#include <algorithm>

namespace ui {
namespace {

// numerator / denominator (denominator > 0), halves rounded away from zero.
int roundedQuotient(long long numerator, long long denominator) {
    const long long half = denominator / 2;
    // Integer division truncates toward zero, so a negative numerator is negated first: -5 over 2
    // gives -3, mirroring 3 for 5.
    return static_cast<int>(numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator));
}

struct Span {
    int start;
    int length;
};

Span anchoredSpan(Span design, bool nearAnchored, bool farAnchored, int designExtent, int nowExtent) {
    const int growth = nowExtent - designExtent;
    if (nearAnchored && farAnchored) return {design.start, std::max(0, design.length + growth)};
    if (farAnchored) return {design.start + growth, design.length};
    // A design extent of zero or less returns here, which keeps the divisor below positive.
    if (nearAnchored || designExtent <= 0) return design;
    // The centre scaled with the parent: start = (2 * start + length) * now / (2 * design) - length / 2.
    const long long twiceCentreNow = (2LL * design.start + design.length) * nowExtent;
    // Start 10 and length 20 in an extent going from 100 to 200: (8000 - 2000) / 200 = 30, so the
    // centre moves from 20 to 40.
    return {roundedQuotient(twiceCentreNow - static_cast<long long>(design.length) * designExtent, 2LL * designExtent),
            design.length};
}

}  // namespace

Rect anchoredBounds(const Rect& bounds, Anchors anchors, Size parentDesign, Size parentNow) {
    const Span x = anchoredSpan({bounds.left, bounds.width}, (anchors & kAnchorLeft) != 0,
                                (anchors & kAnchorRight) != 0, parentDesign.width, parentNow.width);
    const Span y = anchoredSpan({bounds.top, bounds.height}, (anchors & kAnchorTop) != 0,
                                (anchors & kAnchorBottom) != 0, parentDesign.height, parentNow.height);
    return Rect{x.start, y.start, x.length, y.length};
}

}  // namespace ui
