// The payout sequence: which accounts make up a shortfall, in which order and with which code.
#include <gtest/gtest.h>

#include "engine/payout_funding.h"
#include "engine/phase_codes.h"
#include "payout_test_support.h"

namespace kel::test {
namespace {

struct Drawn {
    std::string title;
    Integer code;
    Integer rank;
    friend bool operator==(const Drawn&, const Drawn&) = default;
};

void PrintTo(const Drawn& d, std::ostream* os) { *os << d.title << "/" << d.code << "/" << d.rank; }

// The entries in drawing order.
std::vector<Drawn> DrawingOrder(Plan& plan) {
    std::vector<Drawn> out;
    for (const auto& [position, index] : plan.ShortfallList->Dictionary()) {
        const SHORTFALLACCOUNT& e = plan.ShortfallList->Item(index);
        out.push_back({e.AccountTitle, e.TransCode, e.AccountPayoutRank});
    }
    return out;
}

// A couple with one account of every kind the sequence distinguishes, and some it must leave out.
class PayoutSequence : public ::testing::Test {
protected:
    PayoutSequence() {
        p.params->YourFederalTaxRate = 0.20f;
        p.params->YourStateTaxRate = 0.05f;
        p.params->YourEstimatedROI = 0.05f;
        p.AddPerson("Sam", 1962, 90);
        p.AddPerson("Pat", 1960, 90);  // the senior spouse
        samIra = &AddIra(p, "Sam IRA", "Sam", 1000);
        patIra = &AddIra(p, "Pat IRA", "Pat", 1000);
        patRoth = &AddIra(p, "Pat Roth", "Pat", 1000, true);
        samBrokerage = &AddOpenAsset(p, "Sam Brokerage", "Sam", 1000);
        patBrokerage = &AddOpenAsset(p, "Pat Brokerage", "Pat", 1000);
        patBonds = &AddOpenAsset(p, "Pat Bonds", "Pat", 1000);
        patBonds->SpecificROIForThisAccount = 0.03f;  // the poorest return of its pass
        munis = &AddOpenAsset(p, "Munis", "Sam", 1000);
        munis->TaxNormal = false;
        munis->TaxExemptFed = true;
        munis->TaxExemptState = true;
        stocks = &AddOpenAsset(p, "Stocks", "Pat", 1000);
        stocks->TaxNormal = false;
        stocks->TaxNormalLongTerm = true;
        trust = &AddOpenAsset(p, "Trust", "Pat", 1000);
        trust->IrrevocableTrust = true;
        house = &AddOpenAsset(p, "House", "Pat", 1000);
        house->WithdrawalsForPlanPayoutAreUnrestricted = false;
        joint = &AddOpenAsset(p, "Joint", "Pat", 1000);
        joint->JointOwner = "Sam";
        annuity = &AddAnnuity(p, "Annuity", "Pat", 1000, 500);
        PENSION& pension = *p.plan.Pensions.AddNewItem();
        pension.Title = "Pension";
        pension.Owner = "Pat";
        INSURANCE& policy = *p.plan.Insurances.AddNewItem();
        policy.Title = "Policy";
        policy.Owner = "Pat";
    }

