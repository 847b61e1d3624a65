/*
 * Holds the loaded service configuration apart from the live object, so it can be set before that
 * object exists and is copied in when it wakes. Waking also sets the server clock and settles the
 * user id. Charge results pass through here to whoever subscribed.
 */
#include "paycentre/function_define.hpp"

#include <chrono>
#include <cstdlib>
#include <memory>

#include <fmt/format.h>

#include "platform/codec/secure_random.hpp"
#include "util/debug_log.hpp"
#include "util/helper_funcs.hpp"
#include "util/server_time_tool.hpp"
#include "util/stored_keys.hpp"

namespace {
// Created on first use, so it does not depend on the order of static initialisation. A null
// pointer means no configuration was loaded.
std::unique_ptr<ServiceConfig>& Loaded() {
  static std::unique_ptr<ServiceConfig> c;
  return c;
}
}  // namespace

int HelperFuncs::GetUserId() { return FunctionDefine::Instance ? FunctionDefine::Instance->userId : 0; }

// On failure the configuration already in force stays; error may be null.
bool FunctionDefine::LoadConfigFile(const std::string& path, std::string* error) {
  std::string why;
  auto c = ServiceConfig::LoadFile(path, &why);
  if (!c) {
    DebugLog::LogError("service configuration not loaded: " + why);
    if (error) *error = why;
    return false;
  }
  SetConfig(*c);
  DebugLog::Log("service configuration loaded from " + path);
  return true;
}

void FunctionDefine::SetConfig(const ServiceConfig& config) {
  Loaded() = std::make_unique<ServiceConfig>(config);
  if (Instance) Instance->ApplyConfig(config);
}

// The live object keeps the values it copied. Pointers obtained from Config() end here, as they do
// on SetConfig.
void FunctionDefine::ClearConfig() { Loaded().reset(); }
const ServiceConfig* FunctionDefine::Config() { return Loaded().get(); }

const ServerSettings* FunctionDefine::Settings() {
  if (Instance) return Instance;
  return Config();
}

// Copies only the ServerSettings part, leaving the user id and subscribers alone.
void FunctionDefine::ApplyConfig(const ServiceConfig& c) { static_cast<ServerSettings&>(*this) = c; }

void FunctionDefine::OnSingletonAwake() {
  // The environment is read only when nothing was loaded earlier, and an empty variable counts as
  // unset.
  if (!Loaded())
    if (const char* env = std::getenv("GEMFALL_CONFIG"); env && *env) LoadConfigFile(env);
  if (Loaded()) ApplyConfig(*Loaded());
  else DebugLog::LogWarning("no service configuration: deposits cannot reach a server");

  // The desktop has no run-time device permissions; a phone port asks for permissionStr here.

  const auto now = std::chrono::system_clock::now().time_since_epoch();
  // The device's clock, in whole seconds, serves as the starting value.
  ServerTimeTool::Set(static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(now).count()));

  userId = StoredKeys::UserId.Get();
  // Zero means no id was stored yet. The drawn id is saved at once so that later runs keep it.
  if (userId == 0) {
    // The id is part of every order id and pay-centre request: drawn from the secure generator.
    userId = gf::codec::SecureRandomInt(10000, 50000);
    StoredKeys::UserId.Set(userId);
  }
}

// Subscribers are called directly, so during a journal credit their settings writes belong to its
// transaction.
void FunctionDefine::OnChargeSucc(const NetWork::Commodity& commodity) { chargeSuccessCallBackParams1.Invoke(commodity); }

void FunctionDefine::OnChargeFailed(const NetWork::Commodity& commodity, int errorCode, const std::string& errorMsg,
                                    bool isCallBack) {
  DebugLog::Log(fmt::format("OnChargeFailed commondity id = {}", commodity.id));
  chargeFailCallBackParams1.Invoke(commodity);
}
