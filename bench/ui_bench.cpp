// Costs of the animation and widget layers per frame: tweens, animators, markup, hit tests.
#include <benchmark/benchmark.h>

#include "engine/animator.hpp"
#include "engine/engine.hpp"
#include "engine/tween.hpp"
#include "engine/ui/ui.hpp"

namespace {

void Fresh() {
  gf::World::Get().Clear();
  gf::Time::Reset();
}

// One frame of N scale tweens running at once (a board of pulsing jewels is about 63).
void BM_TweenFrame(benchmark::State& state) {
  Fresh();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto* o = gf::GameObject::Create("j");
    gf::Tween::ScaleTo(o, 1.2f, 0.5f)->SetLoops(-1, gf::LoopType::Yoyo)->SetEase(gf::Ease::InOutQuad);
  }
  for (auto _ : state) gf::World::Get().RunFrame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * n);
  Fresh();
}
BENCHMARK(BM_TweenFrame)->Arg(63)->Arg(1000);

// One frame of N animators playing a looping clip with three tracks.
void BM_AnimatorFrame(benchmark::State& state) {
  Fresh();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto* o = gf::GameObject::Create("cell");
    auto* a = o->AddComponent<gf::Animator>();
    a->AddState(gf::AnimationClip("hint", true)
                    .Scale(0, {1, 1, 1}).Scale(0.5f, {1.2f, 1.2f, 1}).Scale(1, {1, 1, 1})
                    .RotationZ(0, 0).RotationZ(1, 10)
                    .Position(0, {0, 0, 0}).Position(1, {0, 0.1f, 0}));
    a->Rewind();
  }
  for (auto _ : state) gf::World::Get().RunFrame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * n);
  Fresh();
}
BENCHMARK(BM_AnimatorFrame)->Arg(63)->Arg(1000);

void BM_ParseMarkup(benchmark::State& state) {
  const std::string text =
      "<color=#00C4FDFF>【Request /api/charge】</color> <size=36>amount</size> <color=purple>10</color>  Gems "
      "and some plain words after it, <color=red>warning</color> done";
  for (auto _ : state) benchmark::DoNotOptimize(gf::ui::ParseMarkup(text, gf::Color::White(), 40));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseMarkup);

// The board asks "is the pointer over a widget?" with N widgets on screen.
void BM_PointerOverUI(benchmark::State& state) {
  Fresh();
  const int n = static_cast<int>(state.range(0));
  auto* root = gf::GameObject::Create("canvas");
  root->AddComponent<gf::ui::Widget>()->Place(gf::ui::Anchor::Stretch, {0, 0}, {0, 0});
  for (int i = 0; i < n; ++i) {
    auto* b = gf::GameObject::Create("b", root)->AddComponent<gf::ui::Button>();
    b->Place(gf::ui::Anchor::BottomLeft, {float(i % 10) * 100, float(i / 10) * 60}, {90, 50});
  }
  gf::Input::PointerMove({270, 900});
  for (auto _ : state) {
    // A new frame each time, so the answer is worked out again.
    ++gf::Time::frameCount;
    benchmark::DoNotOptimize(gf::ui::EventSystem::IsPointerOverUI());
  }
  Fresh();
}
BENCHMARK(BM_PointerOverUI)->Arg(20)->Arg(200);

}  // namespace
