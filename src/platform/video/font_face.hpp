// The game's type faces and where they are found on this machine.
#pragma once
#include <string>

namespace gf::video {

enum class FontFace { Text, Title, Fallback };

// Path of the installed font file for a face; a face whose font is missing falls back to
// DejaVu, and an empty result means no usable font at all.
std::string FindFontFile(FontFace face);

}  // namespace gf::video
