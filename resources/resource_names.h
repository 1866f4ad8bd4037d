// Names under which setup.rc stores the program's pictures; the forms load them by these.
#pragma once

namespace bsm::res {

inline constexpr char kBackground[] = "BACKGROUND";
inline constexpr char kGlyphInstall[] = "GLYPH_INSTALL";
inline constexpr char kGlyphDirectX[] = "GLYPH_DIRECTX";
inline constexpr char kGlyphExit[] = "GLYPH_EXIT";

}  // namespace bsm::res
