/*
 * Simulates full-screen advertisements and a banner behind one shared service object. Show either
 * opens the overlay and holds its callback, or queues a result at once; a tap on an overlay button
 * moves the held callback to the same queue. Update empties that queue before it advances the
 * countdown, so both the results and the "Close Ad" button depend on it being called every frame.
 */
#include "platform/ads/AdService.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/Strings.h"

namespace {
std::unique_ptr<AdService>& Slot() {
    static std::unique_ptr<AdService> s = std::make_unique<AdService>();
    return s;
}
bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // tolower is undefined for negative values other than EOF, hence the casts to unsigned char.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

AdService& AdService::Get() { return *Slot(); }
void AdService::Reset() { Slot() = std::make_unique<AdService>(); }

void AdService::Initialize(const std::string& gameId, bool testMode) {
    initialized_ = true;
    gameId_ = gameId;
    sinceInit_ = 0;
    Log::Info("ads: initialised with game " + gameId + (testMode ? " in test mode" : ""));
}

bool AdService::IsReady(const std::string& placement) const {
    if (!initialized_) return false;
    auto it = settings_.fill.find(placement);
    // A placement missing from the map counts as filled; a forced result skips the delay but not
    // this check.
    if (it != settings_.fill.end() && !it->second) return false;
    return settings_.forced.has_value() || sinceInit_ >= settings_.readyDelay;
}

void AdService::Show(const std::string& placement, std::function<void(ShowResult)> callback) {
    // Results always come back in a later frame, never inside Show.
    if (settings_.forced) {
        due_.push_back({std::move(callback), *settings_.forced});
        return;
    }
    auto it = settings_.fill.find(placement);
    const bool filled = it == settings_.fill.end() || it->second;
    // Only one overlay can be open: a second Show fails and leaves the first one and its callback
    // alone.
    if (!initialized_ || !filled || overlay_) {
        due_.push_back({std::move(callback), ShowResult::Failed});
        return;
    }
    overlay_ = Overlay{placement, settings_.countdown, {}};
    pendingCallback_ = std::move(callback);
    Relayout();
}

void AdService::ShowBanner(const std::string& placement) {
    bannerShown_ = true;
    bannerPlacement_ = placement;
}

void AdService::Layout(int w, int h) {
    if (w == screenW_ && h == screenH_) return;  // called every frame; lays out only on a change
    screenW_ = w;
    screenH_ = h;
    Relayout();
}

// Rebuilds the buttons from the screen size and the countdown. At 540 x 960, "Skip" is 194.4 x
// 57.6 pixels with its lower left corner at (324, 864), near the top right.
void AdService::Relayout() {
    if (!overlay_) return;
    overlay_->buttons.clear();
    const float w = static_cast<float>(screenW_), h = static_cast<float>(screenH_);
    const float bw = w * 0.36f, bh = h * 0.06f;
    overlay_->buttons.push_back({"Skip", "ad.skip", {w - bw - w * 0.04f, h - bh - h * 0.04f, bw, bh}});
    if (overlay_->remaining <= 0) overlay_->buttons.push_back({"Close Ad", "ad.close", {(w - bw * 1.3f) / 2, h * 0.12f, bw * 1.3f, bh}});
}

void AdService::Finish(ShowResult r) {
    if (pendingCallback_) due_.push_back({std::move(pendingCallback_), r});
    // A moved-from function has an unspecified state, so it is emptied explicitly.
    pendingCallback_ = nullptr;
    overlay_.reset();
}

void AdService::Update(float dt) {
    sinceInit_ += dt;
    // Deliver what became due in an earlier frame.
    auto due = std::move(due_);
    due_.clear();
    for (auto& d : due)
        if (d.callback) d.callback(d.result);
    if (overlay_) {
        const bool wasCounting = overlay_->remaining > 0;
        overlay_->remaining = std::max(0.0f, overlay_->remaining - dt);
        // Runs once, on the frame the countdown reaches zero, to add "Close Ad".
        if (wasCounting && overlay_->remaining <= 0) Relayout();
    }
}

bool AdService::Tap(glm::vec2 p) {
    if (!overlay_) return false;
    for (const auto& b : overlay_->buttons)
        if (p.x >= b.rect.x && p.x <= b.rect.x + b.rect.z && p.y >= b.rect.y && p.y <= b.rect.y + b.rect.w) {
            // Finish destroys the overlay and the buttons this loop walks, so nothing may touch b
            // afterwards.
            Finish(b.label == "Skip" ? ShowResult::Skipped : ShowResult::Finished);
            return true;
        }
    return true;  // the overlay swallows every touch
}

std::optional<glm::vec2> AdService::FindButton(const std::string& label) const {
    if (!overlay_) return std::nullopt;
    // The first pass wants an exact match on the name or the shown text, the second ignores case;
    // an exact match on a later button thus beats a loose one on an earlier button.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& b : overlay_->buttons)
            if (pass == 0 ? (b.label == label || Strings::Get(b.key) == label)
                          : (SameText(b.label, label) || SameText(Strings::Get(b.key), label)))
                return glm::vec2(b.rect.x + b.rect.z / 2, b.rect.y + b.rect.w / 2);
    return std::nullopt;
}

glm::vec4 AdService::BannerRect(float w, float h) const {
    // The height limit keeps the banner narrow on wide screens. At 540 x 960 the width is min(486,
    // 326.4) = 326.4 and the height about 52.2.
    const float bw = std::min(w * 0.9f, h * 0.34f), bh = bw * 0.16f;
    // Starts at bottom centre; each case changes only the coordinates that differ, and y grows
    // upwards.
    float x = (w - bw) / 2, y = 0;
    switch (bannerPosition_) {
        case BannerPosition::TopLeft: x = 0; y = h - bh; break;
        case BannerPosition::TopCenter: y = h - bh; break;
        case BannerPosition::TopRight: x = w - bw; y = h - bh; break;
        case BannerPosition::BottomLeft: x = 0; break;
        case BannerPosition::BottomRight: x = w - bw; break;
        case BannerPosition::Center: y = (h - bh) / 2; break;
        case BannerPosition::BottomCenter: break;
    }
    return {x, y, bw, bh};
}
