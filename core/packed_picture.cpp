#include "core/packed_picture.h"

#include <utility>

#include "core/inflate.h"

namespace forms {

namespace {

constexpr std::size_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER
constexpr std::uint32_t kUncompressed = 0;   // BI_RGB

std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16 |
         static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

std::optional<DibLayout> ReadDibLayout(const std::uint8_t* data, std::size_t size) {
  if (size < kInfoHeaderSize || U32(data) != kInfoHeaderSize) return std::nullopt;
  const auto width = static_cast<std::int32_t>(U32(data + 4));
  const auto height = static_cast<std::int32_t>(U32(data + 8));
  const std::uint16_t planes = U16(data + 12);
  const std::uint16_t bits = U16(data + 14);
  const std::uint32_t compression = U32(data + 16);
  const std::uint32_t coloursUsed = U32(data + 32);
  // Widened before the sign is dropped: -2^31 has no positive int.
  const std::int64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
  if (width < 1 || width > kMaxPictureSide || rows < 1 || rows > kMaxPictureSide) {
    return std::nullopt;
  }
  if (planes != 1 || compression != kUncompressed) return std::nullopt;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
  DibLayout layout;
  if (bits <= 8) {
    const std::uint32_t most = 1u << bits;
    if (coloursUsed > most) return std::nullopt;
    layout.colours = coloursUsed == 0 ? most : coloursUsed;
  } else if (coloursUsed != 0) {
    return std::nullopt;
  }
  // At most 8192 * 32 bits a row and 8192 rows: no overflow even in 32 bits.
  const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  layout.width = width;
  layout.height = height;
  layout.bitsPerPixel = bits;
  layout.pixelOffset = kInfoHeaderSize + 4 * layout.colours;
  layout.pixelBytes = stride * static_cast<std::size_t>(rows);
  const std::size_t total = layout.pixelOffset + layout.pixelBytes;
  if (total > kMaxPictureBytes || size != total) return std::nullopt;
  return layout;
}

std::optional<UnpackedPicture> UnpackPicture(const std::uint8_t* data, std::size_t size) {
  Inflated inflated = InflateZlib(data, size, kMaxPictureBytes);
  if (inflated.status != InflateStatus::kOk) return std::nullopt;
  const std::optional<DibLayout> layout =
      ReadDibLayout(inflated.bytes.data(), inflated.bytes.size());
  if (!layout) return std::nullopt;
  return UnpackedPicture{std::move(inflated.bytes), *layout};
}

}  // namespace forms
