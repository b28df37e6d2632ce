#pragma once

#include "dsp/audio/ChamberTelemetry.h"
#include "dsp/effects/MasterFxRack.h"
#include "dsp/groove/GrooveEngine.h"
#include "dsp/lfo/KnobLfoEngine.h"
#include "dsp/model/SessionModel.h"
#include "dsp/model/TriggerEvents.h"
#include "dsp/voices/TindrelVoiceEngine.h"
#include "plugin/export/LoopExporter.h"
#include "plugin/host/HostParameters.h"
#include "plugin/midi/TindrelMidiMapper.h"
#include "plugin/recording/MasterRecorder.h"
#include "session/FactoryPreset.h"
#include "session/LockState.h"
#include "session/PresetLibrary.h"
#include "session/SessionHistory.h"
#include "session/SessionStateFormat.h"
#include "update/SoftwareUpdateManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

namespace Tindrel
{

class TindrelAudioProcessor : public juce::AudioProcessor, private juce::Timer
{
public:
    TindrelAudioProcessor();
    // The updater's service addresses and desktop opener; tests use a local server and a recording launcher.
    TindrelAudioProcessor (orvan::UpdateSettings updateSettings, std::unique_ptr<orvan::ExternalLauncher> launcher);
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
    // copied only when the host moved the parameter itself (not when it merely
    // shows our own push), so an edit whose push is still on its way is never
    // overwritten by an older host value.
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
    // A new voice slot with a generated sound and lanes; -1 when all ten are in use.
    int addVoice (VoiceRole role, int model);
    bool removeVoice (int voice);
    MasterFxParams getMasterFxParams() const;
    void setMasterFxParams (const MasterFxParams& newParams);
    void setFxSlotParams (int slot, const FxSlotParams& newParams);
    PatternBank getPatternBank (int bank) const;
    VoiceLane getVoiceLane (int bank, int voice) const;
    void setStepCell (int bank, int voice, int step, const StepCell& cell);
    void setLaneLength (int bank, int voice, int length);

    bool isSessionModified() const noexcept { return sessionModified.load(); }
    // Moves whenever a program change, preset load or state restore replaces
    // the whole session, from whichever thread, so an open editor can re-sync.
    std::uint32_t getSessionReplacementCount() const noexcept { return sessionReplacements.load(); }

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

    // Transport, auditions and resets (message thread); they reach the audio
    // engines at the next block boundary, never during a block.
    void setPlaying (bool shouldPlay);
    bool isPlaying() const noexcept { return transportPlaying.load(); }
    bool isHostPositionValid() const noexcept { return hostPositionValid.load(); }
    void triggerAudition (int voice, float velocity);
    void panicResetAudio();
    ChamberVisualTelemetry getVisualTelemetry() const;

    // Edit history and locks (message thread).
    using SessionSnapshot = Tindrel::SessionSnapshot;
    bool canUndo() const;
    bool canRedo() const;
    bool undo();
    bool redo();
    LockState getLockState() const;
    void setLockState (const LockState& newState);
    void clearAllLocks();

    // Mutation and randomization (message thread); each makes an undo step first.
    void mutateSingleVoice (int voice);
    void mutateSingleLane (int bank, int voice, bool allowPoly);
    void mutateSounds();
    void mutateGroove (bool allowPoly);
    void mutateAll();
    void copyPatternBank (int from, int to);
    void createVariationInBank (int from, int to, float amount);
    void randomizeMorph();
    void randomizeSculptFilter();
    void randomizeLfo (int index);
    void randomizeFxSlot (int slot);
    void randomizeAllFx();
    void loadFxRackPreset (int index);

    // Presets (message thread; loadPreset also from a host thread).
    void loadPreset (int index);
    juce::String getCurrentPresetDisplayName() const;
    juce::String getCurrentPresetFavoriteKey() const;
    bool saveCurrentAsUserPreset (const juce::String& name);
    juce::String suggestNextMutationName() const;
    juce::String saveMutatedSnapshot (bool addToFavourites);
    bool loadUserPreset (const juce::String& name);
    bool deleteUserPreset (const juce::String& name);
    bool isUserPresetActive() const noexcept { return userPresetActive.load(); }
    const std::vector<FactoryPreset>& getFactoryPresets() const noexcept { return factoryPresets; }
    PresetLibrary& getPresetLibrary() noexcept { return presetLibrary; }

