// Building blocks of the deposit screens' look: cards, labels, buttons and fields.
#pragma once
#include <functional>
#include <string>

#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_input.hpp"

namespace DepositLook {

// Deposit panels sit above the scenes' own panels.
constexpr int kPanelOrder = 500;

inline const gf::Color kDim{0, 0, 0, 0.62f};
inline const gf::Color kCard{0.13f, 0.11f, 0.27f, 0.98f};
inline const gf::Color kAccent{0.98f, 0.76f, 0.18f, 1};
inline const gf::Color kPaypal{0.0f, 0.44f, 0.73f, 1};
inline const gf::Color kCardBlue{0.16f, 0.62f, 0.42f, 1};
inline const gf::Color kGrey{0.45f, 0.45f, 0.5f, 1};

// Gives every widget under root the draw (and hit) order, so the panel sits above the scene.
void Order(gf::GameObject* root, int order);

// A full-screen dimmer that takes every hit, so nothing under the panel is pressed.
gf::ui::Image* Dimmer(gf::GameObject* go);
gf::GameObject* Card(gf::GameObject* parent, const std::string& name, gf::Vec2 offset, gf::Vec2 size,
                     gf::Color color = kCard);
gf::ui::Text* Label(gf::GameObject* parent, const std::string& name, const std::string& text, float fontSize,
                    gf::ui::Anchor anchor, gf::Vec2 offset, gf::Vec2 size);
// A button that answers to `action` (for scripts) and calls fn.
gf::ui::Button* MakeButton(gf::GameObject* parent, const std::string& name, const std::string& label,
                           const std::string& action, gf::ui::Anchor anchor, gf::Vec2 offset, gf::Vec2 size,
                           gf::Color color, std::function<void()> fn = nullptr);
// A one-line text input with a placeholder.
gf::ui::TextInput* Input(gf::GameObject* parent, const std::string& name, const std::string& placeholder,
                         gf::ui::Anchor anchor, gf::Vec2 offset, gf::Vec2 size);

}  // namespace DepositLook
