/*
 * Synthesises the game's sound effects and looping music from fixed numbers and saves them as WAV
 * files. Small helpers return Tone presets, which a recipe may adjust before mixing them into its
 * Track. A recipe sizes its Track in seconds, adds tones and noise at chosen times, and returns
 * the mix through Finish, which filters and levels it. MakeAll pairs the finished tracks with
 * their file names, and WriteAll encodes and saves them. The recipes share no mutable state, so
 * they can run in any order.
 */
#include "SoundBank.h"

#include <cmath>

#include "WavFile.h"

namespace {

// Music runs at half the effects' rate to halve its size: 32 seconds take 705,600 samples instead
// of 1,411,200. Its filter corners must then stay below 11,025 Hz, half the sample rate.
constexpr int kFx = 44100;
constexpr int kMusic = 22050;
// Effects and music peak a little under full scale; the scene sets the
// music source to 0.8, so it plays within a few dB of the effects.
constexpr double kFxPeak = -3.0;
constexpr double kMusicPeak = -3.0;

// Equal temperament around note 69 = 440 Hz: twelve notes up doubles the frequency, so 81 gives
// 880 Hz.
double Hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Sustain stays at its default of 0, so the note dies away even when its length is long;
// brightDecay fades the upper partials sooner than the fundamental.
Tone Pluck(double midi) {
    Tone t;
    t.freq = Hz(midi);
    t.attack = 0.003;
    t.decay = 0.12;
    t.release = 0.04;
    t.brightDecay = 18;
    t.partials = {{1, 1}, {2, 0.35}, {3, 0.15}, {4, 0.06}};
    return t;
}

// The caller picks the decay because it sets how long the bell rings: 0.08 for a sparkle, 0.18 for
// a lingering chime.
Tone Bell(double midi, double decay) {
    Tone t;
    t.freq = Hz(midi);
    t.attack = 0.002;
    t.decay = decay;
    t.release = 0.05;
    t.brightDecay = 8;
    // Slightly stretched upper partials give the metallic shimmer.
    t.partials = {{1, 1}, {2.0, 0.3}, {3.0, 0.1}, {4.2, 0.12}, {5.4, 0.05}};
    return t;
}

// Odd harmonics, softly rolled off: the chiptune coin colour without a raw square.
Tone SoftSquare(double midi) {
    Tone t;
    t.freq = Hz(midi);
    t.attack = 0.002;
    t.release = 0.02;
    t.brightDecay = 12;
    t.partials = {{1, 1}, {3, 0.28}, {5, 0.12}, {7, 0.05}};
    return t;
}

// A non-zero sustain makes the decay settle towards 0.55 rather than silence, so long held notes
// keep sounding until their release.
Tone Brass(double midi) {
    Tone t;
    t.freq = Hz(midi);
    t.attack = 0.012;
    t.decay = 0.5;
    t.sustain = 0.55;
    t.release = 0.05;
    t.brightDecay = 3;
    t.partials = {{1, 1}, {2, 0.55}, {3, 0.35}, {4, 0.2}, {5, 0.1}};
    return t;
}

Tone Marimba(double midi) {
    Tone t;
    t.freq = Hz(midi);
    t.attack = 0.003;
    t.decay = 0.22;
    t.release = 0.04;
    t.brightDecay = 25;
    t.partials = {{1, 1}, {4, 0.22}, {2, 0.12}};
    return t;
}

Tone Bass(double midi) {
    Tone t;
    t.freq = Hz(midi);
    t.attack = 0.006;
    t.decay = 0.3;
    t.sustain = 0.3;
    t.release = 0.04;
    t.brightDecay = 6;
    // Upper harmonics let a phone speaker suggest the low root it can't play.
    t.partials = {{1, 1}, {2, 0.45}, {3, 0.2}, {4, 0.08}};
    return t;
}

// The glide spans the whole length given to Track::Add, so a longer note sweeps more slowly.
// Partials stay at the default single sine unless the caller replaces them.
Tone Glide(double fromHz, double toHz, double attack, double decay) {
    Tone t;
    t.freq = fromHz;
    t.endFreq = toHz;
    t.attack = attack;
    t.decay = decay;
    t.release = 0.04;
    return t;
}

// Filtering must come before normalising: the low-pass changes the peak, so the reverse order
// would miss the target level. Because of the final scaling, amplitudes inside a recipe matter
// only relative to one another.
Track Finish(Track track, double cutoff, double peak) {
    track.LowPass(cutoff);
    track.Normalize(peak);
    return track;
}

}  // namespace

