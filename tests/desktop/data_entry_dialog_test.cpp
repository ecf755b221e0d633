// The data-entry window driven offscreen: typing into its controls, pressing its buttons and
// reading what it wrote; a scripted host answers the message boxes.
#include "desktop/data_entry_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <memory>
#include <string>

#include "core/clock.h"
#include "files/plan_archive.h"
#include "files/settings.h"
#include "files/temp_dir.h"
#include "model/accounts.h"
#include "model/objects.h"
#include "model/plan.h"

namespace kel {
namespace {

// A couple, an asset, two IRAs and an annuity: enough for every kind of page and a payout sequence.
struct DataEntryBench {
    // The fixed clock keeps every age and year on the pages the same on each run. The values give
    // the Monte Carlo page a known target and a last calculation time for its run-time estimate.
    DataEntryBench() : clock(Date::FromYmd(2026, 6, 15)) {
        Parameters& p = *plan.ParametersCollection.AddNewItem();
        p.Title = "Our retirement";
        p.PlanYearlyBuyingPower = Currency::FromWhole(60000);
        p.PlanCalculationStartYear = p.PlanPayoutStartYear = 2026;
        p.CostOfLivingAdjustment = 0.03f;
        p.YourEstimatedROI = 0.05f;
        p.YourFederalTaxRate = 0.2f;
        p.ROIsd = 0.1f;
        p.COLAsd = 0.01f;
        for (const char* name : {"Ann", "Bob"}) {
            PERSON& person = *plan.Persons.AddNewItem();
            person.Title = name;
            person.BirthDate = Date::FromYmd(1955, 5, 1);
            person.LifeExpectancy = 90;
            person.IsASpouse = person.IsASourceOfPayoutFunds = true;
        }
        ASSET& brokerage = *plan.Assets.AddNewItem();
        brokerage.Title = "Brokerage";
        brokerage.InitialOwner = brokerage.Owner = "Ann";
        brokerage.StartingValue = Currency::FromWhole(800000);
        brokerage.TaxNormal = brokerage.WithdrawalsForPlanPayoutAreUnrestricted = true;
        IRA& ira = *plan.IRAs.AddNewItem();
        ira.Title = "Bob IRA";
        ira.Owner = "Bob";
        ira.StartingValue = Currency::FromWhole(250000);
        IRA& roth = *plan.IRAs.AddNewItem();
        roth.Title = "Ann Roth";
        roth.Owner = "Ann";
        roth.RothIRA = true;
        roth.StartingValue = Currency::FromWhole(40000);
        ANNUITY& annuity = *plan.Annuities.AddNewItem();
        annuity.Title = "Fixed Annuity";
        annuity.InitialOwner = annuity.Owner = "Bob";
        values.TargetValue = Currency::FromWhole(1234567);
        values.LastCalculationSeconds = 2.4;
    }

    // Resets the form before replacing the engine, because the form holds a reference to the
    // engine and must not outlive it. The object is marked as shown and the engine started before
    // the window is created. Events are then processed so that focus and layout are settled when a
    // test begins.
    FormDataEntry& Open(PlanObject& object, int pageOption = kObjectPages, const std::string& ini = "") {
        form.reset();
        engine = std::make_unique<PageEngine>(plan, object, pageOption, host, clock, &values);
        SetCurrentWizardDisplay(object, true);
        engine->Start();
        form = std::make_unique<FormDataEntry>(*engine, ini);
        form->show();
        QApplication::processEvents();
        return *form;
    }

    // qobject_cast yields null both when no control has the caption and when the control is of
    // another type. Either way this throws, so a renamed field fails the test with its caption
    // named.
    template <class W>
    W* Control(const std::string& caption) {
        auto* w = qobject_cast<W*>(form->FieldControl(caption));
        if (w == nullptr) throw std::runtime_error("no control for " + caption);
        return w;
    }
    // Editable lists take the text as their edit text; every other field is expected to be a line
    // edit.
    void SetText(const std::string& caption, const QString& text) {
        if (auto* list = qobject_cast<QComboBox*>(form->FieldControl(caption))) {
            list->setEditText(text);
        } else {
            Control<QLineEdit>(caption)->setText(text);
        }
    }
    void Click(int code) { form->Button(code)->click(); }
    // Empty when the host has shown nothing, so tests can print it without checking first.
    std::string LastMessage() const { return host.Messages().empty() ? "" : host.Messages().back().text; }

