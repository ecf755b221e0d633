// Plan objects other than accounts: the plan's parameters, persons and the five instruction kinds.
// Properties are plain public fields in declaration order; "working state" fields are set by a
// calculation and never kept in plan files.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/currency.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "rules/tax_law.h"

namespace kel {

// Type words of the plan classes; generic code dispatches on them.
namespace type_word {
inline constexpr const char* Params = "params";
inline constexpr const char* Person = "person";
inline constexpr const char* Asset = "asset";
inline constexpr const char* Ira = "ira";
inline constexpr const char* Pension = "pension";
inline constexpr const char* Annuity = "annuity";
inline constexpr const char* Insurance = "insurance";
inline constexpr const char* Deposit = "deposit";
inline constexpr const char* Payin = "payin";
inline constexpr const char* Payout = "payout";
inline constexpr const char* Transfer = "transfer";
inline constexpr const char* Beneficiary = "beneficiary";
inline constexpr const char* PlanResults = "planresults";
inline constexpr const char* MonteCarloResults = "montecarloresults";
inline constexpr const char* ShortfallAccount = "shortfallaccount";
}  // namespace type_word

// A failure while creating a plan object, with the number and description the user is shown.
class ModelError : public std::runtime_error {
public:
    ModelError(int number, const std::string& description)
        : std::runtime_error(description), Number(number) {}
    int Number;
};

// The serial number of a person or account (its RecipientIndex). It is never kept in files, so it
// is as wide as a process that opens plan after plan for as long as it runs could ever need.
using RecipientSerial = std::int64_t;

// The process-wide serial number shared by persons and accounts. It only grows: the first object
// gets 1, and it is never reset or reused while the process runs. Drawing past the largest serial
// (unreachable in practice) throws ModelError (6, "Overflow") rather than wrapping into serials
// that would collide.
RecipientSerial NextRecipientIndex();
// The last serial drawn (0 before the first draw).
RecipientSerial RecipientIndexCount();

// Root of every plan object, so that collections and the outline can handle members generically.
class PlanObject {
public:
    explicit PlanObject(const char* typeWord) : ObjectType(typeWord) {}
    virtual ~PlanObject() = default;
    PlanObject(const PlanObject&) = default;
    PlanObject& operator=(const PlanObject&) = default;

    std::string ObjectType;
};

// The plan-wide settings ("params").
class Parameters : public PlanObject {
public:
    Parameters() : PlanObject(type_word::Params) {}

    std::string Title;
    Currency PlanYearlyBuyingPower;
    Integer PlanCalculationStartYear = 0;
    Integer PlanPayoutStartYear = 0;
    Single CostOfLivingAdjustment = 0;
    Single YourEstimatedROI = 0;
    Single YourFederalTaxRate = 0;
    Single YourStateTaxRate = 0;
    std::string YourStateOfResidence;
    std::string SurplusPayoutDestinationTitle;
    bool TaxAct2001RescindedAtSunsetYear = false;
    bool TaxAct2003RescindedAtSunsetYear = false;
    // Plans saved before the choice existed were made under the acts; a new plan takes current law.
    TaxLaw Law = TaxLaw::Acts2001And2003;
    Single ROIsd = 0;
    Single COLAsd = 0;
    Integer Seed = 0;
    Integer Trials = 0;
    bool IsSpecifiedPayoutSequence = false;
    bool CurrentWizardDisplay = false;  // working state
};

// A member of the household or an heir ("person").
class PERSON : public PlanObject {
public:
    // Draws the next RecipientIndex; throws ModelError when the serials are exhausted.
    PERSON();

    // Working state of the estate calculation.
    Currency CumulativeEstateBequeaths;
    Currency CumulativeEstateGifts;
    Currency CumulativeInsuranceGifts;
    Currency CumulativeInsuranceBequeaths;
    bool Dead = false;
    RecipientSerial RecipientIndex = 0;
    // A person's five instruction-collection properties are declared by the plan format but never
    // created; they are always empty, so they are not represented here.

    // User data.
    std::string Title;
    Date BirthDate;
    Integer LifeExpectancy = 0;
    bool IsASpouse = false;
    bool IsASourceOfPayoutFunds = false;
    Single ExpensesReductionRate = 0;
    std::string Description;
    Integer PrincipalCount = 0;

    bool CurrentWizardDisplay = false;        // working state
    Currency TotalCumulative2001TaxActGifts;  // working state

