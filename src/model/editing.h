// Rules the data-entry pages apply while an object is edited: the defaults of a newly created
// object, and the values derived from what the user confirms on a page.
#pragma once

#include "core/clock.h"
#include "core/currency.h"
#include "core/numbers.h"
#include "model/accounts.h"
#include "model/objects.h"
#include "model/plan.h"

namespace kel {

// Start of an edit. An object whose Title is empty is new: it gets its first-edit defaults.
// Each returns true when the object was new.
bool BeginEdit(Parameters& params, const Clock& clock);
bool BeginEdit(PERSON& person, const Plan& plan);
// Accounts, by their class. An IRA also sets aside its specific tax rate and defaults its Roth
// tax-source option at the start of every edit.
bool BeginEdit(Account& account);

// The first-edit defaults alone (BeginEdit applies them when the Title is empty).
void ApplyFirstEditDefaults(Parameters& params, const Clock& clock);
void ApplyFirstEditDefaults(PERSON& person, Integer principalCount);
void ApplyFirstEditDefaults(Account& account);

// ASSET and ANNUITY: the current owners follow the initial owners whenever those are confirmed.
void ConfirmInitialOwners(ASSET& asset);
void ConfirmInitialOwners(ANNUITY& annuity);

// ASSET pages.
void ConfirmCostBasis(ASSET& asset);  // the running cost basis restarts from the entered one
// After the first page and after the tax page of an asset that was new when the edit began: an
// irrevocable trust withdraws only as specified, any other asset without restriction.
void ApplyNewAssetWithdrawalOption(ASSET& asset, bool wasNewWhenEditBegan);
void PrepareAssetWithdrawalPage(ASSET& asset);  // long-term gain accounts are never spent yearly
void ConfirmAssetRatesPage(ASSET& asset);

// ANNUITY pages. The single "Annuity Amount:" lives in the amount of the chosen income option.
enum class AnnuityOption { SingleLife, TermCertain, ContingentAnnuitant };
AnnuityOption ChosenAnnuityOption(const ANNUITY& annuity);  // term certain, contingent, else single
Currency AnnuityAmount(const ANNUITY& annuity);
void ConfirmAnnuityFirstPage(ANNUITY& annuity, Currency amount);
void ConfirmAnnuityIncomeOption(ANNUITY& annuity, AnnuityOption option, Currency firstPageAmount);

// IRA: a Roth account has no specific tax rate; the user's rate is restored when it stops being one.
void SetRothIRA(IRA& ira, bool roth);
void SetIRASpecificTaxRate(IRA& ira, Single rate);

// PENSION: one "Payment Amount:" stored by kind and option.
enum class PensionKind { Pension, SocialSecurity, OtherIncome };
enum class PensionOption { SingleLife, TermCertain, ContingentAnnuitant };
PensionKind KindOf(const PENSION& pension);
PensionOption ChosenPensionOption(const PENSION& pension);  // term certain, contingent, else single
Currency PensionPaymentAmount(const PENSION& pension);
void ConfirmPensionFirstPage(PENSION& pension, PensionKind newKind, Currency amount);
void PrepareSocialSecurityPage(PENSION& pension);
void ConfirmPensionOptionPage(PENSION& pension, PensionOption option, Single indexRate, bool indexContinues,
                              Currency amount);

}  // namespace kel
