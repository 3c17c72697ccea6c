#pragma once
// The run as the parts of a level and the screens see it: whether the ball
// is in play, the world and level chosen, and the ends of a run. The game's
// run controller (game/GameManager) is the one implementation; the folders
// below it reach the run only through this, so they need not include it.
#include <string>

#include "common/Singleton.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class GameRun : public Component {
public:
    // The live run controller, or null.
    static GameRun* Instance() { return IsLive(instance_) ? instance_.Get() : nullptr; }

    virtual bool IsPlaying() const = 0;
    virtual void IsPlaying(bool v) = 0;
    virtual const std::string& CurrentBiome() const = 0;
    virtual void CurrentBiome(const std::string& v) = 0;
    virtual int CurrentLevel() const = 0;
    virtual void CurrentLevel(int v) = 0;
    // The level the latest run started on (-1 before the first run).
    virtual int PlayedLevel() const = 0;

    virtual void StartGame() = 0;
    // Build the end-of-run routines; the caller starts them.
    virtual Routine FinishGame(float distance) = 0;
    virtual Routine FinishGame(float distance, int coins) = 0;
    virtual Routine DoubleCoinAd() = 0;

    // Every run has its own number. A routine that belongs to a run (the
    // start delay, the ends, the count-up, the meteors, the resurrection)
    // takes it when it starts and stops at its next step once another run
    // has begun or the run was left for the menus.
    virtual unsigned RunId() const = 0;
    // The run has met its end (a trap, the water, the hole) and not come
    // back: any later contact of it means nothing.
    virtual bool RunEnded() const = 0;
    // The ball is back in play after a second chance.
    virtual void ResumeRun() = 0;
    // Leaves the run for the menus: nothing of it runs on.
    virtual void EndRun() = 0;
    // The ball is back after a second chance: the screens return to play.
    virtual void ShowBackInPlay() = 0;

protected:
    static inline Ref<GameRun> instance_;
};
