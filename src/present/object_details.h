// What each plan object says about itself in the printed outline and in the outline sheet of a
// workbook: a heading and one "label value" item per line, with the conditional items already
// decided. The printed document separates the items by blank paragraphs; the workbook writes one
// item per cell.
#pragma once

#include <string>
#include <vector>

#include "model/plan.h"

namespace kel {

class PlanObject;
class Account;

struct ObjectDetails {
    std::string Heading;             // "Asset Details"; the parameters' printed heading
    std::vector<std::string> Items;  // label and value joined: "Starting Value:  800,000"
};

// The details of any plan object (parameters, person, account or instruction), dispatched on its
// ObjectType. `forWorkbook` gives the parameters the workbook heading "Parameters" instead of
// "The Forecast Parameters For " and the title.
ObjectDetails PrintDetails(const Plan& plan, const PlanObject& object, bool forWorkbook = false);

// An account's instructions in the order they are printed after it: beneficiaries, costs,
// withdrawals, transfers, deposits.
std::vector<const PlanObject*> PrintedInstructions(const Account& account);

}  // namespace kel
