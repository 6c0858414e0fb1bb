// Point-sprite particles: one textured quad per particle, all drawn in one indexed call.
#pragma once

#include <cstdint>
#include <vector>

#include "math/Vector.h"
#include "platform/device/Resource.h"

namespace scenes {

// What a scene writes for each particle every frame.
struct Particle {
    math::Vector3 position;
    math::Vector3 attribute;  // free values for the effect; they arrive in the normal slot
};
static_assert(sizeof(Particle) == 24, "particles are three plus three floats");

// The four vertices of a particle's quad share its position and attribute and differ in the corner,
// so the effect places the corners itself.
struct ParticleVertex {
    math::Vector3 position;
    math::Vector2 corner;  // first texture coordinate: (+-0.5, +-0.5)
    math::Vector3 attribute;
};
static_assert(sizeof(ParticleVertex) == 32, "particle vertices are 32 bytes");

// 16-bit indices address 65,536 vertices: four per particle.
constexpr uint32_t kMaxParticles = 16384;

class PointSprites {
  public:
    PointSprites() = default;
    ~PointSprites() { release(); }
    PointSprites(const PointSprites&) = delete;
    PointSprites& operator=(const PointSprites&) = delete;

    // Makes the buffers and the declaration, writes the index pattern once and places every particle at
    // the origin. A failed step is shown in a notice and leaves no particles (a count of 0).
    void init(uint32_t count);
    // Expands every particle into its quad in the vertex buffer: a straight copy of the quad template.
    void fill();
    // Fills, then draws every quad with the effect pass the caller has begun.
    void draw();
    // Releases the vertex buffer, the declaration and the index buffer, and frees the particles.
    void release();

    uint32_t count() const { return particleCount; }

    platform::device::VertexBuffer* vertexBuffer = nullptr;  // 4 x count vertices, rewritten each draw
    platform::device::IndexBuffer* indexBuffer = nullptr;    // 6 x count 16-bit indices, written once
    platform::device::VertexDeclaration* declaration = nullptr;
    ParticleVertex quad[4] = {};  // template of one particle's quad
    uint32_t particleCount = 0;
    std::vector<Particle> particles;  // particleCount records, written by the scene before each draw

  private:
    void fail();
};

// The one particle system: made by the asset manifest with 4000 particles, drawn by the particle scene,
// released at exit.
extern PointSprites SceneParticles;

}  // namespace scenes
