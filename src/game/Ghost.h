#pragma once
// A translucent ball that rolls the best run of the level beside the player:
// it follows the best run's path on the planet, frame for frame from the
// start, and the HUD shows how far the ball is ahead of it or behind (nearer
// the hole or farther). Made when a run begins, if the level has a best run
// recorded on its content as it is and the setting is on.
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "game/Replay.h"
#include "platform/core/TypeInfo.h"

class TextLabel;

class Ghost final : public Component {
public:
    static void Describe(TypeInfo<Ghost>& t);
    // A run of this level begins: the ghost of its best run, or none.
    static void RunBegins(const std::string& world, int level);
    static Ghost* Instance();

    bool Showing() const;
    glm::vec3 Position() const;
    // Metres the ball is nearer the hole than the ghost; less than 0 behind.
    std::optional<float> Lead() const;

private:
    void OnFrame() override;
    void Place();
    void Hide();

    std::optional<Replay> run_;
    std::vector<double> times_;  // the run's game time at the start of each of its frames
    bool rolled_ = false;  // the run has been in play
    Ref<SceneObject> gap_;      // the HUD's ahead/behind pill
    Ref<TextLabel> gapText_;
    static constexpr long kNoneShown = -1000000001;
    long shownTenths_ = kNoneShown;  // what the pill says now (see OnFrame)
};
