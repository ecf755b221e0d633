/*
 * Checks the tables from LoadLifeExpectancyTables against published values. These are the uniform
 * table and its child copy over ages 70 to 115, and the joint table, rows 35 to 115 by columns 35
 * to 94, which holds values only in stepped blocks and 0 elsewhere. At gives an empty optional
 * outside a table's ages and AtOrZero turns that into 0, both checked at the edges. Beyond single
 * cells the tests check the joint table's shape: symmetry, falling with either age, row 115
 * repeating row 114, and the ten-years-younger diagonal equalling the uniform table.
 */
#include "rules/life_tables.h"

#include <gtest/gtest.h>

namespace kel {
namespace {

// The uniform lifetime table, ages 70..115.
const float kUniform[] = {
    26.2f, 25.3f, 24.4f, 23.5f, 22.7f, 21.8f, 20.9f, 20.1f, 19.2f, 18.4f,  // 70
    17.6f, 16.8f, 16.0f, 15.3f, 14.5f, 13.8f, 13.1f, 12.4f, 11.8f, 11.1f,  // 80
    10.5f, 9.9f,  9.4f,  8.8f,  8.3f,  7.8f,  7.3f,  6.9f,  6.5f,  6.1f,   // 90
    5.7f,  5.3f,  5.0f,  4.7f,  4.4f,  4.1f,  3.8f,  3.6f,  3.3f,  3.1f,   // 100
    2.8f,  2.6f,  2.4f,  2.2f,  2.0f,  1.8f,                               // 110
};

// The filled blocks of the joint table: owner ages (rows) by other ages (columns).
bool JointCellIsFilled(int owner, int other) {
    struct Block {
        int firstRow, lastRow, firstColumn, lastColumn;
    };
    // Through row 84 each block fills columns 35 up to its own last row. Rows 85 to 92 fill every
    // column, and rows 93 to 115 fill columns 55 to 94. Owner 72 falls in the 65 to 74 block, so
    // 65 is filled and 76 is not.
    static const Block blocks[] = {
        {35, 44, 35, 44}, {45, 54, 35, 54}, {55, 64, 35, 64},  {65, 74, 35, 74},
        {75, 84, 35, 84}, {85, 92, 35, 94}, {93, 115, 55, 94},
    };
    // A cell in no block is unfilled. Ages beyond the table, such as row 116 or column 95, are in
    // no block, so they count as unfilled too.
    for (const Block& b : blocks) {
        if (owner >= b.firstRow && owner <= b.lastRow && other >= b.firstColumn && other <= b.lastColumn)
            return true;
    }
    return false;
}

class LifeTables : public ::testing::Test {
protected:
    const LifeExpectancyTables& tables = LoadLifeExpectancyTables();
};

TEST_F(LifeTables, BothUniformCopiesHoldThePublishedValues) {
    // Both copies run through the same loop and the same kUniform row, indexed by age - 70.
    for (const AgeTable* table : {&tables.UniformLifetimeTable, &tables.ChildUniformLifetimeTable}) {
        EXPECT_EQ(table->FirstAge(), 70);
        EXPECT_EQ(table->LastAge(), 115);
        for (int age = 70; age <= 115; ++age) {
            SCOPED_TRACE(age);
            ASSERT_TRUE(table->At(age).has_value());
            EXPECT_FLOAT_EQ(*table->At(age), kUniform[age - 70]);
        }
    }
}

TEST_F(LifeTables, UniformLookupsFailOutsideTheAges) {
    // -1, 0 and 69 lie below the first age, and 116 and 200 lie above the last.
    for (int age : {-1, 0, 69, 116, 200}) {
        SCOPED_TRACE(age);
        EXPECT_FALSE(tables.UniformLifetimeTable.At(age).has_value());
        EXPECT_FALSE(tables.ChildUniformLifetimeTable.At(age).has_value());
        EXPECT_EQ(tables.UniformLifetimeTable.AtOrZero(age), 0.0f);
    }
}

TEST_F(LifeTables, JointTableHoldsThePublishedCells) {
    struct Cell {
        int owner, other;
        float value;
    };
    const Cell cells[] = {
        {35, 35, 54.0f}, {60, 60, 29.7f}, {65, 65, 25.0f}, {70, 60, 26.2f}, {70, 70, 20.6f},
        {80, 70, 17.6f}, {90, 80, 10.5f}, {100, 90, 5.7f}, {93, 55, 28.6f}, {115, 94, 3.9f},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(::testing::Message() << c.owner << "/" << c.other);
        // ASSERT ends the test before the next line could dereference an empty optional.
        ASSERT_TRUE(tables.JointLifeTable.At(c.owner, c.other).has_value());
        EXPECT_FLOAT_EQ(*tables.JointLifeTable.At(c.owner, c.other), c.value);
    }
}

// The uniform table is the joint expectancy with a beneficiary ten years younger; those cells
// are published and lie in the filled blocks up to an owner of 104.
TEST_F(LifeTables, JointTableAtTenYearsYoungerIsTheUniformTable) {
    // The loop stops at 104 because its other age, 94, is the last column. At 105 the other age of
    // 95 would fall outside the table.
    for (int age = 70; age <= 104; ++age) {
        SCOPED_TRACE(age);
        EXPECT_FLOAT_EQ(tables.JointLifeTable.AtOrZero(age, age - 10), kUniform[age - 70]);
    }
}

TEST_F(LifeTables, JointTableIsFilledOnlyInItsBlocks) {
    const JointAgeTable& joint = tables.JointLifeTable;
    ASSERT_EQ(joint.FirstRow(), 35);
    ASSERT_EQ(joint.LastRow(), 115);
    ASSERT_EQ(joint.FirstColumn(), 35);
    ASSERT_EQ(joint.LastColumn(), 94);
    // Every cell inside the bounds has a value, so At is non-empty even where the table is
    // unfilled. There it holds 0, which AtOrZero cannot tell apart from out of range.
    for (int owner = 35; owner <= 115; ++owner) {
        for (int other = 35; other <= 94; ++other) {
            SCOPED_TRACE(::testing::Message() << owner << "/" << other);
            const std::optional<Single> v = joint.At(owner, other);
            ASSERT_TRUE(v.has_value());
            if (JointCellIsFilled(owner, other)) {
                EXPECT_GT(*v, 0.0f);
            } else {
                EXPECT_EQ(*v, 0.0f);
            }
        }
    }
    // An owner of 72 with a spouse of 65 finds a value; with one of 76, an unfilled 0.
    EXPECT_GT(joint.AtOrZero(72, 65), 0.0f);
    EXPECT_EQ(joint.AtOrZero(72, 76), 0.0f);
}

TEST_F(LifeTables, JointTableIsSymmetricAndFallsWithAge) {
    const JointAgeTable& joint = tables.JointLifeTable;
    for (int owner = 35; owner <= 115; ++owner) {
        for (int other = 35; other <= 94; ++other) {
            if (!JointCellIsFilled(owner, other)) continue;
            SCOPED_TRACE(::testing::Message() << owner << "/" << other);
            const Single v = joint.AtOrZero(owner, other);
            // The mirror is compared only when it is filled too. For example, 90/40 lies in the 85
            // to 92 block, but 40/90 is unfilled because row 40 only reaches column 44.
            if (JointCellIsFilled(other, owner)) {
                EXPECT_EQ(v, joint.AtOrZero(other, owner));
            }
            // Neither life can gain expectancy by being older.
            if (JointCellIsFilled(owner + 1, other)) {
                EXPECT_LE(joint.AtOrZero(owner + 1, other), v);
            }
            if (JointCellIsFilled(owner, other + 1)) {
                EXPECT_LE(joint.AtOrZero(owner, other + 1), v);
            }
        }
    }
}

TEST_F(LifeTables, JointRow115RepeatsRow114) {
    for (int other = 35; other <= 94; ++other) {
        SCOPED_TRACE(other);
        // This holds for every column, including unfilled ones where both rows hold 0.
        EXPECT_EQ(tables.JointLifeTable.AtOrZero(115, other), tables.JointLifeTable.AtOrZero(114, other));
    }
}

TEST_F(LifeTables, JointLookupsFailOutsideTheTable) {
    // Each pair has an owner outside rows 35 to 115, an other age outside columns 35 to 94, or
    // both, as in 0/0 and 120/100.
    const std::pair<int, int> outside[] = {{34, 60}, {116, 60}, {70, 34}, {70, 95}, {0, 0}, {120, 100}};
    for (const auto& [owner, other] : outside) {
        SCOPED_TRACE(::testing::Message() << owner << "/" << other);
        EXPECT_FALSE(tables.JointLifeTable.At(owner, other).has_value());
        EXPECT_EQ(tables.JointLifeTable.AtOrZero(owner, other), 0.0f);
    }
}

}  // namespace
}  // namespace kel
