/*
 * Checks the reading of a packed DIB's layout and the unpacking of compressed pictures into such
 * DIBs. For the layout, Dib turns a Header into bytes in memory and ReadDibLayout must accept or
 * refuse them. For the pictures, ReadVector loads a packed file and the bitmap it must give; the
 * result is compared once as a whole buffer and once as rows written into a caller's target. The
 * same packed files are then damaged or cut short and must be refused.
 */
#include "core/packed_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace forms {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An unreadable file is reported as a failure without stopping the test, and the result is then
// empty, so a caller that expects a refusal has to rule out empty bytes first.
Bytes ReadVector(const std::string& name) {
  std::ifstream in(std::string(BSM_INFLATE_VECTORS) + "/" + name, std::ios::binary);
  if (!in) ADD_FAILURE() << "cannot read vector " << name;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lowest byte first, as DIB headers store it: 640 (0x280) becomes 80 02 00 00. The buffer must
// already hold four bytes from `at` on.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A packed DIB's header with these fields, followed by `rest` zero bytes (table and pixels).
struct Header {
  // The cases fill these fields by position, so their order matters: {40, 3, 2, 1, 4, 0, 3} is 3
  // by 2 pixels, one plane, four bits, no compression, three colours used.
  std::uint32_t size = 40;
  std::int32_t width = 1, height = 1;
  std::uint16_t planes = 1, bits = 8;
  std::uint32_t compression = 0, coloursUsed = 0;
};
Bytes Dib(const Header& h, std::size_t rest) {
  // Room for the header is 40 bytes whatever h.size claims, and header fields not written below
  // stay zero.
  Bytes b(40 + rest, 0);
  Put32(b, 0, h.size);
  Put32(b, 4, static_cast<std::uint32_t>(h.width));
  Put32(b, 8, static_cast<std::uint32_t>(h.height));
  Put16(b, 12, h.planes);
  Put16(b, 14, h.bits);
  Put32(b, 16, h.compression);
  Put32(b, 32, h.coloursUsed);
  return b;
}

struct LayoutCase {
  const char* name;
  Header header;
  std::size_t rest;  // bytes after the header
  bool accepted;
  std::size_t colours = 0, pixelOffset = 0, pixelBytes = 0;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class ReadDibLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ReadDibLayoutTest, AcceptsOnlyWhatADibSectionTakesAsItIs) {
  const LayoutCase& c = GetParam();
  const Bytes dib = Dib(c.header, c.rest);
  const std::optional<DibLayout> layout = ReadDibLayout(dib.data(), dib.size());
  ASSERT_EQ(layout.has_value(), c.accepted);
  if (!layout) return;
  EXPECT_EQ(layout->width, c.header.width);
  EXPECT_EQ(layout->height, c.header.height);
  EXPECT_EQ(layout->bitsPerPixel, c.header.bits);
  EXPECT_EQ(layout->colours, c.colours);
  EXPECT_EQ(layout->pixelOffset, c.pixelOffset);
  EXPECT_EQ(layout->pixelBytes, c.pixelBytes);
  // Header, colour table and pixels together must account for the whole buffer, with nothing left
  // over.
  EXPECT_EQ(layout->pixelOffset + layout->pixelBytes, dib.size());
}

// Changes its own copy, so the shared constant stays as it is.
Header With(Header h, void (*change)(Header&)) {
  change(h);
  return h;
}

const Header k640x480x8 = [] {
  Header h;
  h.width = 640;
  h.height = 480;
  return h;
}();
// 256 colours of four bytes make the 1024; a row of 640 one-byte pixels is already a multiple of
// four and needs no padding.
constexpr std::size_t k640x480x8Rest = 1024 + 640 * 480;

// Pixels start at 40 plus four bytes for each colour. 33 one-bit pixels need 5 bytes, padded to 8,
// so the three rows of height -3 take 24 bytes, and two colours put them at 48. At 2048 pixels of
// 32 bits, 1023 rows (8,380,416 bytes) pass and 1025 (8,396,800) do not. The case with 257 colours
// gets four more bytes of table, so its length agrees with its header and only the count can
// refuse it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadDibLayoutTest,
    ::testing::Values(
        // The menu's backdrop and glyphs, and the other depths; rows padded to four bytes.
        LayoutCase{"backdrop", k640x480x8, k640x480x8Rest, true, 256, 1064, 640 * 480},
        LayoutCase{"true colour glyph", {40, 48, 48, 1, 24}, 48 * 144, true, 0, 40, 48 * 144},
        LayoutCase{"top-down rows of one bit", {40, 33, -3, 1, 1}, 8 + 3 * 8, true, 2, 48, 24},
        LayoutCase{
            "four bits, three colours used", {40, 3, 2, 1, 4, 0, 3}, 12 + 2 * 4, true, 3, 52, 8},
        LayoutCase{"32 bits", {40, 5, 2, 1, 32}, 40, true, 0, 40, 40},
        LayoutCase{"at the byte bound",
                   {40, 2048, 1023, 1, 32},
                   2048 * 4 * 1023,
                   true,
                   0,
                   40,
                   2048 * 4 * 1023},
        // Refused.
        LayoutCase{"one byte short", k640x480x8, k640x480x8Rest - 1, false},
        LayoutCase{"one byte over", k640x480x8, k640x480x8Rest + 1, false},
        LayoutCase{"a version 4 header", With(k640x480x8, [](Header& h) { h.size = 108; }),
                   k640x480x8Rest, false},
        LayoutCase{"no width", {40, 0, 1, 1, 8}, 1024, false},
        LayoutCase{"a negative width", {40, -4, 1, 1, 8}, 1024 + 4, false},
        LayoutCase{"no rows", {40, 4, 0, 1, 8}, 1024, false},
        LayoutCase{"the most negative height", {40, 4, INT_MIN, 1, 8}, 1024, false},
        LayoutCase{"wider than the side bound", {40, 8193, 1, 1, 8}, 1024 + 8196, false},
        LayoutCase{"over the byte bound", {40, 2048, 1025, 1, 32}, 2048 * 4 * 1025, false},
        LayoutCase{"two planes", With(k640x480x8, [](Header& h) { h.planes = 2; }), k640x480x8Rest,
                   false},
        LayoutCase{"16 bits", {40, 2, 1, 1, 16}, 4, false},
        LayoutCase{"no bits", {40, 2, 1, 1, 0}, 4, false},
        LayoutCase{"RLE8", With(k640x480x8, [](Header& h) { h.compression = 1; }), k640x480x8Rest,
                   false},
        LayoutCase{"more colours than 8 bits have",
                   With(k640x480x8, [](Header& h) { h.coloursUsed = 257; }), 4 + k640x480x8Rest,
                   false},
        LayoutCase{
            "a colour table with true colour", {40, 48, 48, 1, 24, 0, 1}, 4 + 48 * 144, false},
        LayoutCase{"a header size of 39", {39}, 1024, false}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores and must differ from each other:
      // "32 bits" becomes 32_bits. The cast matters because isalnum is undefined for negative char
      // values.
      std::string name;
      for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

// The buffer holds a whole acceptable picture, so only the size passed in can be the reason for
// refusing it.
TEST(ReadDibLayoutTest, RefusesAnythingShorterThanAHeader) {
  const Bytes dib = Dib(k640x480x8, k640x480x8Rest);
  for (std::size_t size = 0; size < 40; ++size) EXPECT_FALSE(ReadDibLayout(dib.data(), size));
}

// The menu's pictures as the build packs them come back as the committed bitmaps, without their
// file header; damaged anywhere, or not a bitmap inside, they are refused.
struct PictureCase {
  // Stem of the .zdib and .dib files and also part of the test's name, so it must keep to letters,
  // digits and underscores.
  const char* name;
  int width, height, bits;
  std::size_t colours;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class UnpackPictureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(UnpackPictureTest, GivesTheCommittedBitmap) {
  const PictureCase& c = GetParam();
  const Bytes packed = ReadVector(std::string(c.name) + ".zdib");
  const Bytes dib = ReadVector(std::string(c.name) + ".dib");
  const std::optional<UnpackedPicture> picture = UnpackPicture(packed.data(), packed.size());
  ASSERT_TRUE(picture);
  EXPECT_TRUE(picture->dib == dib);
  EXPECT_EQ(picture->layout.width, c.width);
  EXPECT_EQ(picture->layout.height, c.height);
  EXPECT_EQ(picture->layout.bitsPerPixel, c.bits);
  EXPECT_EQ(picture->layout.colours, c.colours);
  EXPECT_LT(packed.size(), dib.size());
}

// In place: the header and colour table are handed over first, then the rows land where the
// target says, and nothing is written before or after them.
TEST_P(UnpackPictureTest, InPlaceWritesTheRowsWhereTheTargetSays) {
  const Bytes packed = ReadVector(std::string(GetParam().name) + ".zdib");
  const Bytes dib = ReadVector(std::string(GetParam().name) + ".dib");
  constexpr std::uint8_t kGuard = 0xC3;
  Bytes target;
  Bytes info;
  int asked = 0;
  ASSERT_TRUE(UnpackPictureInto(packed.data(), packed.size(),
                                [&](const DibLayout& layout, const std::uint8_t* header) {
                                  ++asked;
                                  info.assign(header, header + layout.pixelOffset);
                                  // One guard byte on each side of the rows; the pointer handed
                                  // back skips the first. The vector lives outside the lambda, so
                                  // that pointer stays valid while the rows are written.
                                  target.assign(layout.pixelBytes + 2, kGuard);
                                  return target.data() + 1;
                                }));
  EXPECT_EQ(asked, 1);
  // The 2 takes off the guards. This has to hold before the comparisons below, since std::equal
  // takes its length from the first range and would read past the end of a shorter dib.
  ASSERT_EQ(info.size() + target.size() - 2, dib.size());
  EXPECT_TRUE(std::equal(info.begin(), info.end(), dib.begin()));
  EXPECT_TRUE(std::equal(target.begin() + 1, target.end() - 1, dib.begin() + info.size()));
  EXPECT_EQ(target.front(), kGuard);
  EXPECT_EQ(target.back(), kGuard);
  // A target that gives nothing stops the unpacking.
  EXPECT_FALSE(UnpackPictureInto(packed.data(), packed.size(),
                                 [](const DibLayout&, const std::uint8_t*) { return nullptr; }));
}

TEST_P(UnpackPictureTest, DamagedIsRefused) {
  const Bytes packed = ReadVector(std::string(GetParam().name) + ".zdib");
  // Keeps the four offsets below distinct and in range; for a file under five bytes, packed.size()
  // - 5 would wrap around.
  ASSERT_GT(packed.size(), 100u);
  for (std::size_t at : {std::size_t{1}, std::size_t{40}, packed.size() / 2, packed.size() - 5}) {
    Bytes damaged = packed;
    damaged[at] ^= 0x5A;
    EXPECT_FALSE(UnpackPicture(damaged.data(), damaged.size())) << "byte " << at;
  }
  EXPECT_FALSE(UnpackPicture(packed.data(), packed.size() - 1));
  EXPECT_FALSE(UnpackPicture(packed.data(), packed.size() / 2));
}

INSTANTIATE_TEST_SUITE_P(Pictures, UnpackPictureTest,
                         ::testing::Values(PictureCase{"background", 640, 480, 8, 256},
                                           PictureCase{"glyph_install", 48, 48, 24, 0},
                                           PictureCase{"glyph_directx", 48, 48, 8, 256},
                                           PictureCase{"glyph_exit", 48, 48, 8, 256}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnpackPictureTest, AStreamOfSomethingElseIsRefused) {
  const Bytes text = ReadVector("text.zlib");
  // Without this, a file that could not be read would be refused for being empty and the test
  // would prove nothing about its content.
  ASSERT_FALSE(text.empty());
  EXPECT_FALSE(UnpackPicture(text.data(), text.size()));
  EXPECT_FALSE(UnpackPicture(nullptr, 0));
}

}  // namespace
}  // namespace forms
