/*
 * Checks the plan before and while a calculation starts: the persons' roles, whether the plan's
 * closing year can be counted, contradictory asset settings and the IRA payout options. Problems
 * reach the user as warnings; the per-account checks go through WarnOrCancel, which reports
 * whether that warning made the user cancel the calculation, so a check stops at the point of
 * cancelling. CheckPersons also returns the number of living sources of payout funds and, in lean
 * trials, keeps that count in the run state so later trials can skip the counting and the
 * warnings. CheckIRAOptions relies on FindJointLifeBeneficiary for the age of the beneficiary that
 * a joint life option pairs with the owner.
 */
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

void ShowPersonsWarning(CalcContext& ctx, MessageKind kind, const std::string& text) {
    // Persons warnings are tied to no account, so the message id carries an empty title.
    ShowEngineWarning(ctx, MessageId{kind, std::string()}, text, mb::OKOnly | mb::Question);
}

std::string AccountTitleSuffix(const std::string& title) {
    return "  The account title is " + kQuote + title + kQuote + ".";
}

// Warns with OK and Cancel; true when the user cancelled, which cancels the calculation.
bool WarnOrCancel(CalcContext& ctx, MessageKind kind, const std::string& text, Account& account) {
    // Comparing the cancelled state before and after the warning means a calculation that was
    // already cancelled yields false, so only the warning that causes the cancel stops its check.
    const bool before = ctx.CalculationCancelled();
    LogJournalWarning(ctx, MessageId{kind, account.Title}, text, account, true);
    return !before && ctx.CalculationCancelled();
}

// The owner an account starts the calculation with. The options are checked while the
// calculation starts, before the assets and annuities have taken their initial owners.
const std::string& StartingOwner(Account& account) {
    const std::string* initial = InitialOwnerOf(account);
    // Falls back to the current owner when the account has no recorded initial owner.
    return initial != nullptr ? *initial : account.Owner;
}

// The beneficiary whose age a joint life expectancy option takes: a person, or the owner of an
// account (a spouse's account counts as the spouse, without the age test). The text of what is
// wrong, empty when nothing is.
struct JointLifeBeneficiary {
    int otherAge = 0;
    bool skipAgeTest = false;
    std::string name;
};

std::string FindJointLifeBeneficiary(CalcContext& ctx, Integer year, IRA& ira, JointLifeBeneficiary& joint) {
    Integer priority = 0;
    const BENEFICIARY* beneficiary = FindBeneficiary(ctx, year, priority, ira);
    // With no beneficiary, joint keeps its defaults: age 0, the age test kept and an empty name.
    if (beneficiary == nullptr) {
        return "Can't find a beneficiary for an IRA that you have specified as a joint life expectancy "
               "option. A beneficiary is required.";
    }
    joint.name = beneficiary->BeneficiaryName;
    const FoundObject named = FindObjectByTitle(ctx.plan, joint.name);
    if (named.IsPerson()) {
        joint.otherAge = AgeIn(*named.Person, year);
        return std::string();
    }
    // A name that is neither a person nor an account yields no error text and leaves the age at 0.
    if (!named.IsAccount()) return std::string();
    const FoundObject accountOwner = FindObjectByTitle(ctx.plan, StartingOwner(*named.Acct));
    if (accountOwner.IsPerson()) {
        const PERSON& person = *accountOwner.Person;
        // With the spouse option and an IRA as beneficiary, the owner's age is taken whether or
        // not that owner is a spouse, and the age test still applies.
        if (ira.JointLifeExpectancyWithSpouseOption && named.Acct->As<IRA>() != nullptr) {
            joint.otherAge = AgeIn(person, year);
        } else if (person.IsASpouse) {
            joint.otherAge = AgeIn(person, year);
            joint.skipAgeTest = true;
        } else {
            return "Owner of the IRA that you specified as beneficiary with Joint Life Expectancy "
                   "With Spouse Option is not a spouse.";
        }
        return std::string();
    }
    if (accountOwner.IsAccount()) {
        return "The owner of the beneficiary account that you specified as beneficiary with a joint "
               "life expectancy option is not a person.";
    }
    return "Can't find owner of the beneficiary account that you specified as beneficiary with "
           "a joint life expectancy option.";
}

}  // namespace

