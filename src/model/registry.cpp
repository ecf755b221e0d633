/*
 * Looks up plan objects by title and checks a plan before it is calculated. FindObjectByTitle maps
 * the results titles to the plan's results objects and any other title to a person or account,
 * using the TitleIndex that a TitleIndexScope installs when there is one, otherwise a linear
 * search. ResolveAccountOwner walks each account's chain of owners through that lookup to fill the
 * owner flags and messages. Each Check function shows at most one message through Host and returns
 * false when the plan fails it. The remaining helpers count, clear and format.
 */
#include "model/registry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <vector>

namespace kel {

namespace {

// Returns the first member with the exact title, in collection order, or nullptr.
template <class Coll>
Account* FindAccountIn(Coll& collection, const std::string& title) {
    for (auto& a : collection) {
        if (a.Title == title) return &a;
    }
    return nullptr;
}

// Every message line starts with CR LF, and references are wrapped in double quotes.
const std::string kCrLf = "\r\n";
const std::string kQuote = "\"";

}  // namespace

// Reports the type word of whichever pointer is set, testing the person first; an empty result
// means nothing was found.
std::string FoundObject::ObjectType() const {
    if (Person) return Person->ObjectType;
    if (Acct) return Acct->ObjectType;
    if (PlanResults) return type_word::PlanResults;
    if (MonteCarloResults) return type_word::MonteCarloResults;
    return "";
}

FoundObject FindObjectByTitle(Plan& plan, const std::string& title) {
    FoundObject found;
    // Both results titles hand out the same PlanResults object. The title is recorded only when
    // results exist, and a person or account with either title is never returned.
    if (title == kEstatePlanningResultsTitle || title == kCombinedYearlyResultsTitle) {
        if (plan.PlanResults) {
            plan.PlanResultsTitle = title;
            found.PlanResults = plan.PlanResults.get();
        }
        return found;
    }
    if (title == kMonteCarloSimulationTitle) {
        // MonteCarloResults may be null, which leaves found empty.
        found.MonteCarloResults = plan.MonteCarloResults.get();
        return found;
    }
    // With an index, a title missing from it returns not found without any search. A hit is used
    // only if the object's title still equals the key; otherwise the linear search below decides.
    if (plan.Titles) {
        const auto at = plan.Titles->first.find(title);
        if (at == plan.Titles->first.end()) return found;
        const FoundObject& indexed = at->second;
        if ((indexed.Person && indexed.Person->Title == title) || (indexed.Acct && indexed.Acct->Title == title)) {
            return indexed;
        }
    }
    // Persons are searched before accounts, and accounts in collection order, so a title shared by
    // two objects resolves to the first one found.
    for (auto& p : plan.Persons) {
        if (p.Title == title) {
            found.Person = &p;
            return found;
        }
    }
    // The assignment inside each condition is deliberate: the first collection holding the title
    // ends the search.
    if ((found.Acct = FindAccountIn(plan.Annuities, title))) return found;
    if ((found.Acct = FindAccountIn(plan.Assets, title))) return found;
    if ((found.Acct = FindAccountIn(plan.Insurances, title))) return found;
    if ((found.Acct = FindAccountIn(plan.IRAs, title))) return found;
    found.Acct = FindAccountIn(plan.Pensions, title);
    return found;
}

// The index is built only when none is in force and the plan has at least fewestObjects persons
// plus accounts; smaller plans use the linear search. try_emplace keeps the first object seen
// under a repeated title, persons before accounts, which matches the linear search's order.
TitleIndexScope::TitleIndexScope(Plan& plan, int fewestObjects) : plan_(plan), previous_(plan.Titles) {
    // An index already in force (a simulation's, around all its trials) serves this scope too.
    if (previous_) return;
    if (plan.Persons.Count() + plan.AccountCount() < fewestObjects) return;
    auto index = std::make_shared<TitleIndex>();
    index->first.reserve(static_cast<std::size_t>(plan.Persons.Count() + plan.AccountCount()));
    for (auto& p : plan.Persons) {
        FoundObject f;
        f.Person = &p;
        index->first.try_emplace(p.Title, f);
    }
    plan.ForEachAccount([&](Account& a) {
        FoundObject f;
        f.Acct = &a;
        index->first.try_emplace(a.Title, f);
    });
    plan.Titles = std::move(index);
}

// Restores whatever index was in force before, so nested scopes unwind in order and an index built
// here is dropped.
TitleIndexScope::~TitleIndexScope() { plan_.Titles = previous_; }

// Counts the persons marked IsASpouse; PrincipalCount is not read.
Integer CountPrincipals(const Plan& plan) {
    int count = 0;
    for (const auto& p : plan.Persons) {
        if (p.IsASpouse) ++count;
    }
    return static_cast<Integer>(count);
}

// The ten owner flags are reset first so that a rerun keeps none from the last walk. The title and
// message fields are written only on the paths that set them.
void ResolveAccountOwner(Plan& plan, Account& account) {
    account.OwnerNotFound = false;
    account.OwnerIsASpouse = false;
    account.OwnerIsNotASpouse = false;
    account.OwnerIsSourceOfFunds = false;
    account.OwnerIsIrrevocableTrust = false;
    account.JointOwnerExists = false;
    account.JointOwnerIsASpouse = false;
    account.JointOwnerIsNotASpouse = false;
    account.JointOwnerIsSourceOfFunds = false;
    account.JointOwnerIsIrrevocableTrust = false;

    // link is the account whose owner is looked up next; it starts at the account itself.
    Account* link = &account;
    bool followed = false;
    // Titles of the accounts on the chain, which do not change during the walk: referred to, not
    // copied, as the walk runs for every account at the start of every calculation.
    static const std::string kNone;
    const std::string* jointOwnerOf = &kNone;
    const std::string* linkTitleOf = &kNone;
    // The entry pages do not stop an account from owning itself, directly or through others; the
    // walk remembers where it has been so that such a chain ends. Most chains are one link long and
    // remember nothing.
    std::vector<const Account*> visited;

    // An irrevocable trust needs no owner (its entry page accepts none): it then owns itself, as
    // any account held by a trust belongs to that trust.
    const ASSET* asset = account.As<ASSET>();
    // A self-owning trust skips the walk, and only its own JointOwner is checked afterwards.
    const bool ownsItself = asset != nullptr && asset->IrrevocableTrust &&
                            account.CurrentBeneficialOwner.empty() && account.Owner.empty();
    if (ownsItself) {
        account.OwnerTitle = account.Title;
        account.OwnerIsIrrevocableTrust = true;
        account.OwnerIsNotASpouse = true;
        jointOwnerOf = &account.JointOwner;
        linkTitleOf = &account.Title;
    }

    while (!ownsItself) {
        // CurrentBeneficialOwner, when it is set, takes precedence over Owner.
        const std::string& ownerName =
            link->CurrentBeneficialOwner.empty() ? link->Owner : link->CurrentBeneficialOwner;
        // These are updated on every step so that after the loop they refer to the last link
        // reached; the joint owner checked afterwards belongs to that link, not necessarily to the
        // starting account.
        jointOwnerOf = &link->JointOwner;
        linkTitleOf = &link->Title;
        const std::string& jointOwner = *jointOwnerOf;
        const std::string& linkTitle = *linkTitleOf;
        FoundObject owner = FindObjectByTitle(plan, ownerName);

        // A person ends the walk, and both the owner title and the person name take that person's
        // title.
        if (owner.IsPerson()) {
            account.OwnerTitle = owner.Person->Title;
            account.OwnerPersonName = owner.Person->Title;
            account.OwnerIsASpouse = owner.Person->IsASpouse;
            account.OwnerIsNotASpouse = !owner.Person->IsASpouse;
            account.OwnerIsSourceOfFunds = owner.Person->IsASourceOfPayoutFunds;
            break;
        }
        if (!owner.IsAccount()) {
            // Not found; the results objects are never owners either.
            account.OwnerNotFound = true;
            // For example, if "IRA 1" is owned by "Brokerage", whose owner "Pat" is unknown, this
            // gives "Unable to find owner Pat of Brokerage, the owner of IRA 1."
            account.OwnerNotFoundErrmsg =
                followed ? "Unable to find owner " + ownerName + " of " + linkTitle + ", the owner of " +
                               account.Title + "."
                         : "Unable to find owner " + ownerName + " of " + account.Title + ".";
            break;
        }
        // An account reached through a link that has a joint owner stops the walk with a message,
        // but OwnerNotFound stays false.
        if (!jointOwner.empty()) {
            account.OwnerNotFoundErrmsg =
                "The joint owner " + ownerName + " of " + linkTitle + ", must be a person.";
            break;
        }
        const ASSET* trust = owner.Acct->As<ASSET>();
        // An irrevocable trust met along the chain becomes the owner and ends the walk.
        if (trust && trust->IrrevocableTrust) {
            account.OwnerTitle = trust->Title;
            account.OwnerIsIrrevocableTrust = true;
            account.OwnerIsNotASpouse = true;
            break;
        }
        // Returning to the start or to any link already visited ends the walk. For example, if A
        // is owned by B and B by A, visited holds B, the next owner is A itself, and the message
        // ends "returns to A."
        if (owner.Acct == &account || std::ranges::find(visited, owner.Acct) != visited.end()) {
            account.OwnerNotFound = true;
            account.OwnerNotFoundErrmsg = "Unable to find the person who owns " + account.Title +
                                          ": the chain of owners returns to " + owner.Acct->Title + ".";
            break;
        }
        // The start account is never pushed; the first test of the condition covers it.
        visited.push_back(owner.Acct);
        link = owner.Acct;
        followed = true;
    }

    const std::string& jointOwner = *jointOwnerOf;
    const std::string& linkTitle = *linkTitleOf;
    // No joint owner means nothing more to resolve.
    if (jointOwner.empty()) return;
    FoundObject joint = FindObjectByTitle(plan, jointOwner);
    if (joint.IsPerson()) {
        account.JointOwnerExists = true;
        account.JointOwnerTitle = joint.Person->Title;
        account.JointOwnerPersonName = joint.Person->Title;
        account.JointOwnerIsASpouse = joint.Person->IsASpouse;
        account.JointOwnerIsNotASpouse = !joint.Person->IsASpouse;
        account.JointOwnerIsSourceOfFunds = joint.Person->IsASourceOfPayoutFunds;
    } else if (joint.IsAccount()) {
        account.OwnerNotFoundErrmsg =
            "The joint owner " + jointOwner + " of " + linkTitle + ", must be a person.";
    } else {
        account.OwnerNotFound = true;
        account.OwnerNotFoundErrmsg =
            followed ? "Unable to find joint owner " + jointOwner + " of " + linkTitle + ", the owner of " +
                           account.Title + "."
                     : "Unable to find joint owner " + jointOwner + " of " + account.Title + ".";
    }
}

// Pensions are not walked here, so their owner fields keep whatever they held before.
void ResolveAllAccountOwners(Plan& plan) {
    for (auto& a : plan.Annuities) ResolveAccountOwner(plan, a);
    for (auto& a : plan.Assets) ResolveAccountOwner(plan, a);
    for (auto& a : plan.Insurances) ResolveAccountOwner(plan, a);
    for (auto& a : plan.IRAs) ResolveAccountOwner(plan, a);
}

// Folds case for equality tests: ASCII A-Z and the two-byte UTF-8 forms of the listed capitals.
// Any other byte, including other multibyte sequences and a lead byte at the very end, is copied
// unchanged.
std::string LowerCaseTitle(const std::string& text) {
    // Titles are limited to what the plan file's code page holds, so ASCII, the Latin-1 capitals and
    // the four capitals of Windows-1252 above them (Š Œ Ž Ÿ) are all there is to fold.
    std::string lower;
    lower.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c >= 'A' && c <= 'Z') {
            lower += static_cast<char>(c - 'A' + 'a');
            continue;
        }
        // In UTF-8, 0xC3 followed by 0x80..0x9E encodes U+00C0..U+00DE, and adding 0x20 to the
        // second byte gives the small letter; for example C3 80 becomes C3 A0.
        if (c == 0xC3 && next >= 0x80 && next <= 0x9E && next != 0x97) {  // U+00C0..U+00DE but ×
            lower += static_cast<char>(c);
            lower += static_cast<char>(next + 0x20);
            ++i;
            continue;
        }
        // Each of these small letters is one code point above its capital, so adding 1 to the
        // second byte folds it.
        if (c == 0xC5 && (next == 0xA0 || next == 0x92 || next == 0xBD)) {  // Š Œ Ž
            lower += static_cast<char>(c);
            lower += static_cast<char>(next + 1);
            ++i;
            continue;
        }
        if (c == 0xC5 && next == 0xB8) {  // Ÿ becomes ÿ (U+00FF)
            lower += "\xC3\xBF";
            ++i;
            continue;
        }
        lower += static_cast<char>(c);
    }
    return lower;
}

