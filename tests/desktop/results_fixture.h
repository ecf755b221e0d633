// Plans calculated for the results windows and the printing tests: the sample couple read from
// samples/couple.kel, and small plans built in code.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "core/clock.h"
#include "core/host.h"
#include "desktop/results_window.h"
#include "engine/calc_context.h"
#include "engine/plan_results.h"
#include "files/archive.h"
#include "files/plan_archive.h"
#include "model/plan.h"
#include "montecarlo/trial_runner.h"

namespace kel::test {

inline Date TestToday() { return Date::FromYmd(2026, 12, 12); }

// A plan, its calculation and the context its results windows are made with.
struct CalculatedPlan {
    CalculatedPlan() : clock(TestToday()) {}

    // Reads a plan file of the samples folder.
    bool LoadSample(const std::string& name) {
        ArchiveValue archive;
        std::string error;
        const std::string path = std::string(KEL_SOURCE_DIR) + "/samples/" + name;
        if (!ReadArchiveFile(archive, path, &error)) {
            ADD_FAILURE() << error;
            return false;
        }
        if (!LoadPlanArchive(plan, archive, &error)) {
            ADD_FAILURE() << error;
            return false;
        }
        fileName = name;
        return true;
    }

    // One plain calculation, as the Calculate command runs it.
    bool Calculate() {
        const Parameters& p = *plan.Params();
        session = CalcSession::StartingOn(clock, p.TaxAct2001RescindedAtSunsetYear, p.TaxAct2003RescindedAtSunsetYear);
        done = RunCalculationTrials(plan, session, host, clock).IsCompleted();
        return done;
    }

    // A simulation of a few trials after the plain calculation.
    bool Simulate(int trials) {
        plan.Params()->Trials = static_cast<Integer>(trials);
        return RunCalculationTrials(plan, session, host, clock, true).IsCompleted();
    }

    ResultsContext Context() {
        ResultsContext context;
        context.plan = &plan;
        context.host = &host;
        context.clock = &clock;
        context.session = &session;
        context.fileName = [this] { return fileName; };
        context.calculationDoneWithCurrentData = [this] { return done; };
        context.resultWindowsClosing = [this] { return closing; };
        return context;
    }

    Plan plan;
    ScriptedHost host;
    FixedClock clock;
    CalcSession session;
    std::string fileName = "test.kel";
    bool done = false;     // the outline's CalculationDoneWithCurrentData
    bool closing = false;  // the outline's ResultWindowsClosing
};

// A plan of one principal (born 1960, 70 in the start year 2030) with one asset that earns
// nothing: the plan runs until the principal's life expectancy.
inline void BuildSmallPlan(Plan& plan, int lifeExpectancy, double startingValue) {
    Parameters& params = *plan.ParametersCollection.AddNewItem();
    params.Title = "Small Plan";
    params.PlanCalculationStartYear = 2030;
    params.PlanPayoutStartYear = 2030;
    params.YourFederalTaxRate = 0.20f;
    params.YourEstimatedROI = 0;
    PERSON& pat = *plan.Persons.AddNewItem();
    pat.Title = "Pat";
    pat.BirthDate = Date::FromYmd(1960, 1, 10);
    pat.LifeExpectancy = static_cast<Integer>(lifeExpectancy);
    pat.IsASpouse = true;
    pat.IsASourceOfPayoutFunds = true;
    ASSET& savings = *plan.Assets.AddNewItem();
    savings.Title = "Savings";
    savings.InitialOwner = "Pat";
    savings.StartingValue = Currency::FromDouble(startingValue);
    savings.TaxNormal = true;
    savings.WithdrawalsForPlanPayoutAreUnrestricted = true;
    savings.SpecificROIForThisAccount = -1;
    savings.SpecificSDForThisAccountROI = -1;
    savings.SpecificTaxRateForThisAccount = -1;
}

// The text of a PDF file (pdftotext), pages separated by form feeds.
inline std::string PdfText(const QString& path) {
    QProcess process;
    process.start("pdftotext", {"-layout", path, "-"});
    if (!process.waitForFinished(60000)) return {};
    return process.readAllStandardOutput().toStdString();
}

inline int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Lets deleteLater() and queued events run.
inline void ProcessEvents() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace kel::test
