// The program's pictures: found by name among a module's resources, unpacked, and made into DIB
// sections as LoadImage makes them of a stored bitmap.
#include <cstring>

#include "forms/forms.h"
#include "core/packed_picture.h"

namespace forms {

ScopedGdi<HBITMAP> LoadPicture(HMODULE module, const char* name) {
  // Resources need no freeing: they stay mapped with the module.
  HRSRC found = FindResourceA(module, name, kPictureResourceType);
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* stored = loaded ? LockResource(loaded) : nullptr;
  if (!stored) return ScopedGdi<HBITMAP>();
  const std::optional<UnpackedPicture> picture =
      UnpackPicture(static_cast<const std::uint8_t*>(stored), SizeofResource(module, found));
  if (!picture) return ScopedGdi<HBITMAP>();
  // The unpacked bytes start with the header and the colour table: a BITMAPINFO as it is.
  void* bits = nullptr;
  ScopedGdi<HBITMAP> bitmap(
      CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(picture->dib.data()),
                       DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || !bits) return ScopedGdi<HBITMAP>();
  std::memcpy(bits, picture->dib.data() + picture->layout.pixelOffset, picture->layout.pixelBytes);
  GdiFlush();
  return bitmap;
}

}  // namespace forms
