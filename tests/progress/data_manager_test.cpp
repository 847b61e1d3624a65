// The gem wallet: reading and writing through the store, first-launch defaults, one Instance.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

#include "progress/background_controller.hpp"
#include "progress/data_manager.hpp"
#include "support/store_fixture.hpp"

using gf::PlayerPrefs;

class Wallet : public StoreFixture {
 protected:
  DataManager* Make(int coins = 100, bool isTest = false) {
    auto* obj = gf::GameObject::Create("DataManager");
    obj->SetActive(false);
    auto* dm = obj->AddComponent<DataManager>();
    dm->initialCoins = coins;
    dm->isTest = isTest;
    obj->SetActive(true);
    return dm;
  }
};

TEST_F(Wallet, FirstLaunchWritesItsDefaultsOnce) {
  auto* dm = Make(100);
  EXPECT_EQ(dm->Coins(), 100);
  EXPECT_FALSE(PlayerPrefs::HasKey("CoinInGame"));  // nothing stored until the first change
  EXPECT_EQ(PlayerPrefs::GetInt("worldplayinga"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("WORLD", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("fidfgfudnch", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetString("FIRSSSTTIME"), "True");
  EXPECT_EQ(PlayerPrefs::GetInt("MUSIC"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("SOUND"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("fecisrtimeeddfdfdlaudnch"), 1);

  // The player switches music off and copies the record; a later start keeps both.
  PlayerPrefs::SetInt("MUSIC", 0);
  PlayerPrefs::SetString("FIRSSSTTIME", "False");
  dm->gameObject()->SetActive(false);
  dm->gameObject()->SetActive(true);
  EXPECT_EQ(PlayerPrefs::GetInt("MUSIC"), 0);
  EXPECT_EQ(PlayerPrefs::GetString("FIRSSSTTIME"), "False");
}

TEST_F(Wallet, ChangesAreWrittenThroughAndTold) {
  auto* dm = Make(20);
  std::vector<int> told;
  DataManager::CoinsUpdated.push_back([&](int v) { told.push_back(v); });
  dm->RemoveCoins(30);
  EXPECT_EQ(dm->Coins(), -10);
  EXPECT_EQ(PlayerPrefs::GetInt("CoinInGame"), -10);
  dm->AddCoins(63);
  dm->AddPlayTimes(1);
  dm->AddSpinTicket(3);
  dm->RemoveSpinTicket(1);
  DataManager::CoinsUpdated.resize(1);
  EXPECT_EQ(told, (std::vector<int>{-10, 53}));
  EXPECT_EQ(PlayerPrefs::GetInt("timePlays"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("spinticket"), 2);
  // A huge credit stops at the top of the range instead of wrapping to a debt.
  dm->AddCoins(std::numeric_limits<int>::max());
  EXPECT_EQ(dm->Coins(), std::numeric_limits<int>::max());
  dm->RemoveCoins(std::numeric_limits<int>::max() - 53);
  // A new run reads the stored values, not the initial ones.
  gf::World::Get().Clear();
  DataManager::Instance = nullptr;
  auto* again = Make(100);
  EXPECT_EQ(again->Coins(), 53);
  EXPECT_EQ(again->PlayTimes(), 1);
  EXPECT_EQ(again->SpinTicket(), 2);
}

TEST_F(Wallet, SecondManagerKeepsTheFirstAndStillDrawsTheBackground) {
  gf::Random::InitState(7);
  auto* first = Make();
  PlayerPrefs::SetInt("EffectThisTime", 99);
  auto* second = Make();
  EXPECT_EQ(DataManager::Instance, first);
  const int effect = PlayerPrefs::GetInt("EffectThisTime");
  EXPECT_GE(effect, 0);
  EXPECT_LE(effect, 17);
  gf::World::Get().RunFrame(1.0 / 60);
  EXPECT_EQ(gf::GameObject::Find("DataManager"), first->gameObject());
  (void)second;
}

TEST_F(Wallet, TestSwitchMakesEveryStartAFirstLaunch) {
  auto* dm = Make(100);
  dm->AddCoins(50);
  PlayerPrefs::SetInt("MUSIC", 0);
  gf::World::Get().Clear();
  DataManager::Instance = nullptr;
  auto* again = Make(100, /*isTest=*/true);
  EXPECT_EQ(again->Coins(), 100);
  EXPECT_EQ(PlayerPrefs::GetInt("MUSIC"), 1);
  EXPECT_EQ(PlayerPrefs::GetString("FIRSSSTTIME"), "True");
}

TEST_F(Wallet, BackgroundShowsTheEffectDrawnForThisRun) {
  struct Case {
    int stored, children, shown;
  } cases[] = {{0, 18, 0}, {17, 18, 17}, {5, 3, -1}};
  for (const auto& c : cases) {
    PlayerPrefs::SetInt("EffectThisTime", c.stored);
    auto* obj = gf::GameObject::Create("Background");
    for (int i = 0; i < c.children; ++i) gf::GameObject::Create("Effect" + std::to_string(i), obj);
    auto* bg = obj->AddComponent<BackgroundController>();
    gf::World::Get().RunFrame(1.0 / 60);
    EXPECT_EQ(bg->shown, c.shown);
    for (int i = 0; i < c.children; ++i) EXPECT_EQ(obj->children()[i]->activeSelf(), i == c.shown);
    gf::GameObject::Destroy(obj);
    gf::World::Get().RunFrame(1.0 / 60);
  }
}

// A wallet value stored with the wrong type is read as the number it holds, never reset quietly.
TEST_F(Wallet, AWalletStoredAsTextOrAFractionIsRepaired) {
  struct Case {
    const char* what;
    std::function<void()> store;
    int coins;
  } cases[] = {
      {"text", [] { PlayerPrefs::SetString("CoinInGame", "104"); }, 104},
      {"text with spaces", [] { PlayerPrefs::SetString("CoinInGame", " -7 "); }, -7},
      {"text beyond 32 bits", [] { PlayerPrefs::SetString("CoinInGame", "5000000000"); }, INT32_MAX},
      {"a fraction", [] { PlayerPrefs::SetFloat("CoinInGame", 104.75f); }, 104},
      {"text that is no number", [] { PlayerPrefs::SetString("CoinInGame", "lots"); }, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerPrefs::DeleteAll();
    DataManager::Instance = nullptr;
    c.store();
    std::string logged;
    int id = gf::Log::AddListener([&](gf::LogLevel, std::string_view t) { logged += t; });
    auto* dm = Make(100);
    gf::Log::RemoveListener(id);
    EXPECT_EQ(dm->Coins(), c.coins);
    EXPECT_EQ(PlayerPrefs::KindOf("CoinInGame"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("CoinInGame"), c.coins);
    EXPECT_TRUE(PlayerPrefs::HasKey("CoinInGame_BACKUP"));
    EXPECT_NE(logged.find("CoinInGame_BACKUP"), std::string::npos);
    gf::GameObject::Destroy(dm->gameObject());
    gf::World::Get().RunFrame(0);
  }
}

TEST_F(Wallet, AStoreThatIsNotSavingIsToldToThePlayerOnce) {
  DataManager::warnedNotSaving = false;
  gf::PlayerPrefs::Close();
  std::ofstream(dir / "blocker") << "a file where the folder should be";
  ASSERT_FALSE(gf::PlayerPrefs::Open((dir / "blocker" / "settings.db").string()));
  std::string logged;
  int id = gf::Log::AddListener([&](gf::LogLevel, std::string_view t) { logged += t; });
  Make(100)->AddCoins(5);
  DataManager::Instance = nullptr;
  Make(100);
  gf::Log::RemoveListener(id);
  const std::string notice = "ShowNotification = Your progress is not being saved";
  ASSERT_NE(logged.find(notice), std::string::npos) << logged;
  EXPECT_EQ(logged.find(notice, logged.find(notice) + 1), std::string::npos);  // once a run
  DataManager::warnedNotSaving = false;
}

// A purchase credited inside a transaction that is then dropped (a full disk at its commit, say)
// must not leave the gems in memory: the next write of the wallet would store them, and the
// order, still open, would be credited again at the next start.
TEST_F(Wallet, ADroppedTransactionTakesItsGemsBackOutOfMemory) {
  auto* dm = Make(100);
  dm->AddCoins(4);
  std::vector<int> told;
  DataManager::CoinsUpdated.push_back([&](int v) { told.push_back(v); });
  EXPECT_THROW(PlayerPrefs::Transaction([&] {
                 dm->AddCoins(500);
                 EXPECT_EQ(dm->Coins(), 604);
                 throw std::runtime_error("the order's mark could not be written");
               }),
               std::runtime_error);
  DataManager::CoinsUpdated.resize(DataManager::CoinsUpdated.size() - 1);
  EXPECT_EQ(dm->Coins(), 104);
  EXPECT_EQ(PlayerPrefs::GetInt("CoinInGame"), 104);
  EXPECT_EQ(told, (std::vector<int>{604, 104}));
  dm->RemoveCoins(40);  // a booster bought afterwards stores what the player really has
  EXPECT_EQ(PlayerPrefs::GetInt("CoinInGame"), 64);
}
