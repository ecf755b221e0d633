// The kept properties of every plan class, in file order, shared by the plan archive and the XML
// export and import so that both always agree on names, order and types.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "core/currency.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "model/accounts.h"
#include "model/objects.h"

namespace kel::fields {

// One entry per kept property. The archive stores no names, only positions, so the order of
// entries in each table is the file format. Adding an alternative to Member needs matching
// ToArchive, FromArchive and TypeName overloads in the archive code.
template <class T>
struct Field {
    using Member =
        std::variant<std::string T::*, Currency T::*, Integer T::*, Single T::*, bool T::*, Date T::*>;

    // Appears in archive read errors, such as "ends before its BirthDate".
    const char* name;
    // Read only from records whose format level exceeds this (0: every record has the field).
    int afterLevel;
    // False for the parameters' second Title, which only the archive holds.
    bool inXml;
    // The alternative is fixed by the declared type of the member, and readers reach the member
    // through object.*member.
    Member member;
};

// Accepts members declared in a base class (an account's Title lives in Account).
template <class T, class M, class C>
Field<T> F(const char* name, M C::*member, int afterLevel = 0, bool inXml = true) {
    // The static_cast turns a pointer to a member of C into one of T, which compiles only when C
    // is T or an accessible, unambiguous, non-virtual base of T.
    return Field<T>{name, afterLevel, inXml, static_cast<M T::*>(member)};
}

// Only declared; using it for a class with no specialization below fails at link time.
template <class T>
const std::vector<Field<T>>& FieldsOf();

// In every table, all fields gated by afterLevel come after the ungated ones, with levels rising
// down the list, so an older record, which ends earlier, simply lacks the tail.
template <>
inline const std::vector<Field<Parameters>>& FieldsOf<Parameters>() {
    using T = Parameters;
    // A function-local static, built once on first call with thread-safe initialization, and
    // returned by reference. Both Title entries point to the same member, so the archive writes it
    // twice and, on reading, the second value wins.
    static const std::vector<Field<T>> f = {
        F<T>("Title", &T::Title),
        F<T>("Title", &T::Title, 0, false),
        F<T>("PlanYearlyBuyingPower", &T::PlanYearlyBuyingPower),
        F<T>("PlanCalculationStartYear", &T::PlanCalculationStartYear),
        F<T>("PlanPayoutStartYear", &T::PlanPayoutStartYear),
        F<T>("CostOfLivingAdjustment", &T::CostOfLivingAdjustment),
        F<T>("YourEstimatedROI", &T::YourEstimatedROI),
        F<T>("YourFederalTaxRate", &T::YourFederalTaxRate),
        F<T>("YourStateTaxRate", &T::YourStateTaxRate),
        F<T>("YourStateOfResidence", &T::YourStateOfResidence),
        F<T>("SurplusPayoutDestinationTitle", &T::SurplusPayoutDestinationTitle),
        F<T>("TaxAct2001RescindedAtSunsetYear", &T::TaxAct2001RescindedAtSunsetYear, 5),
        F<T>("ROIsd", &T::ROIsd, 6),
        F<T>("COLAsd", &T::COLAsd, 6),
        F<T>("Seed", &T::Seed, 6),
        F<T>("Trials", &T::Trials, 6),
        F<T>("IsSpecifiedPayoutSequence", &T::IsSpecifiedPayoutSequence, 9),
        F<T>("TaxAct2003RescindedAtSunsetYear", &T::TaxAct2003RescindedAtSunsetYear, 11),
    };
    return f;
}

template <>
inline const std::vector<Field<PERSON>>& FieldsOf<PERSON>() {
    using T = PERSON;
    // Eight fields: a record at level 13 or below reads 7 of them, and a later one reads all 8.
    static const std::vector<Field<T>> f = {
        F<T>("Title", &T::Title),
        F<T>("BirthDate", &T::BirthDate),
        F<T>("LifeExpectancy", &T::LifeExpectancy),
        F<T>("IsASpouse", &T::IsASpouse),
        F<T>("IsASourceOfPayoutFunds", &T::IsASourceOfPayoutFunds),
        F<T>("Description", &T::Description),
        F<T>("PrincipalCount", &T::PrincipalCount),
        F<T>("ExpensesReductionRate", &T::ExpensesReductionRate, 13),
    };
    return f;
}

template <>
inline const std::vector<Field<ASSET>>& FieldsOf<ASSET>() {
    using T = ASSET;
    // 17 ungated fields plus 5 gated ones, so writing gives 25 elements before any children. A
    // level-8 record reads 19 fields, since TaxNormalLongTerm and CostBasis need a level above 8.
    // A level-9 record reads 21, and level 10 and above read all 22. When CostBasis is skipped,
    // AfterPropertiesRead copies whatever CostBasis already held.
    static const std::vector<Field<T>> f = {
        F<T>("Title", &T::Title),
        F<T>("InitialOwner", &T::InitialOwner),
        F<T>("InitialJointOwner", &T::InitialJointOwner),
        F<T>("StartingValue", &T::StartingValue),
        F<T>("TotalBalanceIsSpentYearly", &T::TotalBalanceIsSpentYearly),
        F<T>("JointTrustConverting", &T::JointTrustConverting),
        F<T>("IrrevocableTrust", &T::IrrevocableTrust),
        F<T>("WithdrawalsForPlanPayoutAreUnrestricted", &T::WithdrawalsForPlanPayoutAreUnrestricted),
        F<T>("WithdrawalsForPlanPayoutAsSpecified", &T::WithdrawalsForPlanPayoutAsSpecified),
        F<T>("WithdrawalsForPlanPayoutNotAllowed", &T::WithdrawalsForPlanPayoutNotAllowed),
        F<T>("TaxNormal", &T::TaxNormal),
        F<T>("TaxNormalDeferred", &T::TaxNormalDeferred),
        F<T>("TaxExemptState", &T::TaxExemptState),
        F<T>("TaxExemptFed", &T::TaxExemptFed),
        F<T>("LongTermCapitalGainPercentage", &T::LongTermCapitalGainPercentage),
        F<T>("SpecificROIForThisAccount", &T::SpecificROIForThisAccount),
        F<T>("SpecificTaxRateForThisAccount", &T::SpecificTaxRateForThisAccount),
        F<T>("MidTermCapitalGainPercentage", &T::MidTermCapitalGainPercentage, 2),
        F<T>("SpecificSDForThisAccountROI", &T::SpecificSDForThisAccountROI, 7),
        F<T>("TaxNormalLongTerm", &T::TaxNormalLongTerm, 8),
        F<T>("CostBasis", &T::CostBasis, 8),
        F<T>("ShortfallPayoutRank", &T::ShortfallPayoutRank, 9),
    };
    return f;
}

template <>
inline const std::vector<Field<IRA>>& FieldsOf<IRA>() {
    using T = IRA;
    // 12 ungated fields, then 7 gated ones. Example: a level-4 record reads the 12 plus RothIRA
    // (above 1), 13 in all; the four Roth tax-source fields need a level above 4.
    static const std::vector<Field<T>> f = {
        F<T>("Title", &T::Title),
        F<T>("Owner", &T::Owner),
        F<T>("StartingValue", &T::StartingValue),
        F<T>("SpecificStartPayoutYear", &T::SpecificStartPayoutYear),
        F<T>("SingleLifeExpectancyPayoutOption", &T::SingleLifeExpectancyPayoutOption),
        F<T>("JointLifeExpectancyWithSpouseOption", &T::JointLifeExpectancyWithSpouseOption),
        F<T>("JointLifeExpectancyWithBrotherOption", &T::JointLifeExpectancyWithBrotherOption),
        F<T>("JointLifeExpectancyWithChildOption", &T::JointLifeExpectancyWithChildOption),
        F<T>("TermCertainLifeExpectancyCalculation", &T::TermCertainLifeExpectancyCalculation),
        F<T>("RecalculationLifeExpectancyCalculation", &T::RecalculationLifeExpectancyCalculation),
        F<T>("SpecificROIForThisAccount", &T::SpecificROIForThisAccount),
        F<T>("SpecificTaxRateForThisAccount", &T::SpecificTaxRateForThisAccount),
        F<T>("RothIRA", &T::RothIRA, 1),
        F<T>("RothIRATaxFromOtherSourceOption", &T::RothIRATaxFromOtherSourceOption, 4),
        F<T>("RothIRATaxFromRothIRAOption", &T::RothIRATaxFromRothIRAOption, 4),
        F<T>("RothIRATaxFromSelectedAccountOption", &T::RothIRATaxFromSelectedAccountOption, 4),
        F<T>("RothIRATaxSourceTitle", &T::RothIRATaxSourceTitle, 4),
        F<T>("SpecificSDForThisAccountROI", &T::SpecificSDForThisAccountROI, 7),
        F<T>("ShortfallPayoutRank", &T::ShortfallPayoutRank, 9),
    };
    return f;
}

template <>
inline const std::vector<Field<PENSION>>& FieldsOf<PENSION>() {
    using T = PENSION;
    // No field is gated, so a record at any readable level must hold all 16 fields or reading
    // fails.
    static const std::vector<Field<T>> f = {
        F<T>("Title", &T::Title),
        F<T>("Owner", &T::Owner),
        F<T>("PensionStartYear", &T::PensionStartYear),
        F<T>("SingleLifeAnnuityPayoutOption", &T::SingleLifeAnnuityPayoutOption),
        F<T>("SingleLifeAnnuityAmount", &T::SingleLifeAnnuityAmount),
        F<T>("TermCertainPayoutOption", &T::TermCertainPayoutOption),
        F<T>("TermCertainPeriod", &T::TermCertainPeriod),
        F<T>("TermCertainAmount", &T::TermCertainAmount),
        F<T>("ContingentAnnuitantPayoutOption", &T::ContingentAnnuitantPayoutOption),
        F<T>("ContingentAnnuitantLifeAnnuityAmount", &T::ContingentAnnuitantLifeAnnuityAmount),
        F<T>("ContingentBeneficiaryPercentage", &T::ContingentBeneficiaryPercentage),
        F<T>("SocialSecurityBenefit", &T::SocialSecurityBenefit),
        F<T>("SpecificTaxRateForThisAccount", &T::SpecificTaxRateForThisAccount),
        F<T>("IndexRate", &T::IndexRate),
        F<T>("IndexContinues", &T::IndexContinues),
        F<T>("OtherIncome", &T::OtherIncome),
    };
    return f;
}

template <>
inline const std::vector<Field<ANNUITY>>& FieldsOf<ANNUITY>() {
    using T = ANNUITY;
    // All 20 fields are ungated, including SpecificSDForThisAccountROI and ShortfallPayoutRank,
    // which the asset and IRA tables gate at 7 and 9.
    static const std::vector<Field<T>> f = {
        F<T>("Title", &T::Title),
        F<T>("InitialOwner", &T::InitialOwner),
        F<T>("InitialJointOwner", &T::InitialJointOwner),
        F<T>("StartingValue", &T::StartingValue),
        F<T>("StartingContributionValue", &T::StartingContributionValue),
        F<T>("AnnuityCommencementYear", &T::AnnuityCommencementYear),
        F<T>("NormalAnnuity", &T::NormalAnnuity),
        F<T>("VariableAnnuity", &T::VariableAnnuity),
        F<T>("SingleLifeAnnuityPolicy", &T::SingleLifeAnnuityPolicy),
        F<T>("SingleLifeAnnuityAmount", &T::SingleLifeAnnuityAmount),
        F<T>("TermCertainAnnuityPolicy", &T::TermCertainAnnuityPolicy),
        F<T>("TermCertainPeriod", &T::TermCertainPeriod),
        F<T>("TermCertainAmount", &T::TermCertainAmount),
        F<T>("ContingentAnnuitantPolicy", &T::ContingentAnnuitantPolicy),
        F<T>("ContingentAnnuitantLifeAnnuityAmount", &T::ContingentAnnuitantLifeAnnuityAmount),
        F<T>("ContingentBeneficiaryPercentage", &T::ContingentBeneficiaryPercentage),
        F<T>("SpecificROIForThisAccount", &T::SpecificROIForThisAccount),
        F<T>("SpecificTaxRateForThisAccount", &T::SpecificTaxRateForThisAccount),
        F<T>("SpecificSDForThisAccountROI", &T::SpecificSDForThisAccountROI),
        F<T>("ShortfallPayoutRank", &T::ShortfallPayoutRank),
    };
    return f;
}

template <>
inline const std::vector<Field<INSURANCE>>& FieldsOf<INSURANCE>() {
    using T = INSURANCE;
    // 12 fields, and only the last one needs a level above 7.
    static const std::vector<Field<T>> f = {
        F<T>("Title", &T::Title),
        F<T>("Owner", &T::Owner),
        F<T>("InsuredPerson", &T::InsuredPerson),
        F<T>("JointInsuredPerson", &T::JointInsuredPerson),
        F<T>("BenefitAmount", &T::BenefitAmount),
        F<T>("StraightLifePolicy", &T::StraightLifePolicy),
        F<T>("SecondToDiePolicy", &T::SecondToDiePolicy),
        F<T>("VariablePolicy", &T::VariablePolicy),
        F<T>("PresentValue", &T::PresentValue),
        F<T>("SpecificROIForThisAccount", &T::SpecificROIForThisAccount),
        F<T>("SpecificTaxRateForThisAccount", &T::SpecificTaxRateForThisAccount),
        F<T>("SpecificSDForThisAccountROI", &T::SpecificSDForThisAccountROI, 7),
    };
    return f;
}

template <>
inline const std::vector<Field<DEPOSIT>>& FieldsOf<DEPOSIT>() {
    using T = DEPOSIT;
    // Laid out two per line, but the order is left to right, row by row; Description and
    // ShowDescription are read only above level 14.
    static const std::vector<Field<T>> f = {
        F<T>("DepositAmount", &T::DepositAmount),           F<T>("DepositStartYear", &T::DepositStartYear),
        F<T>("DepositPeriodYears", &T::DepositPeriodYears), F<T>("ParentTitle", &T::ParentTitle),
        F<T>("Description", &T::Description, 14),           F<T>("ShowDescription", &T::ShowDescription, 14),
    };
    return f;
}

template <>
inline const std::vector<Field<PAYIN>>& FieldsOf<PAYIN>() {
    using T = PAYIN;
    // Same shape as the deposit table: four ungated fields, then the description pair above level
    // 14.
    static const std::vector<Field<T>> f = {
        F<T>("PayinAmount", &T::PayinAmount),           F<T>("PayinStartYear", &T::PayinStartYear),
        F<T>("PayinPeriodYears", &T::PayinPeriodYears), F<T>("ParentTitle", &T::ParentTitle),
        F<T>("Description", &T::Description, 14),       F<T>("ShowDescription", &T::ShowDescription, 14),
    };
    return f;
}

template <>
inline const std::vector<Field<PAYOUT>>& FieldsOf<PAYOUT>() {
    using T = PAYOUT;
    // PayoutIncomeOnly sits second, so a payout's ungated fields number five, not four.
    static const std::vector<Field<T>> f = {
        F<T>("PayoutAmount", &T::PayoutAmount),
        F<T>("PayoutIncomeOnly", &T::PayoutIncomeOnly),
        F<T>("PayoutStartYear", &T::PayoutStartYear),
        F<T>("PayoutPeriodYears", &T::PayoutPeriodYears),
        F<T>("ParentTitle", &T::ParentTitle),
        F<T>("Description", &T::Description, 14),
        F<T>("ShowDescription", &T::ShowDescription, 14),
    };
    return f;
}

template <>
inline const std::vector<Field<TRANSFER>>& FieldsOf<TRANSFER>() {
    using T = TRANSFER;
    // Nine ungated fields, then the description pair above level 14.
    static const std::vector<Field<T>> f = {
        F<T>("DestinationTitle", &T::DestinationTitle),
        F<T>("Spousal", &T::Spousal),
        F<T>("TransferIncomeOnly", &T::TransferIncomeOnly),
        F<T>("Priority", &T::Priority),
        F<T>("TransferPercent", &T::TransferPercent),
        F<T>("TransferAmount", &T::TransferAmount),
        F<T>("TransferStartYear", &T::TransferStartYear),
        F<T>("TransferPeriodLimitYears", &T::TransferPeriodLimitYears),
        F<T>("ParentTitle", &T::ParentTitle),
        F<T>("Description", &T::Description, 14),
        F<T>("ShowDescription", &T::ShowDescription, 14),
    };
    return f;
}

template <>
inline const std::vector<Field<BENEFICIARY>>& FieldsOf<BENEFICIARY>() {
    using T = BENEFICIARY;
    // No description fields and no gated fields, so every beneficiary record must hold all six.
    static const std::vector<Field<T>> f = {
        F<T>("BeneficiaryName", &T::BeneficiaryName),
        F<T>("Spousal", &T::Spousal),
        F<T>("AllocationPriority", &T::AllocationPriority),
        F<T>("BeneficiaryPercent", &T::BeneficiaryPercent),
        F<T>("BeneficiaryAmount", &T::BeneficiaryAmount),
        F<T>("ParentTitle", &T::ParentTitle),
    };
    return f;
}

// What reading an object's properties also sets: the current owners of assets and annuities start
// as the initial ones, and an asset's running cost basis starts at the entered one.
inline void AfterPropertiesRead(PlanObject&) {}
// Chosen over the PlanObject overload as the exact match when ASSET is read. It runs on every
// read, so Owner and JointOwner are reset to the initial owners whatever they held before.
inline void AfterPropertiesRead(ASSET& a) {
    a.Owner = a.InitialOwner;
    a.JointOwner = a.InitialJointOwner;
    a.AdjustedCostBasis = a.CostBasis;
}
// The same owner reset as for assets; an annuity has no cost basis to copy.
inline void AfterPropertiesRead(ANNUITY& a) {
    a.Owner = a.InitialOwner;
    a.JointOwner = a.InitialJointOwner;
}

}  // namespace kel::fields