    // Key presses as the user types them, so the field sees each edit.
    static void TypeKeys(QWidget* target, const QString& keys) {
        for (QChar c : keys) {
            // Key code 0 with the character as text makes the line edit insert it as a user edit,
            // which emits textEdited, as setText does not.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
        }
    }
    static void Backspaces(QWidget* target, int count) {
        for (int i = 0; i < count; ++i) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
        }
    }

    // Members are destroyed in reverse order: the form first, then the engine, and both before the
    // plan, clock, host and values that the engine was given.
    Plan plan;
    FixedClock clock;
    ScriptedHost host;
    MonteCarloPageValues values;
    std::unique_ptr<PageEngine> engine;
    std::unique_ptr<FormDataEntry> form;
};

// Each test gets a fresh bench, so plan objects added in one test never reach another.
class DataEntryDialogTest : public ::testing::Test, protected DataEntryBench {};

// The next control the Tab key reaches (an editable list's own line edit belongs to the list).
QWidget* NextInTabOrder(QWidget* w) {
    // Skips controls that take no focus, are hidden, or are children of w. Returns w itself if the
    // chain comes round to it, or null if the chain ends.
    QWidget* next = w->nextInFocusChain();
    while (next != nullptr && next != w &&
           (next->focusPolicy() == Qt::NoFocus || next->parentWidget() == w || !next->isVisible())) {
        next = next->nextInFocusChain();
    }
    return next;
}

// A new asset starts on its first page with Back off and More on. Its values reach the object only
// when More or Close moves on.
TEST_F(DataEntryDialogTest, ANewAssetThroughItsFirstThreePages) {
    ASSET& asset = *plan.Assets.AddNewItem();
    FormDataEntry& f = Open(asset);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Kelvandrum Data Entry - Asset Parameters"));
    EXPECT_TRUE(f.PromptLabel()->text().startsWith(QStringLiteral("Enter information about an asset account.")));
    EXPECT_FALSE(f.Button(button_code::Back)->isEnabled());
    EXPECT_TRUE(f.Button(button_code::More)->isEnabled());
    // No button is the default: Enter must never press Cancel and throw the typing away.
    for (int code : {button_code::Close, button_code::Back, button_code::More, button_code::Cancel}) {
        EXPECT_FALSE(f.Button(code)->isDefault()) << code;
    }
    EXPECT_EQ(QApplication::focusWidget(), f.FieldControl("Asset Account's Title:"));
    // The owner list offers persons and accounts.
    EXPECT_EQ(Control<QComboBox>("Owner:")->count(), 6);
    EXPECT_EQ(Control<QComboBox>("Owner:")->currentText(), QString());
    EXPECT_TRUE(Control<QRadioButton>("Normal Account Or Trust (Default):")->isChecked());

    SetText("Asset Account's Title:", QStringLiteral("Savings"));
    Control<QComboBox>("Owner:")->setCurrentIndex(1);  // Bob
    // The dollar sign and thousands separators are accepted, giving 120,000 whole units.
    SetText("Starting Value:", QStringLiteral("$120,000"));
    Control<QRadioButton>("Joint Trust Converting To Family Trust:")->click();
    // More checks page 1, writes it into the asset and moves to the tax page.
    Click(button_code::More);
    EXPECT_EQ(engine->PageId(), page_id::AssetTax);
    EXPECT_EQ(asset.Title, "Savings");
    EXPECT_EQ(asset.Owner, "Bob");
    EXPECT_EQ(asset.StartingValue, Currency::FromWhole(120000));
    EXPECT_TRUE(asset.JointTrustConverting);
    EXPECT_TRUE(f.PromptLabel()->text().startsWith(QStringLiteral("Enter more information about asset account \"Savings\".")));
    EXPECT_TRUE(f.Button(button_code::Back)->isEnabled());
    // FieldControl returns null for a caption the current page does not have.
    EXPECT_EQ(f.FieldControl("Tax Normal - Deferred Taxes:"), nullptr);

    Control<QRadioButton>("Tax Exempt Federal And State:")->click();
    Click(button_code::More);
    EXPECT_EQ(engine->PageId(), page_id::AssetWithdrawal);
    EXPECT_TRUE(asset.TaxExemptFed);
    EXPECT_TRUE(asset.TaxExemptState);
    // Clicking an option's caption selects it.
    QLabel* caption = f.FieldCaption("Withdrawals Are Not Allowed:");
    ASSERT_NE(caption, nullptr);
    // A mouse release on the caption label, with no press before it, is enough to select its
    // option.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), caption->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(caption, &release);
    EXPECT_TRUE(Control<QRadioButton>("Withdrawals Are Not Allowed:")->isChecked());
    // Close writes the last page and ends the edit, clearing the shown mark that Open set.
    Click(button_code::Close);

    EXPECT_EQ(f.ResultCode(), button_code::Close);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(asset.WithdrawalsForPlanPayoutNotAllowed);
    EXPECT_FALSE(asset.WithdrawalsForPlanPayoutAreUnrestricted);
    EXPECT_FALSE(asset.CurrentWizardDisplay);
    // No check failed along the way, so the host showed no message.
    EXPECT_TRUE(host.Messages().empty());
}

// Cancel on a later page ends with 43; what page 1 confirmed is already in the object, and the
// outline's exchange puts the object back from the snapshot it took before the window opened.
TEST_F(DataEntryDialogTest, AnEditCancelledOnPageTwoReportsCancelAndTheSnapshotRestoresTheObject) {
    // Item is counted from 1 here, so item 1 is the bench's Brokerage. The snapshot and the text
    // are both taken before the window changes anything.
    ASSET& asset = plan.Assets.Item(1);
    const ArchiveValue snapshot = SerializeObject(asset, true);
    const std::string before = ObjectArchiveText(asset, true);
    FormDataEntry& f = Open(asset);
    // The page shows the stored value with thousands separators and no decimals.
    EXPECT_EQ(Control<QLineEdit>("Starting Value:")->text(), QStringLiteral("800,000"));
    SetText("Asset Account's Title:", QStringLiteral("Renamed"));
    SetText("Starting Value:", QStringLiteral("900000"));
    Click(button_code::More);
    ASSERT_EQ(engine->PageId(), page_id::AssetTax);
    Control<QRadioButton>("Tax Normal - Long Term Capital Gain:")->click();
    Click(button_code::Cancel);

    EXPECT_EQ(f.ResultCode(), button_code::Cancel);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(asset.Title, "Renamed");  // written by page 1
    EXPECT_EQ(asset.StartingValue, Currency::FromWhole(900000));
    EXPECT_FALSE(asset.TaxNormalLongTerm);  // the cancelled page wrote nothing

    // Restoring from the snapshot undoes the title and value that page 1 wrote, as well as
    // everything else, as the identical archive text shows.
    ASSERT_TRUE(DeSerializeProperties(asset, snapshot, true));
    EXPECT_EQ(ObjectArchiveText(asset, true), before);
    EXPECT_EQ(asset.Title, "Brokerage");
}

TEST_F(DataEntryDialogTest, AFailedCheckKeepsThePageAndEscapeCancels) {
    PAYOUT& payout = *plan.Assets.Item(1).Payouts.AddNewItem();
    FormDataEntry& f = Open(payout);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Kelvandrum Data Entry - Withdrawal Parameters"));
    EXPECT_FALSE(f.Button(button_code::More)->isEnabled());
    SetText("Amount To Withdraw:", QStringLiteral("5,000"));
    Control<QCheckBox>("Withdraw Income Only:")->setChecked(true);
    // Close runs the page's checks first. The conflicting pair fails them, the host shows why, and
    // the window stays open with nothing written.
    Click(button_code::Close);
    EXPECT_EQ(LastMessage(),
              "You mistakenly have specified both the \"Amount To Withdraw:\" field and the \"Withdraw Income Only:\" "
              "field. Please change your entries.");
    EXPECT_TRUE(f.isVisible());
    // The page keeps what the user typed.
    EXPECT_EQ(Control<QLineEdit>("Amount To Withdraw:")->text(), QStringLiteral("5,000"));
    EXPECT_EQ(payout.PayoutAmount, Currency());

    // Escape ends the edit as Cancel without writing the page, so neither the amount nor the flag
    // reaches the payout.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&f, &escape);
    EXPECT_EQ(f.ResultCode(), button_code::Cancel);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(payout.PayoutAmount, Currency());
    EXPECT_FALSE(payout.PayoutIncomeOnly);
}

void PressEnter(QWidget* target) {
    // Focus is set first so the Return lands where a user's keystroke would.
    target->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Enter in a field goes on to the next field; on the last field it takes the page forward, with
// More where it is enabled and Close on the last page. What was typed is kept throughout.
TEST_F(DataEntryDialogTest, EnterMovesToTheNextFieldAndTheLastOneGoesForward) {
    ASSET& asset = *plan.Assets.AddNewItem();
    FormDataEntry& f = Open(asset);
    SetText("Asset Account's Title:", QStringLiteral("Savings"));
    // Enter on a middle field only moves the focus; the engine stays on the page and the typed
    // title is kept.
    PressEnter(f.FieldControl("Asset Account's Title:"));
    EXPECT_FALSE(engine->Finished());
    EXPECT_EQ(f.focusWidget(), f.FieldControl("Owner:"));
    EXPECT_EQ(Control<QLineEdit>("Asset Account's Title:")->text(), QStringLiteral("Savings"));
    // From inside the owner list's own line edit, too.
    Control<QComboBox>("Owner:")->setCurrentIndex(1);
    // The Return goes to the list's internal line edit, as when a user types in the list, and it
    // still moves on to Joint Owner.
    PressEnter(Control<QComboBox>("Owner:")->lineEdit());
    EXPECT_EQ(f.focusWidget(), f.FieldControl("Joint Owner:"));
    SetText("Starting Value:", QStringLiteral("120000"));

    // On the last field of a page with More enabled, Enter acts as More: page 1 is written and the
    // tax page is shown.
    PressEnter(f.EntryFields().back());
    EXPECT_FALSE(engine->Finished());
    EXPECT_EQ(engine->PageId(), page_id::AssetTax);
    EXPECT_EQ(asset.Title, "Savings");
    EXPECT_EQ(asset.StartingValue, Currency::FromWhole(120000));

    // Cancel closes this window before Open builds the next one.
    Click(button_code::Cancel);

    // A withdrawal has one page and More is off: Enter on its last field closes the edit.
    PAYOUT& payout = *plan.Assets.Item(1).Payouts.AddNewItem();
    FormDataEntry& single = Open(payout);
    ASSERT_FALSE(single.Button(button_code::More)->isEnabled());
    SetText("Amount To Withdraw:", QStringLiteral("5,000"));
    // Here Enter acts as Close: the edit finishes with the amount written and no check message
    // shown.
    PressEnter(single.EntryFields().back());
    EXPECT_TRUE(engine->Finished());
    EXPECT_EQ(single.ResultCode(), button_code::Close);
    EXPECT_EQ(payout.PayoutAmount, Currency::FromWhole(5000));
    EXPECT_TRUE(host.Messages().empty()) << LastMessage();
}

// After a message, the next key goes to the field the message is about, its text selected, not to
// the button that was pressed.
TEST_F(DataEntryDialogTest, AfterAMessageTheFocusIsOnTheFieldItIsAbout) {
    PAYOUT& payout = *plan.Assets.Item(1).Payouts.AddNewItem();
    FormDataEntry& f = Open(payout);
    SetText("Amount To Withdraw:", QStringLiteral("5,000"));
    Control<QCheckBox>("Withdraw Income Only:")->setChecked(true);
    // Close holds the focus when clicked, so the test shows that the message moves the focus away
    // to the field.
    f.Button(button_code::Close)->setFocus();
    Click(button_code::Close);
    ASSERT_FALSE(host.Messages().empty());
    auto* amount = Control<QLineEdit>("Amount To Withdraw:");
    EXPECT_EQ(f.focusWidget(), amount);
    // The whole text is selected so that the next keystroke replaces it.
    EXPECT_EQ(amount->selectedText(), QStringLiteral("5,000"));
    Click(button_code::Cancel);
}

// The window is wide enough to show its whole caption in the title bar.
TEST_F(DataEntryDialogTest, TheCaptionIsNotCutOff) {
    // Covers the parameters and an IRA on their object pages, and the parameters alone on the
    // Monte Carlo page; the continue keeps other objects off that page.
    for (PlanObject* object : {static_cast<PlanObject*>(plan.Params()), static_cast<PlanObject*>(&plan.IRAs.Item(1))}) {
        for (int option : {kObjectPages, kMonteCarloPage}) {
            if (option == kMonteCarloPage && object != plan.Params()) continue;
            FormDataEntry& f = Open(*object, option);
            QFont title = f.font();
            title.setBold(true);
            // The caption is measured in a bold copy of the window font, with 60 pixels of margin.
            EXPECT_GT(f.width(), QFontMetrics(title).horizontalAdvance(f.windowTitle()) + 60)
                << f.windowTitle().toStdString();
            Click(button_code::Cancel);
        }
    }
}

TEST_F(DataEntryDialogTest, TheTabOrderFollowsTheFieldsThenTheButtons) {
    TRANSFER& transfer = *plan.Assets.Item(1).Transfers.AddNewItem();
    // The parent title names the transfer's own account, which the destination list leaves out,
    // leaving 3 choices.
    transfer.ParentTitle = "Brokerage";
    FormDataEntry& f = Open(transfer);
    auto* destination = Control<QComboBox>("Destination Title:");
    EXPECT_EQ(destination->findText(QStringLiteral("Brokerage")), -1);
    EXPECT_EQ(destination->count(), 3);
    std::vector<QWidget*> expected = {destination, Control<QCheckBox>("Destination Is A Spousal Account:"),
                                      Control<QCheckBox>("Transfer Income Only:"),
                                      Control<QLineEdit>("Transfer Priority:")};
    // Tab goes from each field to the next. From the last field, Description, Tab reaches Close,
    // then from Close to Back, and from More to Cancel.
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) EXPECT_EQ(NextInTabOrder(expected[i]), expected[i + 1]) << i;
    EXPECT_EQ(NextInTabOrder(Control<QLineEdit>("Description:")), f.Button(button_code::Close));
    EXPECT_EQ(NextInTabOrder(f.Button(button_code::Close)), f.Button(button_code::Back));
    EXPECT_EQ(NextInTabOrder(f.Button(button_code::More)), f.Button(button_code::Cancel));
}

TEST_F(DataEntryDialogTest, TheSequencePageArrangesItsRowsByTheNumbersTyped) {
    FormDataEntry& f = Open(*plan.Params());
    // The sequence buttons are hidden on the main page and appear only on the sequence page.
    EXPECT_FALSE(f.Button(button_code::ArrangeBySequence)->isVisibleTo(&f));
    Click(button_code::More);
    ASSERT_EQ(engine->PageId(), page_id::ParamsSequence);
    EXPECT_TRUE(f.Button(button_code::ArrangeBySequence)->isVisibleTo(&f));
    EXPECT_TRUE(f.Button(button_code::DefaultSequence)->isVisibleTo(&f));
    const Page& page = engine->CurrentPage();
    ASSERT_EQ(page.Fields.size(), 4u);
    const std::string first = page.Fields[0].Caption;
    // Typing 9 into the first row and arranging moves that row to the end of the page, and the row
    // keeps the number typed.
    SetText(first, QStringLiteral("9"));
    Click(button_code::ArrangeBySequence);
    EXPECT_EQ(engine->CurrentPage().Fields.back().Caption, first);
    EXPECT_EQ(Control<QLineEdit>(first)->text(), QStringLiteral("9"));
    Click(button_code::Back);
    EXPECT_FALSE(f.Button(button_code::ArrangeBySequence)->isVisibleTo(&f));
    EXPECT_EQ(engine->PageId(), page_id::ParamsMain);
}

// Typing 15 into the 68% field shows 15% there and 30% beside it; only the 68% values are kept.
TEST_F(DataEntryDialogTest, TheMonteCarloPartnerFieldsFollowEachOtherWhileTyping) {
    FormDataEntry& f = Open(*plan.Params(), kMonteCarloPage);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Kelvandrum Data Entry - Monte Carlo Simulation Parameters"));
    // This option shows only the simulation panel. Close is relabelled as the run button, and Back
    // and More are hidden.
    EXPECT_TRUE(f.MonteCarloPanel()->isVisible());
    EXPECT_FALSE(f.DataPanel()->isVisible());
    EXPECT_EQ(f.Button(button_code::Close)->text(), QStringLiteral("Run Simulation"));
    EXPECT_FALSE(f.Button(button_code::Back)->isVisible());
    EXPECT_FALSE(f.Button(button_code::More)->isVisible());
    EXPECT_EQ(f.TargetLabel()->text(), QStringLiteral("1,234,567"));
    EXPECT_EQ(f.RunTimeLabel()->text(), QStringLiteral("About 33 minutes"));
    // The read-only starting value is the sum of the bench's starting values: 800,000 + 250,000 +
    // 40,000 = 1,090,000.
    EXPECT_EQ(f.McsControl(McsField::Startingvalue)->text(), QStringLiteral("1,090,000"));
    EXPECT_TRUE(f.McsControl(McsField::Startingvalue)->isReadOnly());

    QLineEdit* roi68 = f.McsControl(McsField::ROI68variance);
    QLineEdit* roi95 = f.McsControl(McsField::ROI95variance);
    roi68->selectAll();
    // After selectAll, the typed 15 replaces the whole text. The field adds the % sign and keeps
    // the cursor at 2, before the sign.
    TypeKeys(roi68, QStringLiteral("15"));
    EXPECT_EQ(roi68->text(), QStringLiteral("15%"));
    // The 95% partner is twice the 68% value, so 15 gives 30; going the other way for COLA, 5
    // gives 2.5.
    EXPECT_EQ(roi95->text(), QStringLiteral("30%"));
    EXPECT_EQ(roi68->cursorPosition(), 2);

    QLineEdit* cola95 = f.McsControl(McsField::COLA95variance);
    cola95->selectAll();
    TypeKeys(cola95, QStringLiteral("5"));
    EXPECT_EQ(cola95->text(), QStringLiteral("5%"));
    EXPECT_EQ(f.McsControl(McsField::COLA68variance)->text(), QStringLiteral("2.5%"));

    // A letter makes the 95% field invalid: its partner shows "?" and the message says why.
    roi95->setCursorPosition(2);
    // With the cursor at 2, the x goes in before the % sign, making a text that no longer parses.
    TypeKeys(roi95, QStringLiteral("x"));
    EXPECT_EQ(roi68->text(), QStringLiteral("?"));
    EXPECT_NE(LastMessage().find("in the field for \"95% certain ROI variance\""), std::string::npos);
    // Removing the letter restores the valid 30%, and the partner follows back to 15%.
    Backspaces(roi95, 1);
    EXPECT_EQ(roi95->text(), QStringLiteral("30%"));
    EXPECT_EQ(roi68->text(), QStringLiteral("15%"));

    QLineEdit* trials = f.McsControl(McsField::Trials);
    trials->selectAll();
    // Fewer trials shorten the estimate that is worked out from the last calculation time.
    TypeKeys(trials, QStringLiteral("20"));
    EXPECT_EQ(f.RunTimeLabel()->text(), QStringLiteral("About 40 seconds"));

    const std::size_t before = host.Messages().size();
    Click(button_code::Close);
    EXPECT_EQ(host.Messages().size(), before);  // means unchanged and a target known: no question
    EXPECT_EQ(f.ResultCode(), button_code::Close);
    // Percentages are stored as fractions, so 15% becomes 0.15 and the COLA 68% value of 2.5%
    // becomes 0.025; the trials are stored as typed.
    EXPECT_FLOAT_EQ(plan.Params()->ROIsd, 0.15f);
    EXPECT_FLOAT_EQ(plan.Params()->COLAsd, 0.025f);
    EXPECT_EQ(plan.Params()->Trials, 20);
}

// Changing the ROI mean makes the known target stale. The queued Yes to the question gives the
// Recalculate code instead of Close, and the new mean is still stored.
TEST_F(DataEntryDialogTest, AChangedMeanOnTheSimulationPageCanAskForARecalculation) {
    FormDataEntry& f = Open(*plan.Params(), kMonteCarloPage);
    QLineEdit* roi = f.McsControl(McsField::ROImean);
    roi->selectAll();
    TypeKeys(roi, QStringLiteral("6"));
    EXPECT_EQ(roi->text(), QStringLiteral("6%"));
    host.QueueAnswer(answer::Yes);
    Click(button_code::Close);
    EXPECT_EQ(LastMessage(),
              "The target value of 1,234,567 is no longer valid because of your changes.\r\nDo you want Kelvandrum to "
              "recalculate your plan before the Monte Carlo simulation?");
    EXPECT_EQ(f.ResultCode(), button_code::Recalculate);
    EXPECT_FLOAT_EQ(plan.Params()->YourEstimatedROI, 0.06f);
}

TEST_F(DataEntryDialogTest, TheWindowKeepsItsPlaceInTheSettingsFile) {
    testing::TempDir dir;
    const std::string ini = (dir / "kelvandrum.ini").string();
    PAYIN& payin = *plan.Assets.Item(1).Payins.AddNewItem();
    FormDataEntry& f = Open(payin, kObjectPages, ini);
    // The frame's top-left corner is read after events are processed, and that position, not the
    // requested 37,41, is what must survive.
    f.move(37, 41);
    QApplication::processEvents();
    const QPoint placed = f.frameGeometry().topLeft();
    Click(button_code::Cancel);
    const std::string section = WindowSettingsSection("Kelvandrum", "FormDataEntry");
    // Cancel still saves the placement. Left and Top are written as 15 times the frame's pixel
    // coordinates.
    EXPECT_EQ(ReadIniInteger(section, "Left", -1, ini), placed.x() * 15);
    EXPECT_EQ(ReadIniInteger(section, "Top", -1, ini), placed.y() * 15);

    FormDataEntry& again = Open(payin, kObjectPages, ini);
    // Reopened with the same file, the window comes back at the saved position.
    EXPECT_EQ(again.pos(), placed);
    // Saved and opened again and again, it stays put.
    Click(button_code::Cancel);
    Open(payin, kObjectPages, ini);
    EXPECT_EQ(form->pos(), placed);

    // A placement far off the screen comes back whole on it.
    Click(button_code::Cancel);
    // The saved values are the int32 limits, and the window must still end up wholly inside the
    // available area of its screen.
    WriteIniString(section, "Top", "2147483647", ini);
    WriteIniString(section, "Left", "-2147483648", ini);
    FormDataEntry& far = Open(payin, kObjectPages, ini);
    EXPECT_TRUE(far.screen()->availableGeometry().contains(far.frameGeometry())) << far.frameGeometry().x() << ","
                                                                                 << far.frameGeometry().y();
}

// The entry point the outline calls: modal, and the object is no longer marked as shown afterwards.
TEST_F(DataEntryDialogTest, RunDataEntryReturnsTheCodeTheWindowLeft) {
    DEPOSIT& deposit = *plan.Assets.Item(1).Deposits.AddNewItem();
    deposit.CurrentWizardDisplay = true;
    // A zero-delay timer fires once the modal loop inside RunDataEntry is running, so the lambda
    // finds the dialog as the active modal widget and drives it.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<FormDataEntry*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        qobject_cast<QLineEdit*>(dialog->FieldControl("Deposit Amount:"))->setText(QStringLiteral("2,500"));
        dialog->Button(button_code::Close)->click();
    });
    // Close writes the amount, and the shown mark set beforehand is cleared on return.
    EXPECT_EQ(RunDataEntry(nullptr, plan, deposit, kObjectPages, host, clock, nullptr, ""), button_code::Close);
    EXPECT_EQ(deposit.DepositAmount, Currency::FromWhole(2500));
    EXPECT_FALSE(deposit.CurrentWizardDisplay);

    DataEntryOptions options;
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<FormDataEntry*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->close();  // no button: as Cancel
    });
    // The options report no change to the payout sequence.
    EXPECT_EQ(RunDataEntry(nullptr, plan, *plan.Params(), kObjectPages, host, clock, &values, "", &options),
              button_code::Cancel);
    EXPECT_FALSE(options.payoutSequenceChanged);
}

