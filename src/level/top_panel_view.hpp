// Shows the top panel's and the result panels' texts in captions each frame.
#pragma once
#include "engine/engine.hpp"
#include "engine/render/text_caption.hpp"

class Menu;

class TopPanelView : public gf::Component {
 public:
  Menu* menu = nullptr;
  gf::TextCaption* clock = nullptr;
  gf::TextCaption* info = nullptr;
  gf::TextCaption* level = nullptr;
  gf::TextCaption* gems = nullptr;
  gf::TextCaption* tip = nullptr;
  void Update() override;
};
