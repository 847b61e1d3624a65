/*
 * Keeps busy cells by name and shows or hides them on request. The static calls forward to the
 * single Instance; ShowCell makes a cell the first time its name is used and reuses it afterwards,
 * and HideCell only deactivates it. Cells hold weak references, because a cell placed under
 * another object can be destroyed along with it.
 */
#include "paycentre/waitting_ui.hpp"

#include "engine/ui/widget.hpp"

gf::PrefabRef WaittingUI::CellPrefab() {
  // Built on the first call and shared by all later ones.
  static const gf::PrefabRef prefab = gf::MakePrefab("CellTemp", [](gf::GameObject* go) {
    auto* back = go->AddComponent<gf::ui::Image>();
    back->Place(gf::ui::Anchor::Stretch, {0, 0}, {0, 0});
    back->color = gf::Color{0, 0, 0, 0.55f};  // dims and blocks what is under it
    auto* content = gf::GameObject::Create("Content", go);
    content->AddComponent<gf::ui::Widget>()->Place(gf::ui::Anchor::Center, {0, 0}, {700, 420});
    auto* spin = gf::GameObject::Create("Spinner", content);
    auto* mark = spin->AddComponent<gf::ui::Image>();
    mark->Place(gf::ui::Anchor::Top, {0, -90}, {120, 120});
    mark->color = gf::Color{1, 1, 1, 0.9f};
    mark->raycastTarget = false;
    spin->AddComponent<ImageSpiner>();
    auto* textObj = gf::GameObject::Create("Text", content);
    auto* text = textObj->AddComponent<gf::ui::Text>("", 44);
    text->Place(gf::ui::Anchor::Bottom, {0, 60}, {680, 140});
  });
  return prefab;
}

gf::GameObject* WaittingUI::Create() {
  auto* go = gf::GameObject::Create("WaittingUI");
  go->AddComponent<gf::ui::Widget>()->Place(gf::ui::Anchor::Stretch, {0, 0}, {0, 0});
  CellPrefab()->Instantiate(go);
  // Added after the template cell, because OnSingletonAwake looks for "CellTemp" and hides it.
  go->AddComponent<WaittingUI>();
  return go;
}

void WaittingUI::OnSingletonAwake() {
  // cells points into usedCells, so both are emptied together.
  cells.clear();
  usedCells.clear();
  if (gf::GameObject* t = gameObject()->FindChild("CellTemp")) {
    cellTemp = t;
    t->SetActive(false);
  }
}

void WaittingUI::Show(const std::string& name, gf::GameObject* parent, const std::string& desc) {
  if (Instance) Instance->ShowCell(name, parent, desc);
}

void WaittingUI::Show(gf::GameObject* parent, const std::string& desc) {
  // The parent's name is the cell's key, and HideFor looks it up the same way, so renaming the
  // parent in between would leave the cell showing.
  if (Instance && parent) Instance->ShowCell(parent->name, parent, desc);
}

void WaittingUI::Hide(const std::string& name) {
  if (Instance) Instance->HideCell(name);
}

void WaittingUI::ShowCell(const std::string& name, gf::GameObject* parent, const std::string& desc) {
  auto it = usedCells.find(name);
  // The entry outlives its object: if the object was destroyed with its parent, a new one is built
  // under the same name. While the object lives, the parent argument is ignored.
  if (it == usedCells.end() || !it->second.obj) {
    gf::GameObject* under = parent ? parent : gameObject();
    gf::GameObject* obj = CellPrefab()->Instantiate(under);
    obj->name = "Waitting_" + under->name;
    Cell cell;
    cell.obj = obj;
    cell.rect = obj->GetComponent<gf::ui::Widget>();
    if (gf::GameObject* t = obj->FindChild("Content/Text")) cell.text_desc = t->GetComponent<gf::ui::Text>();
    // A rebuilt cell is assigned into its existing map node, so its pointer in cells still holds;
    // adding it again would list it twice.
    const bool fresh = it == usedCells.end();
    it = usedCells.insert_or_assign(name, cell).first;
    if (fresh) cells.push_back(&it->second);  // map nodes keep their address
  }
  Cell& c = it->second;
  c.obj->SetActive(true);
  if (gf::ui::Text* t = c.text_desc.get()) {
    // An empty description hides the text line, and a later one brings it back.
    t->gameObject()->SetActive(!desc.empty());
    t->text = desc;
  }
}

void WaittingUI::HideCell(const std::string& name) {
  auto it = usedCells.find(name);
  if (it == usedCells.end()) return;
  it->second.status = 0;
  if (gf::GameObject* o = it->second.obj.get()) o->SetActive(false);
}

bool WaittingUI::IsShown(const std::string& name) const {
  auto it = usedCells.find(name);
  return it != usedCells.end() && it->second.obj && it->second.obj->activeSelf();
}

// Scaling by frame time makes the speed independent of the frame rate: at -200 a 0.02 s frame
// turns 4 degrees and a full turn takes 1.8 s.
void ImageSpiner::Update() { gameObject()->localRotationZ += speed * gf::Time::deltaTime; }
