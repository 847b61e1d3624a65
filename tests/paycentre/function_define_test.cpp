// The configuration file, the stored user id and the charge-result contract.
#include "paycentre/function_define.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "gameserver/http_manager.hpp"
#include "paycentre/net_services.hpp"
#include "paycentre/pay_center_manager.hpp"
#include "paycentre/waitting_ui.hpp"
#include "platform/settings/player_prefs.hpp"
#include "util/helper_funcs.hpp"
#include "util/server_time_tool.hpp"
#include "support/game_state.hpp"

namespace fs = std::filesystem;

namespace {
// Takes the service configuration from JSON text through parsing and loading to the objects that
// use it, and checks the user id and charge callbacks that live on the same FunctionDefine
// component. A configuration is loaded or set statically first, and a component created afterwards
// picks it up, so the order matters in every test that reads settings. Each test gets an empty
// settings store, which makes the first component behave as on a first start. kGood is the valid
// text with all nine members, and the bad cases are made from it by replacing one piece.
const char* kGood = R"({"payCenterUrl":"http://127.0.0.1:9/","payCenterAppKey":"k","payCenterAppSecret":"s",
  "isOpenMessageEncrypt":true,"messageEncryptKey":"0123456789abcdef","authKey":"a","buildCode":"7","isPayCenter":false,
  "serverEmail":"help@x.io"})";
}

class FunctionDefineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gf::test::ResetGameState();
    dir = fs::temp_directory_path() / ("gemfall_fd_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    gf::PlayerPrefs::Open((dir / "settings.db").string());
    // Clears what an earlier test in this process may have left in the same folder, above all a
    // stored user id.
    gf::PlayerPrefs::DeleteAll();
  }
  void TearDown() override {
    gf::test::ResetGameState();
    fs::remove_all(dir);
  }
  FunctionDefine* Make() {
    auto* go = gf::GameObject::Create("FunctionDefine");
    auto* fd = go->AddComponent<FunctionDefine>();
    // One frame is run so that the component's first-frame work is done before a test reads it.
    gf::World::Get().RunFrame(1.0 / 60);
    return fd;
  }
  fs::path dir;
};

TEST_F(FunctionDefineTest, ConfigFileMembersAndTrailingSlash) {
  const fs::path file = dir / "c.json";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is read back.
  std::ofstream(file) << kGood;
  ASSERT_TRUE(FunctionDefine::LoadConfigFile(file.string()));
  FunctionDefine* fd = Make();
  // The trailing slash is dropped so that paths such as "/api" can be appended without doubling
  // it.
  EXPECT_EQ(fd->payCenterUrl, "http://127.0.0.1:9");
  EXPECT_EQ(fd->payCenterAppKey, "k");
  EXPECT_EQ(fd->payCenterAppSecret, "s");
  EXPECT_TRUE(fd->isOpenMessageEncrypt);
  EXPECT_EQ(fd->messageEncryptKey, "0123456789abcdef");
  EXPECT_EQ(fd->authKey, "a");
  EXPECT_EQ(fd->buildCode, "7");
  EXPECT_FALSE(fd->isPayCenter);
  EXPECT_EQ(fd->serverEmail, "help@x.io");
  // Written back out, the configuration reads in to the same nine values.
  auto again = ServiceConfig::Parse(FunctionDefine::Config()->ToJson());
  ASSERT_TRUE(again);
  // The casts compare just the settings part that both types share, not the rest of the component.
  EXPECT_TRUE(static_cast<const ServerSettings&>(*again) == static_cast<const ServerSettings&>(*fd));
}

