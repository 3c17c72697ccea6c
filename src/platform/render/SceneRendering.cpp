/*
 * Binds the rendering components' fields to their names in TypeInfo, finds the scene's light,
 * loads meshes and simulates particles on the CPU. A ParticleEffect starts in OnEnable, which
 * resets its clock, gets a large enough buffer and emits the burst. OnFrame then emits at the
 * steady rate, moves the particles and drops the expired ones. The destructor hands the buffer to
 * a pool shared by all effects, from which a later OnEnable may take it. No lock guards that pool,
 * so effects must be enabled and destroyed on one thread.
 */
#include "platform/render/SceneRendering.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/io/Resources.h"
#include "platform/render/GltfLoader.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

void MeshFilter::Describe(TypeInfo<MeshFilter>& t) {
    t.Order(-100);
    t.Field("mesh", &MeshFilter::mesh_);
}

std::shared_ptr<Mesh> MeshFilter::LoadResource(const std::string& path) {
    auto file = Resources::Find(path, {".gltf", ".glb"});
    if (!file) return nullptr;
    std::string err;
    auto data = LoadGltf(*file, &err);
    if (!data) {
        Log::Error("mesh resource '" + path + "': " + err);
        return nullptr;
    }
    return Mesh::Create(std::move(*data));
}

void MeshRenderer::Describe(TypeInfo<MeshRenderer>& t) {
    t.Order(-100);
    t.Field("material", &MeshRenderer::material_);
    t.Field("castShadow", &MeshRenderer::castShadow_);
    t.Field("visible", &MeshRenderer::visible_);
    t.Field("occluder", &MeshRenderer::occluder_);
}

void Light::Describe(TypeInfo<Light>& t) {
    t.Order(-100);
    t.Field("color", &Light::color_);
    t.Field("intensity", &Light::intensity_);
    t.Field("ambientSky", &Light::ambientSky_);
    t.Field("ambientGround", &Light::ambientGround_);
}

// The first active object holding a Light wins, so the order of Objects() decides between several.
// Each call scans the list again; the result is null without a scene or an active light.
Light* Light::Main() {
    Scene* s = Scene::Current();
    if (!s) return nullptr;
    for (const auto& o : s->Objects())
        if (o->ActiveInHierarchy())
            if (Light* l = o->GetComponent<Light>()) return l;
    return nullptr;
}

void ParticleEffect::Describe(TypeInfo<ParticleEffect>& t) {
    t.Order(-100);
    t.Field("burst", &ParticleEffect::burst_);
    t.Field("rate", &ParticleEffect::rate_);
    t.Field("duration", &ParticleEffect::duration_);
    t.Field("loop", &ParticleEffect::loop_);
    t.Field("lifetime", &ParticleEffect::lifetime_);
    t.Field("speed", &ParticleEffect::speed_);
    t.Field("spread", &ParticleEffect::spread_);
    t.Field("size", &ParticleEffect::size_);
    t.Field("sizeEnd", &ParticleEffect::sizeEnd_);
    t.Field("color", &ParticleEffect::color_);
    t.Field("colorEnd", &ParticleEffect::colorEnd_);
    t.Field("gravity", &ParticleEffect::gravity_);
    t.Field("destroyWhenDone", &ParticleEffect::destroyWhenDone_);
    t.Field("additive", &ParticleEffect::additive_);
}

namespace {
// Buffers of spent effects, for the next ones: sparks come and go every few
// frames of a run, and a fresh buffer of a burst's size can make the
// allocator sweep all its small free blocks in the middle of a frame.
// Never freed: an effect may be destroyed after every other static.
using ParticleBuffer = std::vector<ParticleEffect::Particle>;
constexpr size_t kMaxSpareBuffers = 16;
std::vector<ParticleBuffer>& SpareBuffers() {
    static auto* spare = [] {
        auto* v = new std::vector<ParticleBuffer>();
        // Reserved to the cap, so the push_back in the destructor never has to allocate.
        v->reserve(kMaxSpareBuffers);
        return v;
    }();
    return *spare;
}
}  // namespace

ParticleEffect::~ParticleEffect() {
    std::vector<ParticleBuffer>& spare = SpareBuffers();
    // With the pool full, the vector frees its own memory as usual.
    if (particles_.capacity() == 0 || spare.size() >= kMaxSpareBuffers) return;
    particles_.clear();
    spare.push_back(std::move(particles_));
}

void ParticleEffect::OnEnable() {
    time_ = 0;
    emitDebt_ = 0;
    particles_.clear();
    // No particle outlives lifetime_, so this about covers the most alive at once: burst 10, rate
    // 20 and lifetime 0.5 give 10 + 10 + 4 = 24.
    const size_t want = static_cast<size_t>(burst_ + rate_ * lifetime_ + 4);
    if (particles_.capacity() < want) {
        std::vector<ParticleBuffer>& spare = SpareBuffers();
        for (ParticleBuffer& b : spare)
            if (b.capacity() >= want) {
                particles_.swap(b);
                // The slot now holds this effect's old buffer. If that had no storage, the last
                // spare fills the slot and the pool shrinks by one. The pop invalidates the loop's
                // iterators, so the break must follow.
                if (b.capacity() == 0) {
                    b.swap(spare.back());
                    spare.pop_back();
                }
                break;
            }
    }
    particles_.reserve(want);
    Emit(burst_);
}

void ParticleEffect::Emit(int n) {
    const Transform& t = GetTransform();
    const glm::vec3 origin = t.Position();
    const glm::vec3 up = t.Up();
    for (int i = 0; i < n; ++i) {
        // Directions spread from the object's up axis towards every side.
        glm::vec3 dir = glm::normalize(up + Random::InsideUnitSphere() * (spread_ * 2.0f));
        // A spread_ of 0.5 or more can cancel a unit up vector exactly, and normalizing zero gives
        // NaN. Testing x is enough, as the bad scale factor spoils every component.
        if (!std::isfinite(dir.x)) dir = up;
        const float s = speed_ * Random::RangeF(0.6f, 1.0f);
        // Varied lives make a burst thin out instead of vanishing at once. The factor must not
        // exceed 1, or OnEnable's size estimate falls short.
        particles_.push_back({origin, dir * s, 0, lifetime_ * Random::RangeF(0.7f, 1.0f)});
    }
}

void ParticleEffect::OnFrame() {
    const float dt = Time::DeltaTime();
    time_ += dt;
    const bool emitting = loop_ || time_ < duration_;
    if (emitting && rate_ > 0) {
        // The fraction carries over between frames: at rate 20 and 0.016 s a frame the debt grows
        // by 0.32, so the fourth frame reaches 1.28, emits one particle and keeps 0.28.
        emitDebt_ += rate_ * dt;
        const int n = static_cast<int>(emitDebt_);
        emitDebt_ -= n;
        Emit(n);
    }
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += gravity_ * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    // A looping effect is always emitting and so never gets here. This stays the last statement,
    // so no member is touched after the owner is passed to Destroy.
    if (destroyWhenDone_ && !emitting && particles_.empty()) GetScene().Destroy(&Owner());
}

void BlobShadow::Describe(TypeInfo<BlobShadow>& t) {
    t.Order(-100);
    t.Field("radius", &BlobShadow::radius_);
    t.Field("opacity", &BlobShadow::opacity_);
    t.Field("drop", &BlobShadow::drop_);
}
