// How the program stores its pictures among its resources: each one a packed DIB (the header,
// the colour table and the pixel rows, as an RT_BITMAP resource holds a bitmap) compressed as
// one zlib stream. The menu's backdrop shrinks from 308 KB to about 115 KB that way, where
// RLE8 gains almost nothing on its dithered pixels. Platform-free: what the Win32 side gets is
// a layout it can hand to CreateDIBSection as it is.
#pragma once

#include <cstddef>
#include <cstdint>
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

// A stored picture unpacked; nothing when the stream or the bitmap in it is damaged.
std::optional<UnpackedPicture> UnpackPicture(const std::uint8_t* data, std::size_t size);

}  // namespace forms
