// What the packed pictures cost at start-up: the menu's backdrop unpacked as the program unpacks
// it (straight into the memory that takes its pixels), built as the shipped program is built
// (-Os, no sanitizers), against zlib's bare inflate of the same stream into one buffer, and
// against unpacking into memory of its own. Prints the times measured in this run; it fails
// only when the picture cannot be unpacked.
//
//   build/native/picture_bench [PACKED_PICTURE [ROUNDS]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

#include "core/packed_picture.h"

namespace {

using Clock = std::chrono::steady_clock;

// The fastest of `rounds` runs of `run`, in microseconds: the least disturbed by whatever else
// the machine does.
template <class Run>
double Fastest(int rounds, Run run) {
  double best = 1e300;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    run();
    best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : BSM_PACKED_BACKGROUND;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> packed{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
  const auto first = forms::UnpackPicture(packed.data(), packed.size());
  if (!first) {
    std::fprintf(stderr, "picture_bench: %s is no packed picture\n", path.c_str());
    return 1;
  }
  const std::size_t size = first->dib.size();
  std::printf("%s: %zu bytes packed, %zu unpacked (%dx%d, %d bits), best of %d rounds\n",
              path.c_str(), packed.size(), size, first->layout.width, first->layout.height,
              first->layout.bitsPerPixel, rounds);

  std::size_t sink = 0;  // keeps the work from being optimised away
  std::vector<std::uint8_t> target(size);
  const double inPlace = Fastest(rounds, [&] {
    sink += forms::UnpackPictureInto(packed.data(), packed.size(),
                                     [&](const forms::DibLayout& layout, const std::uint8_t*) {
                                       return target.data() + layout.pixelOffset;
                                     });
  });
  std::printf("unpack in place (the program)   %9.0f us\n", inPlace);
  const double copy = Fastest(
      rounds, [&] { sink += forms::UnpackPicture(packed.data(), packed.size())->dib.size(); });
  std::printf("unpack into memory of its own   %9.0f us\n", copy);
  const double zlib = Fastest(rounds, [&] {
    uLongf length = static_cast<uLongf>(size);
    if (uncompress(target.data(), &length, packed.data(), static_cast<uLong>(packed.size())) !=
        Z_OK) {
      std::abort();
    }
    sink += length;
  });
  std::printf("zlib's uncompress, one buffer   %9.0f us   in place / zlib = %.2f\n", zlib,
              inPlace / zlib);
  return sink == 0;
}
