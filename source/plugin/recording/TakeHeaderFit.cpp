/*
 * Compares the audio size claimed in a WAV header with what the file really holds and repairs the
 * file when the claim is too big. The chunks are first walked read-only to find the audio; then
 * the file is cut, and last the two size fields are overwritten.
 */
#include "TakeHeaderFit.h"

#include <cstring>

namespace Tindrel
{

namespace
{
    struct DataChunk
    {
        juce::int64 start = -1; // first byte of the audio
        juce::int64 claimedBytes = 0;
        int frameBytes = 0;
    };

    // Walks the chunks up to "data"; start stays -1 when the file is not a RIFF WAV with a format chunk.
    DataChunk findDataChunk (juce::FileInputStream& in)
    {
        DataChunk chunk;
        char id[4];
        if (in.read (id, 4) != 4 || std::memcmp (id, "RIFF", 4) != 0)
            return chunk;
        in.readInt();
        if (in.read (id, 4) != 4 || std::memcmp (id, "WAVE", 4) != 0)
            return chunk;

        while (in.read (id, 4) == 4)
        {
            // Read as unsigned, so sizes from 2 GB up do not turn negative.
            const auto size = (juce::int64) (juce::uint32)in.readInt();
            const auto body = in.getPosition();
            if (std::memcmp (id, "fmt ", 4) == 0 && size >= 16)
            {
                // The frame size sits 12 bytes into the format chunk; 24-bit stereo gives 6.
                in.setPosition (body + 12);
                chunk.frameBytes = (int)(juce::uint16)in.readShort();
            }
            else if (std::memcmp (id, "data", 4) == 0)
            {
                if (chunk.frameBytes > 0)
                {
                    chunk.start = body;
                    chunk.claimedBytes = size;
                }
                return chunk;
            }
            // RIFF pads odd chunks to an even length: after a body of 5 bytes the next chunk
            // starts 6 bytes on.
            if (!in.setPosition (body + size + (size & 1)))
                break;
        }
        return chunk;
    }
} // namespace

bool fitWavHeaderToWrittenData (const juce::File& take)
{
    DataChunk chunk;
    {
        juce::FileInputStream in (take);
        if (!in.openedOk())
            return false;
        chunk = findDataChunk (in);
    }
    if (chunk.start < 0)
        return false;

    const auto heldBytes = take.getSize() - chunk.start;
    if (chunk.claimedBytes <= heldBytes)
        return true;

    // Only overwrites and a shrink: this works on a disk that is still full.
    const auto fittedBytes = heldBytes - heldBytes % chunk.frameBytes;
    // With 1000 bytes held and 6 per frame, 996 are kept. The existing file is opened in place,
    // not replaced.
    juce::FileOutputStream out (take);
    if (!out.openedOk() || !out.setPosition (chunk.start + fittedBytes) || out.truncate().failed())
        return false;
    // The RIFF size leaves out the file's first 8 bytes: 996 bytes of audio from byte 44 give
    // 1032. The data size field ends where the audio starts.
    const bool rewritten = out.setPosition (4) && out.writeInt ((int)(chunk.start - 8 + fittedBytes)) &&
                           out.setPosition (chunk.start - 4) && out.writeInt ((int)fittedBytes);
    out.flush();
    return rewritten && out.getStatus().wasOk();
}

} // namespace Tindrel
