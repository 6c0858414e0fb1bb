// RGBA to YUV 4:2:0 in 15-bit fixed point, eight pixels of two rows at a time with SSE2 where the CPU
// has it; the scalar code does the rest of each row with the same arithmetic, so both give equal bytes.
#include "platform/capture/Yuv420.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace platform::capture {
namespace {

// BT.601 weights scaled to 219 (Y) and 224 (U, V) steps of 255, times 2^15.
constexpr int YR = 8414, YG = 16520, YB = 3208;
constexpr int UR = -4857, UG = -9535, UB = 14392;
constexpr int VR = 14392, VG = -12051, VB = -2341;
constexpr int Shift = 15;
constexpr int LumaBias = (16 << Shift) + (1 << (Shift - 1));
// Chroma is taken from the sum of four pixels: two more bits to drop.
constexpr int ChromaBias = (128 << (Shift + 2)) + (1 << (Shift + 1));

uint8_t luma(const uint8_t* p) {
    return uint8_t((YR * p[0] + YG * p[1] + YB * p[2] + LumaBias) >> Shift);
}

// The chroma sample of the pixels at columns x and x + 1 of two rows (x alone at an odd last column).
void chroma(const uint8_t* top, const uint8_t* bottom, uint32_t x, uint32_t width, uint8_t* u, uint8_t* v) {
    const uint32_t next = x + 1 < width ? x + 1 : x;
    int sum[3];
    for (int c = 0; c < 3; ++c)
        sum[c] = top[4 * x + c] + top[4 * next + c] + bottom[4 * x + c] + bottom[4 * next + c];
    *u = uint8_t((UR * sum[0] + UG * sum[1] + UB * sum[2] + ChromaBias) >> (Shift + 2));
    *v = uint8_t((VR * sum[0] + VG * sum[1] + VB * sum[2] + ChromaBias) >> (Shift + 2));
}

#ifdef __SSE2__
// [a0 + a1, a2 + a3, b0 + b1, b2 + b3]
__m128i pairSums(__m128i a, __m128i b) {
    const __m128 fa = _mm_castsi128_ps(a), fb = _mm_castsi128_ps(b);
    return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(2, 0, 2, 0))),
                         _mm_castps_si128(_mm_shuffle_ps(fa, fb, _MM_SHUFFLE(3, 1, 3, 1))));
}

// Four 32-bit results of weights applied to two pairs of 16-bit pixels, biased and shifted down.
__m128i weighted(__m128i pixels01, __m128i pixels23, __m128i weights, __m128i bias) {
    const __m128i sums = pairSums(_mm_madd_epi16(pixels01, weights), _mm_madd_epi16(pixels23, weights));
    return _mm_srai_epi32(_mm_add_epi32(sums, bias), Shift);
}

// Eight pixels from two rows each: eight Y of each row and four U and V. Returns the columns done.
uint32_t convertSpan(const uint8_t* top, const uint8_t* bottom, uint32_t width, uint8_t* yTop,
                     uint8_t* yBottom, uint8_t* u, uint8_t* v) {
    const __m128i yWeights = _mm_setr_epi16(YR, YG, YB, 0, YR, YG, YB, 0);
    const __m128i uWeights = _mm_setr_epi16(UR, UG, UB, 0, UR, UG, UB, 0);
    const __m128i vWeights = _mm_setr_epi16(VR, VG, VB, 0, VR, VG, VB, 0);
    const __m128i lumaBias = _mm_set1_epi32(LumaBias);
    const __m128i chromaBias = _mm_set1_epi32(ChromaBias);
    const __m128i zero = _mm_setzero_si128();
    uint32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        // Each register: two pixels as eight 16-bit channels.
        __m128i t[4], b[4];
        for (int half = 0; half < 2; ++half) {
            const __m128i top4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 4 * x + 16 * half));
            const __m128i bottom4 =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 4 * x + 16 * half));
            t[2 * half] = _mm_unpacklo_epi8(top4, zero);
            t[2 * half + 1] = _mm_unpackhi_epi8(top4, zero);
            b[2 * half] = _mm_unpacklo_epi8(bottom4, zero);
            b[2 * half + 1] = _mm_unpackhi_epi8(bottom4, zero);
        }
        const __m128i yT = _mm_packs_epi32(weighted(t[0], t[1], yWeights, lumaBias),
                                           weighted(t[2], t[3], yWeights, lumaBias));
        const __m128i yB = _mm_packs_epi32(weighted(b[0], b[1], yWeights, lumaBias),
                                           weighted(b[2], b[3], yWeights, lumaBias));
        const __m128i ys = _mm_packus_epi16(yT, yB);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(yTop + x), ys);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(yBottom + x), _mm_srli_si128(ys, 8));

        // Columns summed over the two rows; each chroma sample is then the sum of one register's lanes.
        __m128i s[4];
        for (int i = 0; i < 4; ++i) s[i] = _mm_add_epi16(t[i], b[i]);
        auto samples = [&](__m128i weights) {
            const __m128i sums =
                pairSums(pairSums(_mm_madd_epi16(s[0], weights), _mm_madd_epi16(s[1], weights)),
                         pairSums(_mm_madd_epi16(s[2], weights), _mm_madd_epi16(s[3], weights)));
            return _mm_srai_epi32(_mm_add_epi32(sums, chromaBias), Shift + 2);
        };
        const __m128i uv = _mm_packus_epi16(_mm_packs_epi32(samples(uWeights), samples(vWeights)), zero);
        const uint32_t uBytes = uint32_t(_mm_cvtsi128_si32(uv));
        const uint32_t vBytes = uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(uv, 4)));
        std::memcpy(u + x / 2, &uBytes, 4);
        std::memcpy(v + x / 2, &vBytes, 4);
    }
    return x;
}
#endif

}  // namespace

size_t yuv420Bytes(uint32_t width, uint32_t height) {
    return size_t(width) * height + 2 * (size_t(width + 1) / 2) * (size_t(height + 1) / 2);
}

void rgbaToYuv420(const uint8_t* rgba, uint32_t width, uint32_t height, uint8_t* yuv) {
    const size_t chromaWidth = (size_t(width) + 1) / 2, chromaHeight = (size_t(height) + 1) / 2;
    uint8_t* yPlane = yuv;
    uint8_t* uPlane = yPlane + size_t(width) * height;
    uint8_t* vPlane = uPlane + chromaWidth * chromaHeight;
    for (uint32_t row = 0; row < height; row += 2) {
        const bool pair = row + 1 < height;
        const uint8_t* top = rgba + size_t(row) * width * 4;
        const uint8_t* bottom = pair ? top + size_t(width) * 4 : top;
        uint8_t* yTop = yPlane + size_t(row) * width;
        uint8_t* yBottom = pair ? yTop + width : yTop;
        uint8_t* u = uPlane + size_t(row / 2) * chromaWidth;
        uint8_t* v = vPlane + size_t(row / 2) * chromaWidth;
        uint32_t x = 0;
#ifdef __SSE2__
        x = convertSpan(top, bottom, width, yTop, yBottom, u, v);
#endif
        for (; x < width; x += 2) {
            yTop[x] = luma(top + 4 * x);
            yBottom[x] = luma(bottom + 4 * x);
            if (x + 1 < width) {
                yTop[x + 1] = luma(top + 4 * x + 4);
                yBottom[x + 1] = luma(bottom + 4 * x + 4);
            }
            chroma(top, bottom, x, width, u + x / 2, v + x / 2);
        }
    }
}

}  // namespace platform::capture
