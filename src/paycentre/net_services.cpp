/*
 * Brings up the configuration object, both request managers and the waiting overlay, skipping
 * whichever already has an Instance. A second call therefore adds nothing, and the configuration
 * object comes first because PayCenterManager reads its settings at Start.
 */
#include "paycentre/net_services.hpp"

#include "gameserver/http_manager.hpp"
#include "paycentre/function_define.hpp"
#include "paycentre/pay_center_manager.hpp"
#include "paycentre/waitting_ui.hpp"

namespace NetServices {

void Create() {
  if (!FunctionDefine::Instance) gf::GameObject::Create("FunctionDefine")->AddComponent<FunctionDefine>();
  if (!NetWork::HttpManager::Instance) gf::GameObject::Create("HttpManager")->AddComponent<NetWork::HttpManager>();
  if (!NetWorkPayC::PayCenterManager::Instance)
    gf::GameObject::Create("PayCenterManager")->AddComponent<NetWorkPayC::PayCenterManager>();
  if (!WaittingUI::Instance) WaittingUI::Create();
}

}  // namespace NetServices
