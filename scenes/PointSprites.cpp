// Point-sprite particles on the device.
#include "scenes/PointSprites.h"

#include <cstring>

#include "gfx/DeviceGlobals.h"
#include "gfx/FailureReport.h"
#include "platform/notice/Notice.h"

namespace scenes {

using namespace platform::device;

// Static storage, so the destructor runs release at program exit and frees any buffers still held.
PointSprites SceneParticles;

namespace {

// Position, corner in the first texture coordinate, attribute in the normal slot.
const VertexElement kParticleLayout[] = {{0, 0, DeclTypeFloat3, DeclMethodDefault, DeclUsagePosition, 0},
                                         {0, 12, DeclTypeFloat2, DeclMethodDefault, DeclUsageTexCoord, 0},
                                         {0, 20, DeclTypeFloat3, DeclMethodDefault, DeclUsageNormal, 0},
                                         VertexElementEnd};

constexpr uint32_t kFvfXyzPsize = 0x22;  // recorded only: the layout comes from the declaration

}  // namespace

// Releasing first lets init be called again without leaking the previous buffers, and starts from
// an empty particle list.
void PointSprites::init(uint32_t count) {
    release();
    // Every failure path below resets this to 0 through fail, so a count above zero means all
    // three objects were made.
    particleCount = count;
    Device* device = gfx::device;
    // More particles than 16-bit indices reach would wrap onto other particles' vertices.
    if (count > kMaxParticles || !device ||
        failed(device->createVertexBuffer(count * sizeof(quad), UsageDynamic | UsageWriteOnly, kFvfXyzPsize,
                                          PoolDefault, &vertexBuffer))) {
        // A null buffer makes fill return early.
        vertexBuffer = nullptr;
        platform::showNotice("PointSprites Init", "CreateVertexBuffer");
        fail();
        return;
    }
    // If this or a later step fails, the objects made before it stay held until release or the
    // next init; only the count is cleared.
    Result result = device->createVertexDeclaration(kParticleLayout, &declaration);
    if (failed(result)) {
        declaration = nullptr;
        gfx::reportResult(result, "VertexDecl", "PointSprites Init");
        fail();
        return;
    }
    // Six 16-bit indices per particle make 12 bytes: 4,000 particles take 48,000 bytes.
    result = device->createIndexBuffer(count * 12, UsageWriteOnly, FormatIndex16, PoolManaged, &indexBuffer);
    if (failed(result)) {
        indexBuffer = nullptr;
        gfx::reportResult(result, "CreateIndexBuffer", "PointSprites Init");
        fail();
        return;
    }

    // Triangles (2, 0, 1) and (3, 2, 1) of each quad.
    std::vector<uint16_t> indices(size_t(count) * 6);
    for (uint32_t i = 0; i < count; ++i) {
        // With count at most 16,384, the largest base is 65,532, so base + 3 is at most 65,535 and
        // never wraps.
        const uint16_t base = static_cast<uint16_t>(4 * i);
        const uint16_t pattern[6] = {uint16_t(base + 2), base,
                                     uint16_t(base + 1), uint16_t(base + 3),
                                     uint16_t(base + 2), uint16_t(base + 1)};
        std::memcpy(&indices[size_t(i) * 6], pattern, sizeof pattern);
    }
    // Without its indices the buffer would draw whatever it holds: a failed lock fails like a creation.
    void* locked = nullptr;
    // Offset 0 and size 0 lock the whole buffer, which the copy below fills completely.
    result = indexBuffer->lock(0, 0, &locked, 0);
    if (failed(result) || !locked) {
        releaseAndClear(indexBuffer);
        gfx::reportResult(failed(result) ? result : ResultInvalidCall, "Lock IndexBuffer",
                          "PointSprites Init");
        fail();
        return;
    }
    std::memcpy(locked, indices.data(), indices.size() * sizeof(uint16_t));
    indexBuffer->unlock();

    // Every particle starts with position and attribute all zero, so the first fill places every
    // quad at the origin.
    particles.assign(count, Particle{});
    const math::Vector2 corners[4] = {{0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {-0.5f, -0.5f}};
    // Both triangles share the edge from corner (-0.5, 0.5) to (0.5, -0.5), splitting the square
    // along that diagonal.
    for (int v = 0; v < 4; ++v) quad[v] = ParticleVertex{{0, 0, 0}, corners[v], {0, 0, 0}};
    // The vertex buffer holds defined contents before the scene writes any particles.
    fill();
}

void PointSprites::fill() {
    if (particleCount == 0 || !vertexBuffer) return;
    void* locked = nullptr;
    // Each call rewrites every byte, so the old contents can be discarded; a failed lock skips
    // this frame's update and leaves the previous vertices.
    if (failed(vertexBuffer->lock(0, 0, &locked, LockDiscard)) || !locked) return;
    auto* out = static_cast<uint8_t*>(locked);
    for (uint32_t i = 0; i < particleCount; ++i) {
        const Particle& p = particles[i];
        // The template is overwritten in place: after the loop it carries the last particle's
        // position and attribute, while its corners never change.
        for (ParticleVertex& v : quad) {
            v.position = p.position;
            v.attribute = p.attribute;
        }
        std::memcpy(out + size_t(i) * sizeof(quad), quad, sizeof(quad));
    }
    vertexBuffer->unlock();
}

void PointSprites::draw() {
    Device* device = gfx::device;
    // particleCount is 0 after any failed init, so the buffers are never bound when one is
    // missing.
    if (particleCount == 0 || !device) return;
    fill();
    device->setStreamSource(0, vertexBuffer, 0, sizeof(ParticleVertex));
    device->setVertexDeclaration(declaration);
    device->setIndices(indexBuffer);
    // For 4,000 particles: 16,000 vertices and 8,000 triangles.
    device->drawIndexedPrimitive(PrimitiveTriangleList, 0, 0, 4 * particleCount, 0, 2 * particleCount);
}

void PointSprites::release() {
    releaseAndClear(vertexBuffer);
    releaseAndClear(declaration);
    releaseAndClear(indexBuffer);
    // Swapping with an empty vector frees the storage itself, which clear would keep.
    std::vector<Particle>().swap(particles);
    particleCount = 0;
}

// After a failure the scene sees no particles, so it writes none and nothing is drawn.
void PointSprites::fail() {
    particleCount = 0;
    // Clearing keeps the vector's capacity; the device objects are left for release.
    particles.clear();
}

}  // namespace scenes
