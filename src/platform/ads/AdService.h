#pragma once
// The advertising service as the game sees it, and the local simulation we
// ship: placements become ready after a delay; a shown advertisement is a
// full-screen overlay with a countdown, a "Skip" button (skipped) and, once
// the countdown ends, a "Close Ad" button (finished); a placement without
// fill fails. Results reach the game on the main thread, in a later frame.
// While the overlay covers the screen the game is paused.
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

enum class ShowResult { Failed, Skipped, Finished };
enum class BannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };

struct AdSettings {
    std::string gameIdAndroid;
    std::string gameIdIos;
    bool testMode = true;
    float readyDelay = 1.0f;   // seconds after initialising until placements are ready
    float countdown = 5.0f;    // seconds before "Close Ad" appears
    std::map<std::string, bool> fill;  // placements without fill fail; absent means filled
    // From --ads: every advertisement ends at once with this result.
    std::optional<ShowResult> forced;
};

class AdService {
public:
    static AdService& Get();
    static void Reset();  // a fresh service (tests, a new run of the app)

    void Configure(AdSettings s) { settings_ = std::move(s); }
    const AdSettings& Settings() const { return settings_; }

    // The game's side.
    void Initialize(const std::string& gameId, bool testMode);
    bool IsReady(const std::string& placement) const;
    void Show(const std::string& placement, std::function<void(ShowResult)> callback);
    void SetBannerPosition(BannerPosition p) { bannerPosition_ = p; }
    void ShowBanner(const std::string& placement);

    // The frame loop's side. Advances the simulation by real seconds and
    // delivers results that are due (on the calling, main thread).
    void Update(float dt);
    bool Covering() const { return overlay_.has_value(); }
    const std::string& GameId() const { return gameId_; }

    // The overlay, for drawing and for fingers.
    struct OverlayButton {
        std::string label;  // its name, in English (what automation taps)
        std::string key;    // the shown text's key in the string table
        glm::vec4 rect;  // x, y, w, h in screen pixels, origin bottom-left
    };
    struct Overlay {
        std::string placement;
        float remaining = 0;
        std::vector<OverlayButton> buttons;
    };
    const std::optional<Overlay>& CurrentOverlay() const { return overlay_; }
    void Layout(int screenW, int screenH);
    // A tap at a point: presses the overlay button there, if any.
    bool Tap(glm::vec2 screenPx);
    std::optional<glm::vec2> FindButton(const std::string& label) const;

    // The banner, once shown.
    bool BannerShown() const { return bannerShown_; }
    BannerPosition BannerPlace() const { return bannerPosition_; }
    // Where the banner is drawn on a screen of w x h pixels (x, y, w, h; origin bottom-left).
    glm::vec4 BannerRect(float w, float h) const;
    const std::string& BannerPlacement() const { return bannerPlacement_; }

private:
    void Finish(ShowResult r);
    void Relayout();

    AdSettings settings_;
    bool initialized_ = false;
    std::string gameId_;
    float sinceInit_ = 0;
    std::optional<Overlay> overlay_;
    std::function<void(ShowResult)> pendingCallback_;
    struct Due {
        std::function<void(ShowResult)> callback;
        ShowResult result;
    };
    std::vector<Due> due_;
    bool bannerShown_ = false;
    BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
    std::string bannerPlacement_;
    int screenW_ = 540, screenH_ = 960;
};
