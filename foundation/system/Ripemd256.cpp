/*
 * Computes the 32-byte RIPEMD-256 digest of a byte array held in memory. Ripemd256 pads a copy of
 * the data to a multiple of 64 bytes and passes it block by block to compress, which updates the
 * eight chaining words in h. Each block depends on the result of the one before, so their order
 * matters. Words are read and written in little-endian order, whatever the machine's own.
 */
#include "foundation/system/Ripemd256.h"
#include <array>
#include <cstdint>

namespace {

// Message word order and rotation amounts of the left and right lines, 16 steps per round.
constexpr uint8_t R[64] = {0, 1,  2,  3,  4,  5,  6,  7, 8,  9, 10, 11, 12, 13, 14, 15, //
                           7, 4,  13, 1,  10, 6,  15, 3, 12, 0, 9,  5,  2,  14, 11, 8,  //
                           3, 10, 14, 4,  9,  15, 8,  1, 2,  7, 0,  6,  13, 11, 5,  12, //
                           1, 9,  11, 10, 0,  8,  12, 4, 13, 3, 7,  15, 14, 5,  6,  2};
constexpr uint8_t RR[64] = {5,  14, 7, 0, 9, 2,  11, 4,  13, 6,  15, 8,  1,  10, 3,  12, //
                            6,  11, 3, 7, 0, 13, 5,  10, 14, 15, 8,  12, 4,  9,  1,  2,  //
                            15, 5,  1, 3, 7, 14, 6,  9,  11, 8,  12, 2,  10, 0,  4,  13, //
                            8,  6,  4, 1, 3, 11, 15, 0,  5,  12, 2,  13, 9,  7,  10, 14};
constexpr uint8_t S[64] = {11, 14, 15, 12, 5,  8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,  //
                           7,  6,  8,  13, 11, 9,  7,  15, 7,  12, 15, 9,  11, 7,  13, 12, //
                           11, 13, 6,  7,  14, 9,  13, 15, 14, 8,  13, 6,  5,  12, 7,  5,  //
                           11, 12, 14, 15, 14, 15, 9,  8,  9,  14, 5,  6,  8,  6,  5,  12};
constexpr uint8_t SR[64] = {8,  9,  9,  11, 13, 15, 15, 5,  7,  7,  8,  11, 14, 14, 12, 6,  //
                            9,  13, 15, 7,  12, 8,  9,  11, 7,  7,  12, 7,  6,  15, 13, 11, //
                            9,  7,  15, 11, 8,  6,  6,  14, 12, 13, 5,  14, 13, 13, 7,  5,  //
                            15, 5,  8,  11, 14, 14, 6,  14, 6,  9,  12, 9,  12, 5,  15, 8};
constexpr uint32_t K[4] = {0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC};
// The left line's first round and the right line's last one add no constant; both use the plain
// XOR function.
constexpr uint32_t KR[4] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x00000000};

// n must lie between 1 and 31, as a shift by 32 is undefined; the tables hold 5 to 15.
inline uint32_t rol(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

inline uint32_t f(int round, uint32_t x, uint32_t y, uint32_t z)
{
    switch (round) {
    case 0:
        return x ^ y ^ z;
    case 1:
        return (x & y) | (~x & z);
    case 2:
        return (x | ~y) ^ z;
    default:
        return (x & z) | (y & ~z);
    }
}

// Runs two lines of 64 steps side by side, the left on h[0] to h[3] and the right on h[4] to h[7].
void compress(std::array<uint32_t, 8> &h, const unsigned char *block)
{
    uint32_t x[16];
    // Each byte is widened before the shift; as a signed int, a byte from 0x80 up would overflow
    // at 24 bits.
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t(block[4 * i]) | uint32_t(block[4 * i + 1]) << 8 | uint32_t(block[4 * i + 2]) << 16 |
               uint32_t(block[4 * i + 3]) << 24;
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
    uint32_t aa = h[4], bb = h[5], cc = h[6], dd = h[7];
    for (int j = 0; j < 64; ++j) {
        const int round = j / 16;
        // Step 17, for example, is in round 1: it adds message word R[17] = 4 and K[1], then
        // rotates by S[17] = 6.
        uint32_t t = rol(a + f(round, b, c, d) + x[R[j]] + K[round], S[j]);
        // The order matters: each register is read before it is overwritten.
        a = d, d = c, c = b, b = t;
        // The right line takes the functions in reverse order, from 3 down to 0.
        t = rol(aa + f(3 - round, bb, cc, dd) + x[RR[j]] + KR[round], SR[j]);
        aa = dd, dd = cc, cc = bb, bb = t;
        // After each round one register is exchanged between the two lines.
        switch (j) {
        case 15:
            std::swap(a, aa);
            break;
        case 31:
            std::swap(b, bb);
            break;
        case 47:
            std::swap(c, cc);
            break;
        case 63:
            std::swap(d, dd);
            break;
        default:
            break;
        }
    }
    // The block's result is added to the earlier state, modulo 2 to the 32nd, not put in its
    // place.
    h[0] += a, h[1] += b, h[2] += c, h[3] += d;
    h[4] += aa, h[5] += bb, h[6] += cc, h[7] += dd;
}

} // namespace

QByteArray Ripemd256(const QByteArray &Data)
{
    std::array<uint32_t, 8> h = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476,
                                 0x76543210, 0xFEDCBA98, 0x89ABCDEF, 0x01234567};
    // Padding as in MD4: a 1 bit, zeros up to 56 bytes mod 64, the length in bits as 64-bit little-endian.
    QByteArray message = Data;
    // Taken from Data, since the length must not include the padding.
    const uint64_t bits = uint64_t(Data.size()) * 8;
    message.append(char(0x80));
    // Three bytes become 4 with the 0x80, then 56, and 64 with the length: one block. An input of
    // 56 bytes has no room left for the length and grows to 128.
    while (message.size() % 64 != 56)
        message.append(char(0));
    for (int i = 0; i < 8; ++i)
        message.append(char(bits >> (8 * i)));
    const auto *bytes = reinterpret_cast<const unsigned char *>(message.constData());
    for (qsizetype offset = 0; offset < message.size(); offset += 64)
        compress(h, bytes + offset);
    QByteArray digest(32, Qt::Uninitialized);
    // Lowest byte first: a word 0x67452301 would be written as 01 23 45 67.
    for (int i = 0; i < 32; ++i)
        digest[i] = char(h[i / 4] >> (8 * (i % 4)));
    return digest;
}
