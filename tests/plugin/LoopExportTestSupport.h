#pragma once

// Shared pieces of the loop export tests: a small session that makes sound,
// a scratch folder, and a file size limit that makes writes fail on demand.

#include "dsp/model/SessionModel.h"

#include <juce_core/juce_core.h>

#include <csignal>
#include <sys/resource.h>

namespace LoopExportTest
{

using namespace Tindrel;

inline StepCell hit (StepLevel level, int ratchet = 1, float microOffset = 0.0f)
{
    return { static_cast<std::uint8_t> (level), static_cast<std::uint8_t> (ratchet), 1.0f, microOffset };
}

// Four lanes of kick, snare, hats and a ratcheted accent in every bank.
inline BankArray makeGrooveBanks()
{
    BankArray banks{};
    for (auto& bank : banks)
    {
        for (int step = 0; step < kNumSteps; step += 4)
            bank.lanes[0].steps[(size_t)step] = hit (StepLevel::Accent);
        bank.lanes[1].steps[4] = hit (StepLevel::Normal);
        bank.lanes[1].steps[12] = hit (StepLevel::Normal);
        for (int step = 1; step < kNumSteps; step += 2)
            bank.lanes[2].steps[(size_t)step] = hit (StepLevel::Ghost);
        bank.lanes[3].length = 5;
        bank.lanes[3].steps[3] = hit (StepLevel::Accent, 3);
    }
    return banks;
}

inline VoiceArray makeVoices()
{
    VoiceArray voices{};
    for (int v = 0; v < kNumVoices; ++v)
    {
        voices[(size_t)v].role = v % kNumRoles;
        voices[(size_t)v].model = v % 6;
    }
    return voices;
}

// A folder of its own under the temporary folder, removed with everything in it;
// a random name keeps test processes running side by side apart.
struct ScratchFolder
{
    ScratchFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("LoopExportTest_" + juce::Uuid().toDashedString()))
    {
        folder.createDirectory();
    }
    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    juce::File folder;
};

// While it lives, no file of this process may grow beyond maxBytes: writes past
// the limit fail (EFBIG) instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit (rlim_t maxBytes)
    {
        getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limited = previous;
        limited.rlim_cur = maxBytes;
        setrlimit (RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    rlimit previous{};
    void (*previousHandler) (int) = nullptr;
};

inline juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

// Every file in the folder, hidden ones included (a leftover temporary sibling is hidden).
inline int countFilesIn (const juce::File& folder)
{
    return (int)folder.findChildFiles (juce::File::findFiles, false).size();
}

} // namespace LoopExportTest
