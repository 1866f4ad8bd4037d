// The loader of the program's packed pictures. The first byte picks what the rest is:
// - even: a stored picture, as it comes. No crash and nothing read or written out of bounds
//   (the sanitizers watch); a picture is given exactly when zlib unpacks the whole input to a
//   packed DIB the program takes, and then it is those bytes, with a layout in bounds.
// - odd: a packed DIB, which packed by zlib must come back byte for byte exactly when the
//   program takes its layout, and be refused otherwise.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/packed_picture.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// zlib's own unpacking of the whole input, refused when anything follows the stream. Into one
// buffer of the largest picture, made once: zeroing 8 MB for each input took nearly all of a
// replay's time (its every file is cut at every length).
bool Reference(const std::uint8_t* data, std::size_t size, Bytes* out) {
  static Bytes buffer(forms::kMaxPictureBytes);
  uLongf length = static_cast<uLongf>(buffer.size());
  uLong consumed = static_cast<uLong>(size);
  if (uncompress2(buffer.data(), &length, data, &consumed) != Z_OK || consumed != size) {
    return false;
  }
  out->assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
  return true;
}

void CheckLayout(const forms::UnpackedPicture& picture) {
  const forms::DibLayout& l = picture.layout;
  BSM_FUZZ_CHECK(l.width >= 1 && l.width <= forms::kMaxPictureSide);
  BSM_FUZZ_CHECK(l.height != 0 && l.height >= -forms::kMaxPictureSide &&
                 l.height <= forms::kMaxPictureSide);
  BSM_FUZZ_CHECK(l.pixelOffset == 40 + 4 * l.colours && l.colours <= 256);
  BSM_FUZZ_CHECK(l.pixelOffset + l.pixelBytes == picture.dib.size());
}

void CheckStream(const std::uint8_t* data, std::size_t size) {
  const auto picture = forms::UnpackPicture(data, size);
  Bytes reference;
  const bool unpacked = Reference(data, size, &reference);
  const bool isPicture =
      unpacked && forms::ReadDibLayout(reference.data(), reference.size()).has_value();
  BSM_FUZZ_CHECK(picture.has_value() == isPicture);
  if (!picture) return;
  BSM_FUZZ_CHECK(picture->dib == reference);
  CheckLayout(*picture);
}

void CheckRoundTrip(const std::uint8_t* data, std::size_t size) {
  Bytes stream(compressBound(static_cast<uLong>(size)));
  uLongf length = static_cast<uLongf>(stream.size());
  BSM_FUZZ_CHECK(compress(stream.data(), &length, data, static_cast<uLong>(size)) == Z_OK);
  const auto picture = forms::UnpackPicture(stream.data(), length);
  BSM_FUZZ_CHECK(picture.has_value() == forms::ReadDibLayout(data, size).has_value());
  if (!picture) return;
  BSM_FUZZ_CHECK(picture->dib == Bytes(data, data + size));
  CheckLayout(*picture);
  // Cut short by a byte, the stream is refused.
  BSM_FUZZ_CHECK(!forms::UnpackPicture(stream.data(), length - 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 0) {
    CheckStream(data + 1, size - 1);
  } else {
    CheckRoundTrip(data + 1, size - 1);
  }
  return 0;
}
