#include "paycentre/deposit_start.hpp"

#include "paycentre/deposit_info_ui.hpp"

namespace DepositStart {

void CreateObjects() {
  if (!DepositInfoUI::Instance) DepositInfoUI::Create();
}

}  // namespace DepositStart