// ---- Pictures ---------------------------------------------------------------------------------

void SavePicture(QWidget& w, const char* name) {
    // Pictures are taken only when KEL_SCREENSHOT_DIR is set, so ordinary runs return at once; the
    // directory is created if needed.
    const QByteArray dir = qgetenv("KEL_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    // Pending events are processed so that the grab shows the laid-out window.
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QLatin1String(name) + ".png")));
}

// One picture of a page of each object type, with the plan above.
TEST(Screenshots, DISABLED_DataEntryPagesOfEveryObjectType) {
    DataEntryBench b;
    auto& plan = b.plan;
    auto& form = b.form;
    auto Open = [&b](PlanObject& o, int option = kObjectPages) -> FormDataEntry& { return b.Open(o, option); };
    auto Click = [&b](int code) { b.Click(code); };
    SavePicture(Open(*plan.Params()), "data-entry-parameters");
    SavePicture(Open(plan.Persons.Item(1)), "data-entry-person");
    SavePicture(Open(plan.Assets.Item(1)), "data-entry-asset");
    Click(button_code::More);
    SavePicture(*form, "data-entry-asset-tax");
    SavePicture(Open(plan.IRAs.Item(1)), "data-entry-ira");
    PENSION& pension = *plan.Pensions.AddNewItem();
    SavePicture(Open(pension), "data-entry-pension");
    SavePicture(Open(plan.Annuities.Item(1)), "data-entry-annuity");
    INSURANCE& policy = *plan.Insurances.AddNewItem();
    SavePicture(Open(policy), "data-entry-insurance");
    ASSET& brokerage = plan.Assets.Item(1);
    // With the brokerage switched to long-term capital gain treatment, three More clicks reach the
    // page saved as the rates picture.
    brokerage.TaxNormal = false;
    brokerage.TaxNormalLongTerm = true;
    Open(brokerage);
    Click(button_code::More);
    Click(button_code::More);
    Click(button_code::More);
    SavePicture(*form, "data-entry-asset-rates");
    SavePicture(Open(*brokerage.Payouts.AddNewItem()), "data-entry-withdrawal");
    SavePicture(Open(*brokerage.Payins.AddNewItem()), "data-entry-cost");
    SavePicture(Open(*brokerage.Deposits.AddNewItem()), "data-entry-deposit");
    TRANSFER& transfer = *brokerage.Transfers.AddNewItem();
    transfer.ParentTitle = "Brokerage";
    SavePicture(Open(transfer), "data-entry-transfer");
    SavePicture(Open(*brokerage.Beneficiaries.AddNewItem()), "data-entry-beneficiary");
}

