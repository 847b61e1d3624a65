// Asks every order of the journal still open once more, one at a time, by its own path, and
// credits those paid (see deposit_journal.hpp). Runs at start-up and when the home scene opens.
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
