// How the program stores its pictures among its resources: each one a packed DIB (the header,
// the colour table and the pixel rows, as an RT_BITMAP resource holds a bitmap) compressed as
// one zlib stream. The menu's backdrop shrinks from 308 KB to about 115 KB that way, where
// RLE8 gains almost nothing on its dithered pixels. Platform-free: what the Win32 side gets is
// a layout it can hand to CreateDIBSection as it is. The streams are unpacked by zlib.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace forms {

// Bounds of a picture the program accepts, far above its own (640 x 480 in 256 colours): a
// damaged resource cannot make it ask for more memory than this.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr std::size_t kMaxPictureBytes = std::size_t{8} << 20;

struct DibLayout {
  int width = 0;
  int height = 0;  // as the header says: positive for bottom-up rows
  int bitsPerPixel = 0;
  std::size_t colours = 0;      // entries of the colour table
  std::size_t pixelOffset = 0;  // the header and the colour table
  std::size_t pixelBytes = 0;   // every row, each padded to four bytes
};

// The layout of a packed DIB that a DIB section takes as it is: a BITMAPINFOHEADER, one plane,
// 1, 4, 8, 24 or 32 bits per pixel, uncompressed (BI_RGB), a colour table only for 8 bits or
// fewer, at most kMaxPictureSide pixels each way and kMaxPictureBytes in all, and exactly as
// long as its header says. Nothing for anything else.
std::optional<DibLayout> ReadDibLayout(const std::uint8_t* data, std::size_t size);

struct UnpackedPicture {
  std::vector<std::uint8_t> dib;  // header, colour table, pixels
  DibLayout layout;
};

// Where the pixel rows of a picture go, asked once its header and colour table are unpacked
// (`info` holds both: a BITMAPINFO as it is): layout.pixelBytes bytes, or nullptr to give up.
using PixelTarget = std::function<std::uint8_t*(const DibLayout& layout, const std::uint8_t* info)>;

// Unpacks a stored picture in one pass: the header and colour table first, then the pixel rows
// straight into what `target` gives, so that they are written once. False when the stream or
// the bitmap in it is damaged, or the target gave nothing; the target's bytes are then
// undefined.
bool UnpackPictureInto(const std::uint8_t* data, std::size_t size, const PixelTarget& target);

// A stored picture unpacked into memory of its own; nothing when the stream or the bitmap in it
// is damaged.
std::optional<UnpackedPicture> UnpackPicture(const std::uint8_t* data, std::size_t size);

}  // namespace forms