// Titles are compared case-folded across persons and accounts together, so a person "Pat" and an
// account "PAT" collide. Only the first duplicate is reported, and only then are empty person and
// account lists checked.
bool CheckUniqueTitles(const Plan& plan, Host& host) {
    std::unordered_set<std::string> seen;
    auto duplicate = [&](const std::string& title, const char* ending) {
        if (seen.insert(LowerCaseTitle(title)).second) return false;
        host.ShowMessage(
            title +
                " is a duplicate of the name of another person or title of another account. Please "
                "choose a different " +
                ending + ".",
            mb::OKOnly | mb::Information, kAppTitle);
        return true;
    };
    for (const auto& p : plan.Persons) {
        if (duplicate(p.Title, "name for this person")) return false;
    }
    bool dup = false;
    // ForEachAccount cannot stop early, so dup latches after the first message and the remaining
    // accounts are skipped.
    plan.ForEachAccount([&](const Account& a) {
        if (!dup) dup = duplicate(a.Title, "title for this account");
    });
    if (dup) return false;
    if (plan.Persons.Empty()) {
        host.ShowMessage("You have not defined any persons.", mb::OKOnly | mb::Information, kAppTitle);
        return false;
    }
    if (plan.AccountCount() == 0) {
        host.ShowMessage("You have not defined any accounts.", mb::OKOnly | mb::Information, kAppTitle);
        return false;
    }
    return true;
}

