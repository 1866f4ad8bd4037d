// Decompression of zlib streams (a deflate stream with its two-byte header and Adler-32
// checksum), for the pictures the program carries packed. Platform-free, so that it is tested
// natively and fuzzed. Written for size and plain reading rather than speed: the program
// unpacks a few hundred kilobytes once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace forms {

enum class InflateStatus {
  kOk,
  kTruncated,      // the input ends before the stream does
  kBadHeader,      // not a zlib header, a method other than deflate, or a preset dictionary
  kBadBlock,       // a reserved block type, or a stored block whose length check fails
  kBadCode,        // a Huffman code that is over-subscribed, incomplete, or decodes to nothing
  kBadDistance,    // a reserved length or distance symbol, or a copy from before the start
  kTooLong,        // the output would exceed the limit
  kBadChecksum,    // the Adler-32 of the output is not the stream's
  kTrailingBytes,  // input left over after the checksum
};

struct Inflated {
  InflateStatus status = InflateStatus::kTruncated;
  std::vector<std::uint8_t> bytes;  // the output when status is kOk, else empty
};

// Decompresses the zlib stream that is exactly data[0, size), refusing one whose output would
// be longer than `limit` bytes. Reads nothing outside the input and never holds more than
// `limit` output bytes.
Inflated InflateZlib(const std::uint8_t* data, std::size_t size, std::size_t limit);

// The Adler-32 checksum of bytes, as zlib computes it.
std::uint32_t Adler32(const std::uint8_t* data, std::size_t size);

}  // namespace forms
