#pragma once
// The meteor shower of a world whose registry entry has "meteors": a fixed number of meteors, one per
// interval, created in a sphere about the world origin and pushed at the planet.
#include "platform/core/Template.h"
#include "platform/core/TypeInfo.h"

class MeteorSpawner final : public Component {
public:
    static void Describe(TypeInfo<MeteorSpawner>& t);
    // Built here, started by the run manager on itself.
    Routine SpawnMeteor();
    int SpawnedMeteor() const { return spawnedMeteor; }

private:
    static Routine Shower(Ref<MeteorSpawner> self, unsigned run);

    float spawndDistance = 12;
    float meteorForce = 40;
    float timeBetweenMeteor = 2;
    int meteorCount = 3;
    int spawnedMeteor = 0;
    Template meteor;
};
