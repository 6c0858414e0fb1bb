// The device's enumerations, each carrying the documented numeric value the engine passes.
#pragma once

#include <cstdint>

namespace platform::device {

// Pixel and index formats.
enum Format : uint32_t {
    FormatUnknown = 0,
    FormatA8R8G8B8 = 21,
    FormatX8R8G8B8 = 22,
    FormatD24S8 = 75,
    FormatD24X8 = 77,
    FormatIndex16 = 101,
    FormatIndex32 = 102,
};

// Resource usage bits, combined with `|`.
enum Usage : uint32_t {
    UsageRenderTarget = 0x1,
    UsageDepthStencil = 0x2,
    UsageWriteOnly = 0x8,
    UsageDynamic = 0x200,
};

enum Pool : uint32_t {
    PoolDefault = 0,
    PoolManaged = 1,
    PoolSystemMem = 2,
};

// Lock flag bits, combined with `|`.
enum LockFlag : uint32_t {
    LockReadOnly = 0x10,
    LockNoSysLock = 0x800,
    LockNoOverwrite = 0x1000,
    LockDiscard = 0x2000,
};

// Samples per pixel of a render target or depth-stencil surface; 0 is a plain single-sample surface.
enum MultisampleType : uint32_t {
    MultisampleNone = 0,
    Multisample2 = 2,
    Multisample4 = 4,
    Multisample6 = 6,
    Multisample8 = 8,
    Multisample10 = 10,
    Multisample12 = 12,
    Multisample14 = 14,
    Multisample16 = 16,
};

// The render states the engine and the effect passes set; the values are booleans (0/1) or the enums below.
enum RenderState : uint32_t {
    RenderStateZEnable = 7,
    RenderStateZWriteEnable = 14,
    RenderStateSrcBlend = 19,
    RenderStateDestBlend = 20,
    RenderStateCullMode = 22,
    RenderStateZFunc = 23,
    RenderStateAlphaBlendEnable = 27,
    RenderStateStencilEnable = 52,
    RenderStateStencilFail = 53,
    RenderStateStencilZFail = 54,
    RenderStateStencilPass = 55,
    RenderStateStencilFunc = 56,
    RenderStateStencilRef = 57,
    RenderStateStencilMask = 58,
    RenderStateStencilWriteMask = 59,
    RenderStateColorWriteEnable = 168,
    RenderStateBlendOp = 171,
};

enum Blend : uint32_t {
    BlendZero = 1,
    BlendOne = 2,
    BlendSrcColor = 3,
    BlendInvSrcColor = 4,
    BlendSrcAlpha = 5,
    BlendInvSrcAlpha = 6,
    BlendDestAlpha = 7,
    BlendInvDestAlpha = 8,
    BlendDestColor = 9,
    BlendInvDestColor = 10,
    BlendSrcAlphaSat = 11,
    BlendBothSrcAlpha = 12,     // source factor SrcAlpha, destination InvSrcAlpha
    BlendBothInvSrcAlpha = 13,  // source factor InvSrcAlpha, destination SrcAlpha
};

enum BlendOp : uint32_t {
    BlendOpAdd = 1,
    BlendOpSubtract = 2,
    BlendOpRevSubtract = 3,
    BlendOpMin = 4,
    BlendOpMax = 5,
};

// Comparison of a new value with the stored one (depth and stencil tests).
enum CompareFunc : uint32_t {
    CompareNever = 1,
    CompareLess = 2,
    CompareEqual = 3,
    CompareLessEqual = 4,
    CompareGreater = 5,
    CompareNotEqual = 6,
    CompareGreaterEqual = 7,
    CompareAlways = 8,
};

// Incr and Decr wrap around; IncrSat and DecrSat clamp.
enum StencilOp : uint32_t {
    StencilOpKeep = 1,
    StencilOpZero = 2,
    StencilOpReplace = 3,
    StencilOpIncrSat = 4,
    StencilOpDecrSat = 5,
    StencilOpInvert = 6,
    StencilOpIncr = 7,
    StencilOpDecr = 8,
};

// Which winding, as seen on screen, is culled: Ccw culls counter-clockwise triangles and keeps clockwise
// ones.
enum CullMode : uint32_t {
    CullNone = 1,
    CullCw = 2,
    CullCcw = 3,
};

// Bits of RenderStateColorWriteEnable.
enum ColorWrite : uint32_t {
    ColorWriteRed = 0x1,
    ColorWriteGreen = 0x2,
    ColorWriteBlue = 0x4,
    ColorWriteAlpha = 0x8,
    ColorWriteAll = 0xF,
};

// Bits of Device::clear.
enum ClearFlag : uint32_t {
    ClearTarget = 0x1,
    ClearZBuffer = 0x2,
    ClearStencil = 0x4,
};

enum PrimitiveType : uint32_t {
    PrimitivePointList = 1,
    PrimitiveLineList = 2,
    PrimitiveLineStrip = 3,
    PrimitiveTriangleList = 4,
    PrimitiveTriangleStrip = 5,
    PrimitiveTriangleFan = 6,
};

// Data type of one vertex element.
enum DeclType : uint8_t {
    DeclTypeFloat1 = 0,
    DeclTypeFloat2 = 1,
    DeclTypeFloat3 = 2,
    DeclTypeFloat4 = 3,
    DeclTypeColor = 4,  // four bytes B, G, R, A in memory, read as normalised 0..1
    DeclTypeUByte4 = 5,
    DeclTypeUnused = 17,
};

enum DeclMethod : uint8_t {
    DeclMethodDefault = 0,
};

// Meaning of one vertex element; with the usage index it picks the attribute location (see VertexElement).
enum DeclUsage : uint8_t {
    DeclUsagePosition = 0,
    DeclUsageBlendWeight = 1,
    DeclUsageBlendIndices = 2,
    DeclUsageNormal = 3,
    DeclUsagePSize = 4,
    DeclUsageTexCoord = 5,
    DeclUsageTangent = 6,
    DeclUsageBinormal = 7,
    DeclUsageTessFactor = 8,
    DeclUsagePositionT = 9,
    DeclUsageColor = 10,
    DeclUsageFog = 11,
    DeclUsageDepth = 12,
    DeclUsageSample = 13,
};

enum TextureFilter : uint32_t {
    TextureFilterNone = 0,
    TextureFilterPoint = 1,
    TextureFilterLinear = 2,
    TextureFilterAnisotropic = 3,
};

enum TextureAddress : uint32_t {
    TextureAddressWrap = 1,
    TextureAddressMirror = 2,
    TextureAddressClamp = 3,
    TextureAddressBorder = 4,
    TextureAddressMirrorOnce = 5,
};

enum DeviceType : uint32_t {
    DeviceTypeHal = 1,
};

// Bits of DeviceCaps::devCaps.
enum DevCap : uint32_t {
    DevCapHwTransformAndLight = 0x10000,
};

// Behaviour bits of Adapter::createDevice.
enum CreateFlag : uint32_t {
    CreateSoftwareVertexProcessing = 0x20,
    CreateHardwareVertexProcessing = 0x40,
};

enum SwapEffect : uint32_t {
    SwapEffectDiscard = 1,
};

// PresentParameters::presentationInterval: Default and One wait for vertical blank, Immediate does not.
enum PresentInterval : uint32_t {
    PresentIntervalDefault = 0,
    PresentIntervalOne = 1,
    PresentIntervalImmediate = 0x80000000u,
};

// A rectangle in pixels, row 0 at the top; right and bottom are exclusive.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// One element of a vertex declaration. An array of them ends with `VertexElementEnd`.
//
// Attribute locations in the GL back end (the effect GLSL declares `layout(location = N)` to match):
//   Position 0 -> 0, Normal 0 -> 1, TexCoord 0 -> 2, TexCoord 1 -> 3, Color 0 -> 4, Tangent 0 -> 5,
//   Binormal 0 -> 6, PSize 0 -> 7, BlendWeight 0 -> 8, BlendIndices 0 -> 9, Color 1 -> 10,
//   TexCoord 2 -> 11, TexCoord 3 -> 12, TexCoord 4 -> 13, TexCoord 5 -> 14, Position 1 -> 15.
// Any other usage is ignored. When two elements of one declaration map to the same location, the first
// wins and the later ones are ignored (mesh files may carry several texture coordinates with index 0).
struct VertexElement {
    uint16_t stream;
    uint16_t offset;
    uint8_t type;    // DeclType
    uint8_t method;  // DeclMethod
    uint8_t usage;   // DeclUsage
    uint8_t usageIndex;
};

constexpr VertexElement VertexElementEnd = {0xFF, 0, DeclTypeUnused, 0, 0, 0};

// The attribute location of a usage and usage index in the table above, or -1 when it has none.
int attributeLocation(uint8_t usage, uint8_t usageIndex);

inline bool isVertexElementEnd(const VertexElement& e) {
    return e.stream == 0xFF && e.type == DeclTypeUnused;
}

}  // namespace platform::device
