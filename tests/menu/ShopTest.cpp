// The shop as a player uses it: power levels with and without the coins to pay, the heroes
// bought and selected, outfits bought and equipped, boosters, and what of it survives a
// restart of the app.
#include <gtest/gtest.h>

#include <string>

#include "menu/CustomButtons.h"
#include "menu/CustomChar.h"
#include "tests/menu/MenuRun.h"

namespace sky::test {

namespace {

const std::string kPowers = "Menu/Shop/Box/Powers/";
const std::string kHeroes = "Menu/Shop/Box/Heroes/";
const std::string kOutfits = "Menu/Shop/Box/Outfits/";
const std::string kBoosters = "Menu/Shop/Box/Boosters/";

struct Shop {
    MenuFolders folders;
    std::unique_ptr<MenuRun> run;

    Shop(const char* name, int coins, int selectedChar = 0) : folders(name) {
        Start([=](GameManager& g) {
            MenuRun::Returning(g);
            g.coins = coins;
            g.selectedChar = selectedChar;
            g.lockG = g.lockL = selectedChar == 0;
        });
    }
    void Start(const std::function<void(GameManager&)>& progress) {
        run.reset();
        run = std::make_unique<MenuRun>(folders);
        run->Open(progress);
        EXPECT_TRUE(run->Tap("Menu/Home/ShopButton"));
    }
    /// Leaves the shop (which saves) and starts the app again.
    GameManager& Restart() {
        EXPECT_TRUE(run->Tap("Menu/Shop/Back"));
        Start(nullptr);
        return run->gm();
    }
    Upgrades& shop() { return *run->engine.FindObjectOfType<Upgrades>(); }
    GameManager& gm() { return run->gm(); }
    bool Tap(const std::string& path) { return run->Tap(path); }
    bool Shown(const std::string& path) { return run->Shown(path); }
};

}  // namespace

TEST(ShopPowers, PendingLevelsCostsAndTheLowerButton) {
    Shop s("powers-pending", 0);
    EXPECT_FALSE(s.Shown(kPowers + "Cost"));
    EXPECT_FALSE(s.Shown(kPowers + "Minus1"));
    ASSERT_TRUE(s.Tap(kPowers + "Plus1"));
    ASSERT_TRUE(s.Tap(kPowers + "Plus1"));
    EXPECT_EQ(s.shop().pwrReleAdd, 2);
    EXPECT_EQ(s.shop().pwrCost, 6);  // 2 + 4 for the police hero
    EXPECT_TRUE(s.Shown(kPowers + "Cost"));
    EXPECT_FLOAT_EQ(s.shop().addPwrSli[1]->value(), 48.0f);
    EXPECT_FLOAT_EQ(s.shop().realPwrSli[1]->value(), 45.0f);
    ASSERT_TRUE(s.Tap(kPowers + "Plus1"));  // at the top already
    EXPECT_EQ(s.shop().pwrCost, 6);
    ASSERT_TRUE(s.Tap(kPowers + "Minus1"));
    EXPECT_EQ(s.shop().pwrCost, 2);
    ASSERT_TRUE(s.Tap(kPowers + "Minus1"));
    EXPECT_EQ(s.shop().pwrCost, 0);
    EXPECT_FALSE(s.Shown(kPowers + "Minus1"));
    s.run->Frames(1);
    EXPECT_FALSE(s.Shown(kPowers + "Cost"));
}

TEST(ShopPowers, BuyingWithAndWithoutEnoughCoins) {
    struct Case {
        int coins;
        bool bought;
    };
    for (const Case& c : {Case{65, false}, Case{66, true}}) {
        Shop s("powers-buy", c.coins, 2);  // the light hero: a unit of 22
        ASSERT_TRUE(s.Tap(kPowers + "Plus3"));
        ASSERT_TRUE(s.Tap(kPowers + "Plus3"));
        ASSERT_TRUE(s.Tap(kPowers + "Cost/Buy"));
        EXPECT_EQ(s.Shown(kPowers + "PowersNoCoin"), !c.bought) << c.coins;
        EXPECT_EQ(s.gm().coins, c.bought ? 0 : c.coins);
        EXPECT_EQ(s.gm().lightPowers[3], c.bought ? 2 : 0);
        if (c.bought) {
            EXPECT_TRUE(s.Shown(kPowers + "Max3"));
            EXPECT_FALSE(s.Shown(kPowers + "Plus3"));
            EXPECT_FLOAT_EQ(s.shop().realPwrSli[3]->value(), 1.2f);
        } else {
            ASSERT_TRUE(s.Tap(kPowers + "PowersNoCoin/Ok"));
            EXPECT_EQ(s.shop().pwrCost, 66);  // still pending
        }
        // Leaving the shop saves: the purchase (or its absence) survives a restart, and the
        // shop opens again with nothing pending.
        GameManager& again = s.Restart();
        EXPECT_EQ(again.lightPowers[3], c.bought ? 2 : 0);
        EXPECT_EQ(again.coins, c.bought ? 0 : c.coins);
        EXPECT_EQ(s.shop().pwrCost, 0);
    }
}

TEST(ShopHeroes, BuyingSelectingAndTheLocks) {
    Shop s("heroes", 249);
    ASSERT_TRUE(s.Tap("Menu/Shop/Box/HeroesTab"));
    EXPECT_FALSE(s.Tap(kHeroes + "Ghost/Select"));  // under its lock
    ASSERT_TRUE(s.Tap(kHeroes + "Ghost/Lock/Buy"));
    EXPECT_TRUE(s.gm().lockG);  // 249 coins: nothing happens
    EXPECT_EQ(s.gm().coins, 249);
    s.gm().coins = 250;
    ASSERT_TRUE(s.Tap(kHeroes + "Ghost/Lock/Buy"));
    EXPECT_FALSE(s.gm().lockG);
    EXPECT_EQ(s.gm().coins, 0);
    EXPECT_EQ(s.run->At(kHeroes + "Ghost/Caption").GetComponent<Text>()->text, "Available");
    ASSERT_TRUE(s.Tap(kHeroes + "Ghost/Select"));
    EXPECT_EQ(s.gm().selectedChar, 1);
    EXPECT_EQ(s.shop().charNames[1]->color, Upgrades::kHighlight);
    EXPECT_EQ(s.shop().charNames[0]->color, Vec4(1.0f));
    s.shop().SelectCharBut(2);  // the light hero is still locked
    EXPECT_EQ(s.gm().selectedChar, 1);
    // The powers tab now works on the ghost's powers, at the ghost's unit.
    ASSERT_TRUE(s.Tap("Menu/Shop/Box/PowersTab"));
    ASSERT_TRUE(s.Tap(kPowers + "Plus0"));
    EXPECT_EQ(s.shop().pwrCost, 5);
    EXPECT_EQ(s.shop().pwrGetNum, 1);

    // A hero bought is saved at once, before any other save.
    s.run.reset();
    MenuRun again(s.folders);
    again.Open(nullptr);
    EXPECT_FALSE(again.gm().lockG);
    EXPECT_EQ(again.gm().coins, 0);
}

TEST(ShopOutfits, ConfirmBuyEquipAndNotEnoughCoins) {
    Shop s("outfits", 20);
    ASSERT_TRUE(s.Tap("Menu/Shop/Box/OutfitsTab"));
    const std::string page = kOutfits + "PoliceOutfits/";
    EXPECT_TRUE(s.Shown(page + "Grid/Outfit1/Price"));
    EXPECT_FALSE(s.Shown(kOutfits + "GhostOutfits"));
    ASSERT_TRUE(s.Tap(page + "Grid/Outfit2"));  // 40 coins
    EXPECT_TRUE(s.Shown(page + "NoCoin"));
    ASSERT_TRUE(s.Tap(page + "NoCoin/Ok"));
    ASSERT_TRUE(s.Tap(page + "Grid/Outfit1"));  // 20 coins: exactly enough
    EXPECT_TRUE(s.Shown(page + "Sure"));
    ASSERT_TRUE(s.Tap(page + "Sure/Yes"));
    EXPECT_FALSE(s.Shown(page + "Sure"));
    EXPECT_TRUE(s.gm().polisOuts[1]);
    EXPECT_EQ(s.gm().coins, 0);
    EXPECT_EQ(s.gm().polisOutfit, 0);  // owned, not yet worn
    s.shop().BuyCustom();              // a second confirm pays nothing more
    EXPECT_EQ(s.gm().coins, 0);
    EXPECT_FALSE(s.Shown(page + "Grid/Outfit1/Price"));
    ASSERT_TRUE(s.Tap(page + "Grid/Outfit1"));
    EXPECT_EQ(s.gm().polisOutfit, 1);
    auto equip = [&](int o) {
        return s.run->At(page + "Grid/Outfit" + std::to_string(o) + "/Equip")
            .GetComponent<Text>()
            ->color;
    };
    EXPECT_EQ(equip(1), CustomButtons::kEquipped);
    EXPECT_EQ(equip(0), Vec4(1.0f));
    // The menu spider wears it.
    auto* custom = s.run->engine.FindObjectOfType<CustomChar>();
    EXPECT_EQ(custom->alphaMat, custom->polisAM[1]);

    GameManager& again = s.Restart();
    EXPECT_TRUE(again.polisOuts[1]);
    EXPECT_EQ(again.polisOutfit, 1);
    EXPECT_EQ(again.coins, 0);
    // With no coins even a free outfit asks for coins.
    ASSERT_TRUE(s.Tap("Menu/Shop/Box/OutfitsTab"));
    s.run->At(page + "Grid/Outfit3").GetComponent<CustomButtons>()->price = 0;
    ASSERT_TRUE(s.Tap(page + "Grid/Outfit3"));
    EXPECT_TRUE(s.Shown(page + "NoCoin"));
}

TEST(ShopBoosters, BuyOnceOrSeeThePanel) {
    Shop s("boosters", 24);
    ASSERT_TRUE(s.Tap("Menu/Shop/Box/BoostersTab"));
    ASSERT_TRUE(s.Tap(kBoosters + "Booster2/B"));
    EXPECT_TRUE(s.Shown(kBoosters + "BoostersNoCoin"));
    EXPECT_FALSE(s.gm().ups[2]);
    ASSERT_TRUE(s.Tap(kBoosters + "BoostersNoCoin/Ok"));
    s.gm().coins = 25;
    ASSERT_TRUE(s.Tap(kBoosters + "Booster2/B"));
    EXPECT_TRUE(s.gm().ups[2]);
    EXPECT_EQ(s.gm().coins, 0);
    EXPECT_FALSE(s.Shown(kBoosters + "Booster2/B"));
    EXPECT_TRUE(s.Shown(kBoosters + "Booster2/E"));
    GameManager& again = s.Restart();
    EXPECT_TRUE(again.ups[2]);
    ASSERT_TRUE(s.Tap("Menu/Shop/Box/BoostersTab"));
    EXPECT_TRUE(s.Shown(kBoosters + "Booster2/E"));
}

}  // namespace sky::test

