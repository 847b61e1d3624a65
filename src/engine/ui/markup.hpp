// Text markup of the widgets: <color=red>, <color=#RRGGBBAA>, <size=36>, <b>, <i> into coloured runs.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.hpp"
#include "engine/render/painter.hpp"

namespace gf::ui {

// "red", "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (case-insensitive); nothing for anything else.
std::optional<Color> ParseColor(std::string_view text);

// Splits marked-up text into runs. Tags nest; a closing tag ends the innermost open one of its
// kind; tags left open run to the end. A tag that is not understood (unknown name, bad value,
// a closing tag with nothing open) is kept as plain text, so no character is ever lost.
// A run's size is 0 where the base size applies. Adjacent runs that look alike are merged.
std::vector<TextRun> ParseMarkup(std::string_view text, Color base, float baseSize = 0);

// The text without the tags ParseMarkup understands.
std::string StripMarkup(std::string_view text);

}  // namespace gf::ui
