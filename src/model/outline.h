// The plan as an outline: categories, objects, instruction groups and instructions, one node per
// row in display order. The desktop draws these rows; the command-line tool prints them.
#pragma once

#include <string>
#include <vector>

#include "model/plan.h"

namespace kel {

struct OutlineNode {
    std::string Text;
    int Level = 0;  // 0 category, 1 object, 2 instruction group, 3 instruction
    bool Visible = true;
    bool Expanded = true;
    int Category = 0;          // 1 persons .. 6 pensions, 7 parameters
    int ObjectIndex = 0;       // 1-based; 0 on a category row
    int InstructionKind = 0;   // 0 none, 1 beneficiaries, 2 deposits, 3 costs, 4 withdrawals, 5 transfers
    int InstructionIndex = 0;  // 1-based; 0 on a group row
};

// Builds the rows from the plan. `selected` receives the index of the row whose object is open in
// the data-entry window (CurrentWizardDisplay), or -1.
std::vector<OutlineNode> BuildOutlineNodes(Plan& plan, int* selected = nullptr);

// "$###,###,###": a dollar sign and whole units with thousands separators; zero shows "$".
std::string FormatOutlineMoney(Currency amount);

}  // namespace kel
