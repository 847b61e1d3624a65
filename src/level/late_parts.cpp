#include "level/late_parts.hpp"

LateParts* LateParts::Add(gf::GameObject* o) { return o->AddComponent<LateParts>(); }

void LateParts::Ensure(gf::GameObject* o) {
  if (!o) return;
  if (auto* p = o->GetComponent<LateParts>()) p->Build();
}

void LateParts::Build() {
  if (!build_) return;
  // Cleared first: what it builds may show the part, which asks again.
  auto build = std::move(build_);
  build_ = nullptr;
  build();
}

void LatePartsBuilder::Update() {
  if (++frames_ < 2) return;
  while (next_ < parts.size()) {
    LateParts* p = parts[next_++].get();
    if (p && !p->built()) {
      p->Build();
      return;
    }
  }
  SetEnabled(false);
}
