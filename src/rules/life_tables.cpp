/*
 * Holds the IRS life expectancy tables behind bounds-checked lookups. AgeTable keeps a first age
 * and a span over one of the two uniform arrays; JointAgeTable indexes the compiled-in rectangle
 * by owner and other age. LoadLifeExpectancyTables assembles both into one shared object.
 */
#include "rules/life_tables.h"

#include <array>

#include "rules/joint_life_table_data.h"

namespace kel {

namespace {

// 46 values from age 70 end at 115, the kLifeTableLastAge that LifeTableRow clamps owners to.
constexpr int kUniformFirstAge = 70;

// The joint and last survivor expectancy of an owner and a beneficiary ten years younger.
constexpr std::array<Single, 46> kUniformLifetimeValues = {
    26.2f, 25.3f, 24.4f, 23.5f, 22.7f, 21.8f, 20.9f, 20.1f, 19.2f, 18.4f,  // 70-79
    17.6f, 16.8f, 16.0f, 15.3f, 14.5f, 13.8f, 13.1f, 12.4f, 11.8f, 11.1f,  // 80-89
    10.5f, 9.9f,  9.4f,  8.8f,  8.3f,  7.8f,  7.3f,  6.9f,  6.5f,  6.1f,   // 90-99
    5.7f,  5.3f,  5.0f,  4.7f,  4.4f,  4.1f,  3.8f,  3.6f,  3.3f,  3.1f,   // 100-109
    2.8f,  2.6f,  2.4f,  2.2f,  2.0f,  1.8f,                               // 110-115
};
// The second copy is its own data so that either table can change without touching the other.
constexpr std::array<Single, 46> kChildUniformLifetimeValues = kUniformLifetimeValues;

}  // namespace

std::optional<Single> AgeTable::At(int age) const {
    if (age < FirstAge() || age > LastAge()) return std::nullopt;
    // The bounds check above keeps the index within 0..size - 1.
    return values_[static_cast<std::size_t>(age - firstAge_)];
}

int JointAgeTable::FirstRow() const { return detail::kJointLifeFirstRow; }
int JointAgeTable::LastRow() const { return detail::kJointLifeLastRow; }
int JointAgeTable::FirstColumn() const { return detail::kJointLifeFirstColumn; }
int JointAgeTable::LastColumn() const { return detail::kJointLifeLastColumn; }

std::optional<Single> JointAgeTable::At(int ownerAge, int otherAge) const {
    if (ownerAge < FirstRow() || ownerAge > LastRow()) return std::nullopt;
    if (otherAge < FirstColumn() || otherAge > LastColumn()) return std::nullopt;
    // Ages are offset by the first row and column, so owner 35 with other 35 reads cell [0][0].
    return detail::kJointLifeTableValues[ownerAge - FirstRow()][otherAge - FirstColumn()];
}

const LifeExpectancyTables& LoadLifeExpectancyTables() {
    // Built on the first call; the spans view namespace-scope arrays that live as long as the
    // program.
    static const LifeExpectancyTables tables{
        AgeTable(kUniformFirstAge, kUniformLifetimeValues),
        AgeTable(kUniformFirstAge, kChildUniformLifetimeValues),
        JointAgeTable{},
    };
    return tables;
}

}  // namespace kel
