// The device's enumerations mapped to GL values, each table checked against its enum.
#pragma once

#include "platform/device/gl/GlApi.h"

#include <cstdint>

#include "platform/device/Types.h"

namespace platform::device::gl {

// Indexed by Blend value; index 0 is unused. The "both" factors are resolved in blendFactors().
constexpr GLenum BlendFactors[] = {
    GL_ZERO,                 // unused
    GL_ZERO,                 // BlendZero
    GL_ONE,                  // BlendOne
    GL_SRC_COLOR,            // BlendSrcColor
    GL_ONE_MINUS_SRC_COLOR,  // BlendInvSrcColor
    GL_SRC_ALPHA,            // BlendSrcAlpha
    GL_ONE_MINUS_SRC_ALPHA,  // BlendInvSrcAlpha
    GL_DST_ALPHA,            // BlendDestAlpha
    GL_ONE_MINUS_DST_ALPHA,  // BlendInvDestAlpha
    GL_DST_COLOR,            // BlendDestColor
    GL_ONE_MINUS_DST_COLOR,  // BlendInvDestColor
    GL_SRC_ALPHA_SATURATE,   // BlendSrcAlphaSat
    GL_SRC_ALPHA,            // BlendBothSrcAlpha (source side)
    GL_ONE_MINUS_SRC_ALPHA,  // BlendBothInvSrcAlpha (source side)
};
static_assert(BlendFactors[BlendOne] == GL_ONE && BlendFactors[BlendSrcAlpha] == GL_SRC_ALPHA &&
                  BlendFactors[BlendInvSrcAlpha] == GL_ONE_MINUS_SRC_ALPHA &&
                  BlendFactors[BlendDestColor] == GL_DST_COLOR &&
                  BlendFactors[BlendInvDestColor] == GL_ONE_MINUS_DST_COLOR &&
                  BlendFactors[BlendSrcAlphaSat] == GL_SRC_ALPHA_SATURATE,
              "blend factors follow the Blend enum");
static_assert(sizeof BlendFactors / sizeof BlendFactors[0] == BlendBothInvSrcAlpha + 1,
              "one per Blend value");

constexpr GLenum BlendOps[] = {
    GL_FUNC_ADD,               // unused
    GL_FUNC_ADD,               // BlendOpAdd
    GL_FUNC_SUBTRACT,          // BlendOpSubtract
    GL_FUNC_REVERSE_SUBTRACT,  // BlendOpRevSubtract
    GL_MIN,                    // BlendOpMin
    GL_MAX,                    // BlendOpMax
};
static_assert(BlendOps[BlendOpAdd] == GL_FUNC_ADD &&
                  BlendOps[BlendOpRevSubtract] == GL_FUNC_REVERSE_SUBTRACT && BlendOps[BlendOpMax] == GL_MAX,
              "blend operations follow the BlendOp enum");
static_assert(sizeof BlendOps / sizeof BlendOps[0] == BlendOpMax + 1, "one per BlendOp value");

constexpr GLenum CompareFuncs[] = {
    GL_ALWAYS,    // unused
    GL_NEVER,     // CompareNever
    GL_LESS,      // CompareLess
    GL_EQUAL,     // CompareEqual
    GL_LEQUAL,    // CompareLessEqual
    GL_GREATER,   // CompareGreater
    GL_NOTEQUAL,  // CompareNotEqual
    GL_GEQUAL,    // CompareGreaterEqual
    GL_ALWAYS,    // CompareAlways
};
static_assert(CompareFuncs[CompareLess] == GL_LESS && CompareFuncs[CompareEqual] == GL_EQUAL &&
                  CompareFuncs[CompareGreater] == GL_GREATER &&
                  CompareFuncs[CompareNotEqual] == GL_NOTEQUAL && CompareFuncs[CompareAlways] == GL_ALWAYS,
              "comparisons follow the CompareFunc enum");
static_assert(sizeof CompareFuncs / sizeof CompareFuncs[0] == CompareAlways + 1, "one per CompareFunc value");

// GL_INCR and GL_DECR clamp; the wrapping ones are the _WRAP variants.
constexpr GLenum StencilOps[] = {
    GL_KEEP,       // unused
    GL_KEEP,       // StencilOpKeep
    GL_ZERO,       // StencilOpZero
    GL_REPLACE,    // StencilOpReplace
    GL_INCR,       // StencilOpIncrSat
    GL_DECR,       // StencilOpDecrSat
    GL_INVERT,     // StencilOpInvert
    GL_INCR_WRAP,  // StencilOpIncr
    GL_DECR_WRAP,  // StencilOpDecr
};
static_assert(StencilOps[StencilOpReplace] == GL_REPLACE && StencilOps[StencilOpIncrSat] == GL_INCR &&
                  StencilOps[StencilOpDecrSat] == GL_DECR && StencilOps[StencilOpIncr] == GL_INCR_WRAP &&
                  StencilOps[StencilOpDecr] == GL_DECR_WRAP,
              "stencil operations follow the StencilOp enum");
static_assert(sizeof StencilOps / sizeof StencilOps[0] == StencilOpDecr + 1, "one per StencilOp value");

constexpr GLenum PrimitiveModes[] = {
    GL_POINTS,          // unused
    GL_POINTS,          // PrimitivePointList
    GL_LINES,           // PrimitiveLineList
    GL_LINE_STRIP,      // PrimitiveLineStrip
    GL_TRIANGLES,       // PrimitiveTriangleList
    GL_TRIANGLE_STRIP,  // PrimitiveTriangleStrip
    GL_TRIANGLE_FAN,    // PrimitiveTriangleFan
};
static_assert(PrimitiveModes[PrimitiveTriangleList] == GL_TRIANGLES &&
                  PrimitiveModes[PrimitiveTriangleFan] == GL_TRIANGLE_FAN,
              "modes follow the PrimitiveType enum");

constexpr GLenum AddressModes[] = {
    GL_REPEAT,           // unused
    GL_REPEAT,           // TextureAddressWrap
    GL_MIRRORED_REPEAT,  // TextureAddressMirror
    GL_CLAMP_TO_EDGE,    // TextureAddressClamp
#ifdef SHOW_GL_ES
    GL_CLAMP_TO_EDGE,    // TextureAddressBorder: ES 3.0 has no border colour
    GL_MIRRORED_REPEAT,  // TextureAddressMirrorOnce
#else
    GL_CLAMP_TO_BORDER,                    // TextureAddressBorder
    GL_MIRROR_CLAMP_TO_EDGE,               // TextureAddressMirrorOnce
#endif
};
static_assert(AddressModes[TextureAddressWrap] == GL_REPEAT &&
                  AddressModes[TextureAddressClamp] == GL_CLAMP_TO_EDGE &&
                  AddressModes[TextureAddressMirror] == GL_MIRRORED_REPEAT,
              "address modes follow the TextureAddress enum");

// How a vertex element type is fetched: component count, GL type, normalised.
struct AttributeFormat {
    GLint size;
    GLenum type;
    GLboolean normalized;
};
constexpr AttributeFormat AttributeFormats[] = {
    {1, GL_FLOAT, GL_FALSE},  // DeclTypeFloat1
    {2, GL_FLOAT, GL_FALSE},  // DeclTypeFloat2
    {3, GL_FLOAT, GL_FALSE},  // DeclTypeFloat3
    {4, GL_FLOAT, GL_FALSE},  // DeclTypeFloat4
#ifdef SHOW_GL_ES
    {4, GL_UNSIGNED_BYTE, GL_TRUE},  // DeclTypeColor: ES reads the bytes in order (no BGRA attributes)
#else
    {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE},  // DeclTypeColor: bytes B, G, R, A
#endif
    {4, GL_UNSIGNED_BYTE, GL_FALSE},  // DeclTypeUByte4
};
static_assert(DeclTypeFloat1 == 0 && DeclTypeFloat4 == 3 && DeclTypeColor == 4 && DeclTypeUByte4 == 5,
              "attribute formats follow the DeclType enum");

// Looks a value up in a table, falling back to entry `fallback` for values out of range.
template <size_t N>
GLenum lookup(const GLenum (&table)[N], uint32_t value, uint32_t fallback) {
    return table[value < N && value != 0 ? value : fallback];
}

}  // namespace platform::device::gl