Integer CheckPersons(CalcContext& ctx) {
    const Plan& plan = ctx.plan;
    RunState& run = ctx.run;
    // The persons' roles stay the same for the whole run and only a death changes the count, so a
    // lean trial of a plan that gave no warning counts again only after someone was marked dead.
    if (ctx.LeanTrial && run.LeanPersonsCheckedAtDeaths == run.LeanDeathsMarked) return run.LeanLivingSources;
    // A plan with no persons returns 0 without any warning and without caching.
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
            ctx, MessageKind::NoPrincipal,
            "There are no persons defined as \"Principal\" in your plan. There must be at least "
            "one specified for proper tax calculations. To make it easy for the computer, please "
            "check this even if you are single, a widow, or a widower.");
    } else if (spouses > 2) {
        ShowPersonsWarning(ctx, MessageKind::ManyPrincipals,
                           "There are " + std::to_string(spouses) +
                                    " persons defined as \"Spouse\" in your plan. Is this correct? More than "
                                    "two is unusual.");
    }

    const Parameters* params = plan.Params();
    const Currency buyingPower = params != nullptr ? params->PlanYearlyBuyingPower : Currency();
    // Without parameters the buying power is zero, so a plan with no sources is still warned
    // about.
    if (buyingPower >= Currency() && sources == 0) {
        ShowPersonsWarning(
            ctx, MessageKind::NoPayoutSource,
            "There are no persons defined as \"Source Of Payout Funds\" in your plan. There must "
            "be at least one to contribute to your specified payouts.");
    } else if (sources >= 3) {
        ShowPersonsWarning(ctx, MessageKind::ManyPayoutSources,
                           "There are " + std::to_string(sources) +
                                    " persons defined as \"Source Of Payout Funds\" in your plan. Is this "
                                    "correct? One or two is the usual number.");
    }

    // For example, one spouse and two sources triggers this warning in addition to any above.
    if (spouses < sources) {
        ShowPersonsWarning(
            ctx, MessageKind::MoreSourcesThanPrincipals,
            "There are more persons defined as \"Source Of Payout Funds\" than are defined as "
            "\"Spouse\" in your plan. Only spouses can contribute to your specified payout (but "
            "both do not have to).");
    }
    // Recomputes the same conditions as the warnings above; a check that warned is not cached, so
    // its warnings appear again in the next lean trial.
    const bool warned = spouses == 0 || spouses > 2 || (buyingPower >= Currency() && sources == 0) ||
                        sources >= 3 || spouses < sources;
    if (ctx.LeanTrial && !warned) {
        run.LeanPersonsCheckedAtDeaths = run.LeanDeathsMarked;
        run.LeanLivingSources = static_cast<Integer>(livingSources);
    }
    return static_cast<Integer>(livingSources);
}

bool CheckPlanEndYear(CalcContext& ctx, int startYear, int planYears) {
    // Summing in long long keeps the addition itself from overflowing; closingYear - 1 (start plus
    // plan years) is the year reported as the plan's end.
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
    // Only the first matching conflict is reported, in this order, so one asset gets at most one
    // warning.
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
    // The trust checks run only when the spent-yearly checks found nothing.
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
    // The cancel result is not needed here, since no step follows the warning.
    if (!text.empty()) WarnOrCancel(ctx, MessageKind::AssetSpecification, text + AccountTitleSuffix(asset.Title), asset);
}

void CheckIRAOptions(CalcContext& ctx, Integer year, IRA& ira) {
    int ownerAge = 0;
    const FoundObject owner = FindObjectByTitle(ctx.plan, ira.Owner);
    // An IRA without a found owner is made dormant from this year and keeps an owner age of 0; an
    // owner that is an account also leaves the age at 0.
    if (!owner.Found()) {
        LogJournalWarning(ctx, MessageId{MessageKind::IraOwnerOmitted, ira.Title},
                          "You have mistakenly omitted the owner of " + ira.Title + ".", ira);
        ira.AccountIsDormantInYear = year;
    } else if (owner.IsPerson()) {
        ownerAge = AgeIn(*owner.Person, year);
    }

    // Each flag adds 1, so the count is the number of life expectancy options selected.
    const int options =
        int{ira.SingleLifeExpectancyPayoutOption} + int{ira.JointLifeExpectancyWithSpouseOption} +
        int{ira.JointLifeExpectancyWithBrotherOption} + int{ira.JointLifeExpectancyWithChildOption};
    if (options > 1 &&
        WarnOrCancel(ctx, MessageKind::IraOptions,
                     "You have mistakenly specified more than one life expectancy payout option." +
                         AccountTitleSuffix(ira.Title),
                     ira)) {
        return;
    }

    JointLifeBeneficiary joint;
    if (ira.JointLifeExpectancyWithSpouseOption || ira.JointLifeExpectancyWithBrotherOption ||
        ira.JointLifeExpectancyWithChildOption) {
        const std::string text = FindJointLifeBeneficiary(ctx, year, ira, joint);
        if (!text.empty()) {
            // A failed beneficiary lookup resets the age to 0, which makes the age test below pass
            // for any owner of 10 or younger.
            joint.otherAge = 0;
            if (WarnOrCancel(ctx, MessageKind::IraJointLifeBeneficiary, text + "  The IRA account title is " + kQuote + ira.Title + kQuote + ".",
                             ira))
                return;
        }
    }
    const int otherAge = joint.otherAge;
    // Today's joint table is the one for a spouse more than ten years younger.
    const bool skipAgeTest =
        joint.skipAgeTest || (UnderCurrentLaw(ctx) && ira.JointLifeExpectancyWithSpouseOption);
    const std::string& beneficiaryName = joint.name;

    // Single life and child options are exempt; for example an owner aged 75 with a beneficiary
    // aged 62 differs by 13, over 10, and is warned about.
    if (!ira.SingleLifeExpectancyPayoutOption && !ira.JointLifeExpectancyWithChildOption && !skipAgeTest &&
        ownerAge - otherAge > 10) {
        // The title and "is" meet without a space in this message.
        if (WarnOrCancel(ctx, MessageKind::IraBeneficiaryTooYoung,
                         "The beneficiary, " + beneficiaryName + ", for " + ira.Title +
                             "is too young for the joint life expectancy option you specified." +
                             AccountTitleSuffix(ira.Title),
                         ira)) {
            return;
        }
    }

    // Clearing the joint flags comes after the checks, so a plan with several options is still
    // warned first, and the rest of the calculation then sees only the single life option.
    if (ira.SingleLifeExpectancyPayoutOption) {
        ira.JointLifeExpectancyWithSpouseOption = false;
        ira.JointLifeExpectancyWithBrotherOption = false;
        ira.JointLifeExpectancyWithChildOption = false;
    }
}

}  // namespace kel
