#pragma once

#include "design/paint/Raster.h"

#include <QtGlobal>

#include <cstring>

// Runs of premultiplied ARGB32 pixels mixed and blended two pixels at a time, each channel
// in a 16-bit lane of a vector (SSE2 on x86, NEON on ARM), with the same arithmetic, and so
// the same results, as Raster's one-pixel forms.
namespace Rows {

namespace Lanes {

using Pixels = quint16 __attribute__((vector_size(16))); // two pixels, four channels each
using Bytes = quint8 __attribute__((vector_size(8)));

inline Pixels load(const quint32* p)
{
    Bytes b;
    std::memcpy(&b, p, sizeof b);
    return __builtin_convertvector(b, Pixels);
}

inline void store(Pixels v, quint32* p)
{
    const Bytes b = __builtin_convertvector(v, Bytes);
    std::memcpy(p, &b, sizeof b);
}

// Two pixels from registers: building the vector from two 4-byte stores to memory would
// stall the load that reads them back.
inline Pixels pair(quint32 first, quint32 second)
{
    const quint64 both = quint64(first) | (quint64(second) << 32);
    Bytes b;
    std::memcpy(&b, &both, sizeof b);
    return __builtin_convertvector(b, Pixels);
}

// Two values, each in the four lanes of its pixel.
inline Pixels spread(quint16 first, quint16 second)
{
    return Pixels { first, first, first, first, second, second, second, second };
}

// Each pixel's alpha in its four lanes.
inline Pixels alphas(Pixels v)
{
    return __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7);
}

// x·a/255, rounded as Raster::byteMul rounds it; the sum stays below 2^16.
inline Pixels times(Pixels x, Pixels a)
{
    const Pixels t = x * a;
    return (t + (t >> 8) + 128) >> 8;
}

// (a·(256 − w) + b·w) / 256, truncated; at most 255·256.
inline Pixels mix(Pixels a, Pixels b, Pixels w)
{
    return (a * (256 - w) + b * w) >> 8;
}

} // namespace Lanes

// dst[i] gets src[i] at alpha[i] (0…255) over, or under, it.
template <Raster::Layer layer = Raster::Layer::over>
void blend(quint32* dst, const quint32* src, const quint8* alpha, int n)
{
    using namespace Lanes;
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const Pixels s = times(load(src + i), spread(alpha[i], alpha[i + 1]));
        const Pixels d = load(dst + i);
        if constexpr (layer == Raster::Layer::over)
            store(s + times(d, 255 - alphas(s)), dst + i);
        else
            store(d + times(s, 255 - alphas(d)), dst + i);
    }
    for (; i < n; ++i)
        Raster::blend<layer>(dst[i], src[i], alpha[i]);
}

// out[i] = a[i] and b[i] mixed with weight w (0…255) of b.
inline void mix(quint32* out, const quint32* a, const quint32* b, quint32 w, int n)
{
    using namespace Lanes;
    const Pixels weight = spread(quint16(w), quint16(w));
    int i = 0;
    for (; i + 2 <= n; i += 2)
        store(Lanes::mix(load(a + i), load(b + i), weight), out + i);
    for (; i < n; ++i)
        out[i] = Raster::mix(a[i], b[i], w);
}

// dst[i] gets, at alpha[i] and over it, the pixels texels[a[i]] and texels[b[i]] mixed with
// weight w[i] of the second.
inline void blendMixed(
    quint32* dst, const quint32* texels, const int* a, const int* b, const quint8* w, const quint8* alpha, int n)
{
    using namespace Lanes;
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const Pixels m = Lanes::mix(
            pair(texels[a[i]], texels[a[i + 1]]), pair(texels[b[i]], texels[b[i + 1]]), spread(w[i], w[i + 1]));
        const Pixels s = times(m, spread(alpha[i], alpha[i + 1]));
        store(s + times(load(dst + i), 255 - alphas(s)), dst + i);
    }
    for (; i < n; ++i)
        Raster::blend(dst[i], Raster::mix(texels[a[i]], texels[b[i]], w[i]), alpha[i]);
}

} // namespace Rows
