/*
 * Builds each plan object's printed description. PrintDetails dispatches on the object's
 * ObjectType string to one builder per type. Each builder feeds labels and formatted values into a
 * Lines collector, which joins each pair into one string. The builders decide from the object's
 * own flags and entered values which items appear, so callers only lay out finished lines.
 * PrintedInstructions lists an account's instructions in print order, so each one can be passed
 * back through PrintDetails.
 */
#include "present/object_details.h"

#include <string>
#include <utility>

#include "core/formats.h"
#include "model/accounts.h"
#include "model/number_entry.h"
#include "rules/tax_tables.h"

namespace kel {

namespace {

std::string FlagText(bool value) { return value ? "True" : "False"; }
// Used for counts, periods and priorities as well as years: any long is shown in plain decimal
// with no grouping, e.g. 2030 as "2030".
std::string Year(long value) { return std::to_string(value); }

// Collects one object's heading and its items: a label and its value in one line.
class Lines {
public:
    // The heading is fixed at construction; only items are added afterwards.
    explicit Lines(std::string heading) { details_.Heading = std::move(heading); }
    // Moves the collected details out and leaves the collector in a moved-from state, so each
    // builder calls this once, as its last step.
    ObjectDetails Done() { return std::move(details_); }

    // Label and value are joined with no separator, so every label carries its own trailing
    // spacing, e.g. "Description:  " followed by the description text.
    void Add(const std::string& label, const std::string& value) { details_.Items.push_back(label + value); }
    void Money(const std::string& label, Currency value) { Add(label, FormatMoney(value)); }
    void Percent(const std::string& label, Single value) { Add(label, FormatPercent(value)); }
    void Flag(const std::string& label, bool value) { Add(label, FlagText(value)); }
    void Number(const std::string& label, long value) { Add(label, Year(value)); }
    // A choice among options is shown as the chosen option's label followed by "True".
    void Chosen(const std::string& label) { Add(label, "True"); }
    // Start years, periods, priorities and amounts of instructions appear only when entered.
    void NumberIfAbove0(const std::string& label, long value) {
        // Zero and negative values both leave the line out, e.g. a transfer with priority 0 prints
        // no priority line.
        if (value > 0) Number(label, value);
    }
    void MoneyIfAbove0(const std::string& label, Currency value) {
        // A default-constructed Currency serves as the zero amount for the comparison.
        if (value > Currency()) Money(label, value);
    }
    void PercentIfAbove0(const std::string& label, Single value) {
        if (value > 0) Percent(label, value);
    }

private:
    ObjectDetails details_;
};

// The account's own earnings rate, and its spread in a simulation only when the rate is its own.
void SpecificEarnings(Lines& lines, Single rate, Single deviation) {
    // With no entered rate neither line appears, even when a deviation is stored; an entered rate
    // with no deviation prints only the rate.
    if (IsNotEntered(rate)) return;
    lines.Percent("Specific Earnings Percentage Rate:  ", rate);
    if (!IsNotEntered(deviation)) lines.Percent("Specific Earnings Rate Standard Deviation:  ", deviation);
}

void SpecificIncomeTax(Lines& lines, Single rate) {
    if (!IsNotEntered(rate)) lines.Percent("Specific Income Tax Rate:  ", rate);
}

ObjectDetails ParametersDetails(const Parameters& p, bool forWorkbook) {
    // Since + binds tighter than ?:, the title is joined to the printed heading before the choice
    // is made; the workbook heading has no title.
    Lines l(forWorkbook ? "Parameters" : "The Forecast Parameters For " + p.Title);
    l.Money("Desired Buying Power (After Taxes):  ", p.PlanYearlyBuyingPower);
    l.Number("The Calculation Start Year:  ", p.PlanCalculationStartYear);
    l.Number("Retirement Payout Start Year:  ", p.PlanPayoutStartYear);
    l.Percent("Cost Of Living Adjustment Percentage:  ", p.CostOfLivingAdjustment);
    l.Percent("Earnings Rate For All Accounts:  ", p.YourEstimatedROI);
    l.Percent("Effective Federal Tax Rate:  ", p.YourFederalTaxRate);
    l.Percent("Effective State Tax Rate:  ", p.YourStateTaxRate);
    // Under the acts their two sunset switches name the law, as they always have; current law has
    // no switches and is named instead.
    if (p.Law == TaxLaw::Current) {
        l.Add("Tax Law:  ", TaxLawName(p.Law));
    } else {
        // The sunset year is built into the label itself, so the True or False value follows a
        // label ending in that year.
        l.Flag("Tax Relief Act of 2001 Rescinded in " + Year(TaxAct2001SunsetYear) + ": ", p.TaxAct2001RescindedAtSunsetYear);
        l.Flag("Tax Relief Act of 2003 Rescinded in " + Year(TaxAct2003SunsetYear) + ": ", p.TaxAct2003RescindedAtSunsetYear);
    }
    // The destination line is left out when no title is set.
    if (!p.SurplusPayoutDestinationTitle.empty())
        l.Add("Surplus Payout Destination Account:  ", p.SurplusPayoutDestinationTitle);
    // The simulation's settings matter only once the plan has some uncertainty.
    if (p.ROIsd > 0 || p.COLAsd > 0) {
        // Once either deviation is positive, all four settings print, including a deviation of 0
        // for the other one.
        l.Percent("ROI Standard Deviation:  ", p.ROIsd);
        l.Percent("COLA Standard Deviation:  ", p.COLAsd);
        l.Number("Random Number Seed:  ", p.Seed);
        l.Number("Number Of Trials:  ", p.Trials);
    }
    return l.Done();
}

ObjectDetails PersonDetails(const PERSON& p) {
    Lines l("Person Details");
    l.Add("Person's Name:  ", p.Title);
    l.Add("Birth Date:  ", FormatBirthDateEntry(p.BirthDate));
    l.Number("Age At End Of Life Expectancy:  ", p.LifeExpectancy);
    l.Flag("This Person Is A Principal:  ", p.IsASpouse);
    l.Flag("Is A Source Of Expense Funds:  ", p.IsASourceOfPayoutFunds);
    l.Percent("At Death, Reduce Total Retirement Expenses By:  ", p.ExpensesReductionRate);
    l.Add("Description:  ", p.Description);
    return l.Done();
}

// Assets and annuities print the owners that were entered: the current owner changes while a
// calculation passes the account on at a death.
ObjectDetails AssetDetails(const ASSET& a) {
    Lines l("Asset Details");
    l.Add("Asset Account's Title:  ", a.Title);
    l.Add("Owner:  ", a.InitialOwner);
    // An empty joint owner means a single owner, and then no joint line is printed.
    if (!a.InitialJointOwner.empty()) l.Add("Joint Owner:  ", a.InitialJointOwner);
    l.Money("Starting Value:  ", a.StartingValue);
    l.Money("Cost Basis:  ", a.CostBasis);

    // Each option group prints only the first flag set, in the order tested. The trust group falls
    // back to "Not A Trust", while the withdrawal and tax groups print nothing when none of their
    // flags is set.
    if (a.JointTrustConverting)
        l.Chosen("Joint Trust Converting To Family Trust:  ");
    else if (a.IrrevocableTrust)
        l.Chosen("Irrevocable Trust:  ");
    else
        l.Chosen("Not A Trust:  ");

    if (a.WithdrawalsForPlanPayoutAreUnrestricted)
        l.Chosen("Withdrawals Are Unrestricted:  ");
    else if (a.WithdrawalsForPlanPayoutAsSpecified)
        l.Chosen("Withdrawals Only As Specified:  ");
    else if (a.WithdrawalsForPlanPayoutNotAllowed)
        l.Chosen("Withdrawals Are Not Allowed:  ");
    else if (a.TotalBalanceIsSpentYearly)
        l.Chosen("Total Balance Is Used Up Yearly:  ");

    // Both exemptions are tested together before either alone, so an account exempt from both
    // shows the single combined line rather than "Tax Exempt Federal".
    if (a.TaxNormal)
        l.Chosen("Tax Normal:  ");
    else if (a.TaxNormalLongTerm)
        l.Chosen("Tax Normal - Long Term Asset:  ");
    else if (a.TaxNormalDeferred)
        l.Chosen("Tax Normal - Deferred:  ");
    else if (a.TaxExemptFed && a.TaxExemptState)
        l.Chosen("Tax Exempt Federal And State:  ");
    else if (a.TaxExemptFed)
        l.Chosen("Tax Exempt Federal:  ");
    else if (a.TaxExemptState)
        l.Chosen("Tax Exempt State:  ");

    // The capital-gain share prints only above 0, while the rank prints even when it is 0.
    SpecificEarnings(l, a.SpecificROIForThisAccount, a.SpecificSDForThisAccountROI);
    SpecificIncomeTax(l, a.SpecificTaxRateForThisAccount);
    l.PercentIfAbove0("% Of Income As Long-term Capital Gain:  ", a.LongTermCapitalGainPercentage);
    l.Number("Shortfall Withdrawal Rank:  ", a.ShortfallPayoutRank);
    return l.Done();
}

ObjectDetails IraDetails(const IRA& a) {
    Lines l("IRA-401k Details");
    l.Add("IRA-401k Title:  ", a.Title);
    l.Add("Owner:  ", a.Owner);
    l.Money("Starting Value:  ", a.StartingValue);
    l.Flag("This is a Roth IRA-401k account:  ", a.RothIRA);
    // A Roth account that starts empty is filled by a conversion, whose tax someone pays.
    if (a.RothIRA && a.StartingValue.IsZero()) {
        // These lines carry their whole text in the label with an empty value. With none of the
        // three options set, only this heading line appears.
        l.Add("If any IRA-401k conversion rollover tax due:", "");
        if (a.RothIRATaxFromOtherSourceOption)
            l.Add("Pay from outside source, no accounts reduced.", "");
        else if (a.RothIRATaxFromRothIRAOption)
            l.Add("Pay from rolled-over IRA-401k amount.", "");
        else if (a.RothIRATaxFromSelectedAccountOption)
            l.Add("Pay from the account: ", a.RothIRATaxSourceTitle);
    }
    // IRAs print no specific income tax line, only the earnings rate and its deviation.
    SpecificEarnings(l, a.SpecificROIForThisAccount, a.SpecificSDForThisAccountROI);
    l.Number("Shortfall Withdrawal Rank:  ", a.ShortfallPayoutRank);
    return l.Done();
}

ObjectDetails OtherIncomeDetails(const PENSION& p) {
    Lines l("Other Income Details");
    l.Add("Title:  ", p.Title);
    l.Add("Owner:  ", p.Owner);
    l.Number("Payment Start Year:  ", p.PensionStartYear);
    l.Add("Payment Period:  ", FormatPeriodEntry(p.TermCertainPeriod));
    l.Money("Payment Amount:  ", p.TermCertainAmount);
    SpecificIncomeTax(l, p.SpecificTaxRateForThisAccount);
    return l.Done();
}

ObjectDetails PensionDetails(const PENSION& p) {
    // Other income is a PENSION with its flag set; it gets a separate, shorter builder and its own
    // heading.
    if (p.OtherIncome) return OtherIncomeDetails(p);
    Lines l("Pension Details");
    l.Add("Pension's Title:  ", p.Title);
    l.Add("Owner:  ", p.Owner);
    l.Number("Pension Start Year:  ", p.PensionStartYear);

    // A Social Security benefit is kept as a contingent-annuitant pension with its own captions.
    const bool social = p.SocialSecurityBenefit;
    // Options are tested term certain first, then contingent annuitant. Anything else is treated
    // as single life, so a pension with no option flag set prints as single life.
    if (p.TermCertainPayoutOption) {
        l.Chosen("Term Certain Pension Option:  ");
        l.Number("Term Certain Period:  ", p.TermCertainPeriod);
        l.Money("Pension Amount:  ", p.TermCertainAmount);
    } else if (p.ContingentAnnuitantPayoutOption) {
        l.Chosen(social ? "Social Security Benefit:  " : "Contingent Annuitant Pension Option:  ");
        l.Money(social ? "Benefit Amount:  " : "Pension Amount:  ", p.ContingentAnnuitantLifeAnnuityAmount);
        l.Percent(social ? "Survivor Benefit Percentage:  " : "Contingent Beneficiary Percentage:  ",
                  p.ContingentBeneficiaryPercentage);
    } else {
        l.Chosen("Single Life Pension Option:  ");
        l.Money("Pension Amount:  ", p.SingleLifeAnnuityAmount);
    }

    // A benefit always prints an index rate; a rate of 0 or below gives "Index Rate:  =
    // Parameter's COLA". Other pensions print the rate only when it was entered, and print the
    // continue flag only for a positive rate.
    if (social) {
        l.Flag("This Is A Social Security Benefit:  ", true);
        l.Add("Index Rate:  ", p.IndexRate > 0 ? FormatPercent(p.IndexRate) : "= Parameter's COLA");
        l.Flag("Index Continues:  ", p.IndexContinues);
    } else if (!IsNotEntered(p.IndexRate)) {
        l.Percent("Index Rate:  ", p.IndexRate);
        if (p.IndexRate > 0) l.Flag("Index Continues:  ", p.IndexContinues);
    }
    SpecificIncomeTax(l, p.SpecificTaxRateForThisAccount);
    return l.Done();
}

ObjectDetails AnnuityDetails(const ANNUITY& a) {
    Lines l("Annuity Details");
    l.Add("Annuity's Title:  ", a.Title);
    l.Add("Owner:  ", a.InitialOwner);
    if (!a.InitialJointOwner.empty()) l.Add("Joint Owner:  ", a.InitialJointOwner);
    l.Money("Starting Value:  ", a.StartingValue);
    l.Money("Starting Value Of Your Contribution:  ", a.StartingContributionValue);
    l.Number("Annuity Commencement Year:  ", a.AnnuityCommencementYear);
    l.Flag("This Is A Variable Annuity:  ", a.VariableAnnuity);
    // An annuity with none of the three policy flags set prints no policy lines.
    if (a.SingleLifeAnnuityPolicy) {
        l.Chosen("Single Life Annuity Policy:  ");
        l.Money("Single Life Annuity Amount:  ", a.SingleLifeAnnuityAmount);
    } else if (a.TermCertainAnnuityPolicy) {
        l.Chosen("Term Certain Annuity Policy:  ");
        l.Number("Term Certain Period:  ", a.TermCertainPeriod);
        l.Money("Term Certain Amount:  ", a.TermCertainAmount);
    } else if (a.ContingentAnnuitantPolicy) {
        l.Chosen("Contingent Annuitant Policy:  ");
        l.Money("Contingent Annuitant Life Annuity Amount:  ", a.ContingentAnnuitantLifeAnnuityAmount);
        l.Percent("Contingent Beneficiary Percentage:  ", a.ContingentBeneficiaryPercentage);
    }
    SpecificEarnings(l, a.SpecificROIForThisAccount, a.SpecificSDForThisAccountROI);
    SpecificIncomeTax(l, a.SpecificTaxRateForThisAccount);
    l.Number("Shortfall Withdrawal Rank:  ", a.ShortfallPayoutRank);
    return l.Done();
}

ObjectDetails InsuranceDetails(const INSURANCE& a) {
    Lines l("Insurance Details");
    l.Add("Insurance Policy's Title:  ", a.Title);
    l.Add("Owner:  ", a.Owner);
    l.Add("Insured Person:  ", a.InsuredPerson);
    // For a second-to-die policy, the joint insured person prints right after the insured one,
    // ahead of the benefit amount.
    if (a.SecondToDiePolicy) l.Add("Joint Insured Person:  ", a.JointInsuredPerson);
    l.Money("Benefit Amount:  ", a.BenefitAmount);
    if (a.StraightLifePolicy) {
        l.Chosen("Straight Life Policy:  ");
    } else if (a.SecondToDiePolicy) {
        l.Chosen("Second To Die Policy:  ");
    } else if (a.VariablePolicy) {
        l.Chosen("Variable Policy:  ");
        // Only a variable policy shows a present value.
        l.Money("Present Value Of Variable Policy:  ", a.PresentValue);
    }
    SpecificEarnings(l, a.SpecificROIForThisAccount, a.SpecificSDForThisAccountROI);
    return l.Done();
}

ObjectDetails DepositDetails(const DEPOSIT& x) {
    Lines l("Deposit Details");
    // The amount always prints; start year and period appear only above 0.
    l.Money("Deposit Amount:  ", x.DepositAmount);
    l.NumberIfAbove0("Deposit Start Year:  ", x.DepositStartYear);
    l.NumberIfAbove0("Deposit Period Years:  ", x.DepositPeriodYears);
    return l.Done();
}

ObjectDetails PayinDetails(const PAYIN& x) {
    Lines l("Cost Details");
    l.Money("Amount Of Cost:  ", x.PayinAmount);
    l.NumberIfAbove0("Start Year Of Cost:  ", x.PayinStartYear);
    l.NumberIfAbove0("Cost Period Years:  ", x.PayinPeriodYears);
    return l.Done();
}

ObjectDetails PayoutDetails(const PAYOUT& x) {
    Lines l("Withdrawal Details");
    l.Money("Amount To Withdraw:  ", x.PayoutAmount);
    l.Flag("Withdraw Income Only:  ", x.PayoutIncomeOnly);
    l.NumberIfAbove0("Withdrawal Start Year:  ", x.PayoutStartYear);
    l.NumberIfAbove0("Withdrawal Period Years:  ", x.PayoutPeriodYears);
    return l.Done();
}

ObjectDetails TransferDetails(const TRANSFER& x) {
    Lines l("Transfer Details");
    l.Add("Destination Title:  ", x.DestinationTitle);
    l.Flag("Destination Is A Spousal Account:  ", x.Spousal);
    l.Flag("Transfer Income Only:  ", x.TransferIncomeOnly);
    l.NumberIfAbove0("Transfer Priority:  ", x.Priority);
    l.PercentIfAbove0("Transfer Percentage:  ", x.TransferPercent);
    // Percentage and amount each print only above 0, so a transfer shows whichever of the two was
    // entered, or both.
    l.MoneyIfAbove0("Transfer Amount:  ", x.TransferAmount);
    l.NumberIfAbove0("Transfer Start Year:  ", x.TransferStartYear);
    l.NumberIfAbove0("Transfer Period Years:  ", x.TransferPeriodLimitYears);
    return l.Done();
}

ObjectDetails BeneficiaryDetails(const BENEFICIARY& x) {
    Lines l("Beneficiary Details");
    l.Add("Beneficiary Name:  ", x.BeneficiaryName);
    l.Flag("Beneficiary Is A Spouse:  ", x.Spousal);
    l.NumberIfAbove0("Beneficiary's Priority:  ", x.AllocationPriority);
    l.PercentIfAbove0("Beneficiary's Percentage:  ", x.BeneficiaryPercent);
    l.MoneyIfAbove0("Beneficiary's Amount:  ", x.BeneficiaryAmount);
    return l.Done();
}

}  // namespace

// Compares the ObjectType string against each type word and casts to the matching class; the plan
// argument is not used. An unknown type gives details with an empty heading and no items.
ObjectDetails PrintDetails(const Plan& /*plan*/, const PlanObject& object, bool forWorkbook) {
    const std::string& type = object.ObjectType;
    if (type == type_word::Params) return ParametersDetails(static_cast<const Parameters&>(object), forWorkbook);
    if (type == type_word::Person) return PersonDetails(static_cast<const PERSON&>(object));
    if (type == type_word::Asset) return AssetDetails(static_cast<const ASSET&>(object));
    if (type == type_word::Ira) return IraDetails(static_cast<const IRA&>(object));
    if (type == type_word::Pension) return PensionDetails(static_cast<const PENSION&>(object));
    if (type == type_word::Annuity) return AnnuityDetails(static_cast<const ANNUITY&>(object));
    if (type == type_word::Insurance) return InsuranceDetails(static_cast<const INSURANCE&>(object));
    if (type == type_word::Deposit) return DepositDetails(static_cast<const DEPOSIT&>(object));
    if (type == type_word::Payin) return PayinDetails(static_cast<const PAYIN&>(object));
    if (type == type_word::Payout) return PayoutDetails(static_cast<const PAYOUT&>(object));
    if (type == type_word::Transfer) return TransferDetails(static_cast<const TRANSFER&>(object));
    if (type == type_word::Beneficiary) return BeneficiaryDetails(static_cast<const BENEFICIARY&>(object));
    return {};
}

// The pointers refer to members held by the account, so the account must outlive the returned
// vector.
std::vector<const PlanObject*> PrintedInstructions(const Account& account) {
    std::vector<const PlanObject*> out;
    // Groups follow one another in a fixed order, and within each group the account's own order is
    // kept.
    for (const auto& x : account.Beneficiaries) out.push_back(&x);
    for (const auto& x : account.Payins) out.push_back(&x);
    for (const auto& x : account.Payouts) out.push_back(&x);
    for (const auto& x : account.Transfers) out.push_back(&x);
    for (const auto& x : account.Deposits) out.push_back(&x);
    return out;
}

}  // namespace kel
