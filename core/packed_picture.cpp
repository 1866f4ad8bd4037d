#include "core/packed_picture.h"

#include <zlib.h>

namespace forms {

namespace {

constexpr std::size_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER
constexpr std::uint32_t kUncompressed = 0;   // BI_RGB

std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16 |
         static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// The layout the header at data[0, 40) describes, whatever follows it.
std::optional<DibLayout> ReadHeader(const std::uint8_t* data) {
  if (U32(data) != kInfoHeaderSize) return std::nullopt;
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
  if (layout.pixelOffset + layout.pixelBytes > kMaxPictureBytes) return std::nullopt;
  return layout;
}

}  // namespace

std::optional<DibLayout> ReadDibLayout(const std::uint8_t* data, std::size_t size) {
  if (size < kInfoHeaderSize) return std::nullopt;
  const std::optional<DibLayout> layout = ReadHeader(data);
  if (!layout || size != layout->pixelOffset + layout->pixelBytes) return std::nullopt;
  return layout;
}

namespace {

// One zlib stream over the whole input, unpacked piece by piece into the buffers it is given.
class Stream {
 public:
  Stream(const std::uint8_t* data, std::size_t size) {
    // Inputs beyond what zlib counts (uInt) are no picture of ours.
    if (!data || size > kMaxPictureBytes) return;
    z_.next_in = const_cast<Bytef*>(data);  // zlib does not write through it
    z_.avail_in = static_cast<uInt>(size);
    open_ = inflateInit(&z_) == Z_OK;
  }
  ~Stream() {
    if (open_) inflateEnd(&z_);
  }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // Fills out[0, size) exactly; false when the stream is damaged or ends first.
  bool Read(std::uint8_t* out, std::size_t size) {
    if (!open_) return false;
    z_.next_out = out;
    z_.avail_out = static_cast<uInt>(size);
    while (z_.avail_out > 0) {
      const int rc = inflate(&z_, Z_NO_FLUSH);
      if (rc == Z_STREAM_END) {
        ended_ = true;
        break;
      }
      if (rc != Z_OK) return false;  // damaged, or no input left (Z_BUF_ERROR)
    }
    return z_.avail_out == 0;
  }

  // True when the stream ends here, its checksum good, with no byte after it.
  bool EndsHere() {
    if (!open_) return false;
    if (!ended_) {
      std::uint8_t extra = 0;
      z_.next_out = &extra;
      z_.avail_out = 1;
      if (inflate(&z_, Z_FINISH) != Z_STREAM_END || z_.avail_out == 0) return false;
    }
    return z_.avail_in == 0;
  }

 private:
  z_stream z_ = {};
  bool open_ = false;
  bool ended_ = false;
};

}  // namespace

bool UnpackPictureInto(const std::uint8_t* data, std::size_t size, const PixelTarget& target) {
  Stream stream(data, size);
  std::uint8_t info[kInfoHeaderSize + 4 * 256];
  if (!stream.Read(info, kInfoHeaderSize)) return false;
  const std::optional<DibLayout> layout = ReadHeader(info);
  if (!layout) return false;
  const std::size_t table = layout->pixelOffset - kInfoHeaderSize;
  if (!stream.Read(info + kInfoHeaderSize, table)) return false;
  std::uint8_t* pixels = target(*layout, info);
  if (!pixels) return false;
  return stream.Read(pixels, layout->pixelBytes) && stream.EndsHere();
}

std::optional<UnpackedPicture> UnpackPicture(const std::uint8_t* data, std::size_t size) {
  UnpackedPicture picture;
  const bool unpacked =
      UnpackPictureInto(data, size, [&picture](const DibLayout& layout, const std::uint8_t* info) {
        picture.layout = layout;
        picture.dib.assign(info, info + layout.pixelOffset);
        picture.dib.resize(layout.pixelOffset + layout.pixelBytes);
        return picture.dib.data() + layout.pixelOffset;
      });
  if (!unpacked) return std::nullopt;
  return picture;
}

}  // namespace forms
