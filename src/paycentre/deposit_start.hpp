// The process-wide deposit objects: the deposit panel, the card form, the page canvas, the
// notices and the order journal's recovery. Made once at start-up, after the server clients.
#pragma once

namespace DepositStart {

void CreateObjects();

}  // namespace DepositStart
