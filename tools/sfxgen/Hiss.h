#pragma once
// A burst of filtered noise for Track::Add: swishes, ticks and the body of thumps.
struct Hiss {
    double attack = 0.002;
    double decay = 0;          // time constant in seconds; 0 = none
    double release = 0.01;
    double lowCutoff = 8000;   // low-pass corner at the start (Hz)
    double endLowCutoff = 0;   // corner at the end (a sweep); 0 = fixed
    double highCutoff = 0;     // high-pass corner (Hz); 0 = none
};
