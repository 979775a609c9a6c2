/*
 * Computes a control's place one axis at a time, with left and top as the near sides and right and
 * bottom as the far ones. Each result starts from the design bounds, not the previous position, so
 * rounding does not build up over repeated resizes.
 */
#include "ui/qt/anchors.h"

namespace ui::qt {

namespace {

struct Span {
    int start;
    int length;
};

Span anchoredSpan(int start, int length, bool nearAnchored, bool farAnchored, int designExtent, int nowExtent) {
    const int growth = nowExtent - designExtent;
    if (nearAnchored && farAnchored) return {start, length + growth};
    if (farAnchored) return {start + growth, length};
    if (nearAnchored) return {start, length};
    // Neither side: the centre keeps its proportion of the parent.
    if (designExtent <= 0) return {start, length};
    // Start 10 and length 50 in an extent grown from 200 to 300: 70 becomes 105, and (105 - 50) /
    // 2 gives 27.
    const long long centre2 = 2LL * start + length;  // twice the centre, to stay in integers
    const long long movedCentre2 = centre2 * nowExtent / designExtent;
    return {static_cast<int>((movedCentre2 - length) / 2), length};
}

}  // namespace

QRect anchoredBounds(const Rect& design, Anchors anchors, QSize parentDesign, QSize parentNow) {
    const Span x = anchoredSpan(design.left, design.width, anchors & kAnchorLeft, anchors & kAnchorRight,
                                parentDesign.width(), parentNow.width());
    const Span y = anchoredSpan(design.top, design.height, anchors & kAnchorTop, anchors & kAnchorBottom,
                                parentDesign.height(), parentNow.height());
    return QRect(x.start, y.start, x.length, y.length);
}

}  // namespace ui::qt
