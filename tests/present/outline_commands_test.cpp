/*
 * Tests the outline commands that run calculations and Monte Carlo simulations and keep the menu,
 * the button and the result windows in step with the plan. ScriptedWindow implements the window
 * port by recording every call and returning data entry codes from a queue. The fixture builds a
 * plan with two assets and an IRA and starts a session. A Calculate helper runs a plain
 * calculation and asserts that its results are current. Some tests replace Runner to script a
 * stopped or failed engine run.
 */
#include "present/outline_commands.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/plan_results.h"
#include "montecarlo/monte_carlo.h"
#include "montecarlo/trial_runner.h"
#include "present/outline_fixture.h"

namespace kel {
namespace {

// The outline window as the commands see it, recording what they asked of it.
class ScriptedWindow : public OutlineWindowPort {
public:
    // Records each call and runs the edit hook before returning, so the commands see any edits.
    // Codes are taken from the front of the queue; once the queue is empty every call returns
    // CancelRestore.
    int ShowDataEntry(PlanObject& object, int pageOption, MonteCarloPageValues& values) override {
        shown.push_back(object.ObjectType);
        pages.push_back(pageOption);
        valuesSeen.push_back(values);
        if (edit) edit(object, values);
        const int code = codes.empty() ? data_entry::CancelRestore : codes.front();
        if (!codes.empty()) codes.erase(codes.begin());
        return code;
    }
    bool PlanChanged() const override { return planChanged; }
    void SetPlanChanged(bool changed) override { planChanged = changed; }
    void SetCommandEnabled(MainCommand command, bool enabled) override { commands[command] = enabled; }
    void RebuildOutline() override { ++rebuilds; }
    void SetCalculateButton(const std::string& caption, bool enabled) override {
        buttonCaption = caption;
        buttonEnabled = enabled;
    }
    void ShowProgressWindow(bool simulation) override { progress.push_back(simulation); }
    void HideProgressWindow() override { ++progressHidden; }
    // Result windows count as present exactly while titles are held, and UnloadResultWindows
    // clears them.
    bool HasResultWindows() const override { return !resultTitles.empty(); }
    void CreateResultWindows(const std::vector<std::string>& titles) override {
        resultTitles = titles;
        ++created;
    }
    // Unloading also hides the simulation window, so tests can see it go with the results.
    void UnloadResultWindows() override {
        resultTitles.clear();
        monteCarloShown = false;
        ++discarded;
    }
    void CascadeWindows() override { ++cascaded; }
    void ShowMonteCarloWindow() override { monteCarloShown = true; }
    void HideMonteCarloWindow() override { monteCarloShown = false; }

    // A command that was never set counts as disabled.
    bool Enabled(MainCommand c) const {
        const auto it = commands.find(c);
        return it != commands.end() && it->second;
    }

    std::vector<int> codes;
    std::function<void(PlanObject&, MonteCarloPageValues&)> edit;
    std::vector<std::string> shown;
    std::vector<int> pages;
    std::vector<MonteCarloPageValues> valuesSeen;
    bool planChanged = false;
    std::map<MainCommand, bool> commands;
    int rebuilds = 0;
    std::string buttonCaption;
    bool buttonEnabled = false;
    std::vector<bool> progress;
    int progressHidden = 0;
    std::vector<std::string> resultTitles;
    int created = 0;
    int discarded = 0;
    int cascaded = 0;
    bool monteCarloShown = false;
};

class OutlineCommandsTest : public ::testing::Test {
protected:
    // The members are declared before commands, so every reference it takes is already
    // constructed. The plan is built before StartNewSession runs.
    OutlineCommandsTest() : clock(Date::FromYmd(2026, 12, 12)), commands(plan, session, host, clock, window) {
        test::BuildTwoAssetsAndIra(plan);
        commands.StartNewSession();
    }

    void Calculate() {
        commands.menuCalculateNow();
        ASSERT_TRUE(commands.CalculationDoneWithCurrentData);
    }

