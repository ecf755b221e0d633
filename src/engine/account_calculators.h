// One calculator per account kind. Each carries one account through one phase of one plan year and
// returns at once for a code it does not act on. CollectedPayout and RequiredPayout are the
// driver's running totals; `Amount` is given only with RECEIVEMONEYTRANSFERS.
#pragma once

#include <optional>

#include "core/currency.h"
#include "core/numbers.h"
#include "engine/phase_codes.h"
#include "model/accounts.h"

namespace kel {

class CalcContext;

// What a calculator declares about the phases: the codes it acts on (the driver calls it for no
// other), and for a lean trial the phases whose whole effect on an account that has none of the
// instructions they handle is the driver's plain bookkeeping (ApplyWithoutInstructions), the phase
// that does nothing without deposit instructions, and the phases that act only in the year the
// owner died.
struct CalculatorPhases {
    phase::PhaseSet acts;
    phase::PhaseSet bookkeepingWithoutPayins;
    phase::PhaseSet bookkeepingWithoutTransfers;
    phase::PhaseSet bookkeepingWithoutPayouts;
    phase::PhaseSet idleWithoutDeposits;
    phase::PhaseSet onlyInOwnersDeathYear;
};

namespace phase {
inline constexpr PhaseSet kEveryRun{INITIALIZECALCULATION, INITIALIZEYEARLY, FINISHYEARLY, FINISHCALCULATION};
// Every account that holds a balance (all but pensions): costs, earnings and money received.
inline constexpr PhaseSet kBalance = kEveryRun | PhaseSet{COVERMANDATEDPAYMENTS, ADDINVESTMENTEARNINGS,
                                                          RECEIVEMONEYTRANSFERS, PAYMANDATEDPAYMENTS};
inline constexpr PhaseSet kCosts{COVERMANDATEDPAYMENTS, PAYMANDATEDPAYMENTS};
inline constexpr PhaseSet kTransfers{PAYMONEYTRANSFERSTOACCOUNTS, PAYMONEYTRANSFERSTOPERSONS};
inline constexpr PhaseSet kOwnerDeathBenefits{PAYOWNERDEATHBENEFITSTOACCOUNTS, PAYOWNERDEATHBENEFITSTOPERSONS};
}  // namespace phase

inline constexpr CalculatorPhases kAssetPhases{
    .acts = phase::kBalance | phase::kTransfers | phase::kOwnerDeathBenefits |
            phase::PhaseSet{phase::ADDDEPOSITS, phase::GETFIXEDPAYOUTS, phase::GETDISCRETIONARYPAYOUTS,
                            phase::GETTAXFREEACCOUNTPAYOUTS, phase::GETLONGTERMASSETPAYOUTS},
    .bookkeepingWithoutPayins = phase::kCosts,
    .bookkeepingWithoutTransfers = phase::kTransfers,
    .bookkeepingWithoutPayouts = {phase::GETFIXEDPAYOUTS},
    .idleWithoutDeposits = {phase::ADDDEPOSITS},
    .onlyInOwnersDeathYear = phase::kOwnerDeathBenefits,
};
inline constexpr CalculatorPhases kIraPhases{
    .acts = phase::kBalance | phase::kTransfers | phase::kOwnerDeathBenefits |
            phase::PhaseSet{phase::ADDDEPOSITS, phase::GETFIXEDPAYOUTS, phase::GETIRAMINIMUMS, phase::GETIRALIMITED,
                            phase::GETIRAUNRESTRICTED},
    .bookkeepingWithoutPayins = phase::kCosts,
    .bookkeepingWithoutTransfers = phase::kTransfers,
    .bookkeepingWithoutPayouts = {phase::GETFIXEDPAYOUTS},
    .idleWithoutDeposits = {phase::ADDDEPOSITS},
    .onlyInOwnersDeathYear = phase::kOwnerDeathBenefits,
};
inline constexpr CalculatorPhases kAnnuityPhases{
    .acts = phase::kBalance | phase::kTransfers |
            phase::PhaseSet{phase::ADDDEPOSITS, phase::PAYLIFEINSURANCEBENEFITSTOACCOUNTS,
                            phase::PAYLIFEINSURANCEBENEFITSTOPERSONS, phase::GETANNUITYPAYMENTS,
                            phase::GETFIXEDPAYOUTS, phase::GETANNUITYPAYOUTS},
    .bookkeepingWithoutPayins = phase::kCosts,
    .bookkeepingWithoutTransfers = {},
    .bookkeepingWithoutPayouts = {},
    .idleWithoutDeposits = {phase::ADDDEPOSITS},
    .onlyInOwnersDeathYear = {},
};
inline constexpr CalculatorPhases kInsurancePhases{
    .acts = phase::kBalance |
            phase::PhaseSet{phase::PAYLIFEINSURANCEBENEFITSTOACCOUNTS, phase::PAYLIFEINSURANCEBENEFITSTOPERSONS},
    .bookkeepingWithoutPayins = phase::kCosts,
    .bookkeepingWithoutTransfers = {},
    .bookkeepingWithoutPayouts = {},
    .idleWithoutDeposits = {},
    .onlyInOwnersDeathYear = {},
};
inline constexpr CalculatorPhases kPensionPhases{
    .acts = phase::kEveryRun | phase::PhaseSet{phase::GETPENSIONPAYMENTS},
    .bookkeepingWithoutPayins = {},
    .bookkeepingWithoutTransfers = {},
    .bookkeepingWithoutPayouts = {},
    .idleWithoutDeposits = {},
    .onlyInOwnersDeathYear = {},
};

// The declaration of the calculator of an account kind.
const CalculatorPhases& PhasesOf(AccountKind kind);

void CalculateAssetAccount(CalcContext& ctx, ASSET& Account, Integer TransactionCode, Integer CurrentYear,
                           Currency& CollectedPayout, Currency& RequiredPayout,
                           std::optional<Currency> Amount = std::nullopt);
void CalculateIraAccount(CalcContext& ctx, IRA& Account, Integer TransactionCode, Integer CurrentYear,
                         Currency& CollectedPayout, Currency& RequiredPayout,
                         std::optional<Currency> Amount = std::nullopt);
void CalculatePensionAccount(CalcContext& ctx, PENSION& Account, Integer TransactionCode, Integer CurrentYear,
                             Currency& CollectedPayout, Currency& RequiredPayout,
                             std::optional<Currency> Amount = std::nullopt);
void CalculateAnnuityAccount(CalcContext& ctx, ANNUITY& Account, Integer TransactionCode, Integer CurrentYear,
                             Currency& CollectedPayout, Currency& RequiredPayout,
                             std::optional<Currency> Amount = std::nullopt);
void CalculateInsuranceAccount(CalcContext& ctx, INSURANCE& Account, Integer TransactionCode,
                               Integer CurrentYear, Currency& CollectedPayout, Currency& RequiredPayout,
                               std::optional<Currency> Amount = std::nullopt);

}  // namespace kel
