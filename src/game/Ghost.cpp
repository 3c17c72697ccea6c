#include "game/Ghost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/glm.hpp>

#include "game/GameManager.h"
#include "game/RunRecorder.h"
#include "gameplay/ObstacleKinds.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Strings.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshData.h"
#include "platform/render/SceneRendering.h"
#include "platform/ui/TextLabel.h"
#include "ui/GhostSetting.h"

namespace {
constexpr const char* kName = "Ghost";
constexpr const char* kGapPill = "Canvas/Gameplay/Ghost Gap";
// The ball's own size, pale and see-through, so it never hides the ball or the way.
constexpr glm::vec4 kColour{0.92f, 0.96f, 1.0f, 0.42f};

SceneObject* Make(Scene& scene) {
    SceneObject* o = scene.CreateObject(kName);
    if (!o) return nullptr;
    if (auto* f = o->AddComponent<MeshFilter>()) f->SetMesh(Mesh::Create(MeshData::Sphere(0.5f, 24, 12)));
    if (auto* r = o->AddComponent<MeshRenderer>()) {
        auto m = std::make_shared<Material>(ShaderKind::LitTransparent, kColour);
        m->emission = 0.25f;
        r->SetMaterial(std::move(m));
    }
    o->AddComponent<Ghost>();
    return o;
}
}  // namespace

void Ghost::Describe(TypeInfo<Ghost>& t) {
    // After the planet has turned for the frame, so the ghost sits where the
    // best run's ball sat on the ground as it is drawn.
    t.Order(300);
}

Ghost* Ghost::Instance() {
    Scene* scene = Scene::Current();
    SceneObject* o = scene ? scene->Find(kName) : nullptr;
    return o ? o->GetComponent<Ghost>() : nullptr;
}

void Ghost::RunBegins(const std::string& world, int level) {
    Scene* scene = Scene::Current();
    if (!scene) return;
    std::optional<Replay> best;
    if (GhostSetting::On()) best = RunRecorder::Best(world, level);
    // A best run of content since changed would roll through the new ground.
    if (best && (best->path.empty() || best->content != Replay::Fingerprint(world, level))) best.reset();
    Ghost* g = Instance();
    if (!g && !best) return;
    if (!g) {
        SceneObject* o = Make(*scene);
        g = o ? o->GetComponent<Ghost>() : nullptr;
        if (!g) {
            Log::Error("Ghost: cannot make the ghost ball");
            return;
        }
    }
    g->run_ = std::move(best);
    g->rolled_ = false;
    g->shownTenths_ = kNoneShown;
    g->times_.clear();
    if (g->run_) {
        double t = 0;
        for (const ReplayFrame& f : g->run_->frames) {
            g->times_.push_back(t);
            t += f.dt;
        }
        g->times_.push_back(t);
    }
    g->gap_ = scene->FindPath(kGapPill);
    SceneObject* text = g->gap_ ? scene->FindPath(std::string(kGapPill) + "/Text") : nullptr;
    g->gapText_ = text ? text->GetComponent<TextLabel>() : nullptr;
    if (g->run_) {
        g->Owner().SetActive(true);
        g->Place();
    } else {
        g->Hide();
    }
}

bool Ghost::Showing() const { return run_.has_value() && Owner().ActiveSelf(); }

glm::vec3 Ghost::Position() const { return GetTransform().Position(); }

std::optional<float> Ghost::Lead() const {
    if (!Showing()) return std::nullopt;
    Scene& scene = GetScene();
    SceneObject* hole = scene.FindWithTag(TagOf(Contact::Finish));
    SceneObject* ball = scene.Find("Player");
    if (!hole || !ball) return std::nullopt;
    const glm::vec3 h = hole->GetTransform().Position();
    return glm::length(Position() - h) - glm::length(ball->GetTransform().Position() - h);
}

void Ghost::Place() {
    if (!run_) return;
    SceneObject* planet = GetScene().FindWithTag("Planet");
    // Where the best run was at the same game time, whatever the frames' lengths.
    const double now = RunRecorder::RunSeconds();
    const auto after = std::upper_bound(times_.begin(), times_.end(), now);
    float frame = static_cast<float>(times_.size() - 1);
    if (after != times_.end()) {
        const auto i = static_cast<size_t>(after - times_.begin()) - 1;
        frame = static_cast<float>(i) + static_cast<float>((now - times_[i]) / (times_[i + 1] - times_[i]));
    }
    const auto at = run_->PathAt(frame);
    if (!planet || !at) return;
    GetTransform().SetPosition(planet->GetTransform().TransformPoint(*at));
}

void Ghost::Hide() {
    run_.reset();
    if (gap_) gap_->SetActive(false);
    Owner().SetActive(false);
}

void Ghost::OnFrame() {
    GameManager* gm = GameManager::Instance();
    if (!run_ || !gm) return;
    // Once the run is over (won, lost or left) the ghost goes with it.
    if (gm->IsPlaying()) {
        rolled_ = true;
    } else if (rolled_) {
        Hide();
        return;
    }
    Place();
    const auto lead = Lead();
    if (gap_) gap_->SetActive(rolled_ && lead.has_value());
    if (gapText_ && lead) {
        // In tenths of a metre, ahead positive: the text is made again only when it changes.
        const long tenths = std::lround(*lead * 10.0f) * 2 + (*lead >= 0 ? 1 : 0);
        if (tenths != shownTenths_) {
            shownTenths_ = tenths;
            char b[32];
            std::snprintf(b, sizeof b, "%.1f", static_cast<double>(std::abs(*lead)));
            gapText_->Text(Strings::Format(*lead >= 0 ? "ghost.ahead" : "ghost.behind", b));
        }
    }
}
