// The joint and last survivor table as compiled-in data (defined in the generated
// joint_life_table.cpp). Use the lookups of rules/life_tables.h instead of reading it directly.
#pragma once

#include "core/numbers.h"

namespace kel::detail {

inline constexpr int kJointLifeFirstRow = 35;  // owner's age
inline constexpr int kJointLifeLastRow = 115;
inline constexpr int kJointLifeFirstColumn = 35;  // other person's age
inline constexpr int kJointLifeLastColumn = 94;
inline constexpr int kJointLifeRows = kJointLifeLastRow - kJointLifeFirstRow + 1;
inline constexpr int kJointLifeColumns = kJointLifeLastColumn - kJointLifeFirstColumn + 1;

extern const Single kJointLifeTableValues[kJointLifeRows][kJointLifeColumns];

}  // namespace kel::detail
