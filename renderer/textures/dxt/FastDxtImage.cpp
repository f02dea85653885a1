// Fast DXT: the image traversal (full blocks, partial column, partial row) and the choice of path.
#include "textures/dxt/FastDxt.h"
#include "textures/dxt/FastDxtBlocks.h"

#include "foundation/system/SystemInfo.h"

#include <algorithm>
#include <cstring>

namespace vistrel::renderer::texcompress {

namespace {

// Copies `count` pixels into the slots of one block row and repeats the last into the rest.
template <int N>
void copyBlockRow(const uint8_t* source, int count, uint8_t* row)
{
    for (int c = 0; c < 4; ++c) {
        const uint8_t* pixel = source + std::min(c, count - 1) * N;
        std::memcpy(row + 4 * c, pixel, N);
        if constexpr (N == 3) {
            row[4 * c + 3] = 0;
        }
    }
}

template <int N>
void gatherBlock(const uint8_t* source, int32_t stride, int columns, int rows, uint8_t* block)
{
    for (int k = 0; k < 4; ++k) {
        copyBlockRow<N>(source + std::min(k, rows - 1) * stride, columns, block + 16 * k);
    }
}

// Walks the image block by block, full blocks first in each block row, then the partial column,
// then the partial block row. `gatherFull(source, isLastFullBlockOfImage, block)` fills a full
// block; `encode(block, out)` writes one.
template <int N, typename GatherFull, typename Encode>
void traverse(const uint8_t* source, int32_t width, int32_t height, int32_t stride, uint8_t* out, GatherFull gatherFull,
              Encode encode)
{
    alignas(16) uint8_t block[BlockBytes];
    const int32_t fullW = width - width % 4, remW = width % 4;
    const int32_t fullH = height - height % 4, remH = height % 4;
    for (int32_t y = 0; y < fullH; y += 4) {
        const uint8_t* row = source + int64_t(y) * stride;
        for (int32_t x = 0; x < fullW; x += 4) {
            const bool lastOfImage = remH == 0 && y + 4 == fullH && x + 4 == fullW;
            gatherFull(row + int64_t(x) * N, stride, lastOfImage, block);
            encode(block, out);
        }
        if (remW > 0) {
            gatherBlock<N>(row + int64_t(fullW) * N, stride, remW, 4, block);
            encode(block, out);
        }
    }
    if (width > 0 && remH > 0) {
        const uint8_t* row = source + int64_t(fullH) * stride;
        for (int32_t x = 0; x < width; x += 4) {
            gatherBlock<N>(row + int64_t(x) * N, stride, std::min(4, width - x), remH, block);
            encode(block, out);
        }
    }
}

template <int N>
void gatherReference(const uint8_t* source, int32_t stride, bool, uint8_t* block)
{
    gatherBlock<N>(source, stride, 4, 4, block);
}

// The vector gather reads 4 bytes past each row of a 3-byte block; the image's last full block
// is gathered pixel by pixel so that no read passes the end of the last row.
template <int N>
void gatherVector(const uint8_t* source, int32_t stride, bool lastOfImage, uint8_t* block)
{
    if (N == 3 && lastOfImage) {
        gatherBlock<N>(source, stride, 4, 4, block);
    } else {
        Extract4x4Block_SSSE3<N>(source, stride, block);
    }
}

void emitRgbaDxt5Vector(uint8_t* block, uint8_t*& out)
{
    uint8_t minColor[4], maxColor[4];
    GetMinMaxColorByBBox_SSE2<true, false>(block, minColor, maxColor);
    EmitByte(maxColor[3], out);
    EmitByte(minColor[3], out);
    EmitAlphaIndices_SSE2(block, minColor[3], maxColor[3], out);
    EmitWord(ColorTo565(maxColor), out);
    EmitWord(ColorTo565(minColor), out);
    EmitColorIndices_SSE2(block, minColor, maxColor, out);
}

} // namespace

bool processorHasSsse3() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("ssse3") != 0;
#else
    return false;
#endif
}

