// The five account classes. Everything they share (identity, the calculation's working state, the
// year totals, the owner, the instruction collections and the result records) lives in Account;
// each class adds its own inputs and working state. ObjectType (and Kind()) tells the class.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "core/currency.h"
#include "core/numbers.h"
#include "model/collections.h"
#include "model/objects.h"

namespace kel {

enum class AccountKind { Asset, Ira, Pension, Annuity, Insurance };

// One year of one account (or, summed, of the household): the five figures of the graph, and for
// an account the totals they are made of, which its year-end table shows. The household's sums
// leave those at 0.
struct YearlyDataRecord {
    Integer CurrentYear = 0;
    Currency YearsStartingBalance;
    Currency YearsAdditions;
    Currency YearsExpenses;
    Currency YearsNetPayout;
    Currency YearsEndingBalance;
    // (Initialized here so that the figures alone may be given.)
    Currency YearsIncome{};  // earnings; a pension's income
    Currency YearsReceipts{};
    Currency YearsTaxPayments{};
    Currency YearsTransfers{};
    friend bool operator==(const YearlyDataRecord&, const YearlyDataRecord&) = default;
};

// What a journal entry records.
enum class JournalEvent {
    Movement,  // money that came in, went out or was taxed
    Notice,    // an event without an amount (a death, a change of owner)
    Warning,   // a plan error found while calculating, outside any plan year
};

// One entry of an account's journal.
struct JournalEntry {
    Integer CurrentYear = 0;
    JournalEvent Kind = JournalEvent::Movement;
    std::optional<Currency> Amount;  // none for a notice
    std::string Counterpart;         // the other account or person, where the caller knows it
    std::string TheEvent;
    friend bool operator==(const JournalEntry&, const JournalEntry&) = default;
};

class Account : public PlanObject {
public:
    ~Account() override = default;
    Account& operator=(const Account&) = delete;

    AccountKind Kind() const { return kind_; }

    // Downcast by kind: null when the account is of another class.
    template <class T>
    T* As() {
        return kind_ == T::kKind ? static_cast<T*>(this) : nullptr;
    }
    template <class T>
    const T* As() const {
        return kind_ == T::kKind ? static_cast<const T*>(this) : nullptr;
    }

    // Handle of the results window showing this account, chosen by the results layer; 0 for none.
    int myDisplayForm = 0;

    // Working state of a calculation (never kept in files).
    Integer TransactionCode = 0;
    Integer AccountIsDormantInYear = 0;
    bool AccountIsSourceOfPayoutFunds = false;
    std::string CurrentBeneficialOwner;
    bool OwnerNotFound = false;
    std::string OwnerNotFoundErrmsg;
    bool OwnerIsIrrevocableTrust = false;
    std::string OwnerTitle;
    bool OwnerIsASpouse = false;
    bool OwnerIsNotASpouse = false;
    bool OwnerIsSourceOfFunds = false;
    std::string OwnerPersonName;
    bool JointOwnerExists = false;
    std::string JointOwnerTitle;
    std::string JointOwnerPersonName;
    bool JointOwnerIsASpouse = false;
    bool JointOwnerIsNotASpouse = false;
    bool JointOwnerIsSourceOfFunds = false;
    bool JointOwnerIsIrrevocableTrust = false;
    bool OwnerDied = false;
    Integer OwnerDeathYear = 0;
    bool DeathNoticeRecieved = false;
    bool MissingBeneficiary = false;
    Currency TotalBeneficiaryAmount;
    Currency CumulativeBenefitPaid;
    bool FirstBeneficiaryPassDone = false;
    bool TransferError = false;
    // The warnings that stop the account's transfers come back every year; each is shown in a box
    // once per calculation (its journal line is written every time). Cleared with the latches.
    std::set<std::string> TransferWarningsShown;
    bool BeneficiaryError = false;
    bool PayinError = false;
    bool PayoutError = false;
    bool TaxRateError = false;

    // The current year's totals.
    Currency YearsStartingBalance;
    Currency YearsIncome;
    Currency YearsReceipts;
    Currency YearsTaxPayments;
    Currency YearsTransfers;
    Currency YearsNetPayout;
    Currency YearsEndingBalance;

    RecipientSerial RecipientIndex = 0;

    // Created with the account, in this order, and always present.
    kel::Beneficiaries Beneficiaries;
    kel::Payins Payins;
    kel::Payouts Payouts;
    kel::Transfers Transfers;
    kel::Deposits Deposits;

    std::string Title;
    // Entered for IRA, PENSION and INSURANCE; for ASSET and ANNUITY the current owner, set from
    // InitialOwner and changed by ownership changes at death. JointOwner is entered nowhere for
    // IRA, PENSION and INSURANCE.
    std::string Owner;
    std::string JointOwner;
    // -1: the plan's income tax rate applies. Entered by every class.
    Single SpecificTaxRateForThisAccount = 0;

