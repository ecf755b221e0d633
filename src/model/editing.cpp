/*
 * Sets the first-edit defaults of new objects and derives stored fields from what each data-entry
 * page confirms. The BeginEdit overloads treat an object with an empty Title as new and pass it to
 * the matching ApplyFirstEditDefaults, which for accounts chooses the class by Kind() and reaches
 * it through As<T>(). An annuity or a pension holds its single entered amount in one of three
 * amount fields, and option and kind flags decide which one. The Choose/KindOf readers interpret
 * those flags, and the Place/Confirm writers zero all three amounts before writing the selected
 * one, so the flags must be set before the amount is placed. An IRA keeps the user's rate in
 * UserSpecifiedTaxRate while a Roth account's specific rate stays 0.
 */
#include "model/editing.h"

#include "model/registry.h"

namespace kel {

void ApplyFirstEditDefaults(Parameters& params, const Clock& clock) {
    // Both the calculation start year and the payout start year default to the clock's current
    // year.
    const auto year = static_cast<Integer>(clock.Today().Year());
    // Money and rates start as not entered; kNotEnteredRate is the same value ParsePercentEntry
    // gives for an empty entry.
    params.PlanYearlyBuyingPower = kNotEnteredMoney;
    params.PlanCalculationStartYear = year;
    params.PlanPayoutStartYear = year;
    params.CostOfLivingAdjustment = kNotEnteredRate;
    params.YourEstimatedROI = kNotEnteredRate;
    params.YourFederalTaxRate = kNotEnteredRate;
}

// The count is only stored. With 0 or 1 principals, the person is also marked as a spouse and as a
// payout source. With 2 or more, those two flags are left as they were, not cleared.
void ApplyFirstEditDefaults(PERSON& person, Integer principalCount) {
    person.PrincipalCount = principalCount;
    if (principalCount < 2) {
        person.IsASpouse = true;
        person.IsASourceOfPayoutFunds = true;
    }
}

namespace {

// Resets an account's own ROI, its standard deviation and its tax rate to not entered.
void SetPlanRates(Single& roi, Single& sd, Single& tax) {
    roi = kNotEnteredRate;
    sd = kNotEnteredRate;
    tax = kNotEnteredRate;
}

// Picks the Roth-IRA tax source only when none of the three sources is chosen. An existing choice,
// such as the other-source option, is kept.
void DefaultRothTaxSource(IRA& ira) {
    if (!ira.RothIRATaxFromOtherSourceOption && !ira.RothIRATaxFromRothIRAOption &&
        !ira.RothIRATaxFromSelectedAccountOption) {
        ira.RothIRATaxFromRothIRAOption = true;
    }
}

}  // namespace

void ApplyFirstEditDefaults(Account& account) {
    // Each case relies on Kind() naming the class that As<T>() returns, since the pointer is
    // dereferenced directly.
    switch (account.Kind()) {
        case AccountKind::Asset: {
            ASSET& a = *account.As<ASSET>();
            // The two withdrawal flags are set as opposites: an irrevocable trust withdraws only
            // as specified, and any other asset withdraws without restriction.
            a.WithdrawalsForPlanPayoutAreUnrestricted = !a.IrrevocableTrust;
            a.WithdrawalsForPlanPayoutAsSpecified = a.IrrevocableTrust;
            a.TaxNormal = true;
            SetPlanRates(a.SpecificROIForThisAccount, a.SpecificSDForThisAccountROI,
                         a.SpecificTaxRateForThisAccount);
            break;
        }
        case AccountKind::Ira: {
            IRA& a = *account.As<IRA>();
            // A new IRA has no user rate to set aside yet. BeginEdit copies it from the specific
            // rate at later edits of a conventional IRA.
            a.UserSpecifiedTaxRate = kNotEnteredRate;
            DefaultRothTaxSource(a);
            a.SingleLifeExpectancyPayoutOption = true;
            a.RecalculationLifeExpectancyCalculation = true;
            SetPlanRates(a.SpecificROIForThisAccount, a.SpecificSDForThisAccountROI,
                         a.SpecificTaxRateForThisAccount);
            break;
        }
        case AccountKind::Pension: {
            PENSION& a = *account.As<PENSION>();
            // A pension's defaults touch only its index and its tax rate. It has no per-account
            // ROI or standard deviation to reset.
            a.IndexRate = kNotEnteredRate;
            a.IndexContinues = true;
            a.SingleLifeAnnuityPayoutOption = true;
            a.SpecificTaxRateForThisAccount = kNotEnteredRate;
            break;
        }
        case AccountKind::Annuity: {
            ANNUITY& a = *account.As<ANNUITY>();
            a.SingleLifeAnnuityPolicy = true;
            SetPlanRates(a.SpecificROIForThisAccount, a.SpecificSDForThisAccountROI,
                         a.SpecificTaxRateForThisAccount);
            break;
        }
        case AccountKind::Insurance: {
            INSURANCE& a = *account.As<INSURANCE>();
            a.StraightLifePolicy = true;
            SetPlanRates(a.SpecificROIForThisAccount, a.SpecificSDForThisAccountROI,
                         a.SpecificTaxRateForThisAccount);
            break;
        }
    }
}

// Returns false and changes nothing for a titled, existing object.
bool BeginEdit(Parameters& params, const Clock& clock) {
    if (!params.Title.empty()) return false;
    ApplyFirstEditDefaults(params, clock);
    return true;
}

bool BeginEdit(PERSON& person, const Plan& plan) {
    if (!person.Title.empty()) return false;
    // The principal count is taken from the plan at the moment the edit begins.
    ApplyFirstEditDefaults(person, CountPrincipals(plan));
    return true;
}

// A new account gets its class defaults. An existing IRA is handled in the else branch. Any other
// existing account is left untouched.
bool BeginEdit(Account& account) {
    const bool isNew = account.Title.empty();
    if (isNew) {
        ApplyFirstEditDefaults(account);
    } else if (IRA* ira = account.As<IRA>()) {
        // The user's rate is set aside at every edit of a conventional IRA so that marking it Roth
        // and back within the edit restores it.
        if (!ira->RothIRA) ira->UserSpecifiedTaxRate = ira->SpecificTaxRateForThisAccount;
        // Applies to existing IRAs too, so an IRA saved without a tax source gets the Roth-IRA
        // source here.
        DefaultRothTaxSource(*ira);
    }
    // The result reports newness as decided before any defaults were applied.
    return isNew;
}

// Overwrites the current owners with the initial ones, whatever they held before.
void ConfirmInitialOwners(ASSET& asset) {
    asset.Owner = asset.InitialOwner;
    asset.JointOwner = asset.InitialJointOwner;
}

void ConfirmInitialOwners(ANNUITY& annuity) {
    annuity.Owner = annuity.InitialOwner;
    annuity.JointOwner = annuity.InitialJointOwner;
}

// Replaces any adjusted basis accumulated so far with the entered cost basis.
void ConfirmCostBasis(ASSET& asset) { asset.AdjustedCostBasis = asset.CostBasis; }

// Applies the same rule as the asset first-edit defaults, so a trust flag changed on a page after
// those defaults is reflected. Existing assets keep whatever withdrawal option they had.
void ApplyNewAssetWithdrawalOption(ASSET& asset, bool wasNewWhenEditBegan) {
    if (!wasNewWhenEditBegan) return;
    asset.WithdrawalsForPlanPayoutAsSpecified = asset.IrrevocableTrust;
    asset.WithdrawalsForPlanPayoutAreUnrestricted = !asset.IrrevocableTrust;
}

void PrepareAssetWithdrawalPage(ASSET& asset) {
    // Only ever clears the flag; a non-long-term asset keeps its own setting.
    if (asset.TaxNormalLongTerm) asset.TotalBalanceIsSpentYearly = false;
}

// The mid-term capital gain percentage is zeroed on every confirm, whatever was entered.
void ConfirmAssetRatesPage(ASSET& asset) { asset.MidTermCapitalGainPercentage = 0; }

// Term certain wins over contingent annuitant, and single life is the fallback even when its own
// flag is not set. With both of the first two flags set, the result is TermCertain.
AnnuityOption ChosenAnnuityOption(const ANNUITY& annuity) {
    if (annuity.TermCertainAnnuityPolicy) return AnnuityOption::TermCertain;
    if (annuity.ContingentAnnuitantPolicy) return AnnuityOption::ContingentAnnuitant;
    return AnnuityOption::SingleLife;
}

// Single life falls out of the switch to the final return, which also covers any value outside the
// three options.
Currency AnnuityAmount(const ANNUITY& annuity) {
    switch (ChosenAnnuityOption(annuity)) {
        case AnnuityOption::TermCertain:
            return annuity.TermCertainAmount;
        case AnnuityOption::ContingentAnnuitant:
            return annuity.ContingentAnnuitantLifeAnnuityAmount;
        case AnnuityOption::SingleLife:
            break;
    }
    return annuity.SingleLifeAnnuityAmount;
}

namespace {

// After this call at most one of the three amounts is nonzero, namely the one the current policy
// flags select.
void PlaceAnnuityAmount(ANNUITY& annuity, Currency amount) {
    annuity.SingleLifeAnnuityAmount = Currency();
    annuity.TermCertainAmount = Currency();
    annuity.ContingentAnnuitantLifeAnnuityAmount = Currency();
    switch (ChosenAnnuityOption(annuity)) {
        case AnnuityOption::TermCertain:
            annuity.TermCertainAmount = amount;
            break;
        case AnnuityOption::ContingentAnnuitant:
            annuity.ContingentAnnuitantLifeAnnuityAmount = amount;
            break;
        case AnnuityOption::SingleLife:
            annuity.SingleLifeAnnuityAmount = amount;
            break;
    }
}

}  // namespace

// Normal is always set to the opposite of variable; the amount goes to the field of the options
// already chosen.
void ConfirmAnnuityFirstPage(ANNUITY& annuity, Currency amount) {
    annuity.NormalAnnuity = !annuity.VariableAnnuity;
    PlaceAnnuityAmount(annuity, amount);
}

// Exactly one policy flag is set before placing, because PlaceAnnuityAmount reads those flags.
// Example: option TermCertain with 500 leaves TermCertainAmount 500 and the other two amounts 0.
void ConfirmAnnuityIncomeOption(ANNUITY& annuity, AnnuityOption option, Currency firstPageAmount) {
    annuity.SingleLifeAnnuityPolicy = option == AnnuityOption::SingleLife;
    annuity.TermCertainAnnuityPolicy = option == AnnuityOption::TermCertain;
    annuity.ContingentAnnuitantPolicy = option == AnnuityOption::ContingentAnnuitant;
    PlaceAnnuityAmount(annuity, firstPageAmount);
}

// Example: with a user rate of 0.25, SetRothIRA(true) makes the specific rate 0, and
// SetRothIRA(false) brings back 0.25.
void SetRothIRA(IRA& ira, bool roth) {
    ira.RothIRA = roth;
    ira.SpecificTaxRateForThisAccount = roth ? 0.0f : ira.UserSpecifiedTaxRate;
}

void SetIRASpecificTaxRate(IRA& ira, Single rate) {
    ira.UserSpecifiedTaxRate = rate;
    // A Roth account never has a specific tax rate; the rate waits aside until it stops being Roth.
    ira.SpecificTaxRateForThisAccount = ira.RothIRA ? 0.0f : rate;
}

// Social security is checked before other income; with neither flag set, the object is a plain
// pension.
PensionKind KindOf(const PENSION& pension) {
    if (pension.SocialSecurityBenefit) return PensionKind::SocialSecurity;
    if (pension.OtherIncome) return PensionKind::OtherIncome;
    return PensionKind::Pension;
}

PensionOption ChosenPensionOption(const PENSION& pension) {
    if (pension.TermCertainPayoutOption) return PensionOption::TermCertain;
    if (pension.ContingentAnnuitantPayoutOption) return PensionOption::ContingentAnnuitant;
    return PensionOption::SingleLife;
}

// Other income always reads TermCertainAmount, and social security always reads
// ContingentAnnuitantLifeAnnuityAmount, regardless of the option flags. Only a plain pension reads
// the amount by its chosen option.
Currency PensionPaymentAmount(const PENSION& pension) {
    switch (KindOf(pension)) {
        case PensionKind::OtherIncome:
            return pension.TermCertainAmount;
        case PensionKind::SocialSecurity:
            return pension.ContingentAnnuitantLifeAnnuityAmount;
        case PensionKind::Pension:
            break;
    }
    switch (ChosenPensionOption(pension)) {
        case PensionOption::TermCertain:
            return pension.TermCertainAmount;
        case PensionOption::ContingentAnnuitant:
            return pension.ContingentAnnuitantLifeAnnuityAmount;
        case PensionOption::SingleLife:
            break;
    }
    return pension.SingleLifeAnnuityAmount;
}

namespace {

void ClearPensionAmounts(PENSION& p) {
    p.SingleLifeAnnuityAmount = Currency();
    p.TermCertainAmount = Currency();
    p.ContingentAnnuitantLifeAnnuityAmount = Currency();
}

void SetPensionOptions(PENSION& p, bool single, bool term, bool contingent) {
    p.SingleLifeAnnuityPayoutOption = single;
    p.TermCertainPayoutOption = term;
    p.ContingentAnnuitantPayoutOption = contingent;
}

// Writes without clearing, so every caller zeroes the amounts first.
void PlaceByOption(PENSION& p, Currency amount) {
    switch (ChosenPensionOption(p)) {
        case PensionOption::TermCertain:
            p.TermCertainAmount = amount;
            break;
        case PensionOption::ContingentAnnuitant:
            p.ContingentAnnuitantLifeAnnuityAmount = amount;
            break;
        case PensionOption::SingleLife:
            p.SingleLifeAnnuityAmount = amount;
            break;
    }
}

}  // namespace

// Example, a social-security benefit confirmed as a plain pension with 800: the first phase puts
// 800 in the contingent amount. The old-social-security branch then resets the index, drops the
// contingent option and amount, and moves 800 to the single-life amount with the single-life
// option set.
void ConfirmPensionFirstPage(PENSION& pension, PensionKind newKind, Currency amount) {
    // The old kind must be read before the flags change, because every later branch compares old
    // and new.
    const PensionKind oldKind = KindOf(pension);

    // First the amount goes where the kind the page opened with keeps it.
    ClearPensionAmounts(pension);
    // Places the amount as the old kind stores it, so the kind-change branches below start from
    // one consistent amount.
    switch (oldKind) {
        case PensionKind::OtherIncome:
            SetPensionOptions(pension, false, false, false);
            pension.TermCertainAmount = amount;
            break;
        case PensionKind::SocialSecurity:
            SetPensionOptions(pension, false, false, true);
            pension.ContingentAnnuitantLifeAnnuityAmount = amount;
            break;
        case PensionKind::Pension:
            PlaceByOption(pension, amount);
            break;
    }

    // Set from a single newKind, so at most one of the two kind flags can be true.
    pension.SocialSecurityBenefit = newKind == PensionKind::SocialSecurity;
    pension.OtherIncome = newKind == PensionKind::OtherIncome;

    // Then the kind chosen on the page. Whenever the single-life option takes over the payment, the
    // amount it leaves behind is cleared, so the payment is held in exactly one amount.
    if (newKind == PensionKind::SocialSecurity) {
        // Runs on every confirm as social security, including a kind that is unchanged, so the tax
        // rate is reset to not entered each time.
        ClearPensionAmounts(pension);
        pension.ContingentAnnuitantLifeAnnuityAmount = amount;
        SetPensionOptions(pension, false, false, true);
        pension.SpecificTaxRateForThisAccount = kNotEnteredRate;
    } else if (oldKind == PensionKind::SocialSecurity) {
        // Leaving social security discards its index settings and its contingent payout.
        pension.IndexRate = kNotEnteredRate;
        pension.IndexContinues = false;
        pension.ContingentAnnuitantLifeAnnuityAmount = Currency();
        pension.ContingentAnnuitantPayoutOption = false;
        if (newKind != PensionKind::OtherIncome) {
            ClearPensionAmounts(pension);
            pension.SingleLifeAnnuityPayoutOption = true;
            pension.SingleLifeAnnuityAmount = amount;
        }
    }
    if (newKind == PensionKind::OtherIncome) {
        // Staying as other income keeps its tax rate; only switching to it from another kind
        // resets the rate.
        if (oldKind != PensionKind::OtherIncome) pension.SpecificTaxRateForThisAccount = kNotEnteredRate;
        SetPensionOptions(pension, false, false, false);
        ClearPensionAmounts(pension);
        pension.TermCertainAmount = amount;
        pension.IndexRate = kNotEnteredRate;
        pension.IndexContinues = false;
    } else if (oldKind == PensionKind::OtherIncome) {
        // Leaving other income resets the tax rate. When the new kind is social security, the
        // branch above has already placed the amount.
        pension.SpecificTaxRateForThisAccount = kNotEnteredRate;
        if (newKind != PensionKind::SocialSecurity) {
            ClearPensionAmounts(pension);
            pension.SingleLifeAnnuityPayoutOption = true;
            pension.SingleLifeAnnuityAmount = amount;
        }
    }
}

void PrepareSocialSecurityPage(PENSION& pension) { pension.IndexContinues = true; }

// The options are set before the amounts are cleared and placed, because PlaceByOption reads them.
// Example: single life with index rate 0.02 and continue requested still stores IndexContinues
// false.
void ConfirmPensionOptionPage(PENSION& pension, PensionOption option, Single indexRate, bool indexContinues,
                              Currency amount) {
    SetPensionOptions(pension, option == PensionOption::SingleLife, option == PensionOption::TermCertain,
                      option == PensionOption::ContingentAnnuitant);
    pension.IndexRate = indexRate;
    // Only a contingent annuitant's payment, and only an indexed one, can go on being indexed.
    pension.IndexContinues = indexContinues && indexRate > 0 && option == PensionOption::ContingentAnnuitant;
    // Clears all three amounts so that the single payment ends up only in the new option's field.
    ClearPensionAmounts(pension);
    PlaceByOption(pension, amount);
}

}  // namespace kel
