/*
 * Sets an IRA's yearly withdrawal state. It finds the owner, takes the owner's age from the birth
 * year and applies the withdrawal-age rules. For a non-Roth IRA under current law it also applies
 * the law's own start test. Only when a minimum is due does it compute the payout divisor, using a
 * beneficiary's age for joint life options.
 */
#include "engine/ira_distribution_rules.h"

#include <string>

#include "engine/calc_context.h"
#include "engine/current_law_income.h"
#include "engine/death_benefits.h"
#include "engine/driver.h"
#include "model/accounts.h"
#include "model/registry.h"
#include "rules/ira_distribution.h"

namespace kel {

namespace {

// The age, in the year, of the person a beneficiary names, or of the person owning the account it
// names; nothing when neither is a person.
bool BeneficiaryAge(CalcContext& ctx, const std::string& name, Integer year, int& age) {
    // When the named object is an account rather than a person, the age is that of the account's
    // owner.
    const FoundObject named = FindFixedTitle(ctx, name);
    const PERSON* person = named.Person;
    if (person == nullptr && named.IsAccount())
        person = FindObjectByTitle(ctx.plan, named.Acct->Owner).Person;
    if (person == nullptr) return false;
    // The age counts birth years only and ignores the month: someone born in year Y is 73 in year
    // Y+73. On a false return, age is left untouched.
    age = year - person->BirthDate.Year();
    return true;
}

}  // namespace

void SetIRADistributionRules(CalcContext& ctx, Integer year, IRA& ira) {
    // An IRA's owner never changes during a run.
    const PERSON* owner = FindFixedTitle(ctx, ira.Owner).Person;
    if (owner == nullptr) {
        LogJournalWarning(ctx, MessageId{MessageKind::IraOwnerNotFound, ira.Title},
                          "Can't find " + ira.Owner + ", the owner of " + ira.Title +
                              ". This IRA is ignored and the plan's calculation is in error.",
                          ira, true);
        return;
    }
    // Once the owner is dead, the flags and divisor keep their last values.
    if (owner->Dead) return;

    const int age = year - owner->BirthDate.Year();
    // The rules are seeded with the IRA's current values, so ApplyIRAWithdrawalAges can keep or
    // change each of them.
    IRAWithdrawalRules rules{ira.OwnerYearsLeft, ira.MayWithdraw, ira.MustWithdraw};
    ApplyIRAWithdrawalAges(age, owner->BirthDate.Month(), owner->LifeExpectancy, ira.RothIRA, rules);
    // Today's law begins at 70 1/2, 72, 73 or 75 by the owner's birth date.
    if (UnderCurrentLaw(ctx) && !ira.RothIRA) {
        // This replaces the age rule's MustWithdraw. A non-Roth IRA must withdraw if its stored
        // flag from earlier years was set or the law's start test is met.
        rules.MustWithdraw = ira.MustWithdraw || CurrentLawDistributionsRequired(*owner, year);
    }
    ira.OwnerYearsLeft = rules.OwnerYearsLeft;
    ira.MayWithdraw = rules.MayWithdraw;
    ira.MustWithdraw = rules.MustWithdraw;
    if (!ira.MustWithdraw) return;

    const IRADistributionOptions options{
        ira.SingleLifeExpectancyPayoutOption, ira.JointLifeExpectancyWithSpouseOption,
        ira.JointLifeExpectancyWithBrotherOption, ira.JointLifeExpectancyWithChildOption};
    // This default other age stays in place when there is no beneficiary or BeneficiaryAge finds
    // no person.
    int otherAge = DefaultJointOtherAge(age);
    if (options.UsesJointLifeTable()) {
        Integer priority = 0;
        if (const BENEFICIARY* beneficiary = FindBeneficiary(ctx, year, priority, ira)) {
            BeneficiaryAge(ctx, beneficiary->BeneficiaryName, year, otherAge);
        } else if (!ira.BeneficiaryError) {
            ira.BeneficiaryError = true;
            LogJournalWarning(ctx, MessageId{MessageKind::JointLifeBeneficiaryMissing, ira.Title},
                              "Can't find a beneficiary for " + ira.Title +
                                  ". You have specified this IRA as a joint life expectancy option, so a "
                                  "beneficiary is required. Plan calculation is in error.",
                              ira, true);
            // If the warning cancelled the run, the divisor is not computed.
            if (ctx.CalculationCancelled()) return;
        }
    }
    ira.RecalculationLifeExpectancyCalculation = true;
    // The current-law divisor also takes the year. The other path reads the loaded life-expectancy
    // tables.
    ira.PayoutDivisor = UnderCurrentLaw(ctx)
                            ? CurrentLawIRAPayoutDivisor(options, year, age, otherAge)
                            : IRAPayoutDivisor(LoadLifeExpectancyTables(), options, age, otherAge);
}

}  // namespace kel
