#include "core/inflate.h"

namespace forms {

namespace {

constexpr int kMaxCodeLength = 15;
// Literal/length symbols, with the two reserved ones the fixed code gives lengths to; the
// distance symbols likewise fit in the same table.
constexpr int kMaxSymbols = 288;
constexpr int kLengthSymbols = 286;
constexpr int kDistanceSymbols = 30;
constexpr int kEndOfBlock = 256;

constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                           15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                           67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistanceBase[30] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block gives the code lengths of its code-length code.
constexpr std::uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                               11, 4,  12, 3, 13, 2, 14, 1, 15};

// A canonical Huffman code: how many codes each length has, and the symbols in code order.
struct Huffman {
  std::uint16_t count[kMaxCodeLength + 1];
  std::uint16_t symbol[kMaxSymbols];
};

// Builds the code of lengths[0, n) (0: symbol unused). Returns the codes left unused at the
// longest length: 0 for a complete code (or none at all), more for an incomplete one, less
// for an over-subscribed one, which is not built.
int Build(Huffman& h, const std::uint8_t* lengths, int n) {
  for (auto& c : h.count) c = 0;
  for (int s = 0; s < n; ++s) ++h.count[lengths[s]];
  if (h.count[0] == n) return 0;
  int left = 1;
  for (int len = 1; len <= kMaxCodeLength; ++len) {
    left = (left << 1) - h.count[len];
    if (left < 0) return left;
  }
  std::uint16_t next[kMaxCodeLength + 1] = {};
  for (int len = 1; len < kMaxCodeLength; ++len) next[len + 1] = next[len] + h.count[len];
  for (int s = 0; s < n; ++s) {
    if (lengths[s] != 0) h.symbol[next[lengths[s]]++] = static_cast<std::uint16_t>(s);
  }
  return left;
}

// A literal/length or distance code may be incomplete only when it is a single code of one
// bit (a stream with one distance, say), as zlib allows.
bool Usable(const Huffman& h, int left, int n) {
  return left == 0 || (left > 0 && n - h.count[0] == h.count[1]);
}

class Inflater {
 public:
  Inflater(const std::uint8_t* data, std::size_t size, std::size_t limit)
      : in_(data), size_(size), limit_(limit) {}

  InflateStatus Run() {
    if (size_ < 2) return InflateStatus::kTruncated;
    const unsigned cmf = in_[0], flg = in_[1];
    // Deflate with a window of at most 32 KB, the check bits right, no preset dictionary.
    if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || ((cmf << 8) | flg) % 31 != 0 || (flg & 0x20)) {
      return InflateStatus::kBadHeader;
    }
    pos_ = 2;
    bool last = false;
    while (!last && status_ == InflateStatus::kOk) {
      last = Bits(1) != 0;
      switch (Bits(2)) {
        case 0:
          Stored();
          break;
        case 1:
          Fixed();
          break;
        case 2:
          Dynamic();
          break;
        default:
          Fail(InflateStatus::kBadBlock);
          break;
      }
    }
    if (status_ != InflateStatus::kOk) return status_;
    // The checksum starts at the next byte, most significant byte first.
    ToByteBoundary();
    if (size_ - pos_ < 4) return InflateStatus::kTruncated;
    const std::uint32_t expected = static_cast<std::uint32_t>(in_[pos_]) << 24 |
                                   static_cast<std::uint32_t>(in_[pos_ + 1]) << 16 |
                                   static_cast<std::uint32_t>(in_[pos_ + 2]) << 8 | in_[pos_ + 3];
    pos_ += 4;
    if (Adler32(out_.data(), out_.size()) != expected) return InflateStatus::kBadChecksum;
    if (pos_ != size_) return InflateStatus::kTrailingBytes;
    return InflateStatus::kOk;
  }

  std::vector<std::uint8_t> TakeOutput() { return std::move(out_); }

 private:
  // Keeps the first failure; false, so that callers can return it.
  bool Fail(InflateStatus status) {
    if (status_ == InflateStatus::kOk) status_ = status;
    return false;
  }

  // The next n (at most 16) bits, first bit lowest. At the end of the input: 0, and the
  // stream is truncated.
  unsigned Bits(int n) {
    std::uint32_t value = bitBuffer_;
    while (bitCount_ < n) {
      if (pos_ == size_) {
        Fail(InflateStatus::kTruncated);
        return 0;
      }
      value |= static_cast<std::uint32_t>(in_[pos_++]) << bitCount_;
      bitCount_ += 8;
    }
    bitBuffer_ = value >> n;
    bitCount_ -= n;
    return value & ((1u << n) - 1);
  }

  // Drops the rest of the current byte: padding.
  void ToByteBoundary() {
    bitBuffer_ = 0;
    bitCount_ = 0;
  }

  // The next symbol of code h, read a bit at a time; -1 when no code matches.
  int Decode(const Huffman& h) {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= kMaxCodeLength; ++len) {
      code |= static_cast<int>(Bits(1));
      const int count = h.count[len];
      if (code - first < count) return h.symbol[index + (code - first)];
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    Fail(InflateStatus::kBadCode);
    return -1;
  }

  bool Room(std::size_t n) const { return n <= limit_ - out_.size(); }

  bool Stored() {
    ToByteBoundary();
    if (size_ - pos_ < 4) return Fail(InflateStatus::kTruncated);
    const unsigned length = in_[pos_] | in_[pos_ + 1] << 8;
    const unsigned complement = in_[pos_ + 2] | in_[pos_ + 3] << 8;
    pos_ += 4;
    if (length != (~complement & 0xFFFFu)) return Fail(InflateStatus::kBadBlock);
    if (size_ - pos_ < length) return Fail(InflateStatus::kTruncated);
    if (!Room(length)) return Fail(InflateStatus::kTooLong);
    out_.insert(out_.end(), in_ + pos_, in_ + pos_ + length);
    pos_ += length;
    return true;
  }

