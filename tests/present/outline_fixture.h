// Small plans for the outline tests, and a stand-in for the data-entry window that answers with
// a scripted code after an optional edit.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/dates.h"
#include "files/archive.h"
#include "files/plan_archive.h"
#include "model/outline.h"
#include "model/plan.h"
#include "present/outline_actions.h"

namespace kel::test {

// Reads a shipped sample plan (samples/<name>); false when it cannot be read.
inline bool LoadSamplePlan(Plan& plan, const std::string& name) {
    ArchiveValue archive;
    if (!ReadArchiveFile(archive, std::string(KEL_SOURCE_DIR) + "/samples/" + name)) return false;
    return LoadPlanArchive(plan, archive);
}

// The plan's stored form, to tell whether anything at all changed.
inline std::string PlanText(const Plan& plan) {
    std::string text;
    ArchiveToText(BuildPlanArchive(plan), text);
    return text;
}

// A married couple with two assets and a conventional IRA that calculates without a warning.
inline void BuildTwoAssetsAndIra(Plan& plan) {
    Parameters& p = *plan.ParametersCollection.AddNewItem();
    p.Title = "Our plan";
    p.PlanYearlyBuyingPower = Currency::FromWhole(40000);
    p.PlanCalculationStartYear = 2030;
    p.PlanPayoutStartYear = 2030;
    p.CostOfLivingAdjustment = 0.03f;
    p.YourEstimatedROI = 0.05f;
    p.YourFederalTaxRate = 0.20f;
    p.YourStateTaxRate = -1;
    p.Trials = 40;
    p.Seed = 123;
    p.ROIsd = 0.08f;
    p.COLAsd = 0.01f;
    for (const char* name : {"Ann", "Bob"}) {
        PERSON& person = *plan.Persons.AddNewItem();
        person.Title = name;
        person.BirthDate = Date::FromYmd(1965, 3, 10);
        person.LifeExpectancy = 85;
        person.IsASpouse = true;
        person.IsASourceOfPayoutFunds = true;
    }
    for (const auto& [title, value] : {std::pair{"Savings", 800000}, std::pair{"Brokerage", 300000}}) {
        ASSET& a = *plan.Assets.AddNewItem();
        a.Title = title;
        a.InitialOwner = "Ann";
        a.Owner = "Ann";
        a.StartingValue = Currency::FromWhole(value);
        a.TaxNormal = true;
        a.WithdrawalsForPlanPayoutAreUnrestricted = true;
        a.SpecificROIForThisAccount = -1;
        a.SpecificSDForThisAccountROI = -1;
        a.SpecificTaxRateForThisAccount = -1;
    }
    IRA& ira = *plan.IRAs.AddNewItem();
    ira.Title = "Bob's IRA";
    ira.Owner = "Bob";
    ira.StartingValue = Currency::FromWhole(200000);
    ira.SingleLifeExpectancyPayoutOption = true;
    ira.RecalculationLifeExpectancyCalculation = true;
    ira.SpecificROIForThisAccount = -1;
    ira.SpecificSDForThisAccountROI = -1;
    ira.SpecificTaxRateForThisAccount = -1;
}

// Rows of every level: parameters "Our plan", person "Ann", asset "Savings" with a $5,000 deposit
// and beneficiary "Carl", pension "Teacher" with an income-only withdrawal from 2010 for 5 years.
inline void AddRowsOfEveryLevel(Plan& plan) {
    plan.ParametersCollection.AddNewItem()->Title = "Our plan";
    plan.Persons.AddNewItem()->Title = "Ann";
    ASSET& savings = *plan.Assets.AddNewItem();
    savings.Title = "Savings";
    savings.Deposits.AddNewItem()->DepositAmount = Currency::FromWhole(5000);
    savings.Beneficiaries.AddNewItem()->BeneficiaryName = "Carl";
    PENSION& teacher = *plan.Pensions.AddNewItem();
    teacher.Title = "Teacher";
    PAYOUT& w = *teacher.Payouts.AddNewItem();
    w.PayoutIncomeOnly = true;
    w.PayoutStartYear = 2010;
    w.PayoutPeriodYears = 5;
}

// The index of the first row with this text, or -1.
inline int RowOf(const std::vector<OutlineNode>& nodes, const std::string& text) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].Text == text) return static_cast<int>(i);
    }
    return -1;
}

inline OutlineSelection Select(Plan& plan, const std::string& rowText) {
    const auto nodes = BuildOutlineNodes(plan);
    return ReadSelection(nodes, RowOf(nodes, rowText));
}

// The data-entry window of the tests: records what it was shown, applies `edit`, answers `code`.
struct FakeDataEntry {
    int code = data_entry::Changed;
    std::function<void(PlanObject&)> edit;
    std::vector<std::string> shownTypes;
    std::vector<int> pages;
    bool wasOpen = false;  // CurrentWizardDisplay of the object while shown (for a person/asset/deposit)

    DataEntryWindow Window() {
        return [this](PlanObject& object, int page) {
            shownTypes.push_back(object.ObjectType);
            pages.push_back(page);
            if (auto* a = dynamic_cast<Account*>(&object)) wasOpen = a->CurrentWizardDisplay;
            if (auto* p = dynamic_cast<PERSON*>(&object)) wasOpen = p->CurrentWizardDisplay;
            if (auto* d = dynamic_cast<DEPOSIT*>(&object)) wasOpen = d->CurrentWizardDisplay;
            if (edit) edit(object);
            return code;
        };
    }
};

}  // namespace kel::test