DxtPath getDefaultDxtPath() noexcept
{
    // The feature word carries SSE2 (bit 0) but never bit 2, so SSSE3 is asked of the processor
    // itself; without it every image would take the scalar path.
    const bool announced = (vistrel::system::s_CPUFeatures & 5u) == 5u;
    const bool sse2 = (vistrel::system::s_CPUFeatures & 1u) != 0;
    return announced || (sse2 && processorHasSsse3()) ? DxtPath::Vector : DxtPath::Reference;
}

int32_t getRequiredMemory_DXT1(int32_t width, int32_t height) noexcept
{
    return ((width + 3) / 4) * ((height + 3) / 4) * 8;
}

int32_t getRequiredMemory_DXT5(int32_t width, int32_t height) noexcept
{
    return ((width + 3) / 4) * ((height + 3) / 4) * 16;
}

template <int N>
void compressImageFastOnPath_DXT1(DxtPath path, const uint8_t* source, int32_t width, int32_t height, int32_t stride,
                                  uint8_t* destination)
{
    if (path == DxtPath::Vector) {
        traverse<N>(source, width, height, stride, destination, gatherVector<N>,
                    [](uint8_t* block, uint8_t*& out) { EmitDXT1Block_SSE2(block, out); });
    } else {
        traverse<N>(source, width, height, stride, destination, gatherReference<N>,
                    [](uint8_t* block, uint8_t*& out) { EmitDXT1Block_Ref(block, out); });
    }
}

template <bool YCoCg>
void compressImageFastOnPath_DXT5(DxtPath path, const uint8_t* source, int32_t width, int32_t height, int32_t stride,
                                  uint8_t* destination)
{
    if (path == DxtPath::Vector) {
        traverse<4>(source, width, height, stride, destination, gatherVector<4>, [](uint8_t* block, uint8_t*& out) {
            if constexpr (YCoCg) {
                EmitDXT5Block_SSE2<true>(block, out);
            } else {
                emitRgbaDxt5Vector(block, out);
            }
        });
    } else {
        traverse<4>(source, width, height, stride, destination, gatherReference<4>,
                    [](uint8_t* block, uint8_t*& out) { EmitDXT5Block_Ref<YCoCg>(block, out); });
    }
}

template <int N>
void compressImageFast_DXT1(const uint8_t* source, int32_t width, int32_t height, int32_t stride, uint8_t* destination)
{
    compressImageFastOnPath_DXT1<N>(getDefaultDxtPath(), source, width, height, stride, destination);
}

template <bool YCoCg>
void compressImageFast_DXT5(const uint8_t* source, int32_t width, int32_t height, int32_t stride, uint8_t* destination)
{
    compressImageFastOnPath_DXT5<YCoCg>(getDefaultDxtPath(), source, width, height, stride, destination);
}

template void compressImageFastOnPath_DXT1<3>(DxtPath, const uint8_t*, int32_t, int32_t, int32_t, uint8_t*);
template void compressImageFastOnPath_DXT1<4>(DxtPath, const uint8_t*, int32_t, int32_t, int32_t, uint8_t*);
template void compressImageFastOnPath_DXT5<false>(DxtPath, const uint8_t*, int32_t, int32_t, int32_t, uint8_t*);
template void compressImageFastOnPath_DXT5<true>(DxtPath, const uint8_t*, int32_t, int32_t, int32_t, uint8_t*);
template void compressImageFast_DXT1<3>(const uint8_t*, int32_t, int32_t, int32_t, uint8_t*);
template void compressImageFast_DXT1<4>(const uint8_t*, int32_t, int32_t, int32_t, uint8_t*);
template void compressImageFast_DXT5<false>(const uint8_t*, int32_t, int32_t, int32_t, uint8_t*);
template void compressImageFast_DXT5<true>(const uint8_t*, int32_t, int32_t, int32_t, uint8_t*);

} // namespace vistrel::renderer::texcompress
