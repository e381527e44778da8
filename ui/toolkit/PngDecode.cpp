/*
 * Decodes a PNG file held in memory into 32-bit pixels, each passed through Premultiplied, in the
 * caller's buffer. ReadSize reads the dimensions from the header so the caller can size that
 * buffer. DecodePremultiplied then runs ReadChunks to gather the header, palette and joined IDAT
 * data, Inflate to expand the zlib stream into a thread-local buffer, Unfilter to undo the row
 * filters, and finally converts each row by colour type. Only 8-bit grey, grey with alpha, RGB and
 * RGBA are accepted, plus palettes of 1, 2, 4 or 8 bits with a tRNS alpha; interlaced files are
 * rejected.
 */
#include "ui/toolkit/PngDecode.h"

#include <cstring>

namespace png {
namespace {

// Inflate (the zlib stream of the IDAT chunks), decoding each code bit by bit over the canonical code counts:
// the skin pictures compress to long matches, so the output copies cost more than the symbols.

class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // Bits are taken least significant first, as deflate packs them. Whole bytes are added above
    // the bits already buffered until need bits are available. Running out of input sets a sticky
    // failure flag and returns 0, so callers may read several fields and check Failed once.
    uint32_t Bits(int need) {
        uint64_t value = m_buffer;
        while (m_count < need) {
            if (m_position >= m_size) {
                m_failed = true;
                return 0;
            }
            value |= static_cast<uint64_t>(m_data[m_position++]) << m_count;
            m_count += 8;
        }
        // At most 7 bits stay buffered after a read, because bytes are only fetched while fewer
        // than need bits are held; Align therefore discards at most the rest of one byte.
        m_buffer = value >> need;
        m_count -= need;
        return static_cast<uint32_t>(value & ((1u << need) - 1));
    }
    // Drops the bits left in the current byte (a stored block starts on a byte).
    void Align() {
        m_buffer = 0;
        m_count = 0;
    }
    // Reads from m_position, which lies past any buffered bits, so this is only right after Align.
    // A shortfall returns false without setting the failure flag.
    bool Bytes(uint8_t* target, size_t count) {
        if (m_size - m_position < count) return false;
        std::memcpy(target, m_data + m_position, count);
        m_position += count;
        return true;
    }
    size_t Position() const { return m_position; }
    bool Failed() const { return m_failed; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
    // Bits fetched from m_data but not yet returned, the lowest bit first; m_count says how many
    // of them there are.
    uint64_t m_buffer = 0;
    int m_count = 0;
    bool m_failed = false;
};

// Deflate codes are never longer than 15 bits.
constexpr int kMaxBits = 15;

// Canonical Huffman code: count[n] is the number of codes of length n, and symbol lists the
// symbols sorted by code length, then by value.
struct Huffman {
    uint16_t count[kMaxBits + 1] = {};
    uint16_t symbol[288] = {};
};

// Builds the code of n symbols from their lengths; false when the lengths over-subscribe it. An incomplete
// code is allowed (a code unused by the data may be); a symbol it lacks fails at decoding.
bool Build(Huffman& code, const uint8_t* lengths, int n) {
    // count[0] collects the unused symbols, but the checks below start at length 1, so those
    // symbols take no code space.
    std::memset(code.count, 0, sizeof(code.count));
    for (int i = 0; i < n; ++i) ++code.count[lengths[i]];
    // left is the number of unused codes at the current length. For example, three symbols of
    // length 1 give 2 - 3 < 0, so the code is rejected.
    int left = 1;
    for (int length = 1; length <= kMaxBits; ++length) {
        left <<= 1;
        left -= code.count[length];
        if (left < 0) return false;
    }
    uint16_t offsets[kMaxBits + 1] = {};
    // offsets[n] is where the first symbol of length n goes in symbol; this is the running sum of
    // the counts of all shorter lengths.
    for (int length = 1; length < kMaxBits; ++length) offsets[length + 1] = offsets[length] + code.count[length];
    for (int i = 0; i < n; ++i) {
        if (lengths[i] != 0) code.symbol[offsets[lengths[i]]++] = static_cast<uint16_t>(i);
    }
    return true;
}

// Reads the code one bit at a time, first bit most significant, and returns a symbol, or -1 when
// the input ends or no code matches. Example with A=0, B=10, C=11: the bits 1, 1 miss at length 1
// (first becomes 2), then at length 2 value 3 < 2 + 2 gives symbol[1 + 3 - 2] = C.
int Decode(BitReader& in, const Huffman& code) {
    int value = 0, first = 0, index = 0;
    for (int length = 1; length <= kMaxBits; ++length) {
        value |= static_cast<int>(in.Bits(1));
        if (in.Failed()) return -1;
        const int count = code.count[length];
        // first is the first code of this length and index is the position of its symbol; value
        // falls among this length's codes when value < first + count.
        if (value - count < first) return code.symbol[index + (value - first)];
        index += count;
        first += count;
        first <<= 1;
        value <<= 1;
    }
    return -1;
}

// The deflate base lengths and extra bit counts for length symbols 257..285, and the base
// distances with their extra bits for distance symbols 0..29.
const uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The symbols of one compressed block into out, which may not grow beyond limit.
bool InflateCodes(BitReader& in, const Huffman& lengths, const Huffman& distances, std::vector<uint8_t>& out,
                  size_t limit) {
    for (;;) {
        const int symbol = Decode(in, lengths);
        if (symbol < 0) return false;
        if (symbol < 256) {
            // Every push checks limit, so out never grows past the size the caller expects.
            if (out.size() >= limit) return false;
            out.push_back(static_cast<uint8_t>(symbol));
            continue;
        }
        if (symbol == 256) return true;
        const int lengthIndex = symbol - 257;
        if (lengthIndex >= 29) return false;
        const size_t length = kLengthBase[lengthIndex] + in.Bits(kLengthExtra[lengthIndex]);
        const int distanceIndex = Decode(in, distances);
        if (distanceIndex < 0 || distanceIndex >= 30) return false;
        const size_t distance = kDistanceBase[distanceIndex] + in.Bits(kDistanceExtra[distanceIndex]);
        // Bits that ran out earlier returned 0, so the failure is checked here, once, before any
        // copy. distance may reach back at most to the start of out.
        if (in.Failed() || distance > out.size() || limit - out.size() < length) return false;
        const size_t from = out.size() - distance;
        // out is resized before the pointers are taken, since resizing may move the data.
        out.resize(out.size() + length);
        uint8_t* target = out.data() + out.size() - length;
        const uint8_t* source = out.data() + from;
        // When the match overlaps its own output, each byte must be read after it is written. For
        // example, distance 1 with length 5 repeats the last byte five times, which memcpy cannot
        // do.
        if (distance >= length) {
            std::memcpy(target, source, length);
        } else {
            for (size_t i = 0; i < length; ++i) target[i] = source[i];  // the match repeats its own output
        }
    }
}

bool InflateDynamic(BitReader& in, std::vector<uint8_t>& out, size_t limit) {
    // The header counts are HLIT, HDIST and HCLEN. The 5-bit literal count could reach 288, but
    // only 286 symbols are defined.
    const int literalCount = static_cast<int>(in.Bits(5)) + 257;
    const int distanceCount = static_cast<int>(in.Bits(5)) + 1;
    const int codeCount = static_cast<int>(in.Bits(4)) + 4;
    if (in.Failed() || literalCount > 286 || distanceCount > 30) return false;
    // The order in which deflate sends the lengths of the 19 code-length symbols; those not sent
    // stay 0.
    static const uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    // Holds the literal lengths followed directly by the distance lengths, at most 286 + 30. One
    // array lets a repeat run across the boundary between the two.
    uint8_t lengths[320] = {};
    for (int i = 0; i < codeCount; ++i) lengths[kOrder[i]] = static_cast<uint8_t>(in.Bits(3));
    Huffman lengthCode;
    if (in.Failed() || !Build(lengthCode, lengths, 19)) return false;
    int index = 0;
    while (index < literalCount + distanceCount) {
        const int symbol = Decode(in, lengthCode);
        if (symbol < 0) return false;
        if (symbol < 16) {
            lengths[index++] = static_cast<uint8_t>(symbol);
            continue;
        }
        uint8_t repeated = 0;
        int times = 0;
        // 16 repeats the previous length 3 to 6 times, 17 repeats zero 3 to 10 times, and 18
        // repeats zero 11 to 138 times.
        if (symbol == 16) {
            if (index == 0) return false;
            repeated = lengths[index - 1];
            times = 3 + static_cast<int>(in.Bits(2));
        } else if (symbol == 17) {
            times = 3 + static_cast<int>(in.Bits(3));
        } else {
            times = 11 + static_cast<int>(in.Bits(7));
        }
        if (in.Failed() || index + times > literalCount + distanceCount) return false;
        while (times-- > 0) lengths[index++] = repeated;
    }
    if (lengths[256] == 0) return false;  // no end-of-block code
    Huffman literals, distances;
    // The distance code starts right after the literalCount literal lengths in the same array.
    if (!Build(literals, lengths, literalCount) || !Build(distances, lengths + literalCount, distanceCount)) {
        return false;
    }
    return InflateCodes(in, literals, distances, out, limit);
}

bool InflateFixed(BitReader& in, std::vector<uint8_t>& out, size_t limit) {
    // The fixed codes of deflate are built once, on first use. The 30 distance codes of length 5
    // leave 2 of the 32 codes unused, which Build allows.
    static Huffman literals, distances;
    static const bool built = [] {
        uint8_t lengths[288];
        for (int i = 0; i < 144; ++i) lengths[i] = 8;
        for (int i = 144; i < 256; ++i) lengths[i] = 9;
        for (int i = 256; i < 280; ++i) lengths[i] = 7;
        for (int i = 280; i < 288; ++i) lengths[i] = 8;
        Build(literals, lengths, 288);
        for (int i = 0; i < 30; ++i) lengths[i] = 5;
        Build(distances, lengths, 30);
        return true;
    }();
    (void)built;
    return InflateCodes(in, literals, distances, out, limit);
}

uint32_t Adler32(const uint8_t* data, size_t size) {
    // The sums restart every 5552 bytes, reduced modulo 65521, the Adler-32 modulus; the result is
    // b in the high half and a in the low half.
    uint32_t a = 1, b = 0;
    while (size > 0) {
        const size_t run = size < 5552 ? size : 5552;  // the longest run whose sums cannot overflow
        for (size_t i = 0; i < run; ++i) {
            a += data[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
        data += run;
        size -= run;
    }
    return (b << 16) | a;
}

// The zlib stream into out, which must come to exactly expected bytes.
bool Inflate(const std::vector<uint8_t>& stream, std::vector<uint8_t>& out, size_t expected) {
    // The smallest stream has 2 header bytes and 4 checksum bytes.
    if (stream.size() < 6) return false;
    const uint8_t method = stream[0], flags = stream[1];
    // The first byte must give method 8 and a window of at most 2^15; the two header bytes read as
    // a big-endian number must be divisible by 31.
    if ((method & 0x0F) != 8 || (method >> 4) > 7 || ((method << 8) | flags) % 31 != 0 || (flags & 0x20) != 0) {
        return false;  // not deflate, or a preset dictionary
    }
    // The deflate data starts after the two header bytes.
    BitReader in(stream.data() + 2, stream.size() - 2);
    out.clear();
    out.reserve(expected);
    bool last = false;
    while (!last) {
        // Each block starts with its final-block bit and a 2-bit type; type 3 leaves ok false and
        // fails.
        last = in.Bits(1) != 0;
        const uint32_t type = in.Bits(2);
        if (in.Failed()) return false;
        bool ok = false;
        if (type == 0) {
            // A stored block starts on a byte boundary, with LEN and its ones' complement NLEN,
            // each 16 bits little-endian.
            in.Align();
            uint8_t header[4];
            if (!in.Bytes(header, 4)) return false;
            const size_t length = header[0] | (header[1] << 8);
            // Because every path keeps out within expected, the subtraction cannot wrap.
            if ((length ^ (header[2] | (header[3] << 8))) != 0xFFFF || expected - out.size() < length) return false;
            const size_t at = out.size();
            out.resize(at + length);
            ok = in.Bytes(out.data() + at, length);
        } else if (type == 1) {
            ok = InflateFixed(in, out, expected);
        } else if (type == 2) {
            ok = InflateDynamic(in, out, expected);
        }
        if (!ok || in.Failed()) return false;
    }
    // The data must come out to exactly the expected size; a short stream is rejected even with a
    // valid checksum.
    if (out.size() != expected) return false;
    // The Adler-32 checksum follows the last block on a byte boundary, in big-endian order.
    in.Align();
    uint8_t check[4];
    if (!in.Bytes(check, 4)) return false;
    const uint32_t adler = (static_cast<uint32_t>(check[0]) << 24) | (check[1] << 16) | (check[2] << 8) | check[3];
    return adler == Adler32(out.data(), out.size());
}

uint32_t ReadBig32(const uint8_t* bytes) {
    return (static_cast<uint32_t>(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
}

// The Paeth predictor returns the neighbour closest to a + b - c, with ties going to a, then b.
// For example, a=10, b=20, c=15 gives p=15 and distances 5, 5 and 0, so c.
int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Undoes the filters of the rows in place; each row is its filter byte and rowBytes bytes.
bool Unfilter(uint8_t* data, int height, size_t rowBytes, size_t pixelBytes) {
    const uint8_t* previous = nullptr;
    for (int y = 0; y < height; ++y) {
        // Each row in raw is one filter byte followed by rowBytes bytes.
        uint8_t* row = data + static_cast<size_t>(y) * (rowBytes + 1);
        const uint8_t filter = row[0];
        uint8_t* pixels = row + 1;
        switch (filter) {
            case 0: break;
            case 1:
                // Sub adds the byte one pixel to the left; the first pixelBytes bytes have no left
                // neighbour and stay as they are.
                for (size_t i = pixelBytes; i < rowBytes; ++i) pixels[i] += pixels[i - pixelBytes];
                break;
            case 2:
                // On the first row there is no previous row, so it counts as zeros and Up leaves
                // the row unchanged.
                if (previous) {
                    for (size_t i = 0; i < rowBytes; ++i) pixels[i] += previous[i];
                }
                break;
            case 3:
                for (size_t i = 0; i < rowBytes; ++i) {
                    const int left = i >= pixelBytes ? pixels[i - pixelBytes] : 0;
                    const int up = previous ? previous[i] : 0;
                    // The sum is taken in int before halving, so the 9-bit total of left and up is
                    // not cut to a byte.
                    pixels[i] += static_cast<uint8_t>((left + up) >> 1);
                }
                break;
            case 4:
                for (size_t i = 0; i < rowBytes; ++i) {
                    const int left = i >= pixelBytes ? pixels[i - pixelBytes] : 0;
                    const int up = previous ? previous[i] : 0;
                    const int upLeft = previous && i >= pixelBytes ? previous[i - pixelBytes] : 0;
                    pixels[i] += static_cast<uint8_t>(Paeth(left, up, upLeft));
                }
                break;
            default: return false;
        }
        // The row just restored becomes the reference for the next row, which is why rows are done
        // top to bottom.
        previous = pixels;
    }
    return true;
}

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

}  // namespace

// Reads only the signature and the first chunk, which must be a 13-byte IHDR, so the caller can
// size its buffer before decoding.
bool ReadSize(const uint8_t* data, size_t size, int& width, int& height) {
    // The signature, then IHDR: length 13, type, width, height.
    if (!data || size < 8 + 8 + 13 || std::memcmp(data, kSignature, 8) != 0 || ReadBig32(data + 8) != 13 ||
        std::memcmp(data + 12, "IHDR", 4) != 0) {
        return false;
    }
    const uint32_t w = ReadBig32(data + 16), h = ReadBig32(data + 20);
    // Sizes above 65535 in either direction are rejected.
    if (w == 0 || h == 0 || w > 65535 || h > 65535) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

namespace {

// What the chunks of a picture say: its header, its palette with the palette's transparency, and the joined
// compressed stream.
struct PngChunks {
    // The IHDR fields; colourType stays -1 when no header has been read.
    uint32_t width = 0, height = 0;
    int depth = 0, colourType = -1;
    // Palette entries as 0xAARRGGBB, opaque until tRNS sets their alpha.
    uint32_t palette[256] = {};
    size_t paletteCount = 0;
    std::vector<uint8_t> stream;
};

// Reads the chunks after the signature up to IEND; false for a damaged or unsupported file.
bool ReadChunks(const uint8_t* data, size_t size, PngChunks& chunks) {
    bool header = false, ended = false;
    // Chunks start after the 8-byte signature. Every chunk has a 12-byte frame (length, type and
    // CRC) around its body.
    size_t position = 8;
    while (!ended) {
        if (size - position < 12) return false;
        const uint32_t length = ReadBig32(data + position);
        const uint8_t* type = data + position + 4;
        const uint8_t* body = data + position + 8;
        // The body and its CRC must fit within size, which keeps position at or below size for the
        // check at the top of the loop.
        if (length > size - position - 12) return false;
        position += 12 + static_cast<size_t>(length);
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (header || length != 13) return false;
            header = true;
            chunks.width = ReadBig32(body);
            chunks.height = ReadBig32(body + 4);
            chunks.depth = body[8];
            chunks.colourType = body[9];
            if (body[10] != 0 || body[11] != 0 || body[12] != 0) return false;  // only deflate, filter 0, no interlace
        } else if (!header) {
            return false;  // IHDR comes first
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            // A palette holds 1 to 256 colours of 3 bytes each, red, green, blue.
            if (length % 3 != 0 || length / 3 > 256 || length == 0) return false;
            chunks.paletteCount = length / 3;
            for (size_t i = 0; i < chunks.paletteCount; ++i) {
                chunks.palette[i] =
                    0xFF000000u | (static_cast<uint32_t>(body[3 * i]) << 16) | (body[3 * i + 1] << 8) | body[3 * i + 2];
            }
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            // Only a palette's transparency; a colour key is the system's way.
            if (chunks.colourType != 3 || length > chunks.paletteCount) return false;
            // Alpha values are given for the first length entries; any later ones stay opaque.
            // Because length must not exceed paletteCount, a tRNS with data that comes before PLTE
            // fails.
            for (size_t i = 0; i < length; ++i) {
                chunks.palette[i] = (chunks.palette[i] & 0x00FFFFFFu) | (uint32_t{body[i]} << 24);
            }
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The IDAT bodies form one zlib stream, joined in file order.
            chunks.stream.insert(chunks.stream.end(), body, body + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        } else if ((type[0] & 0x20) == 0) {
            // A chunk type whose first letter is lowercase (bit 0x20 set) is ancillary and is
            // skipped.
            return false;  // an unknown chunk that matters for the picture
        }
    }
    return header;
}

}  // namespace

bool DecodePremultiplied(const uint8_t* data, size_t size, uint32_t* target, int expectedWidth, int expectedHeight,
                         bool topDown) {
    // target must hold expectedWidth x expectedHeight pixels, 0xAARRGGBB in each uint32_t.
    if (!data || !target || size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
    PngChunks chunks;
    if (!ReadChunks(data, size, chunks)) return false;
    const uint32_t width = chunks.width, height = chunks.height;
    const int depth = chunks.depth, colourType = chunks.colourType;
    const size_t paletteCount = chunks.paletteCount;
    // The file must match the size the caller sized target for; nothing is written otherwise.
    if (width == 0 || height == 0 || width != static_cast<uint32_t>(expectedWidth) ||
        height != static_cast<uint32_t>(expectedHeight)) {
        return false;
    }
    int channels = 0;
    switch (colourType) {
        case 0: channels = 1; break;
        case 2: channels = 3; break;
        case 3: channels = 1; break;
        case 4: channels = 2; break;
        case 6: channels = 4; break;
        default: return false;
    }
    const bool paletted = colourType == 3;
    // Palettes may use 1, 2, 4 or 8 bits and must come with a PLTE; every other colour type must
    // be 8 bits per channel.
    if (paletted ? !(depth == 1 || depth == 2 || depth == 4 || depth == 8) || paletteCount == 0 : depth != 8) {
        return false;
    }
    const size_t bitsPerPixel = static_cast<size_t>(channels) * depth;
    // Rows are padded to whole bytes. For example, a 5-pixel row of 4-bit palette indices takes
    // (20 + 7) / 8 = 3 bytes.
    const size_t rowBytes = (static_cast<size_t>(width) * bitsPerPixel + 7) / 8;
    // The filter distance for Sub, Average and Paeth is one whole pixel, or one byte when a pixel
    // is smaller than a byte; RGBA gives 4.
    const size_t pixelBytes = bitsPerPixel >= 8 ? bitsPerPixel / 8 : 1;
    // The filtered rows, in memory the thread keeps from one picture to the next: fresh memory costs its first
    // touch, which for the rows of a full-window picture is more than inflating them.
    thread_local std::vector<uint8_t> raw;
    // The expected size counts the filter byte of each row: a 100-pixel RGBA picture gives 401
    // bytes per row.
    if (!Inflate(chunks.stream, raw, (rowBytes + 1) * height)) return false;
    if (!Unfilter(raw.data(), static_cast<int>(height), rowBytes, pixelBytes)) return false;

    uint32_t premultipliedPalette[256] = {};
    // Each palette entry goes through Premultiplied once, so the pixel loop only copies.
    for (size_t i = 0; i < paletteCount; ++i) premultipliedPalette[i] = Premultiplied(chunks.palette[i]);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = raw.data() + static_cast<size_t>(y) * (rowBytes + 1) + 1;
        // With topDown false, the last row of the file is written first in target, for a bottom-up
        // bitmap.
        uint32_t* pixels = target + static_cast<size_t>(topDown ? y : height - 1 - y) * width;
        if (paletted) {
            const int perByte = 8 / depth;
            const uint32_t mask = (1u << depth) - 1;
            for (uint32_t x = 0; x < width; ++x) {
                // Smaller indices are packed leftmost pixel first in the high bits. For depth 2
                // and x = 5, byte 1 is shifted right by (3 - 1) x 2 = 4 and masked with 3.
                const uint32_t index =
                    depth == 8 ? row[x] : (row[x / perByte] >> ((perByte - 1 - x % perByte) * depth)) & mask;
                // An index past the palette's end fails the whole decode, which leaves target
                // partly written.
                if (index >= paletteCount) return false;
                pixels[x] = premultipliedPalette[index];
            }
        } else {
            for (uint32_t x = 0; x < width; ++x) {
                const uint8_t* sample = row + static_cast<size_t>(x) * channels;
                uint32_t argb = 0;
                switch (colourType) {
                    // Multiplying by 0x010101 copies the grey byte into red, green and blue; 0x80
                    // gives 0x808080.
                    case 0: argb = 0xFF000000u | (uint32_t{sample[0]} * 0x010101u); break;
                    case 2: argb = 0xFF000000u | (uint32_t{sample[0]} << 16) | (sample[1] << 8) | sample[2]; break;
                    // Grey with alpha stores grey first, then alpha.
                    case 4: argb = (uint32_t{sample[1]} << 24) | (uint32_t{sample[0]} * 0x010101u); break;
                    default:
                        argb = (uint32_t{sample[3]} << 24) | (uint32_t{sample[0]} << 16) | (sample[1] << 8) | sample[2];
                        break;
                }
                pixels[x] = Premultiplied(argb);
            }
        }
    }
    return true;
}

}  // namespace png
