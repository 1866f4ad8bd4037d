/*
 * Tests the zlib decoder and its Adler-32 from two sides: streams read from vector files, and
 * streams built bit by bit to reach single rules of the format. The helpers write block headers,
 * code lengths and symbols into a BitWriter, and deflate_test::Zlib then wraps the bits as a whole
 * stream with the checksum of the output the case names. GoodCases and BrokenCases collect such
 * streams into tables for two parameterized tests. Success must give the exact bytes, while a
 * refusal must give its own status and no bytes at all.
 */
#include "core/inflate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/unit/deflate_writer.h"

namespace forms {
namespace {

using deflate_test::BitWriter;
using Bytes = std::vector<std::uint8_t>;

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes ReadVector(const std::string& name) {
  // BSM_INFLATE_VECTORS must be defined by the build as a string holding the vectors' folder.
  // Binary mode keeps the bytes unchanged on systems that translate line ends.
  std::ifstream in(std::string(BSM_INFLATE_VECTORS) + "/" + name, std::ios::binary);
  // ADD_FAILURE marks the test failed but goes on, since a fatal ASSERT cannot be used in a
  // function that returns a value. The caller then gets an empty vector.
  if (!in) ADD_FAILURE() << "cannot read vector " << name;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "a case name" as a test name: aCaseName.
std::string TestName(const char* name) {
  std::string out;
  // Set by any run of other characters and used up by the next letter or digit, so "reserved
  // distance symbol 30" becomes reservedDistanceSymbol30. Names that differ only in punctuation
  // would collide, and GoogleTest needs them unique within a suite.
  bool upper = false;
  for (const char* p = name; *p; ++p) {
    const char c = *p;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      out += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      upper = false;
    } else {
      upper = true;
    }
  }
  return out;
}

// The default limit is 1 MiB of output. Tests that are not about the limit use it, so their
// expected output has to fit in it.
Inflated Inflate(const Bytes& stream, std::size_t limit = 1 << 20) {
  return InflateZlib(stream.data(), stream.size(), limit);
}

TEST(Adler32Test, KnownValues) {
  // No input leaves the two sums at their start, low half 1 and high half 0. For "a" (97) the low
  // sum is 1 + 97 = 98 and the high sum 0 + 98 = 98, or 0x62 in both halves.
  EXPECT_EQ(Adler32(nullptr, 0), 1u);
  const Bytes a = Of("a"), wiki = Of("Wikipedia");
  EXPECT_EQ(Adler32(a.data(), a.size()), 0x00620062u);
  EXPECT_EQ(Adler32(wiki.data(), wiki.size()), 0x11E60398u);
}

// Every stream zlib made of the vectors' data (stored, fixed and dynamic codes, small windows,
// many blocks, flushes between blocks, far and overlapping copies) and the packed menu pictures
// come back exactly; the same stream one byte short, with a byte more, with its checksum
// damaged, or with a limit one byte too small is refused.
TEST(InflateZlibTest, DecodesWhatZlibMadeAndNothingDamaged) {
  const Bytes names = ReadVector("list.txt");
  // The list holds three words for each vector: its name, the raw file and the stream file.
  // Extraction splits at white space, so none of them may contain a space.
  std::istringstream list(std::string(names.begin(), names.end()));
  int vectors = 0;
  bool sawPicture = false;
  for (std::string name, rawName, streamName; list >> name >> rawName >> streamName;) {
    SCOPED_TRACE(name);
    ++vectors;
    sawPicture |= name == "background";
    const Bytes raw = ReadVector(rawName), stream = ReadVector(streamName);

    // The limit is exactly the output's size, which must still be accepted. Together with the next
    // check this pins the limit to the byte.
    const Inflated exact = Inflate(stream, raw.size());
    ASSERT_EQ(exact.status, InflateStatus::kOk);
    EXPECT_TRUE(exact.bytes == raw);
    // With empty data, raw.size() - 1 would wrap round to the largest size_t and be no limit at
    // all.
    if (!raw.empty()) {
      const Inflated over = Inflate(stream, raw.size() - 1);
      EXPECT_EQ(over.status, InflateStatus::kTooLong);
      EXPECT_TRUE(over.bytes.empty());
    }

    Bytes longer = stream;
    longer.push_back(0);
    EXPECT_EQ(Inflate(longer).status, InflateStatus::kTrailingBytes);
    Bytes damaged = stream;
    // The checksum's four bytes end the stream, so flipping a bit in the last one leaves the
    // compressed data intact. The decoder gets through all blocks and can only object to the sum.
    damaged.back() ^= 0x01;
    EXPECT_EQ(Inflate(damaged).status, InflateStatus::kBadChecksum);

    // Cut anywhere, a stream is refused: every cut of a short one, sixteen of a long one.
    const std::size_t step = stream.size() < 600 ? 1 : stream.size() / 16;
    // Starts at 0, so empty input is tried too, and stops before the full size, which would be
    // valid. A stream of 600 bytes has a step of 37 and is cut at 0, 37, 74 and so on up to 592.
    for (std::size_t cut = 0; cut < stream.size(); cut += step) {
      const Inflated part = InflateZlib(stream.data(), cut, raw.size());
      EXPECT_NE(part.status, InflateStatus::kOk) << "cut at " << cut;
      EXPECT_TRUE(part.bytes.empty());
    }
  }
  // Keeps the loop from passing on an empty or shortened list, where few or no vectors would have
  // been checked.
  EXPECT_GE(vectors, 50);
  EXPECT_TRUE(sawPicture);
}

// Streams written bit by bit.

constexpr std::size_t kNoLimit = 1 << 20;

// The code-length code of the dynamic blocks below: lengths 0 to 12 and the repeat symbols
// 16, 17 and 18, four bits each (a complete code).
std::vector<int> FourBitCodeLengthCode() {
  std::vector<int> lengths(19, 4);
  // Leaves 16 of the 19 symbols with four bits each, and 16 times 1/16 fills the code exactly.
  // Lengths 13 to 15 get no code, so the blocks built with this default cannot use them.
  lengths[13] = lengths[14] = lengths[15] = 0;
  return lengths;
}

struct CodeLength {
  int symbol;           // 0 to 15: a length; 16, 17, 18: a repeat
  std::uint32_t extra;  // the repeat's extra bits
};

// The lengths as plain code-length symbols, no repeats.
std::vector<CodeLength> Plain(const std::vector<int>& literals, const std::vector<int>& distances) {
  // Deflate sends both sets as one run, literals first, with nothing between them. The counts in
  // the header tell the decoder where the distances begin.
  std::vector<CodeLength> out;
  for (int l : literals) out.push_back({l, 0});
  for (int l : distances) out.push_back({l, 0});
  return out;
}

// A dynamic block's header: counts, the code-length code (its 19 lengths in symbol order) and
// the code lengths.
void DynamicHeader(BitWriter& w, bool last, int literalCount, int distanceCount,
                   const std::vector<CodeLength>& lengths,
                   const std::vector<int>& codeLengthCode = FourBitCodeLengthCode()) {
  // The order in which deflate sends the lengths of the code-length code. It is part of the
  // format, so it must not be sorted.
  static const int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  w.Bits(last ? 1 : 0, 1).Bits(2, 2);
  // Counts are stored less their minimum: 257 here, 1 for distances and 4 for the code-length
  // code. Five bits can therefore also state 287 literal codes or 31 distance codes, more than
  // deflate allows, which the broken cases use.
  w.Bits(static_cast<std::uint32_t>(literalCount - 257), 5);
  w.Bits(static_cast<std::uint32_t>(distanceCount - 1), 5);
  w.Bits(19 - 4, 4);
  for (int symbol : kOrder) w.Bits(static_cast<std::uint32_t>(codeLengthCode[symbol]), 3);
  const std::vector<std::uint32_t> codes = deflate_test::CanonicalCodes(codeLengthCode);
  for (const CodeLength& l : lengths) {
    // Deflate packs Huffman codes starting from their top bit but plain numbers from their lowest,
    // so codes go through Code and the extra bits through Bits. Nothing here compares the lengths
    // with the counts, which lets broken cases send too many or none.
    w.Code(codes[l.symbol], codeLengthCode[l.symbol]);
    // Symbol 16 repeats the previous length 3 to 6 times, 17 writes 3 to 10 zeros and 18 writes 11
    // to 138. The extra bits hold the run less its minimum.
    if (l.symbol == 16) w.Bits(l.extra, 2);
    if (l.symbol == 17) w.Bits(l.extra, 3);
    if (l.symbol == 18) w.Bits(l.extra, 7);
  }
}

// Code lengths for 257 literal/length symbols with the given ones set.
std::vector<int> Literals(std::initializer_list<std::pair<int, int>> set, int count = 257) {
  // Symbols not in the set keep length 0, meaning they have no code. The count must be above the
  // highest symbol set, so a block using 257 needs at least 258.
  std::vector<int> lengths(count, 0);
  for (const auto& [symbol, length] : set) lengths[symbol] = length;
  return lengths;
}

// A symbol in a code given by its lengths.
void Symbol(BitWriter& w, const std::vector<int>& lengths, int symbol) {
  // The lengths must be the ones the block's header sent, or the decoder will read the bits as
  // another symbol. The symbol needs a length above 0 to have a code.
  w.Code(deflate_test::CanonicalCodes(lengths)[symbol], lengths[symbol]);
}

Bytes Header(std::uint8_t cmf, std::uint8_t flg) {
  // Raises the second byte until the pair, read as a big-endian number, divides by 31. For 0x77
  // and 0x00 the remainder is 22, so 9 is added. The outer % 31 adds nothing when the pair already
  // divides, as 0x7820 does. Such headers pass the check bits and can be refused only for the
  // field under test.
  return {cmf, static_cast<std::uint8_t>(flg + (31 - (cmf * 256 + flg) % 31) % 31)};
}

Bytes Append(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A final fixed-code block of one literal "a", as a whole stream.
Bytes OneLiteral() {
  BitWriter w;
  w.Bits(1, 1).Bits(1, 2);
  deflate_test::FixedSymbol(w, 'a');
  deflate_test::FixedSymbol(w, 256);
  return deflate_test::Zlib(w, Of("a"));
}

struct GoodCase {
  const char* name;
  Bytes stream;
  std::string output;
};

// GoogleTest finds this by argument lookup and prints the name for a case, instead of dumping the
// bytes of the struct.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }

std::vector<GoodCase> GoodCases() {
  std::vector<GoodCase> cases;
  {
    BitWriter w;
    deflate_test::StoredBlock(w, true, nullptr, 0);
    cases.push_back({"one empty stored block", deflate_test::Zlib(w, {}), ""});
  }
  {
    // A copy longer than its distance repeats what it is still writing.
    BitWriter w;
    // One bit marks the final block, then two bits give its type: 0 stored, 1 fixed codes, 2
    // dynamic codes.
    w.Bits(1, 1).Bits(1, 2);
    deflate_test::FixedSymbol(w, 'a');
    deflate_test::FixedSymbol(w, 'b');
    // Length 258 at distance 2: only two bytes exist when the copy starts, so it must go byte by
    // byte and read what it has just written. The output is 2 + 258 = 260 bytes, or 130 times
    // "ab".
    deflate_test::FixedMatch(w, 258, 2);
    deflate_test::FixedSymbol(w, 256);
    std::string out;
    for (int i = 0; i < 130; ++i) out += "ab";
    cases.push_back(
        {"overlapping copy of the longest length", deflate_test::Zlib(w, Of(out)), out});
  }
  {
    // Blocks of each kind in a row; the copy reaches back into the stored block before.
    BitWriter w;
    const Bytes first = Of("brass");
    deflate_test::StoredBlock(w, false, first.data(), first.size());
    w.Bits(0, 1).Bits(1, 2);
    // Four bytes from four back. History has to survive the change of block, since all of "rass"
    // lies in the stored block.
    deflate_test::FixedMatch(w, 4, 4);  // "rass"
    deflate_test::FixedSymbol(w, 256);
    const Bytes last = Of("moor");
    deflate_test::StoredBlock(w, true, last.data(), last.size());
    cases.push_back({"stored, fixed and stored blocks", deflate_test::Zlib(w, Of("brassrassmoor")),
                     "brassrassmoor"});
  }
  {
    // The padding before a stored block's length may hold anything; it counts for nothing.
    BitWriter w;
    // A stored block starts its length on a byte boundary. The padding is filled with ones here,
    // to show that the decoder skips it without looking.
    w.Bits(0, 1).Bits(0, 2).Align(1);
    // The length 2 is followed by its complement: 0xFFFD is 2 with all 16 bits inverted.
    w.Bits(2, 16).Bits(0xFFFD, 16).Bytes(Of("ab"));
    w.Bits(1, 1).Bits(1, 2);
    deflate_test::FixedSymbol(w, 'c');
    deflate_test::FixedSymbol(w, 256);
    w.Align(1);  // and so may the padding before the checksum
    cases.push_back({"padding bits set", deflate_test::Zlib(w, Of("abc")), "abc"});
  }
  {
    // One distance code of one bit: incomplete, and allowed, as zlib allows it.
    const std::vector<int> literals = Literals({{'a', 2}, {'b', 2}, {256, 2}, {257, 2}}, 258);
    const std::vector<int> distances = {1};
    BitWriter w;
    DynamicHeader(w, true, 258, 1, Plain(literals, distances));
    Symbol(w, literals, 'a');
    Symbol(w, literals, 257);  // length 3
    Symbol(w, distances, 0);   // distance 1
    Symbol(w, literals, 'b');
    Symbol(w, literals, 256);
    cases.push_back({"a single distance code", deflate_test::Zlib(w, Of("aaaab")), "aaaab"});
  }
  {
    // A block of literals needs no distance code at all.
    const std::vector<int> literals = Literals({{'o', 1}, {256, 1}});
    BitWriter w;
    // The header cannot state zero distance codes, because the field holds the count less one. A
    // single distance of length 0 says that there is none.
    DynamicHeader(w, true, 257, 1, Plain(literals, {0}));
    Symbol(w, literals, 'o');
    Symbol(w, literals, 'o');
    Symbol(w, literals, 256);
    cases.push_back({"no distance code", deflate_test::Zlib(w, Of("oo")), "oo"});
  }
  {
    // Lengths given by each repeat symbol, the run of zeros from 17 going on from the literal
    // code into the distance code.
    const std::vector<CodeLength> lengths = {{18, 98 - 11},  // 0 to 97
                                             {2, 0},         // 'b'
                                             {18, 138 - 11}, {0, 0},  {16, 3},
                                             {16, 3},        {16, 3},  // 99 to 255
                                             {2, 0},                   // 256
                                             {1, 0},                   // 257, length 3
                                             {17, 0},                  // 258, 259, distance 0
                                             {1, 0}};                  // distance 1: the only one
    // The same lengths as the repeats above, written out for Symbol to take its codes from. Both
    // must agree: the repeats add up to 98 + 1 + 138 + 1 + 18 + 1 + 1 + 3 + 1 = 262, which is 260
    // literal and 2 distance lengths.
    const std::vector<int> literals = Literals({{'b', 2}, {256, 2}, {257, 1}}, 260);
    const std::vector<int> distances = {0, 1};
    BitWriter w;
    DynamicHeader(w, true, 260, 2, lengths);
    Symbol(w, literals, 'b');
    Symbol(w, literals, 'b');
    Symbol(w, literals, 257);
    Symbol(w, distances, 1);  // distance 2
    Symbol(w, literals, 256);
    cases.push_back({"lengths given by repeats", deflate_test::Zlib(w, Of("bbbbb")), "bbbbb"});
  }
  return cases;
}

class GoodStreamTest : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodStreamTest, Decodes) {
  const Inflated out = Inflate(GetParam().stream);
  // Fatal, so a refused stream reports its status and not also a mismatch with the empty output.
  ASSERT_EQ(out.status, InflateStatus::kOk);
  EXPECT_EQ(std::string(out.bytes.begin(), out.bytes.end()), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoodStreamTest, ::testing::ValuesIn(GoodCases()),
                         [](const auto& info) { return TestName(info.param.name); });

// The limit comes last and has a default, so only the cases about the limit have to give one.
struct BrokenCase {
  const char* name;
  Bytes stream;
  InflateStatus expected;
  std::size_t limit = kNoLimit;
};
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

// A final fixed-code block whose symbols `write` writes, in a stream whose checksum is that of
// `output`.
template <class Write>
Bytes FixedStream(Write write, const std::string& output = "") {
  // The default empty output suits cases refused before the checksum is read. Cases that decode to
  // their end name an output, which decides what the checksum says.
  BitWriter w;
  w.Bits(1, 1).Bits(1, 2);
  write(w);
  return deflate_test::Zlib(w, Of(output));
}

// Unlike FixedStream this writes no block header, because the header is often the broken part. The
// checksum is that of no data, which does not matter here: each case built with it is refused for
// its codes first.
template <class Write>
Bytes DynamicStream(Write write) {
  BitWriter w;
  write(w);
  return deflate_test::Zlib(w, {});
}

std::vector<BrokenCase> BrokenCases() {
  using deflate_test::FixedMatch;
  using deflate_test::FixedSymbol;
  // A valid stream for cases that damage only its end. Its last four bytes are the checksum, so
  // cutting four removes it and cutting two halves it.
  const Bytes valid = OneLiteral();
  std::vector<BrokenCase> cases = {
      // The zlib header.
      {"nothing", {}, InflateStatus::kTruncated},
      {"half a header", {0x78}, InflateStatus::kTruncated},
      {"a method other than deflate", Append(Header(0x77, 0x00), {0x03, 0x00}),
       InflateStatus::kBadHeader},
      {"a window over 32 KB", Append(Header(0x88, 0x00), {0x03, 0x00}), InflateStatus::kBadHeader},
      {"wrong check bits", {0x78, 0x9D, 0x03, 0x00, 0, 0, 0, 1}, InflateStatus::kBadHeader},
      {"a preset dictionary", Append(Header(0x78, 0x20), {0x03, 0x00}), InflateStatus::kBadHeader},
      // Blocks.
      {"the reserved block type",
       Append({0x78, 0x9C},
              [] {
                BitWriter w;
                // Type 3 is reserved in deflate. Raw bits follow a plain two-byte header here,
                // with no checksum, since the block is refused before one would be read.
                w.Bits(1, 1).Bits(3, 2);
                return w.Out();
              }()),
       InflateStatus::kBadBlock},
      {"a stored length with a wrong complement",
       Append({0x78, 0x9C},
              [] {
                BitWriter w;
                // The complement of 3 is 0xFFFC, so 0xFFFB is wrong in one place only.
                w.Bits(1, 1).Bits(0, 2).Align().Bits(3, 16).Bits(0xFFFB, 16).Bytes(Of("abc"));
                return w.Out();
              }()),
       InflateStatus::kBadBlock},
      {"a stored block longer than the input",
       Append({0x78, 0x9C},
              [] {
                BitWriter w;
                // 0xFFF5 is the right complement of 10, so the length itself is accepted and the
                // refusal comes from the missing seven bytes.
                w.Bits(1, 1).Bits(0, 2).Align().Bits(10, 16).Bits(0xFFF5, 16).Bytes(Of("abc"));
                return w.Out();
              }()),
       InflateStatus::kTruncated},
      {"no final block",
       Append({0x78, 0x9C},
              [] {
                BitWriter w;
                // The block is sound but not marked final, so the decoder looks for another block
                // header and finds the end of the input.
                deflate_test::StoredBlock(w, false, nullptr, 0);
                return w.Out();
              }()),
       InflateStatus::kTruncated},
      {"no checksum", Bytes(valid.begin(), valid.end() - 4), InflateStatus::kTruncated},
      {"half a checksum", Bytes(valid.begin(), valid.end() - 2), InflateStatus::kTruncated},
      {"the checksum of other data",
       FixedStream(
           [](BitWriter& w) {
             FixedSymbol(w, 'a');
             FixedSymbol(w, 256);
           },
           "b"),
       InflateStatus::kBadChecksum},
      {"a byte after the checksum", Append(valid, {0x00}), InflateStatus::kTrailingBytes},
      // Copies and reserved symbols.
      {"a copy before anything was written", FixedStream([](BitWriter& w) {
         FixedMatch(w, 3, 1);
         FixedSymbol(w, 256);
       }),
       InflateStatus::kBadDistance},
      {"a copy from one byte before the start", FixedStream([](BitWriter& w) {
         FixedSymbol(w, 'a');
         // Distance 2 with one byte written would reach one byte before the output. The check must
         // compare with what has been written so far, not with the window size.
         FixedMatch(w, 3, 2);
         FixedSymbol(w, 256);
       }),
       InflateStatus::kBadDistance},
      {"reserved distance symbol 30", FixedStream([](BitWriter& w) {
         FixedSymbol(w, 'a');
         FixedSymbol(w, 257);
         // Fixed distance codes are plain five-bit numbers, so 30 and 31 can be written although
         // they stand for no distance. The code is written directly, as no valid distance leads to
         // it.
         w.Code(30, 5);
       }),
       InflateStatus::kBadDistance},
      {"reserved length symbol 286", FixedStream([](BitWriter& w) {
         FixedSymbol(w, 'a');
         // The fixed code has codes for 286 and 287, but they stand for no length. The decoder
         // finds the symbol and must still refuse it, with the status used for distances.
         FixedSymbol(w, 286);
       }),
       InflateStatus::kBadDistance},
      // Dynamic codes.
      {"more than 286 literal and length codes",
       DynamicStream([](BitWriter& w) { DynamicHeader(w, true, 287, 1, {}); }),
       InflateStatus::kBadCode},
      {"more than 30 distance codes",
       DynamicStream([](BitWriter& w) { DynamicHeader(w, true, 257, 31, {}); }),
       InflateStatus::kBadCode},
      {"an incomplete code-length code", DynamicStream([](BitWriter& w) {
         std::vector<int> code = FourBitCodeLengthCode();
         // Fifteen codes of four bits fill only 15/16 of the code, leaving one bit pattern without
         // a meaning.
         code[16] = 0;
         DynamicHeader(w, true, 257, 1, {}, code);
       }),
       InflateStatus::kBadCode},
      {"an over-subscribed code-length code", DynamicStream([](BitWriter& w) {
         std::vector<int> code(19, 0);
         // Three codes of one bit need 3/2 of the room there is.
         code[0] = code[1] = code[2] = 1;
         DynamicHeader(w, true, 257, 1, {}, code);
       }),
       InflateStatus::kBadCode},
      {"a repeat with nothing before it", DynamicStream([](BitWriter& w) {
         // Symbol 16 repeats the length before it, and as the first symbol it has none.
         DynamicHeader(w, true, 257, 1, {{16, 0}});
       }),
       InflateStatus::kBadCode},
      {"a repeat past the last length", DynamicStream([](BitWriter& w) {
         // Two runs of 138 zeros make 276, while the header announced 257 + 1 = 258 lengths. The
         // second run already goes past the end.
         DynamicHeader(w, true, 257, 1, {{18, 127}, {18, 127}, {18, 0}});
       }),
       InflateStatus::kBadCode},
      {"no end-of-block code", DynamicStream([](BitWriter& w) {
         // The two codes are complete, but symbol 256 has length 0, so the block could never end.
         DynamicHeader(w, true, 257, 1, Plain(Literals({{'a', 1}, {'b', 1}}), {1}));
       }),
       InflateStatus::kBadCode},
      {"an over-subscribed literal code", DynamicStream([](BitWriter& w) {
         DynamicHeader(w, true, 257, 1, Plain(Literals({{'a', 1}, {'b', 1}, {256, 1}}), {1}));
       }),
       InflateStatus::kBadCode},
      {"an incomplete literal code", DynamicStream([](BitWriter& w) {
         // Two codes of two bits fill half the code. The leeway for an incomplete code covers a
         // single one-bit code, not this.
         DynamicHeader(w, true, 257, 1, Plain(Literals({{'a', 2}, {256, 2}}), {1}));
       }),
       InflateStatus::kBadCode},
      {"an incomplete distance code of two lengths", DynamicStream([](BitWriter& w) {
         // The literal code is complete (1/4 + 1/4 + 1/2), so the fault lies in the distances: 1/2
         // + 1/4 leaves a quarter unused.
         DynamicHeader(w, true, 258, 2,
                       Plain(Literals({{'a', 2}, {256, 2}, {257, 1}}, 258), {1, 2}));
       }),
       InflateStatus::kBadCode},
      {"a copy where there is no distance code", DynamicStream([](BitWriter& w) {
         const std::vector<int> literals = Literals({{'a', 2}, {256, 2}, {257, 1}}, 258);
         // This header is valid, as in the good case without distances. The refusal has to wait
         // until the copy asks for a distance.
         DynamicHeader(w, true, 258, 1, Plain(literals, {0}));
         Symbol(w, literals, 'a');
         Symbol(w, literals, 257);
         // Spare bits for the decoder to look at, so that it meets the missing code and not the
         // end of the input.
         w.Bits(0, 16);
       }),
       InflateStatus::kBadCode},
      {"the unused half of a one-bit code", DynamicStream([](BitWriter& w) {
         const std::vector<int> literals = Literals({{'a', 2}, {256, 2}, {257, 1}}, 258);
         DynamicHeader(w, true, 258, 1, Plain(literals, {1}));
         Symbol(w, literals, 'a');
         Symbol(w, literals, 257);
         w.Code(1, 1);  // the distance code is "0" alone
         w.Bits(0, 16);
       }),
       InflateStatus::kBadCode},
      // The limit, by each way of writing.
      {"a literal over the limit", valid, InflateStatus::kTooLong, 0},
      {"a stored block over the limit",
       Append({0x78, 0x9C},
              [] {
                BitWriter w;
                const Bytes data = Of("abc");
                // Three bytes against a limit of two, so the limit must be checked for the block's
                // whole length and not only for single literals.
                deflate_test::StoredBlock(w, true, data.data(), data.size());
                return w.Out();
              }()),
       InflateStatus::kTooLong, 2},
      {"a copy over the limit",
       FixedStream(
           [](BitWriter& w) {
             FixedSymbol(w, 'a');
             // The literal fits and the copy would bring the output to 11 bytes, so the limit of 5
             // falls inside the copy.
             FixedMatch(w, 10, 1);
             FixedSymbol(w, 256);
           },
           "aaaaaaaaaaa"),
       InflateStatus::kTooLong, 5},
  };
  return cases;
}

class BrokenStreamTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenStreamTest, IsRefusedForItsReason) {
  const BrokenCase& c = GetParam();
  const Inflated out = Inflate(c.stream, c.limit);
  EXPECT_EQ(out.status, c.expected);
  // Holds even where bytes were decoded before the refusal, such as the "a" ahead of a bad copy,
  // so callers never get partial output.
  EXPECT_TRUE(out.bytes.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenStreamTest, ::testing::ValuesIn(BrokenCases()),
                         [](const auto& info) { return TestName(info.param.name); });

}  // namespace
}  // namespace forms
