// The program's pictures: found by name among a module's resources and unpacked straight into
// DIB sections, as LoadImage makes them of a stored bitmap.
#include "forms/forms.h"
#include "core/packed_picture.h"

namespace forms {

ScopedGdi<HBITMAP> LoadPicture(HMODULE module, const char* name) {
  // Resources need no freeing: they stay mapped with the module.
  HRSRC found = FindResourceA(module, name, kPictureResourceType);
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* stored = loaded ? LockResource(loaded) : nullptr;
  if (!stored) return ScopedGdi<HBITMAP>();
  StartupMark("picture");
  ScopedGdi<HBITMAP> bitmap;
  // The pixel rows are unpacked into the section's own memory: written once, never copied.
  const bool unpacked = UnpackPictureInto(
      static_cast<const std::uint8_t*>(stored), SizeofResource(module, found),
      [&bitmap](const DibLayout&, const std::uint8_t* info) -> std::uint8_t* {
        // The header and the colour table: a BITMAPINFO as it is.
        void* bits = nullptr;
        bitmap.reset(CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info),
                                      DIB_RGB_COLORS, &bits, nullptr, 0));
        return bitmap ? static_cast<std::uint8_t*>(bits) : nullptr;
      });
  StartupMark("picture unpacked");
  if (!unpacked) return ScopedGdi<HBITMAP>();
  GdiFlush();
  return bitmap;
}

}  // namespace forms