namespace sky::test {

// A save edited by hand or from a damaged write can hold values the shop never writes: they
// are shown as the nearest sensible ones, and buying repairs them.
TEST(ShopOddSave, OutOfRangeValuesAreShownSafely) {
    MenuFolders f("odd-save");
    MenuRun run(f);
    run.Open([](GameManager& g) {
        MenuRun::Returning(g);
        g.selectedChar = 9;  // the light hero, as any number above 1
        g.lockL = false;
        g.lightPowers = {5, -1, 2, 0};
        g.lightOutfit = 99;
        g.coins = 1000;
    });
    ASSERT_TRUE(run.Tap("Menu/Home/ShopButton"));
    auto& shop = *run.engine.FindObjectOfType<Upgrades>();
    EXPECT_EQ(shop.pwrGetNum, 2);
    EXPECT_FLOAT_EQ(shop.realPwrSli[0]->value(), 1.6f);   // 5 reads as the top level
    EXPECT_FLOAT_EQ(shop.realPwrSli[1]->value(), 52.0f);  // -1 as the first
    EXPECT_TRUE(run.Shown("Menu/Shop/Box/Powers/Max0"));
    ASSERT_TRUE(run.Tap("Menu/Shop/Box/Powers/Plus1"));
    ASSERT_TRUE(run.Tap("Menu/Shop/Box/Powers/Cost/Buy"));
    EXPECT_EQ(run.gm().lightPowers, (std::vector<int32_t>{2, 1, 2, 0}));
    EXPECT_EQ(run.gm().coins, 1000 - 22);
    // The outfit the save names does not exist: the spider wears the first.
    auto* custom = run.engine.FindObjectOfType<CustomChar>();
    EXPECT_EQ(custom->alphaMat, custom->lightAM[0]);
    ASSERT_TRUE(run.Tap("Menu/Shop/Box/OutfitsTab"));
    EXPECT_TRUE(run.Shown("Menu/Shop/Box/Outfits/LightOutfits"));
    ASSERT_TRUE(run.Tap("Menu/Shop/Box/Outfits/LightOutfits/Grid/Outfit0"));
    EXPECT_EQ(run.gm().lightOutfit, 0);
}

}  // namespace sky::test
