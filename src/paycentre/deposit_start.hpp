// The process-wide deposit objects: the deposit panel, the card form, the web checkout, the
// on-screen notice and the order journal's recovery. Made once at start-up, after the clients.
#pragma once

namespace DepositStart {

void CreateObjects();
// The home scene opened: open orders are asked once more.
void OnHomeScene();

}  // namespace DepositStart