TEST_F(FunctionDefineTest, BadConfigsAreRefusedWithoutEchoingValues) {
  // The piece to replace must occur in kGood exactly as written. If it does not, find returns npos
  // and replace throws, so a changed kGood cannot quietly turn a bad case into a good one.
  auto with = [](const std::string& from, const std::string& to) {
    std::string s = kGood;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // Each row pairs a text with a part of the expected message. Values containing "hush" play the
  // secret: the member's name may appear in the error, its value may not.
  const std::pair<std::string, const char*> cases[] = {
      {"[]", "not a JSON object"},
      {"{", "not a JSON object"},
      {with(R"("authKey":"a",)", ""), "missing member authKey"},
      {with(R"("isPayCenter":false)", R"("isPayCenter":"no")"), "isPayCenter must be true or false"},
      {with(R"("payCenterAppSecret":"s")", R"("payCenterAppSecret":42)"), "payCenterAppSecret must be a string"},
      {with(R"("buildCode":"7")", R"("buildCode":"7","apiKey":"hush-hush")"), "unknown member apiKey"},
      // An AES key of another length fails at start, not on every encrypted message.
      {with(R"("messageEncryptKey":"0123456789abcdef")", R"("messageEncryptKey":"hush-hush-hush")"),
       "messageEncryptKey must be 16, 24 or 32 bytes long"},
  };
  for (auto& [text, why] : cases) {
    std::string error;
    EXPECT_FALSE(ServiceConfig::Parse(text, &error)) << text;
    EXPECT_NE(error.find(why), std::string::npos) << error;
    EXPECT_EQ(error.find("hush"), std::string::npos) << error;
  }
  // Without encryption the message key is never used, so its length does not matter.
  std::string plain = with(R"("isOpenMessageEncrypt":true)", R"("isOpenMessageEncrypt":false)");
  // Swaps the 16-byte key for a single character, a length that would be refused with encryption
  // on.
  plain.replace(plain.find("0123456789abcdef"), 16, "m");
  EXPECT_TRUE(ServiceConfig::Parse(plain));
  std::string error;
  EXPECT_FALSE(FunctionDefine::LoadConfigFile((dir / "absent.json").string(), &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST_F(FunctionDefineTest, ShippedSandboxConfigLoadsWithUsableKeySizes) {
  auto c = ServiceConfig::LoadFile(std::string(GEMFALL_TEST_DIR) + "/../../config/sandbox.json");
  ASSERT_TRUE(c);
  // rfind with position 0 can only match at the start, so this tests for a prefix and leaves the
  // port open.
  EXPECT_EQ(c->payCenterUrl.rfind("http://127.0.0.1:", 0), 0u);
  // Both keys feed AES: 16, 24 or 32 bytes.
  for (size_t n : {c->payCenterAppSecret.size(), c->messageEncryptKey.size()}) EXPECT_TRUE(n == 16 || n == 24 || n == 32) << n;
}

TEST_F(FunctionDefineTest, UserIdDrawnOnceInRangeThenReused) {
  FunctionDefine* fd = Make();
  const int id = fd->userId;
  // Both ends are included, which gives 40,000 possible ids.
  EXPECT_GE(id, 10000);
  EXPECT_LE(id, 49999);
  EXPECT_EQ(gf::PlayerPrefs::GetInt(FunctionDefine::UserIdKey), id);
  EXPECT_EQ(HelperFuncs::GetUserId(), id);
  // 1.6e9 seconds is about fifty years after 1970, so a value still at zero, or one counted from
  // start-up, would fail.
  EXPECT_GT(ServerTimeTool::serverTimeSpanSeconds, 1.6e9);  // set from the device clock

  // Clearing the world removes the component but not the stored settings, so the next component
  // finds the id written below and takes it instead of drawing one.
  gf::World::Get().Clear();
  EXPECT_EQ(HelperFuncs::GetUserId(), 0);  // no configuration object
  gf::PlayerPrefs::SetInt(FunctionDefine::UserIdKey, 23456);
  EXPECT_EQ(Make()->userId, 23456);
}

TEST_F(FunctionDefineTest, UserIdDoesNotFollowTheGameSeed) {
  // Two first starts with the same game seed must still get independent ids.
  std::set<int> ids;
  // With 40,000 possible ids, six independent draws that all agree are practically impossible, so
  // the check below does not fail by chance.
  for (int i = 0; i < 6; ++i) {
    gf::World::Get().Clear();
    // Without this the first id would be read back from the store each time and nothing new would
    // be drawn.
    gf::PlayerPrefs::DeleteAll();
    // The same seed each round: an id drawn from gf::Random would come out the same six times and
    // leave one entry in the set.
    gf::Random::InitState(42);
    ids.insert(Make()->userId);
  }
  EXPECT_GT(ids.size(), 1u);
}

TEST_F(FunctionDefineTest, ChargeResultsReachSubscribersOnceEach) {
  FunctionDefine* fd = Make();
  int owner = 0;
  std::vector<std::string> heard;
  for (int i = 0; i < 2; ++i) {  // enabled twice in a row: remove, then add
    fd->chargeSuccessCallBackParams1.Remove(&owner);
    fd->chargeSuccessCallBackParams1.Add(&owner, [&](const NetWork::Commodity& c) { heard.push_back("ok " + c.productId); });
    // Added twice without a Remove in between, yet the size below is 1: a second Add for the same
    // owner does not make a second subscription.
    fd->chargeFailCallBackParams1.Add(&owner, [&](const NetWork::Commodity& c) { heard.push_back("fail " + std::to_string(c.id)); });
  }
  EXPECT_EQ(fd->chargeSuccessCallBackParams1.size(), 1u);
  EXPECT_EQ(fd->chargeFailCallBackParams1.size(), 1u);
  NetWork::Commodity c;
  c.id = 4;
  c.productId = "Package499Gems";
  fd->OnChargeSucc(c);
  // The code and message stay with FunctionDefine; the subscriber is handed just the commodity.
  fd->OnChargeFailed(c, 400, "card declined", true);
  EXPECT_EQ(heard, (std::vector<std::string>{"ok Package499Gems", "fail 4"}));
  fd->chargeSuccessCallBackParams1.Remove(&owner);
  // After Remove the same call reaches nobody, so heard stays at two entries.
  fd->OnChargeSucc(c);
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(FunctionDefineTest, NetServicesTakeTheConfiguredBaseAddressOnce) {
  ServiceConfig c;
  c.payCenterUrl = "http://127.0.0.1:4321";
  // Set before Create, because the managers build their addresses from the configuration when they
  // come up.
  FunctionDefine::SetConfig(c);
  NetServices::Create();
  NetServices::Create();  // a second call makes no copies
  gf::World::Get().RunFrame(1.0 / 60);
  ASSERT_NE(FunctionDefine::Instance, nullptr);
  ASSERT_NE(NetWork::HttpManager::Instance, nullptr);
  ASSERT_NE(NetWorkPayC::PayCenterManager::Instance, nullptr);
  ASSERT_NE(WaittingUI::Instance, nullptr);
  EXPECT_EQ(NetWork::HttpManager::GSAPIURL, "http://127.0.0.1:4321/api");
  EXPECT_EQ(NetWorkPayC::PayCenterManager::APIURL, "http://127.0.0.1:4321/api/v1");
  // Objects are counted by name, leaving out those already marked destroyed, since the list can
  // still hold them. A count of 2 would mean the second Create made a copy.
  for (const char* name : {"FunctionDefine", "HttpManager", "PayCenterManager", "WaittingUI"}) {
    int live = 0;
    for (auto& o : gf::World::Get().objects()) live += o->name == name && !o->destroyed();
    EXPECT_EQ(live, 1) << name;
  }
}