Track SoundBank::Tap() {
    Track t(kFx, 0.06, false);
    Tone tick = Pluck(90);  // F#6
    tick.decay = 0.012;
    tick.release = 0.015;
    tick.brightDecay = 60;
    t.Add(0, 0.06, 0.8, tick);
    Hiss click;
    click.attack = 0.0008;
    click.decay = 0.003;
    click.release = 0.004;
    click.lowCutoff = 5000;
    click.highCutoff = 800;
    // The last argument seeds the noise; a literal value keeps the samples identical on every run.
    t.Add(0, 0.012, 0.5, click, 7);
    return Finish(t, 9000, kFxPeak);
}

Track SoundBank::Purchase() {
    Track t(kFx, 0.5, false);
    // Quick rising arpeggio, then a two-note "ka-ching" on top.
    const double notes[] = {72, 76, 79, 84};
    // Starts are 45 ms apart while each bell lasts 0.3 s, so the notes ring over one another; the
    // last one ends at 0.435 s.
    for (int i = 0; i < 4; ++i) t.Add(0.045 * i, 0.3, 0.5, Bell(notes[i], 0.09));
    t.Add(0.2, 0.3, 0.6, Bell(88, 0.1));
    t.Add(0.2, 0.3, 0.45, Bell(91, 0.12));
    Hiss shimmer;
    shimmer.attack = 0.004;
    shimmer.decay = 0.05;
    shimmer.release = 0.05;
    shimmer.lowCutoff = 9000;
    shimmer.highCutoff = 4000;
    t.Add(0.2, 0.2, 0.35, shimmer, 11);
    return Finish(t, 11000, kFxPeak);
}

Track SoundBank::Coin() {
    Track t(kFx, 0.25, false);
    Tone first = SoftSquare(83);  // B5
    t.Add(0, 0.07, 0.6, first);
    Tone second = SoftSquare(88);  // E6
    second.decay = 0.08;
    second.release = 0.05;
    // Starts 5 ms before the first note ends, which hides the gap between them, and ends at 0.065
    // + 0.185 = 0.25 s, exactly the track's length.
    t.Add(0.065, 0.185, 0.6, second);
    return Finish(t, 8000, kFxPeak);
}

Track SoundBank::Hit() {
    Track t(kFx, 0.2, false);
    // The falling pitch gives the weight of the blow, while the short noise layer below, its
    // corner sweeping from 1800 to 500 Hz, gives the impact.
    Tone thump = Glide(170, 55, 0.003, 0.06);
    thump.partials = {{1, 1}, {2, 0.2}};
    thump.release = 0.06;
    t.Add(0, 0.2, 1.0, thump);
    Hiss body;
    body.attack = 0.002;
    body.decay = 0.015;
    body.release = 0.02;
    body.lowCutoff = 1800;
    body.endLowCutoff = 500;
    t.Add(0, 0.06, 0.9, body, 3);
    return Finish(t, 4000, kFxPeak);
}

Track SoundBank::Hole() {
    Track t(kFx, 0.6, false);
    // A decay of 0 means none, so the fall holds its level until the release. Three octaves in 0.5
    // s, gliding exponentially, pass about 311 Hz at the halfway point.
    Tone fall = Glide(880, 110, 0.01, 0);
    fall.partials = {{1, 1}, {2, 0.25}, {3, 0.08}};
    fall.vibratoHz = 9;
    fall.vibratoSemitones = 0.4;
    fall.release = 0.12;
    t.Add(0, 0.5, 0.55, fall);
    Hiss whoosh;
    whoosh.attack = 0.08;
    whoosh.release = 0.2;
    whoosh.lowCutoff = 3500;
    whoosh.endLowCutoff = 300;
    whoosh.highCutoff = 120;
    // An amplitude above 1 is fine here, since Finish rescales the whole mix afterwards.
    t.Add(0, 0.5, 1.4, whoosh, 5);
    // The plop at the bottom.
    Tone plop = Glide(320, 140, 0.004, 0.04);
    plop.release = 0.05;
    // Enters while the fall and whoosh are still fading out, and ends at 0.6 s with the track.
    t.Add(0.46, 0.14, 0.7, plop);
    return Finish(t, 6000, kFxPeak);
}

Track SoundBank::Lose() {
    Track t(kFx, 1.0, false);
    // Three falling steps and a long drooping last note.
    const double notes[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i) {
        Tone n = Brass(notes[i] - 12);
        n.release = 0.06;
        // Each note lasts 0.21 s on a 0.2 s grid, so it overlaps the next by 10 ms and the line
        // sounds joined.
        t.Add(0.2 * i, 0.21, 0.7, n);
    }
    Tone last = Brass(64 - 12);
    // Droops by one semitone, from note 52 to 51, over its 0.4 s.
    last.endFreq = Hz(63 - 12);
    last.vibratoHz = 5;
    last.vibratoSemitones = 0.35;
    last.release = 0.18;
    t.Add(0.6, 0.4, 0.75, last);
    return Finish(t, 3500, kFxPeak);
}

