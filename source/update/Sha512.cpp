/*
 * Computes SHA-512 digests of memory blocks and files and writes them as hex. Input goes through
 * update(), which hands full 128-byte blocks to processBlock() and keeps the remainder in pending;
 * finish() pads that remainder and turns the state into bytes. Between calls pendingLength stays
 * below the block size, and both update() and finish() rely on this. The file version feeds the
 * same hasher in chunks, so memory use does not grow with the file.
 */
#include "Sha512.h"

#include <algorithm>
#include <cstring>

namespace orvan::crypto
{
namespace
{
    constexpr std::array<uint64_t, 80> kRoundConstants{
        0x428a2f98d728ae22ULL, 0x7137449123ef65cdULL, 0xb5c0fbcfec4d3b2fULL, 0xe9b5dba58189dbbcULL, 0x3956c25bf348b538ULL,
        0x59f111f1b605d019ULL, 0x923f82a4af194f9bULL, 0xab1c5ed5da6d8118ULL, 0xd807aa98a3030242ULL, 0x12835b0145706fbeULL,
        0x243185be4ee4b28cULL, 0x550c7dc3d5ffb4e2ULL, 0x72be5d74f27b896fULL, 0x80deb1fe3b1696b1ULL, 0x9bdc06a725c71235ULL,
        0xc19bf174cf692694ULL, 0xe49b69c19ef14ad2ULL, 0xefbe4786384f25e3ULL, 0x0fc19dc68b8cd5b5ULL, 0x240ca1cc77ac9c65ULL,
        0x2de92c6f592b0275ULL, 0x4a7484aa6ea6e483ULL, 0x5cb0a9dcbd41fbd4ULL, 0x76f988da831153b5ULL, 0x983e5152ee66dfabULL,
        0xa831c66d2db43210ULL, 0xb00327c898fb213fULL, 0xbf597fc7beef0ee4ULL, 0xc6e00bf33da88fc2ULL, 0xd5a79147930aa725ULL,
        0x06ca6351e003826fULL, 0x142929670a0e6e70ULL, 0x27b70a8546d22ffcULL, 0x2e1b21385c26c926ULL, 0x4d2c6dfc5ac42aedULL,
        0x53380d139d95b3dfULL, 0x650a73548baf63deULL, 0x766a0abb3c77b2a8ULL, 0x81c2c92e47edaee6ULL, 0x92722c851482353bULL,
        0xa2bfe8a14cf10364ULL, 0xa81a664bbc423001ULL, 0xc24b8b70d0f89791ULL, 0xc76c51a30654be30ULL, 0xd192e819d6ef5218ULL,
        0xd69906245565a910ULL, 0xf40e35855771202aULL, 0x106aa07032bbd1b8ULL, 0x19a4c116b8d2d0c8ULL, 0x1e376c085141ab53ULL,
        0x2748774cdf8eeb99ULL, 0x34b0bcb5e19b48a8ULL, 0x391c0cb3c5c95a63ULL, 0x4ed8aa4ae3418acbULL, 0x5b9cca4f7763e373ULL,
        0x682e6ff3d6b2b8a3ULL, 0x748f82ee5defb2fcULL, 0x78a5636f43172f60ULL, 0x84c87814a1f0ab72ULL, 0x8cc702081a6439ecULL,
        0x90befffa23631e28ULL, 0xa4506cebde82bde9ULL, 0xbef9a3f7b2c67915ULL, 0xc67178f2e372532bULL, 0xca273eceea26619cULL,
        0xd186b8c721c0c207ULL, 0xeada7dd6cde0eb1eULL, 0xf57d4f7fee6ed178ULL, 0x06f067aa72176fbaULL, 0x0a637dc5a2c898a6ULL,
        0x113f9804bef90daeULL, 0x1b710b35131c471bULL, 0x28db77f523047d84ULL, 0x32caab7b40c72493ULL, 0x3c9ebe0a15c9bebcULL,
        0x431d67c49c100d4cULL, 0x4cc5d4becb3e42b6ULL, 0x597f299cfc657e2aULL, 0x5fcb6fab3ad6faecULL, 0x6c44198c4a475817ULL
    };