TEST(Screenshots, DISABLED_DataEntryPayoutSequencePage) {
    DataEntryBench b;
    auto& plan = b.plan;
    auto& form = b.form;
    auto Open = [&b](PlanObject& o, int option = kObjectPages) -> FormDataEntry& { return b.Open(o, option); };
    auto Click = [&b](int code) { b.Click(code); };
    // Two more unrestricted assets give the sequence page more rows to show.
    for (const char* title : {"Bonds", "Real Estate"}) {
        ASSET& a = *plan.Assets.AddNewItem();
        a.Title = title;
        a.WithdrawalsForPlanPayoutAreUnrestricted = true;
        a.TaxExemptFed = true;
    }
    Open(*plan.Params());
    Click(button_code::More);
    SavePicture(*form, "data-entry-payout-sequence");
}

TEST(Screenshots, DISABLED_DataEntryMonteCarloPage) {
    DataEntryBench b;
    auto& plan = b.plan;
    auto& form = b.form;
    auto Open = [&b](PlanObject& o, int option = kObjectPages) -> FormDataEntry& { return b.Open(o, option); };
    auto Click = [&b](int code) { b.Click(code); };
    SavePicture(Open(*plan.Params(), kMonteCarloPage), "data-entry-monte-carlo-alone");
    // Three More clicks from the parameters' first page reach the Monte Carlo page within the
    // normal sequence, for comparison with the page opened alone.
    Open(*plan.Params());
    Click(button_code::More);
    Click(button_code::More);
    Click(button_code::More);
    SavePicture(*form, "data-entry-monte-carlo-parameters");
}

}  // namespace
}  // namespace kel
