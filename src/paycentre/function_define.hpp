// The service configuration object: server addresses and keys, the user id, charge results.
#pragma once
#include <string>

#include "engine/engine.hpp"
#include "paycentre/callback_def.hpp"
#include "paycentre/service_config.hpp"
#include "util/stored_keys.hpp"

// The nine per-build values are ServerSettings' own, set from the loaded configuration.
class FunctionDefine : public gf::PersistentSingleton<FunctionDefine>, public ServerSettings {
 public:
  static constexpr const char* UserIdKey = StoredKeys::UserId.name;
  static constexpr const char* permissionStr[] = {"android.permission.READ_PHONE_STATE",
                                                  "android.permission.ACCESS_NETWORK_STATE"};

  CommodityCallbackList chargeSuccessCallBackParams1;
  CommodityCallbackList chargeFailCallBackParams1;
  int userId = 0;

  // The configuration every new FunctionDefine takes. LoadConfigFile reads the file of
  // --config / GEMFALL_CONFIG; when none was loaded, the first FunctionDefine to wake reads
  // GEMFALL_CONFIG itself. Nothing is built in: without a file the addresses and keys are empty.
  static bool LoadConfigFile(const std::string& path, std::string* error = nullptr);
  static void SetConfig(const ServiceConfig& config);
  static void ClearConfig();  // tests
  static const ServiceConfig* Config();
  // The settings in force: the live object's, else the loaded configuration's; null when
  // neither exists.
  static const ServerSettings* Settings();
  void ApplyConfig(const ServiceConfig& config);

  void OnChargeSucc(const NetWork::Commodity& commodity);
  // Subscribers hear of the commodity only; the code, text and flag stop here.
  void OnChargeFailed(const NetWork::Commodity& commodity, int errorCode, const std::string& errorMsg,
                      bool isCallBack);

 protected:
  void OnSingletonAwake() override;
};
