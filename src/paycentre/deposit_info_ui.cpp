#include "paycentre/deposit_info_ui.hpp"

#include "engine/ui/image.hpp"
#include "engine/ui/widget.hpp"
#include "engine/ui_state.hpp"

gf::GameObject* DepositInfoUI::Create() {
  auto* go = gf::GameObject::Create("DepositInfoUI");
  auto* back = go->AddComponent<gf::ui::Image>();
  back->Place(gf::ui::Anchor::Stretch, {0, 0}, {0, 0});
  back->color = gf::Color{0, 0, 0, 0.6f};
  back->raycastTarget = true;
  go->AddComponent<DepositInfoUI>();
  return go;
}

void DepositInfoUI::OnSingletonAwake() { gameObject()->SetActive(false); }

void DepositInfoUI::Show(const NetWork::Commodity& c) {
  commodity = c;
  gameObject()->SetActive(true);
  gf::UiState::OpenPanel(gameObject());
}

void DepositInfoUI::Hide() {
  gf::UiState::ClosePanel(gameObject());
  gameObject()->SetActive(false);
}

bool DepositInfoUI::IsShown() const { return gameObject()->activeSelf(); }
