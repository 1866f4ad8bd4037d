// Writes deflate streams bit by bit, for the decoder's tests: well-formed ones (stored and
// fixed-code blocks of any data, with matches) and ones damaged in exactly one chosen way.
// Test code only; the decoder is checked against streams zlib made as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/inflate.h"

namespace deflate_test {

class BitWriter {
 public:
  // `n` bits of `value`, lowest first (header fields, extra bits).
  BitWriter& Bits(std::uint32_t value, int n) {
    for (int i = 0; i < n; ++i) Bit((value >> i) & 1u);
    return *this;
  }
  // A Huffman code of `length` bits, its highest bit first.
  BitWriter& Code(std::uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1u);
    return *this;
  }
  // Pads to the next byte with `fill` bits (what a decoder must ignore).
  BitWriter& Align(std::uint32_t fill = 0) {
    while (used_ != 0) Bit(fill);
    return *this;
  }
  BitWriter& Bytes(const std::vector<std::uint8_t>& bytes) {
    Align();
    out_.insert(out_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  const std::vector<std::uint8_t>& Out() const { return out_; }

 private:
  void Bit(std::uint32_t bit) {
    if (used_ == 0) out_.push_back(0);
    out_.back() = static_cast<std::uint8_t>(out_.back() | bit << used_);
    used_ = (used_ + 1) % 8;
  }
  std::vector<std::uint8_t> out_;
  int used_ = 0;
};

// The canonical codes of code lengths (RFC 1951, 3.2.2); 0 for unused symbols.
inline std::vector<std::uint32_t> CanonicalCodes(const std::vector<int>& lengths) {
  int count[16] = {};
  for (int l : lengths) ++count[l];
  count[0] = 0;
  std::uint32_t next[16] = {};
  std::uint32_t code = 0;
  for (int bits = 1; bits < 16; ++bits) {
    code = (code + count[bits - 1]) << 1;
    next[bits] = code;
  }
  std::vector<std::uint32_t> codes(lengths.size());
  for (size_t s = 0; s < lengths.size(); ++s) {
    if (lengths[s] != 0) codes[s] = next[lengths[s]]++;
  }
  return codes;
}

// The fixed code's literal/length symbols and distances.
inline void FixedSymbol(BitWriter& w, int symbol) {
  if (symbol < 144) {
    w.Code(0x30 + symbol, 8);
  } else if (symbol < 256) {
    w.Code(0x190 + symbol - 144, 9);
  } else if (symbol < 280) {
    w.Code(symbol - 256, 7);
  } else {
    w.Code(0xC0 + symbol - 280, 8);
  }
}

// A length of 3 to 258 as its symbol and extra bits, then a distance of 1 to 32768 likewise,
// in the fixed code.
inline void FixedMatch(BitWriter& w, int length, int distance) {
  static const int kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                      67, 83, 99, 115, 131, 163, 195, 227, 258};
  static const int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  static const int kDistanceBase[30] = {
      1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
      193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  int l = 28;
  while (kLengthBase[l] > length) --l;
  FixedSymbol(w, 257 + l);
  w.Bits(static_cast<std::uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
  int d = 29;
  while (kDistanceBase[d] > distance) --d;
  w.Code(static_cast<std::uint32_t>(d), 5);
  w.Bits(static_cast<std::uint32_t>(distance - kDistanceBase[d]), d < 4 ? 0 : d / 2 - 1);
}

// A stored block of up to 65535 bytes.
inline void StoredBlock(BitWriter& w, bool last, const std::uint8_t* data, std::size_t size) {
  w.Bits(last ? 1 : 0, 1).Bits(0, 2).Align();
  w.Bits(static_cast<std::uint32_t>(size), 16).Bits(static_cast<std::uint32_t>(~size & 0xFFFF), 16);
  w.Bytes(std::vector<std::uint8_t>(data, data + size));
}

// A fixed-code block of `data`, taking the longest match within `window` bytes back wherever
// one of at least 3 bytes exists (runs that overlap what they copy included).
inline void FixedBlock(BitWriter& w, bool last, const std::uint8_t* data, std::size_t size,
                       std::size_t start, std::size_t window) {
  w.Bits(last ? 1 : 0, 1).Bits(1, 2);
  for (std::size_t at = start; at < size;) {
    std::size_t bestLength = 0, bestDistance = 0;
    for (std::size_t distance = 1; distance <= window && distance <= at; ++distance) {
      std::size_t length = 0;
      while (length < 258 && at + length < size &&
             data[at + length] == data[at + length - distance]) {
        ++length;
      }
      if (length > bestLength) {
        bestLength = length;
        bestDistance = distance;
      }
    }
    if (bestLength >= 3) {
      FixedMatch(w, static_cast<int>(bestLength), static_cast<int>(bestDistance));
      at += bestLength;
    } else {
      FixedSymbol(w, data[at++]);
    }
  }
  FixedSymbol(w, 256);
}

// A zlib stream around deflate data: the usual header, then the Adler-32 of `output`.
inline std::vector<std::uint8_t> Zlib(const BitWriter& body,
                                      const std::vector<std::uint8_t>& output) {
  std::vector<std::uint8_t> stream = {0x78, 0x9C};
  stream.insert(stream.end(), body.Out().begin(), body.Out().end());
  const std::uint32_t adler = forms::Adler32(output.data(), output.size());
  for (int shift = 24; shift >= 0; shift -= 8)
    stream.push_back(static_cast<std::uint8_t>(adler >> shift));
  return stream;
}

}  // namespace deflate_test
