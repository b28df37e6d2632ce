#pragma once

#include "engine/host/HostParameters.h"
#include "engine/lfo/KnobLfoEngine.h"
#include "engine/model/SessionModel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace Tindrel
{

class TindrelAudioProcessor : public juce::AudioProcessor
{
public:
    TindrelAudioProcessor();
    ~TindrelAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Audio thread, once per block: host parameters into the session. A value is
    // copied only when the host parameter moved since its last copy, so a
    // message-thread edit that has not been pushed to the host yet is not
    // overwritten by the old host value.
    void syncAutomatableParamsToState();

    // Any non-audio thread: the fourteen session values out to the host.
    void syncStateToAutomatableParams();

    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return parameters; }

    // Session access (message thread); every call copies a whole record under stateLock.
    GlobalParams getGlobalParams() const;
    void setGlobalParams (const GlobalParams& newParams);
    VoiceParams getVoiceParams (int voice) const;
    void setVoiceParams (int voice, const VoiceParams& newParams);
    int getActiveVoiceCount() const;
    MasterFxParams getMasterFxParams() const;
    void setMasterFxParams (const MasterFxParams& newParams);
    void setFxSlotParams (int slot, const FxSlotParams& newParams);
    PatternBank getPatternBank (int bank) const;
    VoiceLane getVoiceLane (int bank, int voice) const;
    void setStepCell (int bank, int voice, int step, const StepCell& cell);
    void setLaneLength (int bank, int voice, int length);

    bool isSessionModified() const noexcept { return sessionModified.load(); }

    // Knob LFOs. Configurations are copied under stateLock on the message thread;
    // knob indices outside 0..104 are ignored.
    KnobLfoConfig getKnobLfoConfig (int knobIndex) const;
    void setKnobLfoConfig (int knobIndex, const KnobLfoConfig& config);
    KnobLfoState getKnobLfoState() const;
    int getActiveKnobLfoCount() const;
    void clearAllKnobLfos();
    // Any thread, without a lock: the knob's last LFO output, 0 outside 0..104.
    float getKnobLfoLiveValue (int knobIndex) const noexcept;
    // Any thread: the knob-LFO runtime is zeroed at the next block start.
    void requestKnobLfoReset() noexcept;
    // Audio thread, at block start: applies a pending reset; true when one was applied.
    bool applyPendingKnobLfoReset() noexcept;

private:
    juce::AudioProcessorValueTreeState parameters;

    // Guards the session records below; the audio thread takes it twice per block.
    mutable juce::SpinLock stateLock;
    GlobalParams globalParams;
    VoiceArray voiceParams {};
    BankArray patternBanks {};
    MasterFxParams masterFxParams;
    KnobLfoState knobLfoState;

    std::atomic<bool> sessionModified { false };

    // The engine belongs to the audio thread; other threads only read its live
    // values or raise the reset flag that the next block consumes.
    KnobLfoEngine knobLfoEngine;
    std::atomic<bool> knobLfoResetPending { false };

    double sampleRate = 48000.0;

    std::array<std::atomic<float>*, kNumHostParameters> hostParameterValues {};
    std::array<float, kNumHostParameters> lastCopiedHostValues {}; // audio thread only

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TindrelAudioProcessor)
};

} // namespace Tindrel