    Plan plan;
    ScriptedHost host;
    FixedClock clock;
    CalcSession session;
    ScriptedWindow window;
    OutlineCommands commands;
};

const std::vector<std::string> kFiveAndTheSimulation = {"Combined Yearly Results", "Estate Planning Results", "Savings",
                                                        "Brokerage", "Bob's IRA", "Monte Carlo Simulation"};

TEST_F(OutlineCommandsTest, ACalculationMakesTheResultWindowsAndOffersTheSimulation) {
    // With no results yet, the button and command run a plain calculation.
    EXPECT_EQ(commands.CalculateCaption(), "Calculate The Forecast With Your Specified Numbers");
    commands.CommandCalculate();

    EXPECT_TRUE(host.Messages().empty());
    // One progress window, flagged false for a plain calculation, shown and then hidden once.
    EXPECT_EQ(window.progress, std::vector<bool>{false});
    EXPECT_EQ(window.progressHidden, 1);
    EXPECT_TRUE(commands.CalculationDoneWithCurrentData);
    ASSERT_TRUE(plan.PlanResults);
    EXPECT_GT(commands.Session().DeterministicEndingEstate, Currency());
    // Five result windows plus the simulation, in the order ListResultTitles gives.
    EXPECT_EQ(window.resultTitles, kFiveAndTheSimulation);
    EXPECT_EQ(window.cascaded, 1);
    EXPECT_FALSE(window.monteCarloShown);
    EXPECT_EQ(window.buttonCaption, "Run Monte Carlo Simulation With Your Uncertain Numbers");
    EXPECT_TRUE(window.buttonEnabled);
    // Calculate is disabled while the results match the data; the next test shows that a plan
    // change turns it back on.
    EXPECT_FALSE(window.Enabled(MainCommand::Calculate));  // until the plan changes
    for (MainCommand c : {MainCommand::MonteCarlo, MainCommand::ShowHide, MainCommand::Cascade, MainCommand::MinimizeAll,
                          MainCommand::RestoreAll, MainCommand::PrintSelected, MainCommand::PrintPreview,
                          MainCommand::PrintAllVisible, MainCommand::ExportSelected, MainCommand::ExportAllVisible}) {
        EXPECT_TRUE(window.Enabled(c)) << static_cast<int>(c);
    }
    // A calculation alone does not mark the plan as needing a save.
    EXPECT_FALSE(window.planChanged);
}

TEST_F(OutlineCommandsTest, AChangeAfterACalculationDiscardsTheResults) {
    Calculate();
    const OutlineSelection savings = test::Select(plan, "Savings");

    // Confirmed without a change: the results stay current.
    window.codes = {data_entry::Changed};
    // Changed from the window with nothing different becomes Unchanged, and the results, the saved
    // state and all six windows are kept.
    ActionOutcome out = commands.cmdDoNow(savings, "Edit", "Assets: Savings");
    EXPECT_EQ(out.Result, data_entry::Unchanged);
    EXPECT_EQ(window.discarded, 0);
    EXPECT_TRUE(commands.CalculationDoneWithCurrentData);
    EXPECT_FALSE(window.planChanged);
    EXPECT_FALSE(window.Enabled(MainCommand::FileSave));
    EXPECT_EQ(window.resultTitles.size(), 6u);

    // A real change: the result windows go, the button offers the calculation again.
    window.codes = {data_entry::Changed};
    // Changes a stored field, so the comparison finds a real change.
    window.edit = [](PlanObject& o, MonteCarloPageValues&) {
        static_cast<ASSET&>(o).StartingValue = Currency::FromWhole(900000);
    };
    out = commands.cmdDoNow(savings, "Edit", "Assets: Savings");
    EXPECT_EQ(out.Result, data_entry::Changed);
    // The result windows are unloaded once, the plan is marked changed, and Save, Save As and
    // Calculate are enabled while the result commands are disabled.
    EXPECT_EQ(window.discarded, 1);
    EXPECT_TRUE(window.resultTitles.empty());
    EXPECT_FALSE(commands.CalculationDoneWithCurrentData);
    EXPECT_TRUE(window.planChanged);
    EXPECT_EQ(window.buttonCaption, "Calculate The Forecast With Your Specified Numbers");
    EXPECT_TRUE(window.buttonEnabled);
    EXPECT_GE(window.rebuilds, 1);
    EXPECT_TRUE(window.Enabled(MainCommand::Calculate));
    EXPECT_FALSE(window.Enabled(MainCommand::MonteCarlo));
    EXPECT_FALSE(window.Enabled(MainCommand::ShowHide));
    EXPECT_TRUE(window.Enabled(MainCommand::FileSave));
    EXPECT_TRUE(window.Enabled(MainCommand::FileSaveAs));
}

TEST_F(OutlineCommandsTest, FailedChecksStopWithTheirMessagesAndLeaveTheResultsStale) {
    // Two accounts with the same title fail the checks before any calculation runs.
    plan.Assets.Item(2).Title = "Savings";  // two accounts of one title
    commands.menuCalculateNow();
    ASSERT_FALSE(host.Messages().empty());
    EXPECT_EQ(host.Messages().back().text, "Terminating the calculation now. No calculations were performed.");
    // The final message is an exclamation box with the program title, after any messages from the
    // checks.
    EXPECT_EQ(host.Messages().back().buttons, mb::Exclamation);
    EXPECT_EQ(host.Messages().back().title, "Kelvandrum");
    EXPECT_FALSE(commands.CalculationDoneWithCurrentData);
    // A failed check leaves the busy flag cleared, so the button works again.
    EXPECT_FALSE(commands.CalculationBusy);
    EXPECT_EQ(window.created, 0);
    EXPECT_EQ(window.buttonCaption, "Calculate The Forecast With Your Specified Numbers");
    EXPECT_TRUE(window.buttonEnabled);
    EXPECT_TRUE(window.Enabled(MainCommand::Calculate));
    EXPECT_FALSE(window.Enabled(MainCommand::MonteCarlo));
}

TEST_F(OutlineCommandsTest, APlanWithoutParametersIsNotCalculated) {
    // With no parameters the run stops with one combined message and creates no windows.
    plan.ParametersCollection.Clear();
    commands.menuCalculateNow();
    ASSERT_FALSE(host.Messages().empty());
    EXPECT_EQ(host.Messages().back().text,
              "You have not entered any parameters for your forecast.\nTerminating the calculation now. No "
              "calculations were performed.");
    EXPECT_EQ(window.created, 0);
}

TEST_F(OutlineCommandsTest, TheSimulationStartsFromTheLastCalculationAndShowsItsWindow) {
    Calculate();
    const Currency target = commands.Session().DeterministicEndingEstate;
    window.codes = {data_entry::Unchanged};
    // With current results the same command opens the simulation page on the parameters instead of
    // calculating again.
    commands.CommandCalculate();

    ASSERT_EQ(window.pages, std::vector<int>{data_entry::MonteCarloPage});
    EXPECT_EQ(window.shown, std::vector<std::string>{"params"});
    // The page receives the last calculation's ending estate as its target and the time that
    // calculation took.
    EXPECT_EQ(window.valuesSeen[0].TargetValue, target);
    EXPECT_EQ(window.valuesSeen[0].LastCalculationSeconds, commands.Session().LastCalculationSeconds);
    // The second progress window is flagged true for the simulation.
    EXPECT_EQ(window.progress, (std::vector<bool>{false, true}));
    // 40 results with the page left unchanged, as pinned here.
    EXPECT_EQ(PlanMonteCarlo(plan).ResultsCount(), 40);
    EXPECT_TRUE(window.monteCarloShown);
    EXPECT_FALSE(commands.MonteCarloTrialMode);
    EXPECT_FALSE(window.planChanged);
    EXPECT_EQ(window.created, 1);  // the simulation keeps the result windows
    EXPECT_TRUE(window.Enabled(MainCommand::MonteCarlo));
    EXPECT_EQ(window.buttonCaption, "Run Monte Carlo Simulation With Your Uncertain Numbers");
}

TEST_F(OutlineCommandsTest, SimulationPageResults) {
    Calculate();
    // Cancelled: nothing runs.
    window.codes = {data_entry::Cancelled};
    // A cancelled page runs nothing: no new progress window and no simulation results.
    commands.menuMonteCarloSimulation();
    EXPECT_EQ(window.progress.size(), 1u);
    EXPECT_EQ(PlanMonteCarlo(plan).ResultsCount(), 0);

    // Changed simulation settings: saved as a change, the results stay, the simulation runs.
    window.codes = {data_entry::Changed};
    // The edited trial count is used: 12 results. The edit marks the plan for saving but leaves
    // the current results in place.
    window.edit = [](PlanObject& o, MonteCarloPageValues&) { static_cast<Parameters&>(o).Trials = 12; };
    commands.menuMonteCarloSimulation();
    EXPECT_TRUE(window.planChanged);
    EXPECT_TRUE(window.Enabled(MainCommand::FileSave));
    EXPECT_EQ(window.discarded, 0);
    EXPECT_EQ(PlanMonteCarlo(plan).ResultsCount(), 12);

    // Recalculate first: the results go stale, a plain calculation runs, no simulation.
    window.codes = {data_entry::Recalculate};
    window.edit = nullptr;
    commands.menuMonteCarloSimulation();
    EXPECT_EQ(window.discarded, 1);
    EXPECT_EQ(window.created, 2);
    EXPECT_EQ(window.progress, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(PlanMonteCarlo(plan).ResultsCount(), 0);
    EXPECT_FALSE(window.monteCarloShown);
    EXPECT_TRUE(commands.CalculationDoneWithCurrentData);
    EXPECT_TRUE(window.Enabled(MainCommand::FileSave));
}

TEST_F(OutlineCommandsTest, AStoppedSimulationShowsWhatItCollectedAndStaysOnOffer) {
    Calculate();
    // A runner that logs three iterations and then reports Stopped.
    commands.Runner = [this](bool monteCarlo) {
        EXPECT_TRUE(monteCarlo);
        for (int i = 0; i < 3; ++i) PlanMonteCarlo(plan).LogMonteCarloIteration(Currency::FromWhole(1000 * i));
        return Outcome::Stopped();
    };
    window.codes = {data_entry::Unchanged};
    commands.CommandCalculate();
    // A stopped simulation still shows its window, keeps the command and button on offer, and
    // raises no message.
    EXPECT_TRUE(window.monteCarloShown);
    EXPECT_TRUE(window.Enabled(MainCommand::MonteCarlo));
    EXPECT_TRUE(window.buttonEnabled);
    EXPECT_EQ(window.buttonCaption, "Run Monte Carlo Simulation With Your Uncertain Numbers");
    EXPECT_TRUE(host.Messages().empty());
}

TEST_F(OutlineCommandsTest, AnEngineFailureIsReported) {
    // The engine's failure text is shown after an "Object error: " prefix, and no result windows
    // are created.
    commands.Runner = [](bool) { return Outcome::Failed("Subscript out of range"); };
    commands.menuCalculateNow();
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].text, "Object error: Subscript out of range");
    EXPECT_FALSE(commands.CalculationDoneWithCurrentData);
    EXPECT_EQ(window.created, 0);
}

}  // namespace
}  // namespace kel
