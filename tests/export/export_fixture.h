// A small plan with hand-made results for the export tests: the rows are typed out here, so every
// expected cell can be read off them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "core/host.h"
#include "engine/account_records.h"
#include "engine/plan_results.h"
#include "export/excel_exporter.h"
#include "model/plan.h"
#include "montecarlo/monte_carlo.h"
#include "montecarlo/trial_runner.h"

namespace kel::testing {

inline Currency Money(double units) { return Currency::FromDouble(units); }

// Posts one year of an account with these totals; the end balance is what they leave.
inline void PostYear(Account& a, Integer year, double start, double earnings, double receipts, double taxes,
                     double transfers, double payout) {
    a.YearsStartingBalance = Money(start);
    a.YearsIncome = Money(earnings);
    a.YearsReceipts = Money(receipts);
    a.YearsTaxPayments = Money(taxes);
    a.YearsTransfers = Money(transfers);
    a.YearsNetPayout = Money(payout);
    a.YearsEndingBalance = Money(start + earnings + receipts - taxes - transfers - payout);
    a.PostYearEnd({year, a.YearsStartingBalance, a.YearsIncome + a.YearsReceipts,
                   a.YearsTaxPayments + a.YearsTransfers + a.YearsNetPayout, a.YearsNetPayout, a.YearsEndingBalance});
}

class ExportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Parameters& p = *plan.ParametersCollection.AddNewItem();
        p.Title = "Retirement";
        p.PlanCalculationStartYear = 2030;
        PERSON& ann = *plan.Persons.AddNewItem();
        ann.Title = "Ann";
        env.CurrentFileName = "our plan.kel";
    }

    // An asset with two years:
    //   2030: start 100,000, earnings 5,000, receipts 1,000, taxes 500, transfers 0, payout 2,000
    //   2031: start 103,500, earnings 5,175, receipts 0, taxes 400, transfers 300, payout 2,000
    // and two journal entries, the second without an amount.
    ASSET& AddAssetWithResults(const std::string& title) {
        ASSET& a = *plan.Assets.AddNewItem();
        a.Title = title;
        a.InitialOwner = "Ann";
        PostYear(a, 2030, 100000, 5000, 1000, 500, 0, 2000);
        PostYear(a, 2031, 103500, 5175, 0, 400, 300, 2000);
        a.LogJournalEntry(2030, Money(2000), "Withdrawal for retiree payout");
        a.LogJournalEntry(2031, kNotEnteredMoney, "Death of Ann, age 85");
        return a;
    }

    // A pension paying 24,000 in 2030, taxed 4,800.
    PENSION& AddPensionWithResults(const std::string& title) {
        PENSION& p = *plan.Pensions.AddNewItem();
        p.Title = title;
        p.Owner = "Ann";
        p.YearsIncome = Money(24000);
        p.YearsTaxPayments = Money(4800);
        p.YearsNetPayout = Money(19200);
        p.PostYearEnd({2030, Money(0), Money(24000), Money(24000), Money(19200), Money(0)});
        return p;
    }

    // Combined results of two years and an estate journal of a heading and one amount.
    PLANRESULTS& AddPlanResults() {
        plan.PlanResults = std::make_shared<PLANRESULTS>();
        PLANRESULTS& r = *plan.PlanResults;
        r.InitializeAllResults(2030);
        r.PostResultRecord(2030, Money(100000), Money(6000), Money(2500), Money(2000), Money(103500));
        r.PostResultRecord(2031, Money(103500), Money(5175), Money(2700), Money(2000), Money(105975));
        r.LogEstateEntry(2031, kNotEnteredMoney, "Estate of Ann");
        r.LogEstateEntry(2031, Money(250000), "Estate tax");
        return r;
    }

    // Ten trials ending at 100,000, 200,000, ... 1,000,000.
    MonteCarlo& AddSimulation() {
        MonteCarlo& mc = PlanMonteCarlo(plan);
        mc.InitializeMonteCarloIteration();
        for (int i = 1; i <= 10; ++i) mc.LogMonteCarloIteration(Money(100000.0 * i));
        mc.PopulateMonteCarloGrid(host, Currency());
        return mc;
    }

    const Worksheet& Sheet(const std::string& name) const {
        const Workbook* book = exporter.ActiveWorkbook();
        if (book == nullptr) throw std::runtime_error("no workbook");
        const Worksheet* sheet = book->FindSheet(name);
        if (sheet == nullptr) throw std::runtime_error("no sheet " + name);
        return *sheet;
    }

    std::vector<std::string> SheetNames() const {
        std::vector<std::string> names;
        if (const Workbook* book = exporter.ActiveWorkbook())
            for (const auto& s : book->Sheets()) names.push_back(s->Name);
        return names;
    }

    bool Export(const std::string& title, GraphSeriesTicks ticks = {}) {
        return ExportSelectedWindow(exporter, plan, ExportedWindow{title, ticks}, env).IsCompleted();
    }

    ScriptedHost host;
    Plan plan;
    ExcelExporter exporter{host};
    ExportEnvironment env;
};

}  // namespace kel::testing
