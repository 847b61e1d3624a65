/*
 * Holds back build work until it is needed: Build runs the stored function once, whether Ensure,
 * showing the part or the builder's queue gets there first.
 */
#include "level/late_parts.hpp"

LateParts* LateParts::Add(gf::GameObject* o) { return o->AddComponent<LateParts>(); }

LateParts* LateParts::AddInPlace(gf::GameObject* o) {
  auto* late = o->AddComponent<LateParts>();
  late->place_ = gf::World::Get().KeepPlace();
  return late;
}

void LateParts::Ensure(gf::GameObject* o) {
  if (!o) return;
  if (auto* p = o->GetComponent<LateParts>()) p->Build();
}

void LateParts::Build() {
  if (!build_) return;
  // Cleared first: what it builds may show the part, which asks again.
  auto build = std::move(build_);
  build_ = nullptr;
  if (place_) gf::World::Get().BuildInPlace(*place_, build);
  else build();
}

void LatePartsBuilder::Add(LateParts* part) {
  // The weak reference lets a part destroyed before its turn be skipped.
  Add([weak = gf::Weak<LateParts>(part)] {
    if (LateParts* p = weak.get()) p->Build();
  });
}

void LatePartsBuilder::Update() {
  // The first Update only counts; the second runs step 0.
  if (++frames_ < 2) return;
  if (next_ < steps_.size()) steps_[next_++]();
  if (next_ == steps_.size()) SetEnabled(false);
}