    constexpr std::array<uint64_t, 8> kInitialState{ 0x6a09e667f3bcc908ULL, 0xbb67ae8584caa73bULL, 0x3c6ef372fe94f82bULL,
                                                     0xa54ff53a5f1d36f1ULL, 0x510e527fade682d1ULL, 0x9b05688c2b3e6c1fULL,
                                                     0x1f83d9abfb41bd6bULL, 0x5be0cd19137e2179ULL };

    // n must lie between 1 and 63, since a shift by 64 is undefined for a 64-bit value.
    constexpr uint64_t rotateRight (uint64_t x, int n)
    {
        return (x >> n) | (x << (64 - n));
    }

    // Building the value by shifts gives the same result on any host byte order and needs no
    // alignment: the bytes 00 00 00 00 00 00 01 02 give 258.
    uint64_t readBigEndian64 (const uint8_t* p)
    {
        uint64_t value = 0;
        for (int i = 0; i < 8; ++i)
            value = (value << 8) | p[i];
        return value;
    }

    void writeBigEndian64 (uint8_t* p, uint64_t value)
    {
        for (int i = 7; i >= 0; --i)
        {
            p[i] = static_cast<uint8_t> (value & 0xff);
            value >>= 8;
        }
    }
} // namespace

Sha512::Sha512() : state (kInitialState) {}

void Sha512::processBlock (const uint8_t* block)
{
    std::array<uint64_t, 80> schedule{};
    for (size_t t = 0; t < 16; ++t)
        schedule[t] = readBigEndian64 (block + 8 * t);

    // Each further word mixes four earlier ones; word 16 takes words 0, 1, 9 and 14. The sums wrap
    // modulo 2^64, as the algorithm requires.
    for (size_t t = 16; t < 80; ++t)
    {
        const auto w15 = schedule[t - 15];
        const auto w2 = schedule[t - 2];
        const auto sigma0 = rotateRight (w15, 1) ^ rotateRight (w15, 8) ^ (w15 >> 7);
        const auto sigma1 = rotateRight (w2, 19) ^ rotateRight (w2, 61) ^ (w2 >> 6);
        schedule[t] = schedule[t - 16] + sigma0 + schedule[t - 7] + sigma1;
    }

    auto [a, b, c, d, e, f, g, h] = state;

    for (size_t t = 0; t < 80; ++t)
    {
        const auto sum1 = rotateRight (e, 14) ^ rotateRight (e, 18) ^ rotateRight (e, 41);
        const auto choose = (e & f) ^ (~e & g);
        const auto temp1 = h + sum1 + choose + kRoundConstants[t] + schedule[t];
        const auto sum0 = rotateRight (a, 28) ^ rotateRight (a, 34) ^ rotateRight (a, 39);
        const auto majority = (a & b) ^ (a & c) ^ (b & c);
        const auto temp2 = sum0 + majority;
        // The order matters: each variable takes its neighbour's old value before that neighbour
        // is overwritten, and e needs d before d becomes c.
        h = g;
        g = f;
        f = e;
        e = d + temp1;
        d = c;
        c = b;
        b = a;
        a = temp1 + temp2;
    }

    const std::array<uint64_t, 8> working{ a, b, c, d, e, f, g, h };
    // Adding to the previous state, rather than replacing it, chains each block to those before
    // it.
    for (size_t i = 0; i < state.size(); ++i)
        state[i] += working[i];
}

// With 100 bytes pending and 300 new ones, 28 complete the pending block, 256 are processed
// straight from the input as two blocks, and 16 are kept for the next call.
void Sha512::update (const void* data, size_t length)
{
    auto* bytes = static_cast<const uint8_t*> (data);
    totalBytes += length;

    if (pendingLength > 0)
    {
        const auto taken = std::min (length, blockSize - pendingLength);
        std::memcpy (pending.data() + pendingLength, bytes, taken);
        pendingLength += taken;
        bytes += taken;
        length -= taken;

        // All input has been used up at this point. Going on would set pendingLength to the
        // remaining zero and lose the buffered bytes.
        if (pendingLength < blockSize)
            return;

        processBlock (pending.data());
        pendingLength = 0;
    }

    for (; length >= blockSize; bytes += blockSize, length -= blockSize)
        processBlock (bytes);

    if (length > 0)
        std::memcpy (pending.data(), bytes, length);
    pendingLength = length;
}

// Ends the message and returns the object to its initial state, so it can hash another one. A
// second call without new data gives the digest of an empty message.
Sha512::Digest Sha512::finish()
{
    // The length field is 128 bits; byte counts that fit 64 bits leave its top word zero.
    const auto bitLength = totalBytes * 8;
    // Holds the three bits that the multiplication by eight pushes out of the lower word; it is
    // zero below 2^61 bytes.
    const auto bitLengthHigh = totalBytes >> 61;

    pending[pendingLength++] = 0x80;
    // The last 16 bytes of the final block belong to the length. A remainder of 111 bytes becomes
    // 112 with the marker and still fits; 112 becomes 113 and needs one more block.
    if (pendingLength > blockSize - 16)
    {
        std::fill (pending.begin() + static_cast<std::ptrdiff_t> (pendingLength), pending.end(), uint8_t{ 0 });
        processBlock (pending.data());
        pendingLength = 0;
    }

    std::fill (pending.begin() + static_cast<std::ptrdiff_t> (pendingLength), pending.end() - 16, uint8_t{ 0 });
    writeBigEndian64 (pending.data() + blockSize - 16, bitLengthHigh);
    writeBigEndian64 (pending.data() + blockSize - 8, bitLength);
    processBlock (pending.data());

    Digest digest{};
    for (size_t i = 0; i < state.size(); ++i)
        writeBigEndian64 (digest.data() + 8 * i, state[i]);

    *this = Sha512();
    return digest;
}

namespace detail
{
    // out must have room for all 64 digest bytes.
    void sha512 (uint8_t* out, const void* data, size_t length)
    {
        Sha512 hasher;
        hasher.update (data, length);
        const auto digest = hasher.finish();
        std::memcpy (out, digest.data(), digest.size());
    }
} // namespace detail

namespace
{
    juce::String toHex (const Sha512::Digest& digest)
    {
        static constexpr char kHexDigits[] = "0123456789abcdef";
        std::string text;
        text.reserve (digest.size() * 2);
        for (auto byte : digest)
        {
            // The high half of the byte comes first, so 0xaf becomes "af".
            text.push_back (kHexDigits[byte >> 4]);
            text.push_back (kHexDigits[byte & 0x0f]);
        }
        return juce::String (text);
    }
} // namespace

juce::String computeSha512Hex (const void* data, size_t length)
{
    Sha512::Digest digest{};
    detail::sha512 (digest.data(), data, length);
    return toHex (digest);
}

juce::String computeSha512HexOfFile (const juce::File& file)
{
    juce::FileInputStream input (file);
    if (!input.openedOk())
        return {};

    Sha512 hasher;
    juce::HeapBlock<uint8_t> chunk (65536);
    for (;;)
    {
        const auto bytesRead = input.read (chunk.get(), 65536);
        // A read error gives an empty string, which can never equal a 128-character digest, so a
        // comparison with one fails.
        if (bytesRead < 0)
            return {};
        if (bytesRead == 0)
            break;
        hasher.update (chunk.get(), static_cast<size_t> (bytesRead));
    }

    // A read that stopped early, or a file whose size changed meanwhile, gives no digest instead
    // of one for part of the content.
    if (input.getPosition() != file.getSize())
        return {};
    return toHex (hasher.finish());
}
} // namespace orvan::crypto
