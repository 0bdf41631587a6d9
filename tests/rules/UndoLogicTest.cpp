#include <gtest/gtest.h>

#include "Play/UndoLogic.h"

namespace {

TEST(UndoLogic, HandsBackOppositesMostRecentFirst) {
    UndoLogic undo;
    EXPECT_FALSE(undo.canDoUndo());
    undo.didStepWithDirection(DIRECTION_RIGHT);
    undo.didStepWithDirection(DIRECTION_UP);
    undo.didStepWithDirection(DIRECTION_UP);
    EXPECT_TRUE(undo.canDoUndo());
    EXPECT_EQ(undo.getPresentUndoDirection(), DIRECTION_DOWN);
    EXPECT_EQ(undo.getPresentUndoDirection(), DIRECTION_DOWN);
    EXPECT_EQ(undo.getPresentUndoDirection(), DIRECTION_LEFT);
    EXPECT_EQ(undo.getPresentUndoDirection(), DIRECTION_NONE);
    EXPECT_FALSE(undo.canDoUndo());
}

TEST(UndoLogic, EveryDirectionMapsToItsOpposite) {
    UndoLogic undo;
    for (direction d : {DIRECTION_RIGHT, DIRECTION_LEFT, DIRECTION_UP, DIRECTION_DOWN}) undo.didStepWithDirection(d);
    EXPECT_EQ(undo.getPresentUndoDirection(), DIRECTION_UP);
    EXPECT_EQ(undo.getPresentUndoDirection(), DIRECTION_DOWN);
    EXPECT_EQ(undo.getPresentUndoDirection(), DIRECTION_RIGHT);
    EXPECT_EQ(undo.getPresentUndoDirection(), DIRECTION_LEFT);
}

TEST(UndoLogic, EraseAndStepAfterUndo) {
    UndoLogic undo;
    undo.didStepWithDirection(DIRECTION_LEFT);
    undo.didStepWithDirection(DIRECTION_DOWN);
    undo.eraseAllSteps();
    EXPECT_FALSE(undo.canDoUndo());
    EXPECT_EQ(undo.getPresentUndoDirection(), DIRECTION_NONE);

    undo.didStepWithDirection(DIRECTION_LEFT);
    undo.didStepWithDirection(DIRECTION_DOWN);
    EXPECT_EQ(undo.getPresentUndoDirection(), DIRECTION_UP);
    undo.didStepWithDirection(DIRECTION_RIGHT);
    EXPECT_EQ(undo.getPresentUndoDirection(), DIRECTION_LEFT);
    EXPECT_EQ(undo.getPresentUndoDirection(), DIRECTION_RIGHT);
    EXPECT_FALSE(undo.canDoUndo());
}

TEST(UndoLogic, NoLengthLimit) {
    UndoLogic undo;
    for (int i = 0; i < 100000; ++i) undo.didStepWithDirection(i % 2 ? DIRECTION_UP : DIRECTION_RIGHT);
    EXPECT_EQ(undo.getNumberOfSteps(), 100000u);
    EXPECT_EQ(undo.getPresentUndoDirection(), DIRECTION_DOWN);
    EXPECT_EQ(undo.getNumberOfSteps(), 99999u);
}

}  // namespace
