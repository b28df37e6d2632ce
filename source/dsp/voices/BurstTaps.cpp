/*
 * Fills a sub-voice's list of burst taps, the sample offsets and gains that sumBurstTaps later
 * plays. placeBurstTaps empties the list, then picks at most one placer by role and model; a voice
 * that matches none keeps no taps. Except for the spring tank, the placers draw from voice.rng, so
 * the number and order of draws shape both this hit's taps and whatever is drawn afterwards.
 */
#include "BurstTaps.h"

#include "VoiceModelIndex.h"

namespace Tindrel
{

namespace
{
    struct TapSpacing
    {
        float span;       // seconds of random spread per gap
        float minimumGap; // seconds always added per gap
        float gainFloor;
        float gainRange;
    };

    // Appends at burstCount without checking room, so the arrays must hold the longest burst
    // placed here, six taps.
    void addTap (SubVoice& voice, int offset, float gain) noexcept
    {
        voice.burstOffsets[static_cast<std::size_t> (voice.burstCount)] = offset;
        voice.burstGains[static_cast<std::size_t> (voice.burstCount)] = gain;
        ++voice.burstCount;
    }

    // Tap 0 on the hit itself, each further tap a random gap later; the draws
    // alternate offset and gain, and one trailing draw is discarded.
    void placeRandomTaps (SubVoice& voice, int count, TapSpacing spacing, float sampleRate) noexcept
    {
        addTap (voice, 0, 1.0f);
        int offset = 0;
        for (int i = 1; i < count; ++i)
        {
            const float gap = unitDraw (drawNext (voice.rng)) * spacing.span + spacing.minimumGap;
            offset = static_cast<int> (static_cast<float> (offset) + gap * sampleRate);
            addTap (voice, offset, spacing.gainFloor + spacing.gainRange * unitDraw (drawNext (voice.rng)));
        }
        drawNext (voice.rng);
    }

    // Six echoes of a spring, each gap longer than the last, gains falling by 0.76.
    void placeSpringTankTaps (SubVoice& voice, float sampleRate) noexcept
    {
        constexpr float gains[6] = { 1.0f, 0.76f, 0.5776f, 0.438976f, 0.333622f, 0.253553f };
        // Tension 0 gives gaps of 4.5, 7.5, 10.5, 13.5 and 16.5 ms, tension 1 gives 4.5 to 10.5
        // ms; the first gap is the same at any tension.
        const float stretch = 1.2f - 0.6f * voice.tension;
        int offset = 0;
        addTap (voice, 0, gains[0]);
        for (int j = 0; j < 5; ++j)
        {
            offset = static_cast<int> (static_cast<float> (offset) +
                                       (0.0045f + 0.0025f * static_cast<float> (j) * stretch) * sampleRate);
            addTap (voice, offset, gains[j + 1]);
        }
    }

    int microTapCount (int model) noexcept
    {
        switch (model)
        {
            case MicroModel::Clockwork:
                return 2;
            case MicroModel::InsectClick:
                return 4;
            case MicroModel::VinylStatic:
                return 5;
            default:
                return 1;
        }
    }

    void placeMicroTaps (SubVoice& voice, float sampleRate) noexcept
    {
        // Drawn and dropped before the taps, so even a one-tap model uses two draws, this one and
        // the trailing one.
        drawNext (voice.rng);
        const TapSpacing spacing{ 0.01f - 0.007f * voice.tension, 0.0014f, 0.45f, 0.45f };
        placeRandomTaps (voice, microTapCount (voice.model), spacing, sampleRate);
    }

    void placeSnapTaps (SubVoice& voice, float sampleRate) noexcept
    {
        int count = 2;
        // RimWhip and PlasticPop skip this draw and keep two taps. For the others the cast cuts
        // the fraction: a draw of 0.5 gives 1.75, so four taps, and 0.9 gives 3.15, so six.
        if (voice.model != SnapModel::RimWhip && voice.model != SnapModel::PlasticPop)
            count = 3 + static_cast<int> (3.5f * unitDraw (drawNext (voice.rng)));

        float base = 0.0022f;
        if (voice.model == SnapModel::GlassShard)
            base = 0.0012f;
        else if (voice.model == SnapModel::IceCrack)
            base = 0.0032f;

        const TapSpacing spacing{ base * (1.5f - voice.tension), 0.0005f, 0.5f, 0.48f };
        placeRandomTaps (voice, count, spacing, sampleRate);
    }
} // namespace

void placeBurstTaps (SubVoice& voice, float sampleRate) noexcept
{
    // addTap counts on from here, so without the reset a new hit would append to the previous
    // one's taps.
    voice.burstCount = 0;
    if (voice.role == roleIndex (VoiceRole::Resonator) && voice.model == ResonatorModel::SpringTank)
        placeSpringTankTaps (voice, sampleRate);
    else if (voice.role == roleIndex (VoiceRole::Micro))
        placeMicroTaps (voice, sampleRate);
    else if (voice.role == roleIndex (VoiceRole::Snap))
        placeSnapTaps (voice, sampleRate);
}

} // namespace Tindrel