    // MIDI learn: the editor works on the mapper's table directly.
    TindrelMidiMapper& getMidiMapper() noexcept { return midiMapper; }
    // Message thread: the session actions of mapped MIDI buttons taken from the
    // mapper's queues (the selected voice is clamped to a slot). True when one
    // changed the session, so an open window re-syncs.
    bool runMappedSessionActions (std::uint64_t actions, const MidiLaneActionWords& lanes, int selectedVoice);

    // Master recording (message thread).
    bool startWavRecording();
    juce::File stopWavRecording();
    bool isRecording() const noexcept { return recorder.isRecording(); }
    double getRecordingDurationSeconds() const noexcept;
    juce::File getLastRecordedFile() const { return recorder.getLastRecordedFile(); }
    static juce::File getRecordingsDirectory() { return MasterRecorder::getRecordingsDirectory(); }

    orvan::SoftwareUpdateManager& getUpdateManager() noexcept { return updateManager; }

    // Loop export (message thread). Each export renders from one copy of the
    // session taken under stateLock, so the live session and the audio engines
    // are never touched. Bars outside 1, 2, 4, 8 are guarded. The temporary
    // variants return an invalid File on failure.
    juce::String getSuggestedExportStemName() const;
    juce::File exportTempWavLoop (int bars);
    bool exportWavLoopToFile (const juce::File& target, int bars);
    juce::File exportTempMidiLoop (int bars);
    bool exportMidiLoopToFile (const juce::File& target, int bars);
    int getExportBars() const noexcept { return exportBars.load(); }
    void setExportBars (int bars) noexcept;
    bool getExportChain() const noexcept { return exportChain.load(); }
    void setExportChain (bool chain) noexcept { exportChain.store (chain); }

private:
    LoopExportSession captureLoopExportSession() const;
    std::atomic<int> exportBars{ 4 };
    std::atomic<bool> exportChain{ true };

    // Audio-thread scratch of one block: the session copies and what the block derives from them.
    struct AudioBlockState
    {
        GlobalParams globals;
        GlobalParams voiceGlobals;
        VoiceArray voices{};
        BankArray banks{};
        MasterFxParams master;
        KnobLfoState knobLfos;
        std::array<bool, 128> consumedNotes{};
        std::array<float, kNumVoices> meters{};
        ChamberVisualTelemetry telemetry;
        bool positionValid = false;
        bool hostPlaying = false;
        double ppq = 0.0;
    };

    void pushHostParameter (int index, float plainValue);
    void runMidiMappingPass (const juce::MidiBuffer& midi, int numSamples) noexcept;
    void applyPendingEngineRequests() noexcept;
    void readHostTransport (AudioBlockState& block) noexcept;
    // A start of the transport (host or internal) plays from the position it starts at.
    void rearmClockOnTransportStart (const AudioBlockState& block) noexcept;
    void collectBlockEvents (const juce::MidiBuffer& midi, int numSamples) noexcept;
    // The block's MIDI out: note-offs falling due on the frames from firstFrame on, then a frame's triggers.
    void sendDueNoteOffs (juce::MidiBuffer& midi, int firstFrame, int frames);
    // Starts the pending events due by frame from nextEvent on; returns the first one left.
    int triggerDueEvents (juce::MidiBuffer& midi, int nextEvent, int frame, int count, int noteLength);
    void recordBlock (const juce::AudioBuffer<float>& buffer) noexcept;
    void publishTelemetry (const LiveModulationState& modulation) noexcept;

    // Session document of the host state and the user presets.
    SessionDocument captureDocument() const;
    juce::ValueTree createStateTree() const;
    bool applyStateTree (const juce::ValueTree& root);

