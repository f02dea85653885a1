// The locked pointer's motions as the window system reports them around the warps that take the
// cursor back: a drag turns the view by the distance the mouse moved, however many motions the
// window system reported before a warp reached the pointer.
#include <gtest/gtest.h>

#include "render/LockedPointerDeltas.h"

namespace {

// A drag of `motions` steps of 5 pixels to the right from the anchor (100, 100), the mouse going
// on while each warp is under way: `late` motions come after the warp was asked for and before
// it reached the pointer, then the pointer stands at the anchor plus what moved since. Gives the
// sum of the deltas and how often a warp was asked for.
QPoint Drag(LockedPointerDeltas& deltas, int motions, int late, int& warps)
{
    QPoint const anchor(100, 100);
    deltas.begin(anchor);
    QPoint pointer = anchor;
    QPoint sum;
    int lateLeft = -1;
    warps = 0;
    for (int motion = 0; motion < motions; ++motion) {
        pointer += QPoint(5, 0);
        if (lateLeft == 0) {
            // The warp reaches the pointer before this motion: it starts again at the anchor.
            pointer = anchor + QPoint(5, 0);
        }
        lateLeft = lateLeft > 0 ? lateLeft - 1 : -1;
        bool warp = false;
        sum += deltas.move(pointer, warp);
        if (warp) {
            ++warps;
            lateLeft = late;
        }
    }
    return sum;
}

} // namespace

TEST(LockedPointerDeltas, EveryMotionCountsOnceHoweverLateTheWarpReachesThePointer)
{
    for (int const late : {0, 1, 3, 8}) {
        LockedPointerDeltas deltas;
        int warps = 0;
        QPoint const moved = Drag(deltas, 200, late, warps);
        EXPECT_EQ(moved, QPoint(1000, 0)) << late << " late motions";
        EXPECT_GT(warps, 5) << "the cursor is taken back now and then";
    }
}

TEST(LockedPointerDeltas, TheWarpsOwnMotionToTheAnchorMovesNothing)
{
    LockedPointerDeltas deltas;
    deltas.begin(QPoint(10, 10));
    bool warp = false;
    EXPECT_EQ(deltas.move(QPoint(90, 10), warp), QPoint(80, 0));
    EXPECT_TRUE(warp) << "beyond the distance";
    EXPECT_EQ(deltas.move(QPoint(10, 10), warp), QPoint(0, 0)) << "the warp reported as a motion";
    EXPECT_FALSE(warp);
    EXPECT_EQ(deltas.move(QPoint(10, 4), warp), QPoint(0, -6));
    EXPECT_FALSE(warp) << "near the anchor";
}
