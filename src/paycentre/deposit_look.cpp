/*
 * Builds the widgets of the deposit panels in code, each helper creating a child object, placing
 * it and returning it for further changes. The dimmer is the exception: it goes onto the object it
 * is given. Only the dimmer sets a draw order itself, so a panel is built first and then raised as
 * a whole with Order.
 */
#include "paycentre/deposit_look.hpp"

namespace DepositLook {

// Widgets added after this call keep their own order, so it belongs at the end of building a
// panel.
void Order(gf::GameObject* root, int order) {
  for (auto* w : root->GetComponentsInChildren<gf::ui::Widget>(true)) w->sortingOrder = order;
}

gf::ui::Image* Dimmer(gf::GameObject* go) {
  auto* back = go->AddComponent<gf::ui::Image>();
  // Stretched with zero offset and size, it covers its whole parent.
  back->Place(gf::ui::Anchor::Stretch, {0, 0}, {0, 0});
  back->color = kDim;
  back->raycastTarget = true;
  back->sortingOrder = kPanelOrder;
  return back;
}

gf::GameObject* Card(gf::GameObject* parent, const std::string& name, gf::Vec2 offset, gf::Vec2 size, gf::Color color) {
  auto* go = gf::GameObject::Create(name, parent);
  auto* img = go->AddComponent<gf::ui::Image>();
  img->Place(gf::ui::Anchor::Center, offset, size);
  img->color = color;
  // The card takes hits on its blank areas too.
  img->raycastTarget = true;
  return go;
}

gf::ui::Text* Label(gf::GameObject* parent, const std::string& name, const std::string& text, float fontSize,
                    gf::ui::Anchor anchor, gf::Vec2 offset, gf::Vec2 size) {
  auto* go = gf::GameObject::Create(name, parent);
  auto* t = go->AddComponent<gf::ui::Text>(text, fontSize);
  t->Place(anchor, offset, size);
  // Text lets hits pass, so a label over a button does not block it.
  t->raycastTarget = false;
  return t;
}

gf::ui::Button* MakeButton(gf::GameObject* parent, const std::string& name, const std::string& label,
                           const std::string& action, gf::ui::Anchor anchor, gf::Vec2 offset, gf::Vec2 size,
                           gf::Color color, std::function<void()> fn) {
  auto* go = gf::GameObject::Create(name, parent);
  auto* b = go->AddComponent<gf::ui::Button>();
  b->Place(anchor, offset, size);
  b->color = color;
  b->label = label;
  // Taller buttons get larger text: a height of 120 gives 56, while exactly 110 still gives 44.
  b->labelSize = size.y > 110 ? 56 : 44;
  b->action = action;
  // Without a function the button has only its action name, and a listener can be added later.
  if (fn) b->AddListener(std::move(fn));
  return b;
}

gf::ui::TextInput* Input(gf::GameObject* parent, const std::string& name, const std::string& placeholder,
                         gf::ui::Anchor anchor, gf::Vec2 offset, gf::Vec2 size) {
  auto* go = gf::GameObject::Create(name, parent);
  auto* in = go->AddComponent<gf::ui::TextInput>();
  in->Place(anchor, offset, size);
  in->color = gf::Color::White();
  in->placeholder = placeholder;
  in->fontSize = 44;
  return in;
}

}  // namespace DepositLook