    // Result bookkeeping.
    // False while a calculation builds no records for this account (a Monte Carlo trial, which
    // only needs the balances): the journal, the year-end rows and figures and the graph labels
    // are then left as they are.
    bool KeepResultRecords = true;
    bool CurrentWizardDisplay = false;
    Integer ResultsGridColumns = 0;
    Integer JournalGridColumns = 0;
    Integer YearEndRecordCount = 0;
    Integer TransactionRecordCount = 0;

    // Year totals.
    Currency YearsTotalAdditions() const { return YearsIncome + YearsReceipts; }
    Currency YearsTotalWithdrawals() const { return YearsTaxPayments + YearsTransfers + YearsNetPayout; }

    // The instruction collection an outline index stands for: 2 Deposits, 3 Payins, 4 Payouts,
    // 5 Transfers, anything else Beneficiaries.
    CollectionBase& WizardGetChildCollection(int ChildCollectionIndex);

    // The yearly data: index 0 unused, one record per year from 1. Count 0 gives a fresh empty
    // array with indexes 0..20; Count > 0 resizes to 0..Count keeping what fits. A negative Count
    // throws std::invalid_argument.
    void ReDimYearlyData(Integer Count);
    // Upper index of the array; -1 before it was first dimensioned.
    Integer UboundYearlyData() const;
    // An Index outside the array throws std::out_of_range.
    void PostYearlyData(Integer Index, const YearlyDataRecord& data);
    // Appends an entry to the journal. An Amount of exactly -1 is an event without an amount (a
    // notice); an entry outside a plan year (year 0) is a warning. `Counterpart` names the other
    // account or person of a movement where the caller knows it.
    void LogJournalEntry(Integer CurrentYear, Currency Amount, const std::string& TheEvent,
                         const std::string& Counterpart = std::string());
    void LogJournalEntry(JournalEntry entry);
    // The same with the event's text made only for a journal that keeps it: a lean trial keeps
    // none, and the texts would cost it more than the steps that write them.
    template <class MakeText>
        requires std::is_invocable_r_v<std::string, MakeText>
    void LogJournalEntry(Integer CurrentYear, Currency Amount, MakeText&& makeText,
                         const std::string& Counterpart = std::string()) {
        if (KeepResultRecords) LogJournalEntry(CurrentYear, Amount, std::string(makeText()), Counterpart);
    }

    // The year-end step shared by every calculator: count the year, grow the yearly data in steps
    // of 20 and post the year's figures at the new count, with the account's year totals (income,
    // receipts, tax payments, transfers) as they stand.
    void PostYearEnd(const YearlyDataRecord& data);
    // Start of a calculation: discard the old records.
    void ResetResultRecords();
    // End of a calculation: trim the yearly data to its record count.
    void TrimResultRecords();

    const std::vector<YearlyDataRecord>& YearlyData() const { return yearlyData_; }
    // The journal's entries in the order they were made (TransactionRecordCount of them).
    const std::vector<JournalEntry>& Journal() const { return journal_; }
    // True once the journal was started by a calculation or a first entry (a table of the journal
    // of an account never calculated has no rows at all, not even its heading).
    bool JournalStarted() const { return journalStarted_; }

protected:
    // Sets ObjectType and draws the next RecipientIndex (throws ModelError when exhausted).
    Account(AccountKind kind, const char* typeWord);
    // A copy is the same account in another copy of the plan: it keeps the RecipientIndex and
    // everything else. Only the account classes themselves are copied (Plan::Copy).
    Account(const Account&) = default;

private:
    AccountKind kind_;
    std::vector<YearlyDataRecord> yearlyData_;
    std::vector<JournalEntry> journal_;
    bool journalStarted_ = false;
};

// Any account that is not an annuity, insurance, IRA or pension, including trusts ("asset").
class ASSET final : public Account {
public:
    static constexpr AccountKind kKind = AccountKind::Asset;
    ASSET() : Account(kKind, type_word::Asset) {}

    Currency AdjustedCostBasis;  // working state

    std::string InitialOwner;
    std::string InitialJointOwner;
    Currency StartingValue;
    Currency CostBasis;
    Integer ShortfallPayoutRank = 0;
    bool TotalBalanceIsSpentYearly = false;
    bool JointTrustConverting = false;
    bool IrrevocableTrust = false;
    bool WithdrawalsForPlanPayoutAreUnrestricted = false;
    bool WithdrawalsForPlanPayoutAsSpecified = false;
    bool WithdrawalsForPlanPayoutNotAllowed = false;
    bool TaxNormal = false;
    bool TaxNormalLongTerm = false;
    bool TaxNormalDeferred = false;
    bool TaxExemptFed = false;
    bool TaxExemptState = false;
    Single LongTermCapitalGainPercentage = 0;
    Single MidTermCapitalGainPercentage = 0;
    Single SpecificROIForThisAccount = 0;
    Single SpecificSDForThisAccountROI = 0;
};

// An IRA or 401(k), conventional or Roth ("ira").
class IRA final : public Account {
public:
    static constexpr AccountKind kKind = AccountKind::Ira;
    IRA() : Account(kKind, type_word::Ira) {}

