/*
 * Checks the SHA-512 code against published digests, against the system's sha512sum and against
 * itself when input comes in pieces. Generated byte patterns go through the memory, file and
 * streaming entry points, which have to agree on the same input. The comparison with sha512sum
 * needs that tool installed.
 */
#include "update/Sha512.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using orvan::crypto::computeSha512Hex;

namespace
{
std::vector<uint8_t> patternBytes (size_t length)
{
    // The values start 17, 148, 23 and repeat only after 256 bytes, so two neighbouring 128-byte
    // blocks differ and a swapped or repeated block changes the digest.
    std::vector<uint8_t> bytes (length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t> ((i * 131 + 17) & 0xff);
    return bytes;
}

// The system's sha512sum, run with an argument list (no shell), as the independent reference.
juce::String sha512sumOf (const juce::File& file)
{
    // The tool prints the digest, blanks and the file name, so the text before the first blank is
    // the digest. If it cannot be started the result is empty, which the caller's length check
    // catches.
    juce::ChildProcess process;
    if (!process.start (juce::StringArray{ "sha512sum", file.getFullPathName() }))
        return {};
    return process.readAllProcessOutput().upToFirstOccurrenceOf (" ", false, false).trim();
}
} // namespace

TEST (Sha512, MatchesTheStandardTestVectors)
{
    // The messages are 0, 3, 56, 112 and 1000000 bytes long. At 112, the marker byte and the
    // 16-byte length make 129, one more than a block holds, so a second block is needed.
    struct Vector
    {
        std::string message;
        const char* digest;
    };
    const std::vector<Vector> vectors{
        { "", "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a5"
              "38327af"
              "927da3e" },
        { "abc", "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80"
                 "e2a9ac94"
                 "fa54ca49f" },
        { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
          "204a8fc6dda82f0a0ced7beb8e08a41657c16ef468b228a8279be331a703c33596fd15c13b1b07f9aa1d3bea57789ca031ad85c7a71dd70354ec63"
          "1238c"
          "a3445" },
        { "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
          "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd26545e96e5"
          "5b874"
          "be909" },
        { std::string (1000000, 'a'),
          "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432ce577c31b"
          "eb009c5c2c49aa2e4eadb217ad8cc09b" },
    };

    for (const auto& vector : vectors)
        EXPECT_EQ (computeSha512Hex (vector.message.data(), vector.message.size()), juce::String (vector.digest))
            << "message length " << vector.message.size();
}

TEST (Sha512, AgreesWithSha512sumAroundThePaddingBoundaries)
{
    // 111/112 and 239/240 bytes are where the length field stops fitting the last block.
    const juce::TemporaryFile scratch;
    for (size_t length :
         std::initializer_list<size_t>{ 0, 1, 55, 56, 63, 64, 111, 112, 113, 127, 128, 129, 239, 240, 255, 256, 1000, 65537 })
    {
        const auto bytes = patternBytes (length);
        // replaceWithData deletes the file for an empty buffer.
        ASSERT_TRUE (bytes.empty() ? scratch.getFile().deleteFile() && scratch.getFile().create().wasOk()
                                   : scratch.getFile().replaceWithData (bytes.data(), bytes.size()));
        const auto reference = sha512sumOf (scratch.getFile());
        // 64 digest bytes make 128 hex digits. Stopping here keeps a missing tool from looking
        // like a wrong digest.
        ASSERT_EQ (reference.length(), 128) << "sha512sum is needed for this test";

        EXPECT_EQ (computeSha512Hex (bytes.data(), bytes.size()), reference) << "length " << length;
        EXPECT_EQ (orvan::crypto::computeSha512HexOfFile (scratch.getFile()), reference) << "length " << length;
    }
}

TEST (Sha512, FedInUnevenPiecesGivesTheOneShotDigest)
{
    // 1531 is 11 blocks of 128 plus 123 bytes, so the padding also spills into an extra block.
    const auto bytes = patternBytes (1531);
    for (size_t piece : std::initializer_list<size_t>{ 1, 7, 111, 127, 128, 129, 1000 })
    {
        orvan::crypto::Sha512 hasher;
        // The last piece is cut to what is left: pieces of 1000 give 1000 and then 531. Sizes 127
        // and 129 shift the block boundary a little further with each call.
        for (size_t offset = 0; offset < bytes.size(); offset += piece)
            hasher.update (bytes.data() + offset, std::min (piece, bytes.size() - offset));
        const auto digest = hasher.finish();

        std::array<uint8_t, 64> oneShot{};
        orvan::crypto::detail::sha512 (oneShot.data(), bytes.data(), bytes.size());
        EXPECT_EQ (digest, oneShot) << "piece " << piece;
    }
}

TEST (Sha512, FileDigestOfAMissingFileIsEmpty)
{
    // An empty string marks a file that cannot be read; an existing empty file still gives a full
    // digest, as length 0 above shows.
    EXPECT_TRUE (orvan::crypto::computeSha512HexOfFile (
                     juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tindrel-no-such-file"))
                     .isEmpty());
}
