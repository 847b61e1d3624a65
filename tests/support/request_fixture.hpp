// Both request managers, the service configuration and the waiting overlay on one kept object,
// talking to a scripted server on loopback; every test starts with nothing in flight.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.hpp"
#include "gameserver/http_manager.hpp"
#include "paycentre/function_define.hpp"
#include "paycentre/pay_center_manager.hpp"
#include "paycentre/waitting_ui.hpp"
#include "support/game_state.hpp"
#include "support/loopback_server.hpp"

class RequestFixture : public ::testing::Test {
 protected:
  static constexpr const char* kSignKey = "loopback-sign-key";
  static constexpr const char* kAppKey = "loop-app";
  static constexpr const char* kAppSecret = "loop-secret";

  void SetUp() override {
    gf::test::ResetGameState();
    Configure(server.base());
  }
  void TearDown() override { gf::test::ResetGameState(); }
  // Both servers at base, in a fresh scene: earlier managers and their counts are gone.
  void Configure(const std::string& base) {
    gf::World::Get().Clear();
    ServiceConfig c;
    c.payCenterUrl = base;
    c.authKey = kSignKey;
    c.payCenterAppKey = kAppKey;
    c.payCenterAppSecret = kAppSecret;
    FunctionDefine::SetConfig(c);
    auto* go = gf::GameObject::Create("Net");
    go->AddComponent<FunctionDefine>();
    games = go->AddComponent<NetWork::HttpManager>();
    pays = go->AddComponent<NetWorkPayC::PayCenterManager>();
    WaittingUI::Create();
    gf::World::Get().RunFrame(1.0 / 60);
  }

  LoopbackServer server;
  NetWork::HttpManager* games = nullptr;
  NetWorkPayC::PayCenterManager* pays = nullptr;
};
