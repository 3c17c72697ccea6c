#pragma once
// A mono mix being built at a fixed sample rate. A looping track wraps
// whatever runs past its end back onto its start, so the tail of the last
// note rings into the first bar and the loop has no seam.
#include <cstdint>
#include <string>
#include <vector>

#include "Hiss.h"
#include "Tone.h"

class Track {
public:
    Track(int sampleRate, double seconds, bool loop);

    // Adds a note starting at `start` seconds, lasting `length` seconds
    // (release included), at peak amplitude `amp`.
    void Add(double start, double length, double amp, const Tone& tone);
    void Add(double start, double length, double amp, const Hiss& hiss, std::uint32_t seed);
    // Gentle one-pole low-pass over the whole mix.
    void LowPass(double cutoff);
    // Scales so the loudest sample sits at `dbfs` (e.g. -3).
    void Normalize(double dbfs);
    double Peak() const;

    int SampleRate() const { return rate_; }
    bool Loops() const { return loop_; }
    const std::vector<double>& Samples() const { return mix_; }
    // 16-bit samples, rounded and clamped.
    std::vector<std::int16_t> Pcm() const;

private:
    void Put(long index, double value);

    int rate_;
    bool loop_;
    std::vector<double> mix_;
};
