/*
 * Builds a sound by adding notes and filtered noise into one buffer of doubles, then shapes,
 * scales and converts the result. Both Add overloads work out one sample at a time, multiply it by
 * the shared Envelope and pass it to Put, which wraps or drops positions outside the buffer.
 * Nothing limits the level while mixing, so overlapping notes may go past 1.0. Call Normalize
 * after the last Add and LowPass, since both change the peak; Pcm then clamps whatever is still
 * too loud.
 */
#include "Track.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Smooth 0..1 ramp: a raised cosine has no corner at either end.
double Ramp(double x) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    return 0.5 - 0.5 * std::cos(kPi * x);
}

// Multiplies the three stages together, so a note shorter than attack plus release fades in and
// out at once and never reaches full level. With decay 0.1 and sustain 0.2, the decay stage at t =
// 0.1 is 0.2 + 0.8 * 0.368, about 0.49.
double Envelope(double t, double length, double attack, double decay, double sustain, double release) {
    double e = attack > 0 ? Ramp(t / attack) : 1.0;
    if (decay > 0) e *= sustain + (1 - sustain) * std::exp(-t / decay);
    if (release > 0) e *= Ramp((length - t) / release);
    return e;
}

// Coefficient of a one-pole filter with the given corner.
double Pole(double cutoff, int rate) {
    // Stays below half the sample rate (9922.5 Hz at 22050) and above zero, which keeps the
    // coefficient between 0 and 1 so the filter never overshoots.
    const double c = std::clamp(cutoff, 10.0, 0.45 * rate);
    return 1.0 - std::exp(-2.0 * kPi * c / rate);
}

}  // namespace

Track::Track(int sampleRate, double seconds, bool loop)
    : rate_(sampleRate), loop_(loop), mix_(std::size_t(std::llround(seconds * sampleRate)), 0.0) {}

void Track::Put(long index, double value) {
    const long n = long(mix_.size());
    if (loop_) {
        // The remainder keeps the sign of index, so -1 stays -1 and needs n added to land on the
        // last sample.
        index %= n;
        if (index < 0) index += n;
    } else if (index < 0 || index >= n) {
        return;
    }
    mix_[std::size_t(index)] += value;
}

void Track::Add(double start, double length, double amp, const Tone& tone) {
    // Takes the first sample at or after start; t below is then measured from the exact start, so
    // a note beginning between two samples keeps its timing.
    const long first = long(std::ceil(start * rate_));
    const long count = long(length * rate_);
    const double endFreq = tone.endFreq > 0 ? tone.endFreq : tone.freq;
    double phase = 0;
    for (long i = 0; i < count; ++i) {
        const double t = (first + i) / double(rate_) - start;
        // Glides by equal ratios in equal times: from 400 Hz to 100 Hz the midpoint is 200 Hz, not
        // 250.
        double f = tone.freq * std::pow(endFreq / tone.freq, std::clamp(t / length, 0.0, 1.0));
        if (tone.vibratoHz > 0) {
            // Vibrato eases in so held notes bloom rather than wobble at once.
            f *= std::pow(2.0, tone.vibratoSemitones / 12.0 * Ramp(t / 0.15) *
                                   std::sin(2 * kPi * tone.vibratoHz * t));
        }
        // Accumulated step by step because f changes during the note; computing the phase as f * t
        // would make it jump with each change.
        phase += 2 * kPi * f / rate_;
        double s = 0;
        for (std::size_t k = 0; k < tone.partials.size(); ++k) {
            const auto [ratio, a] = tone.partials[k];
            if (ratio * f >= 0.45 * rate_) continue;  // nothing above the band: no aliasing
            // k is the position in the list, not the ratio, so the first partial listed never gets
            // this extra decay.
            const double bright = tone.brightDecay > 0 ? std::exp(-tone.brightDecay * double(k) * t) : 1.0;
            s += a * bright * std::sin(ratio * phase);
        }
        Put(first + i,
            amp * s * Envelope(t, length, tone.attack, tone.decay, tone.sustain, tone.release));
    }
}

void Track::Add(double start, double length, double amp, const Hiss& hiss, std::uint32_t seed) {
    Noise noise(seed);
    const long first = long(std::ceil(start * rate_));
    const long count = long(length * rate_);
    const double endCut = hiss.endLowCutoff > 0 ? hiss.endLowCutoff : hiss.lowCutoff;
    double low = 0, low2 = 0, high = 0;
    for (long i = 0; i < count; ++i) {
        const double t = (first + i) / double(rate_) - start;
        const double cut = hiss.lowCutoff * std::pow(endCut / hiss.lowCutoff, std::clamp(t / length, 0.0, 1.0));
        const double p = Pole(cut, rate_);
        // Two poles: a softer, less fizzy noise than one.
        low += p * (noise.Next() - low);
        low2 += p * (low - low2);
        double s = low2;
        if (hiss.highCutoff > 0) {
            // high follows the slow part of the signal, and subtracting it leaves a high-pass.
            high += Pole(hiss.highCutoff, rate_) * (s - high);
            s -= high;
        }
        Put(first + i, amp * s * Envelope(t, length, hiss.attack, hiss.decay, 0.0, hiss.release));
    }
}

void Track::LowPass(double cutoff) {
    if (mix_.empty()) return;
    const double p = Pole(cutoff, rate_);
    double y = 0;
    if (loop_) {
        // Warm the filter on the end of the loop so its start continues from it.
        for (double x : mix_) y += p * (x - y);
    }
    for (double& x : mix_) {
        y += p * (x - y);
        x = y;
    }
}

double Track::Peak() const {
    double peak = 0;
    for (double x : mix_) peak = std::max(peak, std::fabs(x));
    return peak;
}

void Track::Normalize(double dbfs) {
    const double peak = Peak();
    // A silent track has no peak to scale from and would divide by zero.
    if (peak <= 0) return;
    // For a peak of 2.0 and a target of -6, the gain is 0.501 / 2.0, about 0.25.
    const double gain = std::pow(10.0, dbfs / 20.0) / peak;
    for (double& x : mix_) x *= gain;
}

std::vector<std::int16_t> Track::Pcm() const {
    std::vector<std::int16_t> out(mix_.size());
    for (std::size_t i = 0; i < mix_.size(); ++i)
        out[i] = std::int16_t(std::lround(std::clamp(mix_[i], -1.0, 1.0) * 32767.0));
    return out;
}
