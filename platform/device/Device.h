// The device: the one interface through which everything is drawn, on any back end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/device/CallLog.h"
#include "platform/device/Resource.h"
#include "platform/device/Result.h"
#include "platform/device/Types.h"

namespace platform::device {

// Complete GLSL 4.50 sources of a program; `name` prefixes its error messages (an effect file, a test).
struct ProgramSource {
    std::string name;
    std::string vertexGlsl;
    std::string fragmentGlsl;
};

// How a texture unit samples. The defaults are the device's state before any call.
struct SamplerState {
    TextureFilter minFilter = TextureFilterPoint;
    TextureFilter magFilter = TextureFilterPoint;
    TextureFilter mipFilter = TextureFilterNone;
    TextureAddress addressU = TextureAddressWrap;
    TextureAddress addressV = TextureAddressWrap;
};

// Pixels read back from a surface: RGBA, 8 bits per channel, top row first, rows packed.
struct Pixels {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

// Conventions shared by every back end:
// - Row 0 of every surface is the top; clip-space y = +1 is the top row and depth runs 0..1.
// - Matrices are row-major in the row-vector convention (v x M); see setProgramMatrix.
// - Render states start at their documented defaults: depth test off, depth writes on, depth function
//   LessEqual, culling Ccw, blending off with One/Zero/Add, stencil off with Keep/Always, masks all ones,
//   colour writes on for all four channels.
// - A draw with a missing resource (no declaration, no stream 0 buffer, no index buffer, no program in the
//   GL back end) draws nothing and returns ResultInvalidCall.
class Device : public Resource {
  public:
    // Textures and surfaces. `levels` 0 makes the full mip chain. Texture formats: A8R8G8B8, X8R8G8B8.
    virtual Result createTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                 Format format, Pool pool, Texture** out) = 0;
    virtual Result createRenderTarget(uint32_t width, uint32_t height, Format format,
                                      MultisampleType multisample, uint32_t multisampleQuality, bool lockable,
                                      Surface** out) = 0;
    virtual Result createDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                             MultisampleType multisample, uint32_t multisampleQuality,
                                             bool discard, Surface** out) = 0;

    // Render target 0 starts as the back buffer. The getters add a reference (or give null when nothing
    // is bound). Binding a render target sets the viewport to its whole size.
    virtual Result getRenderTarget(uint32_t index, Surface** out) = 0;
    virtual Result setRenderTarget(uint32_t index, Surface* surface) = 0;
    virtual Result getDepthStencilSurface(Surface** out) = 0;
    virtual Result setDepthStencilSurface(Surface* surface) = 0;  // null unbinds

    // Copies a rectangle of one colour surface onto another (null rects mean the whole surface), scaling
    // with the filter (None/Point nearest, Linear). A multisampled source is resolved; it must then be
    // copied whole onto a surface of the same size.
    virtual Result stretchRect(Surface* source, const Rect* sourceRect, Surface* destination,
                               const Rect* destinationRect, TextureFilter filter) = 0;

    // Geometry. `fvf` is recorded only; layouts come from vertex declarations.
    virtual Result createVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                                      VertexBuffer** out) = 0;
    virtual Result createIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                                     IndexBuffer** out) = 0;
    // `elements` ends with VertexElementEnd.
    virtual Result createVertexDeclaration(const VertexElement* elements, VertexDeclaration** out) = 0;
    virtual Result setStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset,
                                   uint32_t stride) = 0;
    virtual Result setVertexDeclaration(VertexDeclaration* declaration) = 0;
    virtual Result setIndices(IndexBuffer* buffer) = 0;

    // Frame.
    virtual Result setRenderState(RenderState state, uint32_t value) = 0;
    // Clears the whole bound render target and depth-stencil surface, whatever the write masks say.
    // `color` is 0xAARRGGBB.
    virtual Result clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) = 0;
    virtual Result beginScene() = 0;
    virtual Result endScene() = 0;
    virtual Result drawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                        uint32_t numVertices, uint32_t startIndex,
                                        uint32_t primitiveCount) = 0;
    // Shows the back buffer (in a window) and waits for vertical blank when the interval asks for it.
    virtual Result present() = 0;

    // Reads a colour surface (null = the back buffer) as RGBA8, top row first. X8R8G8B8 reads alpha 255.
    virtual Result readPixels(Surface* surface, Pixels* out) = 0;

    // The same pixels without waiting: the copy is queued into `into` (of the surface's size) and lands
    // while the device goes on drawing; Readback::map gives them. A multisampled surface is refused.
    virtual Result createReadback(uint32_t width, uint32_t height, Readback** out) = 0;
    virtual Result startReadback(Surface* surface, Readback* into) = 0;

    // GPU time of a stretch of work, for benchmarks.
    virtual Result createGpuTimer(GpuTimer** out) = 0;

    // Shader programs and textures, for the effect library.
    // `errors` receives the compile or link log, each line prefixed with the source's name.
    virtual Result createProgram(const ProgramSource& source, Program** out, std::string* errors) = 0;
    virtual Result setProgram(Program* program) = 0;  // null unbinds
    // `count` is the total number of floats: a float, vec2/3/4 or a float array. An unknown name does
    // nothing and succeeds.
    virtual Result setProgramFloats(Program* program, const char* uniform, const float* values,
                                    uint32_t count) = 0;
    // Uploads the 16 floats as they are: in GLSL `M * v` then equals v x M of the row-major matrix.
    virtual Result setProgramMatrix(Program* program, const char* uniform, const float* rowMajor16) = 0;
    virtual Result setProgramSampler(Program* program, const char* uniform, uint32_t unit) = 0;
    virtual Result setTexture(uint32_t unit, Texture* texture) = 0;  // null unbinds
    virtual Result setSamplerState(uint32_t unit, const SamplerState& state) = 0;
    // Writes level 0 from pixels in the texture's format (A8R8G8B8/X8R8G8B8: bytes B, G, R, A; top row
    // first; `pitchBytes` per row) and rebuilds the other mip levels.
    virtual Result updateTexture(Texture* texture, const void* pixels, uint32_t pitchBytes) = 0;

    // The recording back end's log (null on GL), so other layers can add their entries in order.
    virtual CallLog* callLog() = 0;
};

}  // namespace platform::device