namespace {

const char* MissingReferenceTypeWord(const Account& a) {
    switch (a.Kind()) {
        case AccountKind::Annuity:
            return "annuity";
        case AccountKind::Asset:
            return "asset";
        case AccountKind::Insurance:
            return "insurance";
        case AccountKind::Ira:
            return "IRA";
        case AccountKind::Pension:
            return "pension";
    }
    return "";
}

}  // namespace

bool CheckMissingReferences(const Plan& plan, Host& host) {
    // The empty title is seeded as known, so a blank reference is never reported as missing.
    std::unordered_set<std::string> known{""};
    for (const auto& p : plan.Persons) known.insert(LowerCaseTitle(p.Title));
    plan.ForEachAccount([&](const Account& a) { known.insert(LowerCaseTitle(a.Title)); });
    auto missing = [&](const std::string& reference) { return !known.contains(LowerCaseTitle(reference)); };

    std::string lines;
    auto checkOwner = [&](const std::string& reference, const char* label, const Account& a) {
        // Each missing reference adds a line such as CR LF "Pat", owner of asset "Brokerage".
        if (missing(reference)) lines += kCrLf + kQuote + reference + label + a.Title + kQuote;
    };

    plan.ForEachAccount([&](const Account& a) {
        switch (a.Kind()) {
            case AccountKind::Annuity: {
                const ANNUITY& x = *a.As<ANNUITY>();
                checkOwner(x.InitialOwner, "\", owner of annuity \"", a);
                checkOwner(x.InitialJointOwner, "\", joint owner of annuity \"", a);
                break;
            }
            case AccountKind::Asset: {
                const ASSET& x = *a.As<ASSET>();
                checkOwner(x.InitialOwner, "\", owner of asset \"", a);
                checkOwner(x.InitialJointOwner, "\", joint owner of asset \"", a);
                break;
            }
            case AccountKind::Insurance: {
                const INSURANCE& x = *a.As<INSURANCE>();
                checkOwner(x.Owner, "\", owner of insurance \"", a);
                checkOwner(x.InsuredPerson, "\", insured person of insurance \"", a);
                checkOwner(x.JointInsuredPerson, "\", joint insured person of insurance \"", a);
                break;
            }
            case AccountKind::Ira:
                checkOwner(a.Owner, "\", owner of IRA \"", a);
                break;
            case AccountKind::Pension:
                checkOwner(a.Owner, "\", owner of pension \"", a);
                break;
        }
        const std::string typeWord = MissingReferenceTypeWord(a);
        // Beneficiaries and transfer destinations are checked for every account kind, after the
        // kind-specific owner fields.
        for (const auto& b : a.Beneficiaries) {
            if (missing(b.BeneficiaryName)) {
                lines += kCrLf + kQuote + b.BeneficiaryName + "\", beneficiary of " + typeWord + " \"" +
                         a.Title + kQuote;
            }
        }
        for (const auto& t : a.Transfers) {
            if (missing(t.DestinationTitle)) {
                lines += kCrLf + kQuote + t.DestinationTitle + "\", destination of transfer from " +
                         typeWord + " \"" + a.Title + kQuote;
            }
        }
    });

    // An empty surplus destination passes because "" is known.
    if (const Parameters* params = plan.Params(); params && missing(params->SurplusPayoutDestinationTitle)) {
        lines += kCrLf + kQuote + params->SurplusPayoutDestinationTitle + kQuote + kCrLf +
                 "which you specified as the Surplus Payout Destination Title in the Parameters data entry "
                 "window.";
    }

    if (lines.empty()) return true;
    // Each ordinary entry adds one CR LF and the surplus entry adds two, so one break means
    // exactly one ordinary entry and the singular header.
    std::size_t breaks = 0;
    for (std::size_t at = lines.find(kCrLf); at != std::string::npos;
         at = lines.find(kCrLf, at + kCrLf.size())) {
        ++breaks;
    }
    const std::string header = breaks == 1
                                   ? "The following name of a person, or title of an account, is missing:"
                                   : "The following names of persons, or titles of accounts, are missing:";
    host.ShowMessage(header + lines, mb::OKOnly | mb::Information, kAppTitle);
    return false;
}

