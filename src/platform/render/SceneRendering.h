#pragma once
// The components that put the scene on screen: meshes with their materials,
// the sun, particle effects and the ball's blob shadow.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/TypeInfo.h"

class Mesh;
class Material;

class MeshFilter final : public Component {
public:
    static void Describe(TypeInfo<MeshFilter>& t);
    const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); }
    // A mesh resource by path ("FBX/Full_uv_sphere"), loaded afresh; null
    // (and an error in the log) when it is missing or broken.
    static std::shared_ptr<Mesh> LoadResource(const std::string& path);

private:
    std::shared_ptr<Mesh> mesh_;
};

class MeshRenderer final : public Component {
public:
    static void Describe(TypeInfo<MeshRenderer>& t);
    const std::shared_ptr<Material>& GetMaterial() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }
    bool Visible() const { return visible_; }
    // The mesh is closed and opaque around its origin (a planet's ground):
    // what lies wholly behind it is not drawn.
    bool Occluder() const { return occluder_; }
    void SetOccluder(bool on) { occluder_ = on; }

private:
    std::shared_ptr<Material> material_;
    bool castShadow_ = false;
    bool visible_ = true;
    bool occluder_ = false;
};

class Light final : public Component {
public:
    static void Describe(TypeInfo<Light>& t);
    static Light* Main();
    glm::vec3 Colour() const { return glm::vec3(color_) * intensity_; }
    glm::vec3 AmbientSky() const { return glm::vec3(ambientSky_); }
    glm::vec3 AmbientGround() const { return glm::vec3(ambientGround_); }

private:
    glm::vec4 color_{1.0f, 0.97f, 0.92f, 1};
    float intensity_ = 1.0f;
    glm::vec4 ambientSky_{0.55f, 0.62f, 0.75f, 1};
    glm::vec4 ambientGround_{0.32f, 0.28f, 0.25f, 1};
};

// Simple camera-facing particles: a burst, a steady rate, or both.
class ParticleEffect final : public Component {
public:
    static void Describe(TypeInfo<ParticleEffect>& t);
    ~ParticleEffect() override;
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
        float life;
    };
    const std::vector<Particle>& Particles() const { return particles_; }
    glm::vec4 ColourAt(float t) const { return glm::mix(color_, colorEnd_, t); }
    float SizeAt(float t) const { return size_ + (sizeEnd_ - size_) * t; }
    bool Additive() const { return additive_; }

private:
    void OnEnable() override;
    void OnFrame() override;
    void Emit(int n);

    int burst_ = 0;
    float rate_ = 0;
    float duration_ = 1;
    bool loop_ = false;
    float lifetime_ = 1;
    float speed_ = 1;
    float spread_ = 0.3f;
    float size_ = 0.2f;
    float sizeEnd_ = 0.05f;
    glm::vec4 color_{1};
    glm::vec4 colorEnd_{1, 1, 1, 0};
    glm::vec3 gravity_{0};
    bool destroyWhenDone_ = false;
    bool additive_ = false;

    std::vector<Particle> particles_;
    float time_ = 0;
    float emitDebt_ = 0;
};

// A soft dark disc under the ball, on the ground below it.
class BlobShadow final : public Component {
public:
    static void Describe(TypeInfo<BlobShadow>& t);
    float Radius() const { return radius_; }
    float Opacity() const { return opacity_; }
    float Drop() const { return drop_; }

private:
    float radius_ = 0.45f;
    float opacity_ = 0.45f;
    float drop_ = 0.48f;  // how far below the parent's centre the ground is
};
