// A sandbox on loopback and the game's two request managers pointed at it, on the null backend.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "gameserver/http_manager.hpp"
#include "paycentre/function_define.hpp"
#include "paycentre/pay_center_manager.hpp"
#include "paycentre/service_config.hpp"
#include "platform/http/http_client.hpp"
#include "platform/settings/player_prefs.hpp"
#include "sandbox_server.hpp"
#include "support/game_state.hpp"

class NetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    gf::test::ResetGameState();

    std::string error;
    auto keys = sandbox::Keys::LoadFile(GEMFALL_SANDBOX_CONFIG, &error);
    ASSERT_TRUE(keys) << error;
    keys_ = *keys;
    server = std::make_unique<sandbox::Server>(keys_);
    ASSERT_NE(server->Start(), 0);

    dir_ = std::filesystem::temp_directory_path() /
           ("gemfall-net-" + std::to_string(::getpid()) + "-" + std::to_string(++counter_));
    std::filesystem::create_directories(dir_);
    gf::PlayerPrefs::Open((dir_ / "settings.db").string());
    http = std::make_unique<gf::HttpClient>();

    sandbox::Keys clientKeys = keys_;
    clientKeys.payCenterUrl = server->BaseUrl();
    ConfigureClient(clientKeys);
  }

  void TearDown() override {
    gf::test::ResetGameState();  // managers cancel what they still have in flight
    http.reset();  // closes kept-alive connections, so the server stops without waiting on them
    if (server) server->Stop();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // The configuration object and both managers, started, with the given keys.
  void ConfigureClient(const sandbox::Keys& k) {
    gf::World::Get().Clear();
    std::string error;
    auto cfg = ServiceConfig::Parse(k.ToJson(), &error);
    ASSERT_TRUE(cfg) << error;
    FunctionDefine::SetConfig(*cfg);
    gf::GameObject::Create("FunctionDefine")->AddComponent<FunctionDefine>();
    gf::GameObject::Create("HttpManager")->AddComponent<NetWork::HttpManager>()->client = http.get();
    gf::GameObject::Create("PayCenterManager")->AddComponent<NetWorkPayC::PayCenterManager>()->client = http.get();
    gf::World::Get().RunFrame(1.0 / 60);
  }

  // Frames until pred holds; bounded in real time. Game time runs ahead of real time here
  // (a frame of 1/60 s every few milliseconds), which only shortens the waits between attempts.
  bool RunUntil(const std::function<bool()>& pred, double realSeconds = 20) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      http->Wait(2);
      gf::World::Get().RunFrame(1.0 / 60);
    }
    return true;
  }

  // Frames until the path has been out of flight for a while: every attempt is over.
  bool RunUntilIdle(const std::string& api, bool payCentre, double realSeconds = 30) {
    int idle = 0;
    return RunUntil(
        [&] {
          bool busy = payCentre ? NetWorkPayC::PayCenterManager::uniqueAPIs.count(api) > 0
                                : NetWork::HttpManager::uniqueAPIs.count(api) > 0;
          idle = busy ? 0 : idle + 1;
          return idle > 30;
        },
        realSeconds);
  }

  sandbox::Keys keys_;
  std::unique_ptr<sandbox::Server> server;
  std::unique_ptr<gf::HttpClient> http;  // the managers' transport, one per test
  std::filesystem::path dir_;
  static inline int counter_ = 0;
};
