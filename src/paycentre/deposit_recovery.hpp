// Asks every order of the journal still open once more, one at a time, by its own path, and
// credits those paid (see deposit_journal.hpp). Runs at start-up and when the home scene opens.
// A PayPal order without its number (the game went before the launch's answer was on disk) is
// launched again, the same launch, to learn it: the pay centre gives an order id it has seen
// its own order back.
#pragma once
#include "engine/engine.hpp"

class DepositRecovery : public gf::PersistentSingleton<DepositRecovery> {
 public:
  static gf::GameObject* Create();
  // Starts a round unless one is running.
  void Recover();
  bool running() const { return running_; }
  int rounds() const { return rounds_; }

  void Start() override { Recover(); }
  void Update() override;

 private:
  gf::Routine Round();
  bool running_ = false;
  int rounds_ = 0;
};
