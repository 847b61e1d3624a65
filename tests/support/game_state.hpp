// One reset of everything the game keeps at class level (statics, singletons, installed
// backends, registries), so that each test starts from the state a fresh process has.
#pragma once

namespace gf::test {

// Destroys every object (kept ones too), forgets registered scenes, report fields, script steps
// and server-answer readers, closes the settings store, takes out installed backends and puts
// every class-level field back to its start value. A class that gains a static resets it in its
// ResetStatics, called from here.
void ResetGameState();

// Holds a fresh game state for its lifetime: reset when made and again when it goes, so that
// nothing a test leaves behind reaches the next one.
class GameStateGuard {
 public:
  GameStateGuard() { ResetGameState(); }
  ~GameStateGuard() { ResetGameState(); }
  GameStateGuard(const GameStateGuard&) = delete;
  GameStateGuard& operator=(const GameStateGuard&) = delete;
};

}  // namespace gf::test
