#pragma once
// One run of the game: the chosen biome and level, whether the ball is in
// play, the start with its short delay, the lost and won ends, score, stars,
// the win counter, the free-skin gift and the double-coin reward.
#include <string>

#include "common/GameRun.h"
#include "common/Worlds.h"
#include "platform/core/TypeInfo.h"

class GameUIManager;
class CharacterActions;
class PlayerController;
class PlanetLoader;

class GameManager final : public GameRun {
public:
    static void Describe(TypeInfo<GameManager>& t);
    static GameManager* Instance();

    bool IsPlaying() const override { return isPlaying; }
    void IsPlaying(bool v) override { isPlaying = v; }
    const std::string& CurrentBiome() const override { return currentBiome; }
    void CurrentBiome(const std::string& v) override { currentBiome = v; }
    int CurrentLevel() const override { return currentLevel; }
    void CurrentLevel(int v) override { currentLevel = v; }
    int PlayedLevel() const override { return playedLevel; }

    void StartGame() override;
    Routine FinishGame(float distance) override;
    Routine FinishGame(float distance, int coins) override;
    int CalculateScore(float distance, int coins) const;
    int CalculateStar(float distance, int levelMultp) const;
    void DoubleCoinAdDFnc();
    Routine DoubleCoinAd() override;
    void ShowBackInPlay() override;
    unsigned RunId() const override { return runId; }
    bool RunEnded() const override { return runEnded; }
    void ResumeRun() override;
    void EndRun() override;

    int gameWinCount = 0;

private:
    void OnCreate() override;
    void OnStart() override;
    static Routine StartDelay(Ref<GameManager> self, unsigned run);
    static Routine LostRun(Ref<GameManager> self, unsigned run, float distance);
    static Routine WonRun(Ref<GameManager> self, unsigned run, float distance, int coins);
    static Routine DoubleCoins(Ref<GameManager> self, unsigned run);
    // The run manager is alive and the run is still the given one.
    static GameManager* Still(const Ref<GameManager>& self, unsigned run);
    // The skin a gift gives, or -1 when every skin is owned.
    int DrawGift() const;
    void LoadSkin();

    bool isPlaying = false;
    int coinMult = 10;
    int distanceMult = 10000;
    // gameWinCount (public, above)
    Ref<GameUIManager> UI;
    Ref<CharacterActions> CA;
    Ref<PlayerController> PC;
    Ref<PlanetLoader> planetLoader;
    std::string currentBiome = Worlds::FirstName();
    int currentLevel = 0;
    int playedLevel = -1;
    unsigned runId = 0;
    bool runEnded = false;
};
