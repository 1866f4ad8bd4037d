// What the packed pictures cost at start-up: the menu's backdrop unpacked by the program's
// decoder, built as the shipped program is built (-Os, no sanitizers), and, where zlib is at
// hand, against zlib's own inflate of the same stream. Prints the times and the ratio measured
// in this run; it fails only when the picture cannot be unpacked.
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

#include "core/packed_picture.h"
#if BSM_BENCH_ZLIB
#include <zlib.h>
#endif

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
  const double ours = Fastest(
      rounds, [&] { sink += forms::UnpackPicture(packed.data(), packed.size())->dib.size(); });
  std::printf("unpack (this decoder)  %9.0f us\n", ours);
#if BSM_BENCH_ZLIB
  std::vector<std::uint8_t> target(size);
  const double zlib = Fastest(rounds, [&] {
    uLongf length = static_cast<uLongf>(size);
    if (uncompress(target.data(), &length, packed.data(), static_cast<uLong>(packed.size())) !=
        Z_OK) {
      std::abort();
    }
    sink += length;
  });
  std::printf("zlib's inflate         %9.0f us   decoder / zlib = %.1f\n", zlib, ours / zlib);
#endif
  return sink == 0;
}