bool CheckJointOwners(Plan& plan, Host& host) {
    // Fails when either name is empty or not found, so unresolved pairs pass here. Both lookups
    // fill fa and fb.
    auto bothFound = [&](const std::string& a, const std::string& b, FoundObject& fa, FoundObject& fb) {
        if (a.empty() || b.empty()) return false;
        fa = FindObjectByTitle(plan, a);
        fb = FindObjectByTitle(plan, b);
        return fa.Found() && fb.Found();
    };
    auto notBothPrincipals = [&](const std::string& a, const std::string& b, const char* middle,
                                 const std::string& title) {
        host.ShowMessage(
            "\"" + a + "\" and \"" + b + middle + title +
                "\", are not both principals (spouses). To get the correct estate calculations, both "
                "owners must be principals (spouses). Please change this ownership specification.",
            mb::OKOnly | mb::Exclamation, kAppTitle);
    };
    auto checkOwners = [&](const std::string& owner, const std::string& joint, const std::string& title,
                           const char* middle) {
        FoundObject fo, fj;
        if (!bothFound(owner, joint, fo, fj)) return true;
        if (!fo.IsPerson() || !fj.IsPerson()) {
            host.ShowMessage("You have mistakenly specified \"" + owner + "\" and \"" + joint +
                                 "\" as joint owners of \"" + title +
                                 "\". Joint owners must both be persons. Please change this ownership "
                                 "specification.",
                             mb::OKOnly | mb::Exclamation, kAppTitle);
            return false;
        }
        // Two spouses or two non-spouses pass; only a mismatch, such as a spouse with a child,
        // fails.
        if (fo.Person->IsASpouse != fj.Person->IsASpouse) {
            notBothPrincipals(owner, joint, middle, title);
            return false;
        }
        return true;
    };

    // The first failing pair ends the check. Annuities are checked, then assets, then insurances'
    // insured persons; IRAs and pensions are not checked.
    for (const auto& a : plan.Annuities) {
        if (!checkOwners(a.InitialOwner, a.InitialJointOwner, a.Title, "\", joint owners of annuity \""))
            return false;
    }
    for (const auto& a : plan.Assets) {
        if (!checkOwners(a.InitialOwner, a.InitialJointOwner, a.Title, "\", joint owners of account \""))
            return false;
    }
    for (const auto& ins : plan.Insurances) {
        FoundObject fi, fj;
        if (!bothFound(ins.InsuredPerson, ins.JointInsuredPerson, fi, fj)) continue;
        // Only persons can be principals; the page offers nothing else as an insured person.
        if (fi.IsPerson() && fj.IsPerson() && fi.Person->IsASpouse != fj.Person->IsASpouse) {
            notBothPrincipals(ins.InsuredPerson, ins.JointInsuredPerson,
                              "\", joint insured persons of insurance \"", ins.Title);
            return false;
        }
    }
    return true;
}

