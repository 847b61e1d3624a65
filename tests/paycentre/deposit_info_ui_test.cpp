// The deposit panel: shown for a package, over the current scene, and closed again.
#include "paycentre/deposit_info_ui.hpp"

#include <gtest/gtest.h>

#include "engine/ui_state.hpp"
#include "paycentre/deposit_start.hpp"

class DepositInfoUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    gf::World::Get().Clear();
    gf::UiState::Reset();
    gf::Time::Reset();
    DepositStart::CreateObjects();
    gf::World::Get().RunFrame(1.0 / 60);
  }
  void TearDown() override { gf::World::Get().Clear(); }
};

TEST_F(DepositInfoUITest, ShowKeepsThePackageAndOpensThePanel) {
  ASSERT_NE(DepositInfoUI::Instance, nullptr);
  EXPECT_FALSE(DepositInfoUI::Instance->IsShown());
  EXPECT_EQ(gf::UiState::TopPanel(), "");
  NetWork::Commodity c;
  c.id = 2;
  c.amount = 6.99;
  c.productId = "Package699Gems";
  DepositInfoUI::Instance->Show(c);
  EXPECT_TRUE(DepositInfoUI::Instance->IsShown());
  EXPECT_EQ(DepositInfoUI::Instance->commodity.productId, "Package699Gems");
  EXPECT_EQ(gf::UiState::TopPanel(), "DepositInfoUI");
  DepositInfoUI::Instance->Hide();
  EXPECT_EQ(gf::UiState::TopPanel(), "");
  auto* first = DepositInfoUI::Instance;
  DepositStart::CreateObjects();  // a second call makes no second panel
  EXPECT_EQ(DepositInfoUI::Instance, first);
}
