// Records read by member name: unknown members ignored, absent ones at defaults, derived members.
#include "gameserver/charge_records.hpp"

#include <gtest/gtest.h>

using namespace NetWork;

// Turns literal JSON into Balance, Commodity and DepositChargeData records through JsonHelper,
// then compares plain members, derived members and the text written back. The tests share no state
// and may run in any order.
TEST(ChargeRecords, BalanceCashAndDiamond) {
  const auto b = JsonHelper::ToObject<Balance>(R"({"money":1.5,"bonus":2,"chips":250,"extra":"x"})");
  EXPECT_DOUBLE_EQ(b.Cash(), 3.5);
  EXPECT_EQ(b.Diamond(), 250);
}

TEST(ChargeRecords, CommodityDerivedMembers) {
  struct Row {
    const char* json;
    double cash, diamond, start;
    int pack, cards;
    bool firstBuy, recommend;
  };
  // Absent and null members must both give zero or false, as the first two rows show. In the
  // third, key "1" feeds RewardCash (2.5), key "2" feeds RewardDiamond (5000), a pack_id of 7.9 is
  // cut to 7, and an extra_recommend of 3 counts as true.
  const Row rows[] = {
      {R"({"id":3})", 0, 0, 0, 0, 0, false, false},
      {R"({"id":3,"extra_items":null,"first_buy":null})", 0, 0, 0, 0, 0, false, false},
      {R"({"extra_items":{"1":2.5,"2":5000,"start_time":1700000000,"pack_id":7.9,"card_number":2},
           "first_buy":1,"extra_recommend":3})",
       2.5, 5000, 1700000000, 7, 2, true, true},
      {R"({"extra_items":{"2":120},"first_buy":0,"extra_recommend":0})", 0, 120, 0, 0, 0, false, false},
  };
  for (const Row& r : rows) {
    const auto c = JsonHelper::ToObject<Commodity>(r.json);
    EXPECT_DOUBLE_EQ(c.RewardCash(), r.cash) << r.json;
    EXPECT_DOUBLE_EQ(c.RewardDiamond(), r.diamond) << r.json;
    EXPECT_DOUBLE_EQ(c.StartTime(), r.start) << r.json;
    EXPECT_EQ(c.PackId(), r.pack) << r.json;
    EXPECT_EQ(c.CardNum(), r.cards) << r.json;
    EXPECT_EQ(c.IsFirstBuy(), r.firstBuy) << r.json;
    EXPECT_EQ(c.UseChannelRecommend(), r.recommend) << r.json;
  }
}

TEST(ChargeRecords, AbsentMembersKeepDefaultsAndWritingKeepsOrder) {
  const auto c = JsonHelper::ToObject<Commodity>(R"({"productId":"Package99Gems","amount":0.99,"unknown":{"a":1}})");
  EXPECT_EQ(c.productId, "Package99Gems");
  EXPECT_DOUBLE_EQ(c.amount, 0.99);
  EXPECT_EQ(c.id, 0);
  // An absent optional stays empty, while the plain id above falls back to 0.
  EXPECT_FALSE(c.extra_items.has_value());
  EXPECT_FALSE(c.first_buy.has_value());

  DepositChargeData d;
  d.name = "paypal";
  d.amount = 4.99;
  d.charge_id = 2;
  // The whole text is compared, so a changed member order, or an empty string left out, fails
  // here.
  EXPECT_EQ(JsonHelper::ToJson(d),
            R"({"name":"paypal","method":"","merchant_id":"","app_order_id":"","amount":4.99,)"
            R"("call_back_url":"","currency":"","charge_id":2})");
  const auto back = JsonHelper::ToObject<DepositChargeData>(JsonHelper::ToJson(d));
  EXPECT_EQ(back.name, "paypal");
  EXPECT_EQ(back.charge_id, 2);
}

TEST(ChargeRecords, MistypedMemberOrNonObjectIsAReadError) {
  // A wrong type, an array and broken text all surface as the one nlohmann base type, so a single
  // catch covers them.
  EXPECT_THROW(JsonHelper::ToObject<Balance>(R"({"chips":"many"})"), nlohmann::json::exception);
  EXPECT_THROW(JsonHelper::ToObject<Balance>(R"([1,2])"), nlohmann::json::exception);
  EXPECT_THROW(JsonHelper::ToObject<Balance>("not json"), nlohmann::json::exception);
}