namespace {

// Collects the values outside their range as lines of one message.
class RangeReport {
public:
    // `who` names the object ("Pat", or "Brokerage", transfer 2), `field` the entry page's caption.
    void Check(const std::string& who, const char* field, int value, int low, int high, bool zeroMeansNone) {
        // When zeroMeansNone is set, 0 stands for unset and passes. A failing value adds a line
        // like "\"Plan\", Calculation Start Year: <value> (allowed: <low> to <high>)".
        if ((zeroMeansNone && value == 0) || (value >= low && value <= high)) return;
        lines_ += kCrLf + who + ", " + field + ": " + std::to_string(value) + " (allowed: " + std::to_string(low) +
                  " to " + std::to_string(high) + ")";
    }
    void Year(const std::string& who, const char* field, int value) {
        Check(who, field, value, kFirstPlanYear, kLastPlanYear, true);
    }
    // Periods run from 1 to kLongestAge, and 0 is accepted as unset.
    void Period(const std::string& who, const char* field, int value) { Check(who, field, value, 1, kLongestAge, true); }
    const std::string& Lines() const { return lines_; }

private:
    std::string lines_;
};

std::string Quoted(const std::string& title) { return kQuote + title + kQuote; }

// The start year and period of each instruction of one kind, numbered in their order.
template <class Coll, class T>
void CheckInstructions(const Coll& instructions, const std::string& owner, const char* kind, const char* yearField,
                       Integer T::*year, const char* periodField, Integer T::*period, RangeReport& report) {
    int n = 0;
    for (const T& instruction : instructions) {
        // Instructions are numbered from 1 within their kind, for example "\"Brokerage\", deposit
        // 2".
        const std::string who = owner + ", " + kind + " " + std::to_string(++n);
        report.Year(who, yearField, instruction.*year);
        report.Period(who, periodField, instruction.*period);
    }
}

void CheckInstructionRanges(const Account& a, RangeReport& report) {
    const std::string owner = Quoted(a.Title);
    CheckInstructions(a.Deposits, owner, "deposit", "Deposit Start Year", &DEPOSIT::DepositStartYear,
                      "Deposit Period Years", &DEPOSIT::DepositPeriodYears, report);
    CheckInstructions(a.Payins, owner, "cost", "Start Year Of Cost", &PAYIN::PayinStartYear, "Cost Period Years",
                      &PAYIN::PayinPeriodYears, report);
    CheckInstructions(a.Payouts, owner, "withdrawal", "Withdrawal Start Year", &PAYOUT::PayoutStartYear,
                      "Withdrawal Period Years", &PAYOUT::PayoutPeriodYears, report);
    CheckInstructions(a.Transfers, owner, "transfer", "Transfer Start Year", &TRANSFER::TransferStartYear,
                      "Transfer Period Years", &TRANSFER::TransferPeriodLimitYears, report);
}

}  // namespace

