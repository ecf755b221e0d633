// The pages of every plan object: for each object type the window caption, and for each page its
// prompt, its fields (which property fills each one, and when it starts empty), the buttons it
// disables, where Back and More lead, the checks made when it is confirmed and where its values are
// written, with the first-edit defaults and the derived values the model keeps in step.
#pragma once

#include <memory>
#include <string>

#include "core/clock.h"
#include "core/host.h"
#include "present/page_model.h"
#include "rules/tax_tables.h"

namespace kel {

class Plan;
class PlanObject;

// Page options of the data-entry window.
inline constexpr int kObjectPages = 1;     // the object's own pages
inline constexpr int kMonteCarloPage = 2;  // the Monte Carlo parameters page alone

struct CatalogueContext {
    Plan& plan;
    Host& host;
    const Clock& clock;
    // The capital gain rates the asset rates page quotes, as the last calculation left them.
    TaxActState taxSwitches;
    int pageOption = kObjectPages;
};

// The window caption before the suffix of the object type.
inline const std::string kDataEntryCaption = "Kelvandrum Data Entry";
// The suffix of an object type word (" - Asset Parameters"); "" for an unknown word.
std::string CaptionSuffixFor(const std::string& objectType);
inline const std::string kMonteCarloCaptionSuffix = " - Monte Carlo Simulation Parameters";

// The pages of one object. The engine asks for the current page, validates what the user typed,
// then lets the sequence write it and move on.
class PageSequence {
public:
    virtual ~PageSequence() = default;

    virtual std::string CaptionSuffix() const = 0;
    // Before the first page: first-edit defaults and whatever the edit sets aside.
    virtual void Begin() {}
    // The current page, its fields filled from the object's current properties.
    virtual Page Build() = 0;
    // Writes a page that passed validation (code Close, More or Arrange By Sequence). False when a
    // confirmation check failed: its message was shown and the page stays.
    virtual bool Write(Page& page, int code) = 0;
    // Moves after More (the page was written) and after Back (nothing written).
    virtual void GoNext() = 0;
    virtual void GoBack() = 0;
    // The edit ends with Close (after the page was written) or with Cancel.
    virtual void OnClose() {}
    virtual void OnCancel() {}
    // The buttons of the payout-sequence page.
    virtual void OnDefaultSequence() {}
    virtual void OnArrangeBySequence() {}
    // True once a Close copied payout-sequence numbers that differ into the accounts: the accounts
    // changed though the parameters' own stored form may not have.
    virtual bool PayoutSequenceChanged() const { return false; }

    // An id of the current page, for tests and the window ("1" is the first page).
    int PageId() const { return page_; }

protected:
    int page_ = 1;
};

// The sequence of the object's type; null for an object the window does not edit.
std::unique_ptr<PageSequence> MakePageSequence(PlanObject& object, const CatalogueContext& context);

// Page ids of the sequences that have more than one page.
namespace page_id {
// Parameters.
inline constexpr int ParamsMain = 1;
inline constexpr int ParamsSequence = 2;
inline constexpr int ParamsSurplus = 3;
inline constexpr int ParamsMonteCarlo = 4;
// Assets.
inline constexpr int AssetMain = 1;
inline constexpr int AssetTax = 2;
inline constexpr int AssetWithdrawal = 3;
inline constexpr int AssetRates = 4;
// IRAs.
inline constexpr int IraMain = 1;
inline constexpr int IraRoth = 2;
inline constexpr int IraRates = 3;
// Pensions.
inline constexpr int PensionMain = 1;
inline constexpr int PensionSocialSecurity = 2;
inline constexpr int PensionOption = 3;
inline constexpr int PensionDetails = 4;
inline constexpr int PensionTax = 5;
// Annuities.
inline constexpr int AnnuityMain = 1;
inline constexpr int AnnuityOption = 2;
inline constexpr int AnnuityDetails = 3;
inline constexpr int AnnuityRates = 4;
// Insurances.
inline constexpr int InsuranceMain = 1;
inline constexpr int InsuranceType = 2;
inline constexpr int InsuranceRates = 3;
}  // namespace page_id

// The height of the payout-sequence page for a number of accounts: 400 twips each plus 5200, at
// least the standard height.
int SequencePageHeight(int entries);

}  // namespace kel
