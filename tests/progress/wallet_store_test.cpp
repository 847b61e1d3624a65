// Every change to the gem wallet is on disk before anything else happens: a game closed right
// after a win or a purchase starts again with those gems.
#include <gtest/gtest.h>

#include <functional>

#include "progress/data_manager.hpp"
#include "support/game_state.hpp"
#include "support/store_fixture.hpp"

using gf::PlayerPrefs;

namespace {

class WalletStore : public StoreFixture {
 protected:
  DataManager* Make(int coins) {
    auto* obj = gf::GameObject::Create("DataManager");
    obj->SetActive(false);
    auto* dm = obj->AddComponent<DataManager>();
    dm->initialCoins = coins;
    obj->SetActive(true);
    return dm;
  }
  // The game closed and started again: nothing kept but the store's file, a new wallet.
  DataManager* Restart() {
    gf::test::ResetGameState();
    EXPECT_TRUE(PlayerPrefs::Open((dir / "settings.db").string()));
    return Make(999);
  }
  gf::test::GameStateGuard fresh;
};

TEST_F(WalletStore, ASingleCreditOrDebitIsStoredOnItsOwn) {
  struct Case {
    const char* what;
    int start;
    std::function<void(DataManager*)> change;
    int after;
  } cases[] = {
      {"a level's gems", 20, [](DataManager* d) { d->AddCoins(63); }, 83},
      {"a first gem", 0, [](DataManager* d) { d->AddCoins(1); }, 1},
      {"a booster bought", 20, [](DataManager* d) { d->RemoveCoins(5); }, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerPrefs::DeleteAll();
    DataManager* dm = Make(c.start);
    ASSERT_EQ(dm->Coins(), c.start);
    c.change(dm);
    EXPECT_EQ(dm->Coins(), c.after);
    EXPECT_EQ(PlayerPrefs::GetInt("CoinInGame", -1), c.after);
    EXPECT_EQ(Restart()->Coins(), c.after);
  }
}

}  // namespace