bool CheckValueRanges(const Plan& plan, Host& host) {
    RangeReport report;
    if (const Parameters* p = plan.Params()) {
        const std::string who = Quoted(p->Title);
        report.Year(who, "Calculation Start Year", p->PlanCalculationStartYear);
        report.Year(who, "Retirement Payout Start Year", p->PlanPayoutStartYear);
    }
    for (const PERSON& person : plan.Persons) {
        const std::string who = Quoted(person.Title);
        // A zero birth date is skipped; any other date must fall in the birth-year range, with no
        // zero exemption.
        if (!person.BirthDate.IsZero()) {
            report.Check(who, "Birth Date (year)", person.BirthDate.Year(), kFirstBirthYear, kLastBirthYear, false);
        }
        report.Check(who, "Age At End Of Life Expectancy", person.LifeExpectancy, 1, kLongestAge, true);
    }
    plan.ForEachAccount([&](const Account& a) {
        const std::string who = Quoted(a.Title);
        // Pensions are tested before annuities; other account kinds have only their instructions
        // checked.
        if (const PENSION* pension = a.As<PENSION>()) {
            report.Year(who, "Payment Start Year", pension->PensionStartYear);
            report.Period(who, "Term Certain Period", pension->TermCertainPeriod);
        } else if (const ANNUITY* annuity = a.As<ANNUITY>()) {
            report.Year(who, "Annuity Commencement Year", annuity->AnnuityCommencementYear);
            report.Period(who, "Term Certain Period", annuity->TermCertainPeriod);
        }
        CheckInstructionRanges(a, report);
    });
    // Every out-of-range value is listed in a single message.
    if (report.Lines().empty()) return true;
    host.ShowMessage("The plan holds values that a calculation cannot use:" + report.Lines(),
                     mb::OKOnly | mb::Exclamation, kAppTitle);
    return false;
}

