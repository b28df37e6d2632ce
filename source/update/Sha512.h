#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace orvan::crypto
{
// Incremental SHA-512 (FIPS 180-4), so a file can be hashed from disk in chunks.
class Sha512
{
public:
    static constexpr size_t digestSize = 64;
    using Digest = std::array<uint8_t, digestSize>;

    Sha512();
    void update (const void* data, size_t length);
    Digest finish();

private:
    static constexpr size_t blockSize = 128;
    void processBlock (const uint8_t* block);

    std::array<uint64_t, 8> state{};
    std::array<uint8_t, blockSize> pending{};
    size_t pendingLength = 0;
    uint64_t totalBytes = 0;
};

namespace detail
{
    void sha512 (uint8_t* out, const void* data, size_t length);
}

// 128 lower-case hex characters, high nibble first.
juce::String computeSha512Hex (const void* data, size_t length);

// Hex digest of a file's content as it is on disk; empty when it cannot be read.
juce::String computeSha512HexOfFile (const juce::File& file);
} // namespace orvan::crypto
