// The decoder of the program's packed pictures. The first byte picks what the rest is:
// - even: a zlib stream, decoded as it comes. No crash and nothing read or written out of
//   bounds (the sanitizers watch); a refused stream gives no bytes; a decoded one is within the
//   limit, ends in the Adler-32 of what it gave, decodes the same under a limit of exactly its
//   length, is refused under one byte less and when its last byte is cut off, and is a picture
//   exactly when its bytes are a packed DIB the program takes.
// - odd: data, written as a stream of stored and fixed-code blocks (block sizes and the match
//   window from the first byte), which must decode to exactly that data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/inflate.h"
#include "core/packed_picture.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/unit/deflate_writer.h"

namespace {

constexpr std::size_t kLimit = std::size_t{1} << 16;

using forms::InflateStatus;

void CheckStream(const std::uint8_t* data, std::size_t size) {
  const forms::Inflated out = forms::InflateZlib(data, size, kLimit);
  if (out.status != InflateStatus::kOk) {
    BSM_FUZZ_CHECK(out.bytes.empty());
    return;
  }
  BSM_FUZZ_CHECK(out.bytes.size() <= kLimit);
  BSM_FUZZ_CHECK(size >= 8);  // header, the shortest block, checksum
  const std::uint32_t adler = forms::Adler32(out.bytes.data(), out.bytes.size());
  const std::uint8_t* tail = data + size - 4;
  BSM_FUZZ_CHECK(adler == (std::uint32_t{tail[0]} << 24 | std::uint32_t{tail[1]} << 16 |
                           std::uint32_t{tail[2]} << 8 | tail[3]));

  const forms::Inflated exact = forms::InflateZlib(data, size, out.bytes.size());
  BSM_FUZZ_CHECK(exact.status == InflateStatus::kOk && exact.bytes == out.bytes);
  if (!out.bytes.empty()) {
    BSM_FUZZ_CHECK(forms::InflateZlib(data, size, out.bytes.size() - 1).status ==
                   InflateStatus::kTooLong);
  }
  BSM_FUZZ_CHECK(forms::InflateZlib(data, size - 1, kLimit).status != InflateStatus::kOk);

  const auto layout = forms::ReadDibLayout(out.bytes.data(), out.bytes.size());
  const auto picture = forms::UnpackPicture(data, size);
  BSM_FUZZ_CHECK(picture.has_value() == layout.has_value());
  if (picture) {
    BSM_FUZZ_CHECK(picture->dib == out.bytes);
    const forms::DibLayout& l = picture->layout;
    BSM_FUZZ_CHECK(l.width >= 1 && l.width <= forms::kMaxPictureSide);
    BSM_FUZZ_CHECK(l.height != 0 && l.height >= -forms::kMaxPictureSide &&
                   l.height <= forms::kMaxPictureSide);
    BSM_FUZZ_CHECK(l.pixelOffset == 40 + 4 * l.colours && l.colours <= 256);
    BSM_FUZZ_CHECK(l.pixelOffset + l.pixelBytes == picture->dib.size());
  }
}

void CheckRoundTrip(std::uint8_t shape, const std::uint8_t* data, std::size_t size) {
  // Blocks of 1 to 64 KB, alternately stored and fixed when bit 1 is set; matches within 1 to
  // 64 bytes back, or 258.
  const std::size_t block = std::size_t{1} << (shape >> 4);
  const bool alternate = shape & 2;
  const std::size_t window = (shape & 4) ? 258 : 1 + ((shape >> 3) & 1) * 63;
  deflate_test::BitWriter w;
  std::size_t at = 0;
  int n = 0;
  do {
    const std::size_t end = size - at < block ? size : at + block;
    const bool last = end == size;
    if (alternate && n % 2 == 1) {
      deflate_test::StoredBlock(w, last, data + at, end - at);
    } else {
      // The matches may reach back into earlier blocks: the window is the whole output.
      deflate_test::FixedBlock(w, last, data, end, at, window);
    }
    at = end;
    ++n;
  } while (at < size);
  const std::vector<std::uint8_t> original(data, data + size);
  const std::vector<std::uint8_t> stream = deflate_test::Zlib(w, original);
  const forms::Inflated out = forms::InflateZlib(stream.data(), stream.size(), size);
  BSM_FUZZ_CHECK(out.status == InflateStatus::kOk);
  BSM_FUZZ_CHECK(out.bytes == original);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 0) {
    CheckStream(data + 1, size - 1);
  } else {
    CheckRoundTrip(data[0], data + 1, size - 1);
  }
  return 0;
}
