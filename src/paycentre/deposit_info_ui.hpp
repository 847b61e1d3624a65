// The deposit panel: what the player is buying and the payment channels to pay with.
#pragma once
#include <string>

#include "engine/engine.hpp"
#include "gameserver/charge_records.hpp"

class DepositInfoUI : public gf::PersistentSingleton<DepositInfoUI> {
 public:
  // The package being bought, kept from Show until the panel closes.
  NetWork::Commodity commodity;

  // Creates the panel object (hidden, kept across scene loads).
  static gf::GameObject* Create();

  // Keeps the commodity and shows the panel over the current scene.
  void Show(const NetWork::Commodity& commodity);
  void Hide();
  bool IsShown() const;

 protected:
  void OnSingletonAwake() override;
};
