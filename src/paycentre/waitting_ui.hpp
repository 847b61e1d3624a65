// The waiting overlay: one named busy cell per request, shown while the request is in flight.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

class WaittingUI : public gf::PersistentSingleton<WaittingUI> {
 public:
  struct Cell {
    gf::Weak<gf::GameObject> obj;
    gf::Weak<gf::ui::Widget> rect;
    gf::Weak<gf::ui::Text> text_desc;  // "Content/Text" inside the cell
    int status = 0;
  };

  std::vector<Cell*> cells;  // every cell ever made, in order
  std::map<std::string, Cell> usedCells;
  gf::Weak<gf::GameObject> cellTemp;

  // The busy cell's look: a dimmed panel with a turning mark and a text line.
  static gf::PrefabRef CellPrefab();
  // Creates the overlay object (kept across scene loads) with its hidden "CellTemp".
  static gf::GameObject* Create();

  // Class-level entry points: nothing happens when there is no overlay.
  static void Show(const std::string& name, gf::GameObject* parent, const std::string& desc);
  static void Show(gf::GameObject* parent, const std::string& desc);
  static void Hide(const std::string& name);
  // A request's busy cell: under its own object when it names one, else under its cell name.
  template <class Request>
  static void ShowFor(const Request& r) {
    if (gf::GameObject* ex = r.waitParentEx.get()) Show(ex, r.waitDesc);
    else if (!r.waitName.empty()) Show(r.waitName, r.waitParent.get(), r.waitDesc);
  }
  template <class Request>
  static void HideFor(const Request& r) {
    if (gf::GameObject* ex = r.waitParentEx.get()) Hide(ex->name);
    else if (!r.waitName.empty()) Hide(r.waitName);
  }

  void ShowCell(const std::string& name, gf::GameObject* parent, const std::string& desc);
  void HideCell(const std::string& name);
  bool IsShown(const std::string& name) const;

 protected:
  void OnSingletonAwake() override;
};

// Turns its object about the axis facing the viewer, speed degrees per game second.
class ImageSpiner : public gf::Component {
 public:
  float speed = -200;  // clockwise
  void Update() override;
};
