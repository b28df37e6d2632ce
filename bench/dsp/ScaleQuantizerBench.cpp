/*
 * Times quantizing all 128 MIDI notes in each scale, with the second argument fixed at 2, and
 * counts every single-note call as one item.
 */
#include "dsp/model/ScaleQuantizer.h"

#include <benchmark/benchmark.h>

static void QuantizeEveryNoteOfEveryScale (benchmark::State& state)
{
    for (auto _ : state)
        for (int scale = 0; scale < Tindrel::kNumScales; ++scale)
            for (int note = 0; note < 128; ++note)
                benchmark::DoNotOptimize (Tindrel::quantizeMidiNoteToScale (note, 2, static_cast<Tindrel::ScaleType> (scale)));
    state.SetItemsProcessed (state.iterations() * Tindrel::kNumScales * 128);
}
BENCHMARK (QuantizeEveryNoteOfEveryScale);
