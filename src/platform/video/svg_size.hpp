// An SVG picture's natural size, read from its root element rather than by rasterising it.
#pragma once
#include <string_view>

namespace gf::video {

// The width and height the rasteriser gives the picture at scale 1: the root's width and height
// in pixels (plain numbers or "px"), else its viewBox's. False when the file states neither
// plainly (percentages, other units, no root): the caller then asks the rasteriser.
bool SvgNaturalSize(std::string_view svgText, double& width, double& height);

}  // namespace gf::video