Track SoundBank::Win() {
    Track t(kFx, 1.2, false);
    // Da-da-da-daaa up a C major chord, the top held over a full chord.
    const double run[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) {
        Tone n = Brass(run[i]);
        n.release = 0.04;
        t.Add(0.11 * i, 0.12, 0.6, n);
    }
    Tone top = Brass(84);
    top.vibratoHz = 5.5;
    top.vibratoSemitones = 0.15;
    top.release = 0.3;
    // The third run note ends at 0.34 s, just after this one starts; 0.33 + 0.87 reaches the
    // track's end at 1.2 s.
    t.Add(0.33, 0.87, 0.65, top);
    for (double m : {72.0, 76.0, 79.0}) {
        Tone c = Brass(m);
        // A slower attack than the preset's 0.012 lets the top note speak before the chord swells
        // in under it.
        c.attack = 0.03;
        c.release = 0.3;
        t.Add(0.33, 0.87, 0.25, c);
    }
    for (int i = 0; i < 4; ++i) t.Add(0.36 + 0.06 * i, 0.4, 0.15, Bell(96 + 3 * (i % 2), 0.08));
    return Finish(t, 9000, kFxPeak);
}

Track SoundBank::Star() {
    Track t(kFx, 0.4, false);
    const double notes[] = {88, 95, 100, 96};
    // Each length shrinks by as much as its start moves, so all four bells end together at 0.4 s:
    // the last starts at 0.12 and lasts 0.28.
    for (int i = 0; i < 4; ++i) t.Add(0.04 * i, 0.4 - 0.04 * i, 0.45, Bell(notes[i], 0.1));
    Hiss sparkle;
    sparkle.attack = 0.02;
    sparkle.decay = 0.08;
    sparkle.release = 0.1;
    sparkle.lowCutoff = 12000;
    sparkle.highCutoff = 6000;
    t.Add(0, 0.35, 0.5, sparkle, 13);
    return Finish(t, 12000, kFxPeak);
}

Track SoundBank::CoinIncrease() {
    // Ten soft blips in half a second, placed on whole samples so the loop
    // length is exact; the track wraps the last tail onto the start.
    Track t(kFx, 0.5, true);
    for (int i = 0; i < 10; ++i) {
        // Alternates 91 and 93. The count of blips must stay even, or the loop would play 91 twice
        // in a row at the seam.
        Tone blip = SoftSquare(i % 2 ? 93 : 91);
        blip.attack = 0.0015;
        blip.decay = 0.012;
        blip.release = 0.015;
        blip.brightDecay = 40;
        // 2205 samples are 0.05 s, and ten of them make the 22,050 samples of the loop. The double
        // literal matters: integer division by kFx would put every blip at 0.
        t.Add(i * 2205.0 / kFx, 0.045, 0.5, blip);
    }
    return Finish(t, 7000, kFxPeak);
}

Track SoundBank::CoinEnd() {
    Track t(kFx, 0.5, false);
    t.Add(0, 0.5, 0.7, Bell(88, 0.18));
    t.Add(0, 0.5, 0.3, Bell(83, 0.15));
    t.Add(0.03, 0.47, 0.25, Bell(100, 0.08));
    return Finish(t, 11000, kFxPeak);
}

