/*
 * Turns a WAV file into plain numbers and per-channel floats. parseWavFile loads the whole file,
 * checks the RIFF and WAVE marks, then walks the chunks, with readLittleEndian decoding each
 * field. The format chunk has to come before the data chunk, since its channel count and bit depth
 * decide how the samples are split.
 */
#pragma once

// Reads a WAV file chunk by chunk (no fixed header size assumed), so tests
// check what a player would really find in the file.

#include <juce_core/juce_core.h>

#include <vector>

namespace TindrelTest
{

struct ParsedWav
{
    // Set only once a 24-bit data chunk has been decoded, so the format fields may be filled while
    // this is still false.
    bool valid = false;
    int formatTag = 0;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    juce::int64 frames = 0;
    std::vector<std::vector<float>> samples; // per channel, decoded from 24-bit PCM
};

inline int readLittleEndian (const juce::uint8* p, int bytes)
{
    int value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

inline ParsedWav parseWavFile (const juce::File& file)
{
    ParsedWav wav;
    juce::MemoryBlock data;
    if (!file.loadFileAsData (data) || data.getSize() < 12)
        return wav;
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const size_t size = data.getSize();
    if (std::memcmp (bytes, "RIFF", 4) != 0 || std::memcmp (bytes + 8, "WAVE", 4) != 0)
        return wav;

    bool haveFormat = false;
    for (size_t pos = 12; pos + 8 <= size;)
    {
        // Going through uint32 keeps a size of 2 GB or more from being sign-extended into a huge
        // size_t.
        const auto chunkSize = (size_t)(juce::uint32)readLittleEndian (bytes + pos + 4, 4);
        const auto* body = bytes + pos + 8;
        if (pos + 8 + chunkSize > size)
            return wav;
        if (std::memcmp (bytes + pos, "fmt ", 4) == 0 && chunkSize >= 16)
        {
            wav.formatTag = readLittleEndian (body, 2);
            wav.channels = readLittleEndian (body + 2, 2);
            wav.sampleRate = readLittleEndian (body + 4, 4);
            wav.bitsPerSample = readLittleEndian (body + 14, 2);
            haveFormat = true;
        }
        else if (std::memcmp (bytes + pos, "data", 4) == 0 && haveFormat && wav.channels > 0 && wav.bitsPerSample == 24)
        {
            const size_t frameBytes = (size_t)wav.channels * 3;
            wav.frames = (juce::int64) (chunkSize / frameBytes);
            wav.samples.assign ((size_t)wav.channels, std::vector<float> ((size_t)wav.frames));
            for (juce::int64 f = 0; f < wav.frames; ++f)
                for (int c = 0; c < wav.channels; ++c)
                {
                    int v = readLittleEndian (body + (size_t)f * frameBytes + (size_t)c * 3, 3);
                    // The three bytes arrive unsigned, so the upper half is shifted down: 0xFFFFFF
                    // becomes -1, and 0x800000 becomes -8388608, which scales to exactly -1.0.
                    if (v & 0x800000)
                        v -= 0x1000000;
                    wav.samples[(size_t)c][(size_t)f] = (float)v / 8388608.0f;
                }
            wav.valid = true;
        }
        // Chunks are padded to an even length: a 5-byte body advances 8 + 5 + 1 = 14 bytes.
        pos += 8 + chunkSize + (chunkSize & 1);
    }
    return wav;
}

} // namespace TindrelTest
