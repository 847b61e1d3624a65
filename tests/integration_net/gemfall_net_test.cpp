// gemfall-net as a player's tool would run it: a PayPal launch, the page paid, the order queried.
#include "paycentre/credit_card_ui.hpp"
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "net_fixture.hpp"

namespace {

struct ToolRun {
  int exit = -1;
  std::string out;
};

class GemfallNetTest : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    sandbox::Keys k = keys_;
    k.payCenterUrl = server->BaseUrl();
    config_ = (dir_ / "config.json").string();
    std::ofstream(config_) << k.ToJson();
  }

  // Runs the tool with arguments that never come from outside the test.
  ToolRun Tool(const std::string& args) {
    std::string cmd = std::string(GEMFALL_NET_TOOL) + " --config '" + config_ + "' --data-dir '" +
                      (dir_ / "tool-data").string() + "' " + args + " 2>/dev/null";
    ToolRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }

  std::string config_;
};

TEST_F(GemfallNetTest, PaypalLaunchThenPaidPageThenOrderQueryReportsPaid) {
  ToolRun launch = Tool("paypal-launch --amount 4.99");
  ASSERT_EQ(launch.exit, 0) << launch.out;
  auto j = nlohmann::json::parse(launch.out);
  std::string orderNo = j["data"]["order_no"];
  std::string appOrder = j["data"]["app_order_id"];
  EXPECT_TRUE(std::regex_match(appOrder, std::regex(R"(\d{4}-\d{1,2}-\d{1,2}-\d{13}-\d{6}-[1-4]\d{4})"))) << appOrder;
  auto order = server->FindOrder(orderNo);
  ASSERT_TRUE(order);
  EXPECT_EQ(order->currency, "USD");
  // The user id comes from the tool's data folder.
  EXPECT_EQ(appOrder.substr(appOrder.rfind('-') + 1), order->userId);

  // Follow the page's Pay link, as the browser would.
  std::optional<gf::HttpResult> page;
  http->Send(gf::HttpCall::Get(j["data"]["url"].get<std::string>()),
                                [&](const gf::HttpResult& r) { page = r; });
  ASSERT_TRUE(RunUntil([&] { return page.has_value(); }));
  std::smatch m;
  ASSERT_TRUE(std::regex_search(page->body, m, std::regex(R"(id="pay" href="([^"]+)\")"))) << page->body;
  std::optional<gf::HttpResult> paid;
  http->Send(gf::HttpCall::Get(server->BaseUrl() + m[1].str()), [&](const gf::HttpResult& r) { paid = r; });
  ASSERT_TRUE(RunUntil([&] { return paid.has_value(); }));
  ASSERT_EQ(paid->status, 200);

  // Only the player's own orders are found, so this also shows the stored user id was kept.
  ToolRun query = Tool("order-query --order-no " + orderNo + " --pay-status 1");
  ASSERT_EQ(query.exit, 0) << query.out;
  auto q = nlohmann::json::parse(query.out);
  EXPECT_EQ(q["status"], 1);
  EXPECT_EQ(q["data"]["status"], 3);
  EXPECT_EQ(q["data"]["order_no"], orderNo);
  EXPECT_TRUE(server->Rejections().empty());
}

TEST_F(GemfallNetTest, ExitCodesFollowTheEnvelope) {
  struct Case {
    std::string args;
    int exit;
  };
  for (const Case& c : std::vector<Case>{
           {"charge-create --charge-id 2", 0},
           {"order-query --order-no PC404", 1},
           {"webview-commit --order-id paypal_404", 1},
           {"card-launch --amount 1.99 --card-number '4111 1111 1111 1112' --date 12/29 --cvc 123 --first-name A "
            "--last-name B --email a@b.co",
            1},
           {"paypal-launch", 2},
           // Typed as on the card form: grouped digits and a two-digit year.
           {"card-launch --amount 1.99 --card-number '4242 4242 4242 4242' --date 12/" +
                std::to_string(CreditCardUI::CurrentYear() % 100 + 2) +
                " --cvc 123 --first-name A --last-name B --email a@b.co",
            0},
           {"paypal-launch --amount -1", 2},
           {"paypal-launch --amount inf", 2},
           {"paypal-launch --amount nan", 2},
           {"order-query --order-no 1 --amount 2", 2},
           {"refund --amount 2", 2},
       }) {
    ToolRun r = Tool(c.args);
    EXPECT_EQ(r.exit, c.exit) << c.args << "\n" << r.out;
    if (c.exit != 2) {
      EXPECT_TRUE(nlohmann::json::accept(r.out)) << c.args << "\n" << r.out;
    }
  }
}

}  // namespace