    // Per-recipient tables of this year's gifts, indexed by the recipients' RecipientIndex.
    // Dimensioning names the recipients a table covers (the persons and accounts of the plan being
    // calculated) and empties it; an index it does not cover throws std::out_of_range. A table keeps
    // a cell only for the recipients actually given to, so its size follows the gifts made, not the
    // size of the plan; a covered recipient without a cell holds 0.
    void AddToCumulative2001TaxActGifts(Currency amount);
    void ClearTheCumulativeYearlyPremiums(RecipientSerial index);
    void ClearTheCumulativeYearlyBequeaths(RecipientSerial index);
    Currency GetTheCumulativeYearlyPremiums(RecipientSerial index) const;
    Currency GetTheCumulativeYearlyBequeaths(RecipientSerial index) const;
    void AddToCumulativeYearlyPremiums(RecipientSerial index, Currency amount);
    void AddToCumulativeYearlyBequeaths(RecipientSerial index, Currency amount);
    void DimensionCumulativeYearlyPremiums(std::vector<RecipientSerial> recipients);
    void DimensionCumulativeYearlyBequeaths(std::vector<RecipientSerial> recipients);
    // The same for a list in increasing order without repeats, shared by every person of a plan.
    void DimensionCumulativeYearlyPremiums(std::shared_ptr<const std::vector<RecipientSerial>> recipients);
    void DimensionCumulativeYearlyBequeaths(std::shared_ptr<const std::vector<RecipientSerial>> recipients);
    // The recipients each table covers, in increasing order (creation order).
    const std::vector<RecipientSerial>& CumulativeYearlyPremiumsRecipients() const {
        return cumulativeYearlyPremiums_.Covered();
    }
    const std::vector<RecipientSerial>& CumulativeYearlyBequeathsRecipients() const {
        return cumulativeYearlyBequeaths_.Covered();
    }
    // The recipients that either table holds a cell for, in increasing order.
    std::vector<RecipientSerial> YearlyGiftRecipients() const;

private:
    // The recipients covered, shared, and the cells given to, kept in the order of their recipients.
    struct RecipientTable {
        std::shared_ptr<const std::vector<RecipientSerial>> covered;
        std::vector<std::pair<RecipientSerial, Currency>> cells;

        const std::vector<RecipientSerial>& Covered() const;
        // Throws std::out_of_range when the table does not cover the recipient.
        void RequireCovered(RecipientSerial index) const;
        Currency Get(RecipientSerial index) const;
        // The recipient's cell, made when it has none.
        Currency& Cell(RecipientSerial index);
        void Clear(RecipientSerial index);
    };
    RecipientTable cumulativeYearlyPremiums_;
    RecipientTable cumulativeYearlyBequeaths_;
};

// New money from outside the plan paid into the account ("deposit").
class DEPOSIT : public PlanObject {
public:
    DEPOSIT() : PlanObject(type_word::Deposit) {}

    bool DepositPeriodError = false;  // working state
    Currency DepositAmount;
    Integer DepositStartYear = 0;
    Integer DepositPeriodYears = 0;
    std::string ParentTitle;
    std::string Description;
    bool ShowDescription = false;
    bool CurrentWizardDisplay = false;  // working state
};

// A fixed yearly cost paid into the account out of the money collected for expenses ("payin").
class PAYIN : public PlanObject {
public:
    PAYIN() : PlanObject(type_word::Payin) {}

    Currency PayinAmount;
    Integer PayinStartYear = 0;
    Integer PayinPeriodYears = 0;
    std::string ParentTitle;
    std::string Description;
    bool ShowDescription = false;
    bool CurrentWizardDisplay = false;  // working state
};

// A specific yearly withdrawal that counts towards the household's expenses ("payout").
class PAYOUT : public PlanObject {
public:
    PAYOUT() : PlanObject(type_word::Payout) {}

    Currency PayoutAmount;
    bool PayoutIncomeOnly = false;
    Integer PayoutStartYear = 0;
    Integer PayoutPeriodYears = 0;
    std::string ParentTitle;
    std::string Description;
    bool ShowDescription = false;
    bool CurrentWizardDisplay = false;  // working state
};

// A yearly transfer from the account into another account ("transfer").
class TRANSFER : public PlanObject {
public:
    TRANSFER() : PlanObject(type_word::Transfer) {}

    std::string DestinationTitle;
    bool Spousal = false;
    bool TransferIncomeOnly = false;
    Integer Priority = 0;
    Single TransferPercent = 0;
    Currency TransferAmount;
    Integer TransferStartYear = 0;
    Integer TransferPeriodLimitYears = 0;
    std::string ParentTitle;
    std::string Description;
    bool ShowDescription = false;
    bool CurrentWizardDisplay = false;  // working state
};

// Who receives the account's balance when its owner dies ("beneficiary").
class BENEFICIARY : public PlanObject {
public:
    BENEFICIARY() : PlanObject(type_word::Beneficiary) {}

    std::string BeneficiaryName;
    bool Spousal = false;
    Integer AllocationPriority = 0;
    Single BeneficiaryPercent = 0;
    Currency BeneficiaryAmount;
    std::string ParentTitle;
    bool CurrentWizardDisplay = false;  // working state
};

}  // namespace kel
