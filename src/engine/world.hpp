// World: every live object and component, the frame order, and scene loading by name.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.hpp"

namespace gf {

class World {
 public:
  static World& Get();

  using SceneBuilder = std::function<void()>;
  void RegisterScene(const std::string& name, SceneBuilder builder);
  // Adds a builder that runs after the scene's own one (another subsystem's part of the scene).
  void ExtendScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const;
  // Loads at the end of the current frame: objects not kept are destroyed (their OnDisable and
  // OnDestroy run there and then, and nothing of them is reachable after), then the builder runs.
  void LoadScene(const std::string& name);
  // Loads now (start-up and tests, outside a frame).
  void LoadSceneNow(const std::string& name);
  const std::string& activeScene() const { return activeScene_; }
  const std::string& pendingScene() const { return pendingScene_; }

  // Runs one frame of the given real length. pollInput and render are the backend's steps.
  void RunFrame(double unscaledSeconds);
  std::function<void()> pollInput;
  std::function<void()> render;

  // Destroys everything, kept objects too, and forgets the scenes' state (tests).
  void Clear();
  // Clear, and forgets the registered scenes and the backend's steps too: the world a fresh
  // process starts with (tests).
  void Reset();

  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  size_t objectCount() const { return objects_.size(); }
  // Objects a scene load destroyed, or a frame destroyed beyond a slice, whose memory is still
  // to be given back: they are freed a slice a frame from the frame after they went (freeing a
  // whole scene at once would cost its load step several frames' time); Clear frees them all at
  // once.
  size_t buriedCount() const { return buried_.size() - buriedFreed_; }
  // Objects and components freed at most per frame.
  static constexpr size_t kFreesPerFrame = 48;
  // A frame that adds or starts this many components (a scene's first frames) has work enough:
  // it frees nothing, though the memory waits no more than kMostFramesPutOff such frames in a row.
  static constexpr size_t kBusyParts = 32;
  static constexpr int kMostFramesPutOff = 8;

  // A stretch of creation order kept at one point of a scene's build, for a part built in a
  // later frame: what BuildInPlace makes takes that place, so it updates, starts, is found and
  // is hit in the order it would have been had it been built there and then.
  struct OrderPlace {
    int64_t next = 0, end = 0;
  };
  OrderPlace KeepPlace(int64_t count = kPlaceSize);
  static constexpr int64_t kPlaceSize = 1 << 16;
  // Runs build with new objects and components numbered from place (past its end, from now).
  void BuildInPlace(OrderPlace& place, const std::function<void()>& build);

  // Engine internals used by GameObject and Component.
  GameObject* NewObject();
  void RegisterComponent(Component* c);
  void RequestDestroy(GameObject* obj, double atGameTime);
  void RequestDestroy(Component* c);
  void DisableTasks(Component* c);
  // Puts a component that starts its first timed step on the list the frame resumes steps from.
  void ListTasks(Component* c);
  // Something may have become active or enabled: components waiting to start are checked again.
  void NoteActivation() { startsDue_ = true; }
  // An object became active in its hierarchy: its components join the update list.
  void ListUpdater(Component* c);

 private:
  World() = default;
  void RunStarts();
  void RunUpdates();
  void ResumeTasks(bool endOfFrame);
  void ResumeTasksOf(Component* c, bool endOfFrame);
  void Resume(RoutineTask* t);
  void FinishFrame();
  void DestroyNow(GameObject* obj);
  void DestroyComponentNow(Component* c);
  void CompactObjects(bool bury = false);
  void FreeBuried(size_t budget);
  static void SortFreedMemory();
  static constexpr size_t kLargeBlock = 4096;  // above what the C library's per-thread cache holds
  void DoLoad(const std::string& name);

  std::vector<std::unique_ptr<GameObject>> objects_;
  // Destroyed objects, oldest first; those before buriedFreed_ are already freed (null).
  std::vector<std::unique_ptr<GameObject>> buried_;
  size_t buriedFreed_ = 0;
  size_t partsThisFrame_ = 0;
  int freesPutOff_ = 0;
  // Both in creation order, the order Update and resumes run in. The first holds the components
  // on active objects (and, until the next update pass, some that were switched off or turned
  // out to have the base Update); the second every component with timed steps (and, until the
  // next resume pass, some whose steps all ended).
  std::vector<Component*> updating_;
  uint64_t updatingEdits_ = 0;  // insertions into updating_ before its end
  std::vector<Component*> withTasks_;
  uint64_t withTasksEdits_ = 0;  // insertions into withTasks_, so a pass can tell it moved
  std::vector<Component*> pendingStart_;
  std::vector<Component*> startScratch_;
  std::vector<GameObject*> destroyKids_;  // DestroyNow's walk: the children of each level
  struct DelayedDestroy {
    std::shared_ptr<LifeToken> life;
    GameObject* obj;
    double at;
  };
  std::vector<DelayedDestroy> delayed_;
  std::vector<Component*> componentDestroys_;
  std::map<std::string, SceneBuilder> scenes_;
  std::map<std::string, std::vector<SceneBuilder>> extensions_;
  std::string activeScene_;
  std::string pendingScene_;
  bool loadPending_ = false;
  int64_t nextOrder_ = 1;
  OrderPlace* place_ = nullptr;  // where new objects and components go, when not at the end
  int64_t NextOrder();
  bool objectsDirty_ = false;
  bool startsDue_ = false;     // pendingStart_ may hold a component that can start now
  bool destroyAsked_ = false;  // an object was marked for destruction since the last sweep began
};

}  // namespace gf