    EnginePlan p;
    IRA* samIra;
    IRA* patIra;
    IRA* patRoth;
    ASSET* samBrokerage;
    ASSET* patBrokerage;
    ASSET* patBonds;
    ASSET* munis;
    ASSET* stocks;
    ASSET* trust;
    ASSET* house;
    ASSET* joint;
    ANNUITY* annuity;
};

TEST_F(PayoutSequence, DefaultDrawsByTaxTreatmentThenPoorestReturnFirst) {
    p.params->IsSpecifiedPayoutSequence = true;
    CalcContext& ctx = p.NewContext();

    EXPECT_TRUE(CollectShortfallPayoutAccounts(ctx, true));

    // Normally taxed assets (Pat Bonds earns 0.03 x 0.75, the others 0.05 x 0.75; equal returns in
    // visiting order: the senior spouse's own accounts first, then the others, the joint one
    // among them), annuities, traditional IRAs, long-term assets, tax-exempt assets, Roth IRAs.
    const std::vector<Drawn> expected = {
        {"Pat Bonds", phase::GETDISCRETIONARYPAYOUTS, 1},
        {"Pat Brokerage", phase::GETDISCRETIONARYPAYOUTS, 2},
        {"Sam Brokerage", phase::GETDISCRETIONARYPAYOUTS, 3},
        {"Joint", phase::GETDISCRETIONARYPAYOUTS, 4},
        {"Annuity", phase::GETANNUITYPAYOUTS, 5},
        {"Pat IRA", phase::GETIRALIMITED, 6},
        {"Sam IRA", phase::GETIRALIMITED, 7},
        {"Stocks", phase::GETLONGTERMASSETPAYOUTS, 8},
        {"Munis", phase::GETTAXFREEACCOUNTPAYOUTS, 9},
        {"Pat Roth", phase::GETIRAUNRESTRICTED, 10},
    };
    EXPECT_EQ(DrawingOrder(p.plan), expected);
    EXPECT_EQ(p.plan.ShortfallList->Count(), 10);
    // The plan is switched to the default sequence; the accounts' own ranks are left alone.
    EXPECT_FALSE(p.params->IsSpecifiedPayoutSequence);
    EXPECT_EQ(patBonds->ShortfallPayoutRank, 0);
    EXPECT_EQ(ctx.SeniorSpouseTitle, "Pat");
    EXPECT_EQ(ctx.CombinedTaxRate, 0.25f);
}

TEST_F(PayoutSequence, AfterTaxReturnsUseTheTaxOfEachPass) {
    // Within the long-term pass the capital gain rate applies, so an account's own tax rate above
    // it puts that account first; in the tax-exempt pass no tax applies unless the account has
    // its own rate.
    ASSET& stocks2 = AddOpenAsset(p, "Stocks 2", "Pat", 1000);
    stocks2.TaxNormal = false;
    stocks2.TaxNormalLongTerm = true;
    stocks2.SpecificTaxRateForThisAccount = 0.30f;
    ASSET& munis2 = AddOpenAsset(p, "Munis 2", "Sam", 1000);
    munis2.TaxNormal = false;
    munis2.TaxExemptState = true;
    munis->SpecificTaxRateForThisAccount = 0.10f;
    CalcContext& ctx = p.NewContext();

    CollectShortfallPayoutAccounts(ctx, true);

    std::vector<std::string> longTerm;
    std::vector<std::string> exempt;
    for (const Drawn& d : DrawingOrder(p.plan)) {
        if (d.code == phase::GETLONGTERMASSETPAYOUTS) longTerm.push_back(d.title);
        if (d.code == phase::GETTAXFREEACCOUNTPAYOUTS) exempt.push_back(d.title);
    }
    EXPECT_EQ(longTerm, (std::vector<std::string>{"Stocks 2", "Stocks"}));
    EXPECT_EQ(exempt, (std::vector<std::string>{"Munis", "Munis 2"}));
}

TEST_F(PayoutSequence, UserRanksKeepVisitingOrderOnTiesAndReportAMissingRank) {
    munis->ShortfallPayoutRank = 1;
    patIra->ShortfallPayoutRank = 2;
    patBrokerage->ShortfallPayoutRank = 2;  // ties with Pat IRA, which is visited first
    trust->ShortfallPayoutRank = 3;         // a trust is not left out when the user ranks it...
    trust->WithdrawalsForPlanPayoutAreUnrestricted = true;
    house->ShortfallPayoutRank = 4;  // ...but an account with restricted withdrawals is
    annuity->ShortfallPayoutRank = 1000;
    samIra->ShortfallPayoutRank = 5;
    patRoth->ShortfallPayoutRank = 6;
    samBrokerage->ShortfallPayoutRank = 7;
    patBonds->ShortfallPayoutRank = 8;
    stocks->ShortfallPayoutRank = 9;
    joint->ShortfallPayoutRank = 10;
    CalcContext& ctx = p.NewContext();

    EXPECT_TRUE(CollectShortfallPayoutAccounts(ctx, false));
    EXPECT_TRUE(p.params->IsSpecifiedPayoutSequence);
    const std::vector<Drawn> expected = {
        {"Munis", phase::GETTAXFREEACCOUNTPAYOUTS, 1},
        {"Pat IRA", phase::GETIRALIMITED, 2},
        {"Pat Brokerage", phase::GETDISCRETIONARYPAYOUTS, 2},
        {"Trust", phase::GETDISCRETIONARYPAYOUTS, 3},
        {"Sam IRA", phase::GETIRALIMITED, 5},
        {"Pat Roth", phase::GETIRAUNRESTRICTED, 6},
        {"Sam Brokerage", phase::GETDISCRETIONARYPAYOUTS, 7},
        {"Pat Bonds", phase::GETDISCRETIONARYPAYOUTS, 8},
        {"Stocks", phase::GETLONGTERMASSETPAYOUTS, 9},
        {"Joint", phase::GETDISCRETIONARYPAYOUTS, 10},
    };
    // The annuity ranked 1000 is on the list but never drawn.
    EXPECT_EQ(DrawingOrder(p.plan), expected);
    EXPECT_EQ(p.plan.ShortfallList->Count(), 11);

    // One candidate left unranked makes the sequence incomplete.
    samBrokerage->ShortfallPayoutRank = 0;
    EXPECT_FALSE(CollectShortfallPayoutAccounts(ctx, false));
    EXPECT_EQ(p.plan.ShortfallList->Count(), 11);  // rebuilt, not added to
}

TEST(RankByAfterTaxReturn, PoorestReturnFirstAndRanksCarryOn) {
    EnginePlan p;
    ShortfallList list;
    std::vector<ASSET*> assets;
    for (const char* title : {"A", "B", "C", "D"}) {
        assets.push_back(&AddOpenAsset(p, title, "Pat", 0));
        list.AddNewItem(assets.back(), 0, phase::GETDISCRETIONARYPAYOUTS);
    }
    Integer counter = 5;
    RankByAfterTaxReturn(list, {0.03f, 0.01f, 0.03f, 0.02f}, {1, 2, 3, 4}, counter);
    EXPECT_EQ(counter, 9);
    EXPECT_EQ(list.Item(2).AccountPayoutRank, 6);  // B, 0.01
    EXPECT_EQ(list.Item(4).AccountPayoutRank, 7);  // D, 0.02
    EXPECT_EQ(list.Item(1).AccountPayoutRank, 8);  // A before C: equal returns keep their order
    EXPECT_EQ(list.Item(3).AccountPayoutRank, 9);
}

TEST(ShortfallListOrder, OnlyRanksFrom0To999AreDrawn) {
    EnginePlan p;
    ShortfallList list;
    const int ranks[] = {999, -1, 1000, 0, 999};
    for (int i = 0; i < 5; ++i) {
        list.AddNewItem(&AddOpenAsset(p, "A" + std::to_string(i), "Pat", 0), static_cast<Integer>(ranks[i]),
                        51);
    }
    list.BuildDictionary();
    EXPECT_EQ(list.Dictionary(), (std::map<int, int>{{0, 4}, {1, 1}, {2, 5}}));

    list.RemoveAll();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.Dictionary().empty());
    list.BuildDictionary();
    EXPECT_TRUE(list.Dictionary().empty());
}

}  // namespace
}  // namespace kel::test
