/*
 * Draws a string as styled runs, parsed again only when the text, faded colour, scaled size or
 * richText flag differs from the last call.
 */
#include "engine/ui/text.hpp"

#include <cmath>

#include "engine/ui/markup.hpp"

namespace gf::ui {

const std::vector<TextRun>& Text::runs() {
  float scale = std::fabs(canvasScale().y);
  Color c = Faded(color, effectiveAlpha());
  float size = fontSize * scale;
  if (text != cachedText_ || !(c == cachedColor_) || size != cachedSize_ || richText != cachedRich_) {
    cachedText_ = text;
    cachedColor_ = c;
    cachedSize_ = size;
    cachedRich_ = richText;
    if (richText) {
      runs_ = ParseMarkup(text, c, fontSize);
      // The markup is parsed in canvas units, so explicit sizes are scaled here; a 0 stays 0 and
      // takes the base size from DrawSelf's style.
      for (auto& r : runs_) r.size *= scale;
    } else {
      runs_ = {TextRun{text, c, 0}};
    }
  }
  return runs_;
}

void Text::DrawSelf(Painter& painter, Rect r, float /*alpha*/) {
  if (text.empty()) return;
  TextStyle st;
  st.size = fontSize * std::fabs(canvasScale().y);
  st.face = face;
  st.align = align;
  st.valign = valign;
  st.wrap = wrap;
  st.lineSpacing = lineSpacing;
  painter.DrawRuns(runs(), r, st);
}

}  // namespace gf::ui