    // Message thread: reports a program change made on another thread and, while
    // no window is open, runs the queued mapped MIDI actions.
    void timerCallback() override;
    void startMappedActionPolling();
    // The mapped actions a window runs through its own controls, done without one.
    void runMappedActionsWithoutWindow (std::uint64_t actions);
    // Tells the host the current program changed, on the message thread.
    void reportProgramChange();

    std::uint32_t advanceMutationSeed() noexcept;
    // Pushes the undo step and runs `change` in one stateLock section; `change`
    // returns false when a lock blocked it.
    template <typename Change>
    bool runHistoryOperation (Change&& change);
    void mutateSoundsLocked (std::uint32_t seed) noexcept;
    void randomizeAllFxLocked (std::uint32_t seed) noexcept;

    // Called with stateLock held.
    SessionSnapshot captureSessionLocked() const noexcept;
    void restoreSessionLocked (const SessionSnapshot& snapshot) noexcept;
    void pushUndoSnapshot() noexcept;
    bool stepHistory (SessionHistory& from, SessionHistory& to);

    // Built first and destroyed last: it stops its own worker threads.
    orvan::SoftwareUpdateManager updateManager;
    juce::AudioProcessorValueTreeState parameters;

    // Guards the session records below; the audio thread takes it twice per block.
    mutable juce::SpinLock stateLock;
    GlobalParams globalParams;
    VoiceArray voiceParams{};
    BankArray patternBanks{};
    MasterFxParams masterFxParams;
    KnobLfoState knobLfoState;
    LockState lockState;

    TindrelMidiMapper midiMapper;
    HostParameterPushes mappedHostPushes; // audio thread only
    MappedSessionAccess mappedSession{ stateLock, globalParams, voiceParams, patternBanks, masterFxParams, mappedHostPushes };
    SessionHistory undoStack, redoStack;
    SessionSnapshot historyScratch;

    MasterRecorder recorder;
    double sampleRate = 48000.0;

    std::vector<FactoryPreset> factoryPresets;
    PresetLibrary presetLibrary;
    juce::String currentUserPresetName; // guarded by stateLock
    std::atomic<bool> userPresetActive{ false };
    std::atomic<int> presetIdx{ 0 };
    std::atomic<bool> sessionModified{ false };
    std::atomic<std::uint32_t> sessionReplacements{ 0 };
    std::uint32_t mutationSeed = 0x13572468u; // message thread only
    std::atomic<bool> programChangeToReport{ false };
    std::atomic<bool> transportPlaying{ false };
    std::atomic<bool> hostPositionValid{ false };
    std::array<std::atomic<float>, kNumVoices> pendingAudition{};

    // Message-thread requests that the audio thread applies at its next block start.
    std::atomic<bool> transportResetRequested{ false };
    std::atomic<bool> panicResetRequested{ false };
    std::atomic<bool> knobLfoResetPending{ false };
    std::atomic<int> requestedPlayingBank{ -1 };

    // Audio-thread engines.
    TindrelVoiceEngine voiceEngine;
    MasterFxRack fxRack;
    GrooveEngine grooveEngine;
    KnobLfoEngine knobLfoEngine;
    TelemetryAtomics telemetry;

    BoundedTriggerList pendingEvents;
    std::function<void (const StepTriggerEvent&)> emitGrooveEvent;
    std::array<int, kNumVoices> noteOffCountdown{};
    bool clockWasPlaying = false; // audio thread only
    AudioBlockState audioBlock;

    std::array<juce::RangedAudioParameter*, kNumHostParameters> hostParameters{};
    std::array<std::atomic<float>*, kNumHostParameters> hostParameterValues{};
    std::array<float, kNumHostParameters> lastCopiedHostValues{}; // audio thread only
    std::array<std::atomic<float>, kNumHostParameters> lastPushedHostValues{};
    std::array<std::atomic<int>, kNumHostParameters> hostPushesInFlight{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TindrelAudioProcessor)
};

} // namespace Tindrel