    // Distribution state of a calculation.
    bool PayoutOptionError = false;
    Integer PayoutStartYear = 0;
    Single PayoutDivisor = 0;
    bool MayWithdraw = false;
    Single ElectivePayoutDivisor = 0;
    Currency YearsElectiveMoneyAmount;
    bool MustWithdraw = false;
    bool MustWithdrawAll = false;
    Integer OwnerYearsLeft = 0;
    // The user's specific tax rate, held aside while the account is a Roth account.
    Single UserSpecifiedTaxRate = 0;

    Currency StartingValue;
    Integer SpecificStartPayoutYear = 0;
    bool RothIRA = false;
    Integer ShortfallPayoutRank = 0;
    bool RothIRATaxFromOtherSourceOption = false;
    bool RothIRATaxFromRothIRAOption = false;
    bool RothIRATaxFromSelectedAccountOption = false;
    std::string RothIRATaxSourceTitle;
    bool SingleLifeExpectancyPayoutOption = false;
    bool JointLifeExpectancyWithSpouseOption = false;
    bool JointLifeExpectancyWithBrotherOption = false;
    bool JointLifeExpectancyWithChildOption = false;
    bool RecalculationLifeExpectancyCalculation = false;
    bool TermCertainLifeExpectancyCalculation = false;
    Single SpecificROIForThisAccount = 0;
    Single SpecificSDForThisAccountROI = 0;
};

// A pension, a Social Security benefit or another income source ("pension").
class PENSION final : public Account {
public:
    static constexpr AccountKind kKind = AccountKind::Pension;
    PENSION() : Account(kKind, type_word::Pension) {}

    Integer PensionStartYear = 0;
    Single IndexRate = 0;
    bool IndexContinues = false;
    Single EffectiveIndexRate = -1;  // working state; the one that does not start at 0
    bool SingleLifeAnnuityPayoutOption = false;
    Currency SingleLifeAnnuityAmount;
    bool TermCertainPayoutOption = false;
    Integer TermCertainPeriod = 0;
    Currency TermCertainAmount;
    bool ContingentAnnuitantPayoutOption = false;
    Currency ContingentAnnuitantLifeAnnuityAmount;
    Single ContingentBeneficiaryPercentage = 0;
    bool SocialSecurityBenefit = false;
    bool OtherIncome = false;
};

// An annuity ("annuity").
class ANNUITY final : public Account {
public:
    static constexpr AccountKind kKind = AccountKind::Annuity;
    ANNUITY() : Account(kKind, type_word::Annuity) {}

    Currency CumulativeContributionValue;  // working state

    std::string InitialOwner;
    std::string InitialJointOwner;
    Currency StartingValue;
    Currency StartingContributionValue;
    Integer AnnuityCommencementYear = 0;
    Integer ShortfallPayoutRank = 0;
    bool NormalAnnuity = false;
    bool VariableAnnuity = false;
    bool SingleLifeAnnuityPolicy = false;
    Currency SingleLifeAnnuityAmount;
    bool TermCertainAnnuityPolicy = false;
    Integer TermCertainPeriod = 0;
    Currency TermCertainAmount;
    bool ContingentAnnuitantPolicy = false;
    Currency ContingentAnnuitantLifeAnnuityAmount;
    Single ContingentBeneficiaryPercentage = 0;
    Single SpecificROIForThisAccount = 0;
    Single SpecificSDForThisAccountROI = 0;
};

// A life insurance policy ("insurance").
class INSURANCE final : public Account {
public:
    static constexpr AccountKind kKind = AccountKind::Insurance;
    INSURANCE() : Account(kKind, type_word::Insurance) {}

    // Working state of a calculation.
    Integer BenefitsDue = 0;
    bool InsuredDied = false;
    bool JointInsuredDied = false;

    std::string InsuredPerson;
    std::string JointInsuredPerson;
    Currency BenefitAmount;
    bool StraightLifePolicy = false;
    bool SecondToDiePolicy = false;
    bool VariablePolicy = false;
    Currency PresentValue;
    Single SpecificROIForThisAccount = 0;
    Single SpecificSDForThisAccountROI = 0;
};

// Members that several but not all classes have, reached without knowing the class: null where
// the class has no such member (a pension has no specific earnings rate; pensions and insurances
// have no starting value, shortfall rank or initial owners).
Single* SpecificROIOf(Account& account);
Single* SpecificSDOf(Account& account);
Currency* StartingValueOf(Account& account);
Integer* ShortfallPayoutRankOf(Account& account);
std::string* InitialOwnerOf(Account& account);
std::string* InitialJointOwnerOf(Account& account);
const Single* SpecificROIOf(const Account& account);
const Single* SpecificSDOf(const Account& account);
const Currency* StartingValueOf(const Account& account);
const Integer* ShortfallPayoutRankOf(const Account& account);
const std::string* InitialOwnerOf(const Account& account);
const std::string* InitialJointOwnerOf(const Account& account);

}  // namespace kel
