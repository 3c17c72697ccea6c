#pragma once
// The kinds of thing the ball can meet on a planet, by tag, and what a
// contact with each does. The contact handler (CharacterActions) acts on
// `contact`; the pilot steers by `pilot` and `weight`. A new kind is a row
// here, a case in CharacterActions::OnTriggerEnter, and tagged content.
#include <string>

enum class Contact {
    Bounce,  // knocked back, the run goes on
    Trap,    // ends the run, unless the shield takes the hit and bounces
    Drown,   // the ball sinks and the run ends
    Finish,  // the level is won
    Collect, // a coin: counted and removed
};

enum class Pilot {
    Avoid,  // steer around it when it is close ahead
    Seek,   // steer onto it
};

struct ObstacleKind {
    const char* tag;
    Contact contact;
    Pilot pilot;
    float weight;  // how hard the pilot steers for it
};

inline constexpr ObstacleKind kObstacleKinds[] = {
    {"Obstacle", Contact::Bounce, Pilot::Avoid, 0.8f},
    {"Trap", Contact::Trap, Pilot::Avoid, 1.4f},
    {"Water", Contact::Drown, Pilot::Avoid, 1.4f},
    {"Hole", Contact::Finish, Pilot::Seek, 3.0f},
    {"Coin", Contact::Collect, Pilot::Seek, 0.8f},
};

// The kind a tag names, or null for any other tag.
inline const ObstacleKind* ObstacleKindOf(const std::string& tag) {
    for (const ObstacleKind& k : kObstacleKinds)
        if (tag == k.tag) return &k;
    return nullptr;
}