// Only assets and IRAs count towards the total.
Currency TotalInvestmentStartingValue(const Plan& plan) {
    Currency total;
    for (const auto& a : plan.Assets) total += a.StartingValue;
    for (const auto& a : plan.IRAs) total += a.StartingValue;
    return total;
}

// MonteCarloResults and Titles are left as they are.
void ClearPlan(Plan& plan) {
    plan.ShortfallList.reset();
    plan.ParametersCollection.Clear();
    plan.Persons.Clear();
    // Destroying an account destroys its instruction collections with it.
    plan.Annuities.Clear();
    plan.Assets.Clear();
    plan.Insurances.Clear();
    plan.IRAs.Clear();
    plan.Pensions.Clear();
    plan.PlanResults.reset();
    plan.PlanResultsTitle.clear();
}

// Example: 500 runs with a last time of 2.5 seconds rounds to 2, giving 1000 seconds, which reads
// "16 minutes"; leftover seconds are dropped once a minute or more is shown.
std::string FormatRunTimeEstimate(double runs, double lastCalculationSeconds) {
    // A zero last time gives an empty estimate.
    if (lastCalculationSeconds == 0) return "";
    const double product = runs * RoundHalfEven(lastCalculationSeconds);
    // A NaN product gives "?", and an infinite one fails the range test below.
    if (std::isnan(product)) return "?";
    // The total is held as a 16-bit Integer, converted with round-half-even.
    const double rounded = RoundHalfEven(product);
    if (rounded < std::numeric_limits<Integer>::min() || rounded > std::numeric_limits<Integer>::max())
        return "?";
    const int seconds = static_cast<int>(rounded);
    const int hours = seconds / 3600;
    const int minutes = (seconds % 3600) / 60;
    std::string text;
    if (hours > 0) text += std::to_string(hours) + (hours < 2 ? " hour " : " hours ");
    if (minutes > 0) text += std::to_string(minutes) + (minutes < 2 ? " minute" : " minutes");
    // Under a minute shows seconds, and any total of 1 or less reads "1 second"; 3700 seconds
    // reads "1 hour 1 minute".
    if (hours == 0 && minutes == 0) text = seconds > 1 ? std::to_string(seconds) + " seconds" : "1 second";
    return text;
}

}  // namespace kel