Track SoundBank::Music() {
    // 16 bars of 4/4 at 120 bpm: C, Am, F, G four times; a call phrase and
    // an answer, twice. Times are in eighth notes.
    constexpr double kEighth = 0.25;
    constexpr int kBars = 16;
    // 16 bars of 8 eighths at 0.25 s give a 32 s loop.
    Track t(kMusic, kBars * 8 * kEighth, true);

    // Start and length are in eighths counted from the start of a four-bar phrase, so both
    // melodies must stay within 0 to 32.
    struct Note {
        int at, length, midi;
    };
    const std::vector<Note> call = {
        {0, 2, 76}, {2, 1, 79}, {3, 1, 81}, {4, 2, 79}, {6, 2, 76},     // C
        {8, 2, 72}, {10, 2, 76}, {12, 3, 81}, {15, 1, 79},               // Am
        {16, 2, 77}, {18, 2, 81}, {20, 2, 84}, {22, 2, 81},              // F
        {24, 3, 79}, {27, 1, 77}, {28, 2, 76}, {30, 2, 74},              // G
    };
    const std::vector<Note> answer = {
        {0, 2, 79}, {2, 1, 76}, {3, 1, 79}, {4, 4, 84},                  // C
        {8, 2, 81}, {10, 2, 79}, {12, 2, 76}, {14, 2, 72},               // Am
        {16, 2, 74}, {18, 2, 77}, {20, 3, 81}, {23, 1, 79},              // F
        {24, 2, 79}, {26, 1, 77}, {27, 1, 76}, {28, 2, 74}, {30, 2, 71}, // G, leading home
    };
    // Roots and chords are both indexed by the bar within the phrase, so they need four entries in
    // the same order. The chords use inversions to stay between notes 55 and 67.
    const int roots[] = {48, 45, 41, 43};
    const std::vector<std::vector<int>> chords = {{60, 64, 67}, {57, 60, 64}, {57, 60, 65}, {55, 59, 62}};

    for (int phrase = 0; phrase < kBars / 4; ++phrase) {
        const double base = phrase * 32 * kEighth;
        const auto& melody = phrase % 2 ? answer : call;
        for (const Note& n : melody) {
            const double len = n.length * kEighth;
            // The extra 0.15 s lets notes ring into the next. The final note runs to 32.15 s, and
            // the looping track wraps that tail onto the start.
            t.Add(base + n.at * kEighth, len + 0.15, 0.34, Marimba(n.midi));
        }
        // The second half doubles the tune an octave down, softly, for lift.
        if (phrase >= 2) {
            for (const Note& n : melody) t.Add(base + n.at * kEighth, n.length * kEighth + 0.1, 0.12, Pluck(n.midi - 12));
        }
        for (int bar = 0; bar < 4; ++bar) {
            const double b = base + bar * 8 * kEighth;
            const int root = roots[bar];
            // The bass walks root, root, fifth, octave within the bar, leaving the third eighth
            // empty for the off-beat stabs to stand out.
            t.Add(b, 2 * kEighth, 0.4, Bass(root));
            t.Add(b + 3 * kEighth, kEighth, 0.3, Bass(root));
            t.Add(b + 4 * kEighth, 2 * kEighth, 0.35, Bass(root + 7));
            t.Add(b + 6 * kEighth, 2 * kEighth, 0.3, Bass(root + 12));
            // Off-beat chord stabs, the bounce of the groove.
            for (int off = 1; off < 8; off += 2) {
                for (int m : chords[std::size_t(bar)]) {
                    Tone stab = Pluck(m);
                    stab.decay = 0.07;
                    t.Add(b + off * kEighth, 0.9 * kEighth, 0.09, stab);
                }
            }
            // A soft kick on one and three, a light shaker on every eighth.
            for (int beat : {0, 4}) {
                Tone kick = Glide(110, 48, 0.003, 0.05);
                kick.release = 0.05;
                t.Add(b + beat * kEighth, 0.16, 0.45, kick);
            }
            for (int e = 0; e < 8; ++e) {
                Hiss shaker;
                shaker.attack = 0.004;
                shaker.decay = 0.018;
                shaker.release = 0.02;
                shaker.lowCutoff = 9000;
                shaker.highCutoff = 4500;
                // Gives each shaker hit its own noise, since bar * 8 + e stays below 64: phrase 1,
                // bar 2, eighth 3 gives 1083. A single shared seed would repeat the same burst.
                const std::uint32_t seed = std::uint32_t(1000 + phrase * 64 + bar * 8 + e);
                t.Add(b + e * kEighth, 0.06, e % 2 ? 0.22 : 0.12, shaker, seed);
            }
        }
    }
    return Finish(t, 7000, kMusicPeak);
}

// The order is part of the contract, because the tests match this list by position against their
// own table of names.
std::vector<std::pair<std::string, Track>> SoundBank::MakeAll() {
    std::vector<std::pair<std::string, Track>> all;
    all.emplace_back("Tap.wav", Tap());
    all.emplace_back("Purchase.wav", Purchase());
    all.emplace_back("Coin.wav", Coin());
    all.emplace_back("Hit.wav", Hit());
    all.emplace_back("Hole.wav", Hole());
    all.emplace_back("Lose.wav", Lose());
    all.emplace_back("Win.wav", Win());
    all.emplace_back("Star.wav", Star());
    all.emplace_back("Coin Increase.wav", CoinIncrease());
    all.emplace_back("Coin End.wav", CoinEnd());
    all.emplace_back("Music.wav", Music());
    return all;
}

// Every sound is rendered before the first file is written. Saving stops at the first failure with
// the reason from Save in error, and files already written stay in dir.
bool SoundBank::WriteAll(const std::string& dir, std::string* error) {
    for (const auto& [name, track] : MakeAll()) {
        const auto bytes = WavFile::Encode(track.Pcm(), track.SampleRate());
        if (!WavFile::Save(dir + "/" + name, bytes, error)) return false;
    }
    return true;
}
