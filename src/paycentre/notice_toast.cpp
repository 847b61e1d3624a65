/*
 * Builds a notice bar near the top of the screen and shows one text at a time on it. Create makes
 * the hidden bar, Show fills and reveals it, and HideLater hides it again after ShowSeconds.
 */
#include "paycentre/notice_toast.hpp"

#include "engine/ui/image.hpp"
#include "paycentre/deposit_look.hpp"

gf::GameObject* NoticeToast::Create() {
  auto* go = gf::GameObject::Create("NoticeToast");
  auto* back = go->AddComponent<gf::ui::Image>();
  back->Place(gf::ui::Anchor::Top, {0, -260}, {900, 170});
  back->color = gf::Color{0.05f, 0.04f, 0.12f, 0.92f};
  back->raycastTarget = false;  // a notice never blocks a tap
  back->sortingOrder = DepositLook::kPanelOrder + 100;
  auto* t = DepositLook::Label(go, "Text", "", 52, gf::ui::Anchor::Stretch, {0, 0}, {-40, -20});
  t->color = gf::Color::White();
  // Added after the label, because OnSingletonAwake looks for the child "Text".
  go->AddComponent<NoticeToast>();
  return go;
}

void NoticeToast::OnSingletonAwake() {
  if (gf::GameObject* t = gameObject()->FindChild("Text")) text_ = t->GetComponent<gf::ui::Text>();
  gameObject()->SetActive(false);
}

void NoticeToast::Show(const std::string& text) {
  if (text_) text_->text = text;
  gameObject()->SetActive(true);
  // Without this the earlier timer would hide the new notice: shown at 0 s and again at 2 s, it
  // would vanish at 2.5 s instead of 4.5 s.
  StopAllCoroutines();
  StartCoroutine(HideLater());
}

gf::Routine NoticeToast::HideLater() {
  co_await gf::RealSeconds(ShowSeconds);
  gameObject()->SetActive(false);
}
