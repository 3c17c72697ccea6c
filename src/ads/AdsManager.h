#pragma once
// The banner and the three rewarded advertisements: a shield for the ball,
// the won run's coins a second time, the resurrection after a lost run.
#include <string>

#include "platform/ads/AdService.h"
#include "platform/core/TypeInfo.h"

class CharacterActions;

class AdsManager final : public Component {
public:
    enum class BannerAdPosition { BOTTOM_CENTER = 0, BOTTOM_LEFT, BOTTOM_RIGHT, CENTER, TOP_CENTER, TOP_LEFT, TOP_RIGHT };

    static void Describe(TypeInfo<AdsManager>& t);
    static AdsManager* Instance();

    void ShowRewardedAd(std::string _rewardType);
    void OnAdsDidFinish(ShowResult showResult);
    Routine ShowBannerWhenReady();
    // Shows the button that offers this reward again: a result panel offers
    // its advertisement each time it is shown.
    void Offer(const std::string& rewardType);

    AdsManager();

private:
    void OnCreate() override;
    void OnStart() override;
    static Routine BannerRoutine(Ref<AdsManager> self);

    std::string gameID_ANDROID;
    std::string gameID_IOS;
    bool testMode = true;
    BannerAdPosition bannerAdPosition = BannerAdPosition::BOTTOM_CENTER;
    std::string bannerPlacement = "bannerAd";
    std::string shiledRewardedPlacement = "shiledRewardedVideo";
    std::string doubleCoinRewardedPlacement = "doubleCoinRewardedVideo";
    std::string reviveRewardedPlacement = "reviveRewardedVideo";
    std::string rewardType;
    Ref<SceneObject> shieldButton;
    Ref<SceneObject> doubleCoinButton;
    Ref<SceneObject> resurrectButton;
    Ref<CharacterActions> CA;

    static inline Ref<AdsManager> _instance;
};
