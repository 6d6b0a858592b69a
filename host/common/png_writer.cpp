/*
 * Encodes an RGB picture as a PNG without a library. encodePng puts filter byte 0 before each row.
 * deflateFixed compresses the rows into one fixed-code deflate block, closed by the Adler-32 of
 * the raw rows to make a zlib stream. The header, the data and the end marker each go into a chunk
 * closed by a CRC-32. BitWriter packs the bits in deflate's order, and literalOrLength and match
 * map symbols to the fixed codes.
 */
#include "host/common/png_writer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "host/common/files.h"

namespace glorpak {

namespace {

// --- checksums -------------------------------------------------------------

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    // The table is built on the first call and kept.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Inverting on entry and exit lets a returned checksum, passed back as crc, continue over more
    // data.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t adler32(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        // Reducing on every byte keeps a and b below 65521, so nothing overflows; an empty input
        // gives 1.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// --- deflate with the fixed Huffman codes ----------------------------------

// Writes bits into bytes, least significant bit first, as deflate packs them.
class BitWriter {
  public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void bits(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) put((value >> i) & 1);
    }
    // Huffman codes go most significant bit first.
    void code(std::uint32_t value, int length) {
        for (int i = length - 1; i >= 0; --i) put((value >> i) & 1);
    }
    // Pads a partial last byte with zero bits, so it must be called after the last code or up to
    // seven bits are lost. put calls it on every eighth bit to flush a full byte.
    void finish() {
        if (used_ > 0) out_.push_back(current_);
        used_ = 0;
        current_ = 0;
    }

  private:
    void put(std::uint32_t bit) {
        current_ = static_cast<std::uint8_t>(current_ | (bit << used_));
        if (++used_ == 8) finish();
    }
    std::vector<std::uint8_t>& out_;
    std::uint8_t current_ = 0;
    int used_ = 0;
};

void literalOrLength(BitWriter& w, int value) {
    const auto symbol = static_cast<std::uint32_t>(value);  // 0..285
    // For example 'A', symbol 65, goes out as the 8-bit code 0x71, and the end symbol 256 as seven
    // zero bits.
    if (symbol < 144)
        w.code(0x30 + symbol, 8);
    else if (symbol < 256)
        w.code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        w.code(symbol - 256, 7);
    else
        w.code(0xC0 + symbol - 280, 8);
}

constexpr int kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                   33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                   1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void match(BitWriter& w, int length, int distance) {
    // upper_bound minus one picks the last base not above length. Length 12 lands on base 11 at
    // index 8, giving symbol 265 with one extra bit holding 1, and 258 takes the last entry with
    // no extra bits. length must be 3 to 258 and distance 1 to 32768.
    const int l =
        static_cast<int>(std::upper_bound(kLengthBase, kLengthBase + 29, length) - kLengthBase) - 1;
    literalOrLength(w, 257 + l);
    w.bits(static_cast<std::uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
    const int d = static_cast<int>(std::upper_bound(kDistanceBase, kDistanceBase + 30, distance) -
                                   kDistanceBase) -
                  1;
    w.code(static_cast<std::uint32_t>(d), 5);
    w.bits(static_cast<std::uint32_t>(distance - kDistanceBase[d]), kDistanceExtra[d]);
}

// One final block with the fixed codes. Repeats are found through a hash of
// the next three bytes and a short chain of earlier places with the same
// hash: pictures of the game are mostly runs and repeated rows, which this
// finds, and the output is the same on every machine.
void deflateFixed(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out) {
    constexpr int kWindow = 32768, kMinMatch = 3, kMaxMatch = 258, kChainDepth = 16;
    constexpr int kHashBits = 15;
    // head holds the newest position for each hash, and previous links each position to the older
    // one with the same hash, so a chain runs from nearest to farthest.
    std::vector<int> head(1 << kHashBits, -1);
    std::vector<int> previous(in.size(), -1);
    const int size = static_cast<int>(in.size());
    auto hash = [&](int i) {
        return ((in[static_cast<std::size_t>(i)] << 10) ^
                (in[static_cast<std::size_t>(i) + 1] << 5) ^ in[static_cast<std::size_t>(i) + 2]) &
               ((1 << kHashBits) - 1);
    };
    auto insert = [&](int i) {
        if (i + kMinMatch > size) return;
        const int h = hash(i);
        previous[static_cast<std::size_t>(i)] = head[static_cast<std::size_t>(h)];
        head[static_cast<std::size_t>(h)] = i;
    };
    BitWriter w(out);
    w.bits(1, 1);  // the final block
    w.bits(1, 2);  // fixed Huffman codes
    int i = 0;
    while (i < size) {
        int bestLength = 0, bestDistance = 0;
        if (i + kMinMatch <= size) {
            int candidate = head[static_cast<std::size_t>(hash(i))];
            const int longest = std::min(kMaxMatch, size - i);
            // Chains run nearest first, so the first candidate past the window ends the walk, and
            // only a strictly longer match replaces the best: among equal lengths the nearest
            // wins. A hash collision compares short and is rejected below three bytes.
            for (int depth = 0; candidate >= 0 && i - candidate <= kWindow && depth < kChainDepth;
                 ++depth) {
                int length = 0;
                // A match may run past i into the bytes it copies. In a run of 100 equal bytes,
                // the first goes out as a literal and the other 99 as one match at distance 1.
                while (length < longest && in[static_cast<std::size_t>(candidate + length)] ==
                                               in[static_cast<std::size_t>(i + length)]) {
                    ++length;
                }
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = i - candidate;
                    if (length == longest) break;
                }
                candidate = previous[static_cast<std::size_t>(candidate)];
            }
        }
        if (bestLength >= kMinMatch) {
            match(w, bestLength, bestDistance);
            // Every byte a match covers is hashed too, so later repeats can point inside it.
            // insert skips the last two positions, because the hash reads two bytes ahead.
            for (int k = 0; k < bestLength; ++k) insert(i + k);
            i += bestLength;
        } else {
            literalOrLength(w, in[static_cast<std::size_t>(i)]);
            insert(i);
            ++i;
        }
    }
    literalOrLength(w, 256);  // the end of the block
    // With empty input only the 3 header bits and the 7-bit end code are written, padded to two
    // bytes.
    w.finish();
}

// --- the PNG file ------------------------------------------------------------

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, const char* type,
           const std::vector<std::uint8_t>& data) {
    // The length counts only the data; the CRC covers the type and the data but not the length.
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(&out[start], out.size() - start));
}

}  // namespace

std::vector<std::uint8_t> encodePng(const RgbImage& image) {
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(image.width));
    put32(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(),
                  {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filtering, no interlace

    // Each row with filter type 0 (none) before it.
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(image.height));
    // image.pixels must hold width*3 bytes per row for height rows. Each raw row is one byte
    // longer, so a 2x2 picture gives 14 raw bytes.
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);
        const auto row = image.pixels.begin() +
                         static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y));
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }
    std::vector<std::uint8_t> zlib = {0x78, 0x01};  // deflate, 32 KiB window, no dictionary
    deflateFixed(raw, zlib);
    // Adler-32 covers the uncompressed rows and follows the deflate data, big-endian like every
    // put32 number.
    put32(zlib, adler32(raw));

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlib);
    chunk(png, "IEND", {});
    return png;
}

bool writePng(const std::string& path, const RgbImage& image, std::string& error) {
    const std::vector<std::uint8_t> bytes = encodePng(image);
    return writeFile(path, bytes.data(), bytes.size(), error);
}

}  // namespace glorpak
