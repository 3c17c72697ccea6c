#pragma once
// A meteor: on its first collision it leaves an explosion and a landing mark
// on the planet and its smoke in the scene, and is gone.
#include "platform/core/Template.h"
#include "platform/core/TypeInfo.h"

class CandyMeteor final : public Component {
public:
    static void Describe(TypeInfo<CandyMeteor>& t);

private:
    void OnCollisionEnter(const Collision& collision) override;
    Template explosion;
    Template meteorLand;
    bool landed_ = false;
};
