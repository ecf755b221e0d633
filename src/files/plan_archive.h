// Plan objects to and from archive records, and the whole plan to and from the plan archive.
#pragma once

#include <string>

#include "files/archive.h"
#include "model/plan.h"

namespace kel {

// An object's record: the writing version (major, minor, revision), then its kept properties in
// file order; an account then holds, unless SkipChildren is true, its Beneficiaries, Payins,
// Payouts, Transfers and Deposits, each as a Long count followed by one record per instruction.
ArchiveValue SerializeProperties(const Parameters& object);
ArchiveValue SerializeProperties(const PERSON& object);
ArchiveValue SerializeProperties(const Account& object, bool SkipChildren = false);
ArchiveValue SerializeProperties(const DEPOSIT& object);
ArchiveValue SerializeProperties(const PAYIN& object);
ArchiveValue SerializeProperties(const PAYOUT& object);
ArchiveValue SerializeProperties(const TRANSFER& object);
ArchiveValue SerializeProperties(const BENEFICIARY& object);
// Any plan object, by its class (the outline compares an object's record before and after an edit).
ArchiveValue SerializeObject(const PlanObject& object, bool SkipChildren = false);

// Sets the object's properties from a record. Fields a record's version does not have keep their
// values; false when the record was written by a later version, is malformed, or a child record
// fails (the object may then be partly set). Child records are appended to the account's
// instruction collections. `error` receives the reason when given.
bool DeSerializeProperties(Parameters& object, const ArchiveValue& record, std::string* error = nullptr);
bool DeSerializeProperties(PERSON& object, const ArchiveValue& record, std::string* error = nullptr);
bool DeSerializeProperties(Account& object, const ArchiveValue& record, bool SkipChildren = false,
                           std::string* error = nullptr);
bool DeSerializeProperties(DEPOSIT& object, const ArchiveValue& record, std::string* error = nullptr);
bool DeSerializeProperties(PAYIN& object, const ArchiveValue& record, std::string* error = nullptr);
bool DeSerializeProperties(PAYOUT& object, const ArchiveValue& record, std::string* error = nullptr);
bool DeSerializeProperties(TRANSFER& object, const ArchiveValue& record, std::string* error = nullptr);
bool DeSerializeProperties(BENEFICIARY& object, const ArchiveValue& record, std::string* error = nullptr);

// The plan archive: for each top-level collection in the order parameters, persons, annuities,
// assets, insurances, IRAs, pensions, its count (Long) followed by each member's record.
ArchiveValue BuildPlanArchive(const Plan& plan);

// Fills the plan's collections (freshly emptied, with the one parameters object the plan keeps)
// from an archive. An empty archive changes nothing and succeeds. False at the first record that
// cannot be read; `error` then says which.
bool LoadPlanArchive(Plan& plan, const ArchiveValue& archive, std::string* error = nullptr);

// The text rendering of an object's record.
std::string ObjectArchiveText(const PlanObject& object, bool SkipChildren = false);

}  // namespace kel
