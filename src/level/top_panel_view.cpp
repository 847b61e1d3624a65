#include "level/top_panel_view.hpp"

#include "level/menu.hpp"

namespace {
// Captions draw plain text: colour markup is dropped.
std::string Plain(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '<') {
      auto end = s.find('>', i);
      if (end != std::string::npos) {
        i = end;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}
}  // namespace

void TopPanelView::Update() {
  if (!menu) return;
  if (clock) clock->text = menu->timeShow;
  if (info) info->text = menu->inforTxt;
  if (level) level->text = menu->lvTxt[0];
  if (gems) gems->text = menu->_coinInMain;
  if (tip) {
    tip->visible = menu->tipShown;
    tip->text = Plain(menu->_infortutTxt);
  }
}
