/*
 * Puts up the banner once its placement is ready, and carries a rewarded video from the request to
 * the payout. ShowRewardedAd remembers the reward, covers the screen, ducks the music and hands
 * the ad service a callback; the callback undoes both and passes the result to OnAdsDidFinish,
 * which pays by the remembered reward. The reward texts are the link between the steps: Offer,
 * ShowRewardedAd and OnAdsDidFinish compare against the same three spellings, so a change to one
 * must be made in all.
 */
#include "platform/core/Scene.h"
#include "ads/AdsManager.h"

#include "audio/SoundManager.h"
#include "platform/core/Strings.h"
#include "common/Feedback.h"

#include "common/GameRun.h"
#include "common/Screens.h"
#include "common/Singleton.h"
#include "gameplay/CharacterActions.h"
#include "platform/core/Log.h"

// The three rewarded placement names are not registered, so content cannot change them and the
// header's defaults stand.
void AdsManager::Describe(TypeInfo<AdsManager>& t) {
    t.Field("testMode", &AdsManager::testMode);
    t.Field("bannerAdPosition", &AdsManager::bannerAdPosition);
    t.Field("bannerPlacement", &AdsManager::bannerPlacement);
    t.Field("shieldButton", &AdsManager::shieldButton);
    t.Field("doubleCoinButton", &AdsManager::doubleCoinButton);
    t.Field("resurrectButton", &AdsManager::resurrectButton);
    t.Field("CA", &AdsManager::CA);
    t.Handler("ShowRewardedAd", &AdsManager::ShowRewardedAd);
}

// The game identifiers are settings of the service, not literals here.
AdsManager::AdsManager()
    : gameID_ANDROID(AdService::Get().Settings().gameIdAndroid), gameID_IOS(AdService::Get().Settings().gameIdIos) {}

AdsManager* AdsManager::Instance() { return IsLive(_instance) ? _instance.Get() : nullptr; }

void AdsManager::OnCreate() { ClaimInstance(_instance, this); }

void AdsManager::OnStart() {
    AdService::Get().Initialize(gameID_ANDROID, testMode);
    StartRoutine(ShowBannerWhenReady());
}

// Hands over a Ref instead of `this`, so the waiting routine can notice that the component has
// gone.
Routine AdsManager::ShowBannerWhenReady() { return BannerRoutine(Ref<AdsManager>(this)); }

Routine AdsManager::BannerRoutine(Ref<AdsManager> self) {
    while (self && !AdService::Get().IsReady(self->bannerPlacement)) co_await WaitSeconds{0.5f};
    // The wait ends for two reasons, a ready placement or a lost component; only the first may go
    // on to the banner.
    if (!self) co_return;
    AdService& ads = AdService::Get();
    // Indexed by BannerAdPosition, so the order must match that enum: BOTTOM_RIGHT is 2 and picks
    // the third entry, BottomRight.
    static const BannerPosition map[] = {BannerPosition::BottomCenter, BannerPosition::BottomLeft,
                                         BannerPosition::BottomRight,  BannerPosition::Center,
                                         BannerPosition::TopCenter,    BannerPosition::TopLeft,
                                         BannerPosition::TopRight};
    const int p = static_cast<int>(self->bannerAdPosition);
    // A number outside the enum leaves the service's own position in place; the banner is shown
    // all the same.
    if (p >= 0 && p <= 6) ads.SetBannerPosition(map[p]);
    ads.ShowBanner(self->bannerPlacement);
}

void AdsManager::ShowRewardedAd(std::string _rewardType) {
    Ref<AdsManager> self(this);
    // The result may come after this component is gone. The screen and the music are looked up
    // afresh and restored even then; only the payout needs `self`.
    auto callback = [self](ShowResult r) {
        if (Screens* screens = Screens::Instance()) screens->Close(ScreenId::Ad);
        if (SoundManager* s = SoundManager::Instance()) s->DuckMusic(false);
        if (self) self->OnAdsDidFinish(r);
    };
    rewardType = _rewardType;
    const std::string* placement = _rewardType == "Shield"        ? &shiledRewardedPlacement
                                   : _rewardType == "Double Coin" ? &doubleCoinRewardedPlacement
                                   : _rewardType == "Resurrect"   ? &reviveRewardedPlacement
                                                                  : nullptr;
    // An unknown reward leaves before the screen opens or the music ducks, so nothing is left to
    // undo.
    if (!placement) return;
    // The advertisement covers whatever is up until its result comes; it has
    // the sound, and the music waits quietly under it.
    if (Screens* screens = Screens::Instance()) screens->Open(ScreenId::Ad);
    if (SoundManager* s = SoundManager::Instance()) s->DuckMusic(true);
    // Comes last, so that even a result delivered at once finds the screen and the ducking in
    // place to be undone.
    AdService::Get().Show(*placement, callback);
}

void AdsManager::Offer(const std::string& type) {
    SceneObject* button = type == "Shield"        ? shieldButton.Get()
                          : type == "Double Coin" ? doubleCoinButton.Get()
                          : type == "Resurrect"   ? resurrectButton.Get()
                                                  : nullptr;
    if (button) button->SetActive(true);
}

void AdsManager::OnAdsDidFinish(ShowResult showResult) {
    // The log says what really happened; only a finished one pays out.
    // A closed-early or missing video gives nothing: the player is told so.
    if (showResult == ShowResult::Skipped) {
        Log::Info("Ad skipped");
        Feedback::Say(Strings::Get("feedback.skipped"));
        return;
    }
    if (showResult != ShowResult::Finished) {
        Log::Warning("Ad failed");
        Feedback::Say(Strings::Get("feedback.failed"));
        return;
    }
    Log::Info("Ad finished");
    // Each branch hides its button after paying, so the offer cannot be taken again until Offer
    // shows it. A skipped or failed video returned above and leaves the button up for another try.
    if (rewardType == "Shield") {
        if (CA) CA->ActivateShield();
        if (shieldButton) shieldButton->SetActive(false);
    } else if (rewardType == "Double Coin") {
        // DoubleCoinAd builds the routine and leaves the starting to its caller.
        if (GameRun* gm = GameRun::Instance()) gm->StartRoutine(gm->DoubleCoinAd());
        if (doubleCoinButton) doubleCoinButton->SetActive(false);
    } else if (rewardType == "Resurrect") {
        if (CA) CA->ResurrectFnc();
        if (resurrectButton) resurrectButton->SetActive(false);
    }
}
