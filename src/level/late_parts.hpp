// LateParts: the inside of a hidden part of a scene (a result panel, the in-level shop), built
// after the scene's first frame instead of in the frame that builds the scene. The part's root
// object and the components on it are made with the scene, so everything that holds or finds
// them works as before; LatePartsBuilder makes one part's inside per frame in the frames that
// follow, and a part shown sooner is built at once. A part on show whose inside nobody can see
// or reach for its first frames (the booster row below the screen's edge) is built the same
// way, in the place in creation order it would have had.
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "engine/engine.hpp"

class LateParts : public gf::Component {
 public:
  // Adds an empty builder to o, which must be hidden (shown, o is built at once). A part
  // switched on by a path that never asked for it is built as it shows; added before o's other
  // components (as the result panels do), it is built before they hear of it.
  static LateParts* Add(gf::GameObject* o);
  // Adds an empty builder to o, shown or hidden, whose inside is made where it would have been
  // made now: it updates, starts and takes presses in the same order as if built now. Built in
  // the quiet frames or by Ensure (showing o does not build it).
  static LateParts* AddInPlace(gf::GameObject* o);
  void SetBuild(std::function<void()> build) { build_ = std::move(build); }
  // Builds o's inside now if it has one still to build; a no-op for any other object.
  static void Ensure(gf::GameObject* o);

  bool built() const { return !build_; }
  void Build();
  void OnEnable() override {
    if (!place_) Build();
  }

 private:
  std::function<void()> build_;
  std::optional<gf::World::OrderPlace> place_;
};

// Builds the scene's late parts, and does other work made ahead, one step a frame from the
// second frame of the scene on (the first runs every part's Start).
class LatePartsBuilder : public gf::Component {
 public:
  void Add(LateParts* part);
  void Add(std::function<void()> step) { steps_.push_back(std::move(step)); }
  void Update() override;

 private:
  std::vector<std::function<void()>> steps_;  // in the order they run
  int frames_ = 0;
  size_t next_ = 0;
};
