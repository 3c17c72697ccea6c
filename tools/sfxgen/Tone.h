#pragma once
// One pitched note for Track::Add: additive partials under an envelope of
// soft attack, exponential decay and a raised-cosine release, so no note
// starts or ends with a click.
#include <utility>
#include <vector>

struct Tone {
    double freq = 440;         // Hz at the start
    double endFreq = 0;        // Hz at the end of the note (exponential glide); 0 = no glide
    double attack = 0.005;     // seconds of fade-in
    double decay = 0;          // time constant of the decay in seconds; 0 = none
    double sustain = 0;        // level the decay falls towards (0..1)
    double release = 0.03;     // seconds of fade-out, inside the note's length
    double brightDecay = 0;    // extra decay per partial above the first (1/s), softens plucks
    double vibratoHz = 0;
    double vibratoSemitones = 0;
    // (frequency ratio, amplitude) pairs; ratios need not be whole (bells).
    std::vector<std::pair<double, double>> partials = {{1.0, 1.0}};
};
