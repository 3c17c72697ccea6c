#pragma once
// The kinds of thing the ball can meet on a planet, by tag, and what a
// contact with each does. The contact handler (CharacterActions) acts on
// `contact`; the pilot finds what it steers for by it. A new kind is a row
// here, a case in CharacterActions::OnTriggerEnter, and tagged content.
#include <string>

enum class Contact {
    Bounce,   // knocked back, the run goes on
    Trap,     // ends the run, unless the shield takes the hit and bounces
    Drown,    // the ball sinks and the run ends
    Finish,   // the level is won
    Collect,  // a coin: counted and removed
};

struct ObstacleKind {
    const char* tag;
    Contact contact;
};

inline constexpr ObstacleKind kObstacleKinds[] = {
    {"Obstacle", Contact::Bounce}, {"Trap", Contact::Trap},    {"Water", Contact::Drown},
    {"Hole", Contact::Finish},     {"Coin", Contact::Collect},
};

// The tag of the first kind with that contact ("" when none has it).
inline const char* TagOf(Contact contact) {
    for (const ObstacleKind& k : kObstacleKinds)
        if (k.contact == contact) return k.tag;
    return "";
}

// The kind a tag names, or null for any other tag.
inline const ObstacleKind* ObstacleKindOf(const std::string& tag) {
    for (const ObstacleKind& k : kObstacleKinds)
        if (tag == k.tag) return &k;
    return nullptr;
}