  // The data of a compressed block, up to its end-of-block symbol.
  bool Codes(const Huffman& literals, const Huffman& distances) {
    for (;;) {
      int symbol = Decode(literals);
      if (status_ != InflateStatus::kOk) return false;
      if (symbol < kEndOfBlock) {
        if (!Room(1)) return Fail(InflateStatus::kTooLong);
        out_.push_back(static_cast<std::uint8_t>(symbol));
        continue;
      }
      if (symbol == kEndOfBlock) return true;
      symbol -= kEndOfBlock + 1;
      if (symbol >= 29) return Fail(InflateStatus::kBadDistance);
      const std::size_t length = kLengthBase[symbol] + Bits(kLengthExtra[symbol]);
      const int d = Decode(distances);
      if (status_ != InflateStatus::kOk) return false;
      if (d >= kDistanceSymbols) return Fail(InflateStatus::kBadDistance);
      const std::size_t distance = kDistanceBase[d] + Bits(kDistanceExtra[d]);
      if (status_ != InflateStatus::kOk) return false;
      if (distance > out_.size()) return Fail(InflateStatus::kBadDistance);
      if (!Room(length)) return Fail(InflateStatus::kTooLong);
      // Byte by byte: the copy may overlap what it writes (a run).
      std::size_t from = out_.size() - distance;
      for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t byte = out_[from++];
        out_.push_back(byte);
      }
    }
  }

  bool Fixed() {
    std::uint8_t lengths[kMaxSymbols];
    int s = 0;
    for (; s < 144; ++s) lengths[s] = 8;
    for (; s < 256; ++s) lengths[s] = 9;
    for (; s < 280; ++s) lengths[s] = 7;
    for (; s < kMaxSymbols; ++s) lengths[s] = 8;
    Huffman literals, distances;
    Build(literals, lengths, kMaxSymbols);
    // 32 five-bit codes; the last two are reserved and refused when they appear.
    for (s = 0; s < 32; ++s) lengths[s] = 5;
    Build(distances, lengths, 32);
    return Codes(literals, distances);
  }

  bool Dynamic() {
    const int lengthCount = static_cast<int>(Bits(5)) + 257;
    const int distanceCount = static_cast<int>(Bits(5)) + 1;
    const int codeLengthCount = static_cast<int>(Bits(4)) + 4;
    if (status_ != InflateStatus::kOk) return false;
    if (lengthCount > kLengthSymbols || distanceCount > kDistanceSymbols) {
      return Fail(InflateStatus::kBadCode);
    }
    std::uint8_t lengths[kLengthSymbols + kDistanceSymbols] = {};
    for (int i = 0; i < codeLengthCount; ++i) {
      lengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(Bits(3));
    }
    if (status_ != InflateStatus::kOk) return false;
    Huffman codeLengths;
    if (Build(codeLengths, lengths, 19) != 0) return Fail(InflateStatus::kBadCode);

    const int total = lengthCount + distanceCount;
    for (int index = 0; index < total;) {
      const int symbol = Decode(codeLengths);
      if (status_ != InflateStatus::kOk) return false;
      if (symbol < 16) {
        lengths[index++] = static_cast<std::uint8_t>(symbol);
        continue;
      }
      std::uint8_t length = 0;
      int repeat = 0;
      if (symbol == 16) {
        if (index == 0) return Fail(InflateStatus::kBadCode);  // nothing to repeat
        length = lengths[index - 1];
        repeat = 3 + static_cast<int>(Bits(2));
      } else if (symbol == 17) {
        repeat = 3 + static_cast<int>(Bits(3));
      } else {
        repeat = 11 + static_cast<int>(Bits(7));
      }
      if (status_ != InflateStatus::kOk) return false;
      if (repeat > total - index) return Fail(InflateStatus::kBadCode);
      while (repeat-- > 0) lengths[index++] = length;
    }
    // A block that could not end is refused before it starts.
    if (lengths[kEndOfBlock] == 0) return Fail(InflateStatus::kBadCode);

    Huffman literals, distances;
    if (!Usable(literals, Build(literals, lengths, lengthCount), lengthCount) ||
        !Usable(distances, Build(distances, lengths + lengthCount, distanceCount), distanceCount)) {
      return Fail(InflateStatus::kBadCode);
    }
    return Codes(literals, distances);
  }

  const std::uint8_t* in_;
  std::size_t size_;
  std::size_t pos_ = 0;
  std::uint32_t bitBuffer_ = 0;
  int bitCount_ = 0;  // bits of bitBuffer_ not yet used; fewer than 8 between reads
  std::size_t limit_;
  std::vector<std::uint8_t> out_;
  InflateStatus status_ = InflateStatus::kOk;
};

}  // namespace

Inflated InflateZlib(const std::uint8_t* data, std::size_t size, std::size_t limit) {
  Inflater inflater(data, size, limit);
  Inflated result;
  result.status = inflater.Run();
  if (result.status == InflateStatus::kOk) result.bytes = inflater.TakeOutput();
  return result;
}

std::uint32_t Adler32(const std::uint8_t* data, std::size_t size) {
  constexpr std::uint32_t kModulus = 65521;
  // The most bytes whose sums cannot overflow 32 bits before they are reduced.
  constexpr std::size_t kRun = 5552;
  std::uint32_t a = 1, b = 0;
  while (size > 0) {
    std::size_t n = size < kRun ? size : kRun;
    size -= n;
    while (n-- > 0) {
      a += *data++;
      b += a;
    }
    a %= kModulus;
    b %= kModulus;
  }
  return b << 16 | a;
}

}  // namespace forms
