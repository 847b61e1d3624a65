/*
 * Each update passes a row of gates: a replay, touches still to be played or a busy board ends it
 * early, and a busy board also clears the stillness gathered so far. Once enough has gathered, the
 * bot's choice becomes a press, a move and a release, queued on the input tape for the next three
 * frames.
 */
#include "app/autoplay.hpp"

#include "app/input_tape.hpp"
#include "board/bot.hpp"
#include "board/jewel.hpp"
#include "board/jewel_spawn.hpp"
#include "board/map_loader.hpp"
#include "board/touch.hpp"
#include "level/menu.hpp"

namespace {

bool Playing() {
  const Touch* t = Touch::Instance;
  return t && Menu::isRun && !Menu::IsWin && !Menu::IsLose && !Touch::isPause && !t->isMove && !t->ishold &&
         !t->JewelSelected && gf::Camera::main;
}

gf::Vec2 ScreenOf(BoardPos p) {
  const Jewel* j = JewelSpawn::At(p);
  return gf::Camera::main->WorldToScreenPoint(j->gameObject()->position());
}

}  // namespace

void Autoplay::Update() {
  auto& tape = InputTape::Get();
  if (tape.replaying()) return;
  const int64_t now = tape.frame();
  // A move queued on frame 10 fills frames 11 to 13, so stillness is counted again from frame 14.
  if (now <= busyUntil_) return;
  if (!Playing() || !Bot::BoardStill()) {
    still_ = 0;
    return;
  }
  still_ += gf::Time::deltaTime;
  // The small tolerance keeps rounding in the summed frame times from costing an extra frame.
  if (still_ + 1e-9 < pace) return;
  auto choice = Bot::Choose({MapLoader::time, MapLoader::TIMEPLAYER});
  if (!choice) return;  // the game's own no-moves rebuild takes over
  still_ = 0;
  // Press on the first jewel, slide onto the second, let go: three frames, as a finger does.
  gf::InputEvent e;
  e.kind = gf::InputEvent::Kind::Press;
  e.pos = ScreenOf(choice->a);
  tape.Send(now + 1, e);
  e.kind = gf::InputEvent::Kind::Move;
  e.pos = ScreenOf(choice->b);
  tape.Send(now + 2, e);
  e.kind = gf::InputEvent::Kind::Release;
  tape.Send(now + 3, e);
  busyUntil_ = now + 3;
}

void StartAutoplay(double pace) {
  Autoplay::pace = pace;
  auto* o = gf::GameObject::Create("Autoplay");
  o->DontDestroyOnLoad();
  o->AddComponent<Autoplay>();
}
