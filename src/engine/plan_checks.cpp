#include "engine/plan_checks.h"

#include <limits>
#include <string>

#include "core/host.h"
#include "engine/calc_context.h"
#include "engine/death_benefits.h"
#include "engine/driver.h"
#include "model/accounts.h"
#include "model/registry.h"

namespace kel {

namespace {

const std::string kQuote = "\"";

void ShowPersonsWarning(CalcContext& ctx, const std::string& text) {
    ctx.host.ShowMessage(text, mb::OKOnly | mb::Question, kAppTitle);
}

std::string AccountTitleSuffix(const std::string& title) {
    return "  The account title is " + kQuote + title + kQuote + ".";
}

// Warns with OK and Cancel; true when the user cancelled, which cancels the calculation.
bool WarnOrCancel(CalcContext& ctx, const std::string& text, Account& account) {
    bool cancelled = false;
    LogJournalWarning(ctx, text, account, &cancelled);
    if (cancelled) ctx.CalculationCancelled = true;
    return cancelled;
}

// The owner an account starts the calculation with. The options are checked while the
// calculation starts, before the assets and annuities have taken their initial owners.
const std::string& StartingOwner(Account& account) {
    const std::string* initial = InitialOwnerOf(account);
    return initial != nullptr ? *initial : account.Owner;
}

}  // namespace

Integer CheckPersons(CalcContext& ctx) {
    const Plan& plan = ctx.plan;
    if (plan.Persons.Count() == 0) return 0;
    int spouses = 0;
    int sources = 0;
    int livingSources = 0;
    for (const PERSON& p : plan.Persons) {
        if (p.IsASpouse) ++spouses;
        if (p.IsASourceOfPayoutFunds) {
            ++sources;
            if (!p.Dead) ++livingSources;
        }
    }

    if (spouses == 0) {
        ShowPersonsWarning(
            ctx,
            "There are no persons defined as \"Principal\" in your plan. There must be at least "
            "one specified for proper tax calculations. To make it easy for the computer, please "
            "check this even if you are single, a widow, or a widower.");
    } else if (spouses > 2) {
        ShowPersonsWarning(ctx, "There are " + std::to_string(spouses) +
                                    " persons defined as \"Spouse\" in your plan. Is this correct? More than "
                                    "two is unusual.");
    }

    const Parameters* params = plan.Params();
    const Currency buyingPower = params != nullptr ? params->PlanYearlyBuyingPower : Currency();
    if (buyingPower >= Currency() && sources == 0) {
        ShowPersonsWarning(
            ctx,
            "There are no persons defined as \"Source Of Payout Funds\" in your plan. There must "
            "be at least one to contribute to your specified payouts.");
    } else if (sources >= 3) {
        ShowPersonsWarning(ctx, "There are " + std::to_string(sources) +
                                    " persons defined as \"Source Of Payout Funds\" in your plan. Is this "
                                    "correct? One or two is the usual number.");
    }

    if (spouses < sources) {
        ShowPersonsWarning(
            ctx,
            "There are more persons defined as \"Source Of Payout Funds\" than are defined as "
            "\"Spouse\" in your plan. Only spouses can contribute to your specified payout (but "
            "both do not have to).");
    }
    return static_cast<Integer>(livingSources);
}

bool CheckPlanEndYear(CalcContext& ctx, int startYear, int planYears) {
    const long long closingYear = static_cast<long long>(startYear) + planYears + 1;
    if (closingYear <= std::numeric_limits<Integer>::max()) return true;
    ctx.host.ShowMessage("The plan would end in the year " + std::to_string(closingYear - 1) +
                             ", later than a calculation can count. Please check the birth dates and life "
                             "expectancies of the principals.",
                         mb::OKOnly | mb::Exclamation, kAppTitle);
    return false;
}

void CheckAssetSpecification(CalcContext& ctx, Integer /*year*/, ASSET& asset) {
    std::string text;
    if (asset.TotalBalanceIsSpentYearly) {
        if (asset.Beneficiaries.Count() > 0) {
            text =
                "You mistakenly have added beneficiaries to an account you specified as \"Total Balance Is "
                "Spent Yearly\". These beneficiaries will never receive any benefits.";
        } else if (asset.Transfers.Count() > 0) {
            text =
                "You mistakenly have added money transfer instructions to an account you specified as "
                "\"Total Balance Is Spent Yearly\". These money tranfers will never be made.";
        } else if (asset.Payouts.Count() > 0) {
            text =
                "You mistakenly have added withdrawal instructions to an account you specified as \"Total "
                "Balance Is Spent Yearly\". These payouts will never be made.";
        } else if (asset.WithdrawalsForPlanPayoutAreUnrestricted) {
            text =
                "You mistakenly have specified \"Withdrawals For Plan Payout Are Unrestricted\" in an "
                "account you specified as \"Total Balance Is Spent Yearly\". This account will never "
                "contribute to the requested plan payout.";
        } else if (asset.WithdrawalsForPlanPayoutAsSpecified) {
            text =
                "You mistakenly have specified \"Withdrawals For Plan Payout As Specified\" in an account "
                "you specified as \"Total Balance Is Spent Yearly\". This account will never contribute to "
                "the requested plan payout.";
        }
    }
    if (text.empty() && asset.IrrevocableTrust) {
        if (asset.WithdrawalsForPlanPayoutAreUnrestricted) {
            text =
                "You mistakenly have specified \"Withdrawals For Plan Payout Are Unrestricted\" in an "
                "account you specified as an \"Irrevocable Trust\". This account will never contribute to "
                "the requested plan payout.";
        } else if (asset.JointTrustConverting) {
            text =
                "You mistakenly have specified \"Joint Trust Converting To Family Trust\" in an account "
                "you specified as an \"Irrevocable Trust\". This account will not be handled correctly.";
        }
    }
    if (!text.empty()) WarnOrCancel(ctx, text + AccountTitleSuffix(asset.Title), asset);
}

void CheckIRAOptions(CalcContext& ctx, Integer year, IRA& ira) {
    int ownerAge = 0;
    const FoundObject owner = FindObjectByTitle(ctx.plan, ira.Owner);
    if (!owner.Found()) {
        LogJournalWarning(ctx, "You have mistakenly omitted the owner of " + ira.Title + ".", ira);
        ira.AccountIsDormantInYear = year;
    } else if (owner.IsPerson()) {
        ownerAge = AgeIn(*owner.Person, year);
    }

    const int options =
        int{ira.SingleLifeExpectancyPayoutOption} + int{ira.JointLifeExpectancyWithSpouseOption} +
        int{ira.JointLifeExpectancyWithBrotherOption} + int{ira.JointLifeExpectancyWithChildOption};
    if (options > 1 &&
        WarnOrCancel(ctx,
                     "You have mistakenly specified more than one life expectancy payout option." +
                         AccountTitleSuffix(ira.Title),
                     ira)) {
        return;
    }

    int otherAge = 0;
    bool skipAgeTest = false;
    std::string beneficiaryName;
    if (ira.JointLifeExpectancyWithSpouseOption || ira.JointLifeExpectancyWithBrotherOption ||
        ira.JointLifeExpectancyWithChildOption) {
        std::string text;
        Integer priority = 0;
        const BENEFICIARY* beneficiary = FindBeneficiary(ctx, year, priority, ira);
        if (beneficiary == nullptr) {
            text =
                "Can't find a beneficiary for an IRA that you have specified as a joint life expectancy "
                "option. A beneficiary is required.";
        } else {
            beneficiaryName = beneficiary->BeneficiaryName;
            const FoundObject named = FindObjectByTitle(ctx.plan, beneficiaryName);
            if (named.IsPerson()) {
                otherAge = AgeIn(*named.Person, year);
            } else if (named.IsAccount()) {
                const FoundObject accountOwner = FindObjectByTitle(ctx.plan, StartingOwner(*named.Acct));
                if (accountOwner.IsPerson()) {
                    const PERSON& person = *accountOwner.Person;
                    if (ira.JointLifeExpectancyWithSpouseOption && named.Acct->As<IRA>() != nullptr) {
                        otherAge = AgeIn(person, year);
                    } else if (person.IsASpouse) {
                        otherAge = AgeIn(person, year);
                        skipAgeTest = true;
                    } else {
                        text =
                            "Owner of the IRA that you specified as beneficiary with Joint Life Expectancy "
                            "With Spouse Option is not a spouse.";
                    }
                } else if (accountOwner.IsAccount()) {
                    text =
                        "The owner of the beneficiary account that you specified as beneficiary with a joint "
                        "life expectancy option is not a person.";
                } else {
                    text =
                        "Can't find owner of the beneficiary account that you specified as beneficiary with "
                        "a joint life expectancy option.";
                }
            }
        }
        if (!text.empty()) {
            otherAge = 0;
            if (WarnOrCancel(ctx, text + "  The IRA account title is " + kQuote + ira.Title + kQuote + ".",
                             ira))
                return;
        }
    }

    if (!ira.SingleLifeExpectancyPayoutOption && !ira.JointLifeExpectancyWithChildOption && !skipAgeTest &&
        ownerAge - otherAge > 10) {
        // The title and "is" meet without a space in this message.
        if (WarnOrCancel(ctx,
                         "The beneficiary, " + beneficiaryName + ", for " + ira.Title +
                             "is too young for the joint life expectancy option you specified." +
                             AccountTitleSuffix(ira.Title),
                         ira)) {
            return;
        }
    }

    if (ira.SingleLifeExpectancyPayoutOption) {
        ira.JointLifeExpectancyWithSpouseOption = false;
        ira.JointLifeExpectancyWithBrotherOption = false;
        ira.JointLifeExpectancyWithChildOption = false;
    }
}

}  // namespace kel
