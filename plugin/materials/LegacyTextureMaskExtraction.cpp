/*
 * Turns the alpha of a diffuse picture into a separate mask file through a chain of in-memory
 * FreeImage steps. ExtractMask reads and decodes the diffuse file, hands the picture to
 * ExtractAlphaChannelImage, encodes the result as PNG and only then touches the material. Each
 * step that yields nothing ends the chain early, so the mask slot is either replaced as a whole or
 * left as it was.
 */
#include "LegacyTextureMaskExtraction.h"

#include "io/Path.h"
#include "records/ExportedMaterial.h"

#include <FreeImage.h>

#include <memory>

namespace Vistrel::Materials::Textures {

namespace {

struct MemoryDeleter {
    // The smart pointers built on these deleters release streams and pictures on every early
    // return of ExtractMask; unique_ptr does not call a deleter for null.
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};
struct BitmapDeleter {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Memory = std::unique_ptr<FIMEMORY, MemoryDeleter>;
using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

} // namespace

FIBITMAP* ExtractAlphaChannelImage(FIBITMAP* image)
{
    // Both tests matter: the loop below steps four bytes per pixel, which fits only 32-bit pixels,
    // and the colour type tells whether the fourth byte really holds alpha.
    if (FreeImage_GetColorType(image) != FIC_RGBALPHA || FreeImage_GetBPP(image) != 32) {
        return nullptr;
    }
    const unsigned width = FreeImage_GetWidth(image);
    const unsigned height = FreeImage_GetHeight(image);
    if (width == 0 || height == 0) {
        return nullptr;
    }
    FIBITMAP* alpha = FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 8);
    if (alpha == nullptr) {
        return nullptr;
    }
    for (unsigned y = 0; y < height; ++y) {
        // Rows are fetched one by one because FreeImage pads each to a multiple of four bytes: at
        // width 3 an 8-bit row takes 4 bytes, not 3.
        const BYTE* source = FreeImage_GetScanLine(image, static_cast<int>(y));
        BYTE* target = FreeImage_GetScanLine(alpha, static_cast<int>(y));
        for (unsigned x = 0; x < width; ++x) {
            // With alpha at offset 3, pixel x = 2 reads source byte 4 * 2 + 3 = 11.
            target[x] = source[4 * x + FI_RGBA_ALPHA];
        }
    }
    return alpha;
}

void LegacyTextureMaskExtraction::ExtractMask(ExportedMaterial& material)
{
    auto& textures = material.Textures;
    // Equal, non-empty file names are the request for an alpha mask. Once the slot names the new
    // file they differ, so a second call does nothing.
    if (textures.DiffuseTexture.File.empty() || textures.MaskTexture.File != textures.DiffuseTexture.File) {
        return;
    }
    std::vector<char> bytes = m_files.ReadAllBytes(textures.DiffuseTexture.File);
    if (bytes.empty()) {
        return;
    }
    // The stream reads from bytes without copying them, so bytes must outlive it; being declared
    // earlier, it is destroyed later.
    const Memory source(FreeImage_OpenMemory(reinterpret_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size())));
    if (!source) {
        return;
    }
    // The format comes from the data's signature, so the file's extension plays no part.
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(source.get(), 0);
    if (format == FIF_UNKNOWN) {
        return;
    }
    const Bitmap image(FreeImage_LoadFromMemory(format, source.get(), 0));
    if (!image) {
        return;
    }
    const Bitmap alpha(ExtractAlphaChannelImage(image.get()));
    if (!alpha) {
        return;
    }
    const Memory encoded(FreeImage_OpenMemory());
    if (!encoded || !FreeImage_SaveToMemory(FIF_PNG, alpha.get(), encoded.get(), 0)) {
        return;
    }
    BYTE* data = nullptr;
    DWORD size = 0;
    // The acquired buffer belongs to the stream encoded, which is why it is copied into a vector
    // for writing and not freed here.
    if (!FreeImage_AcquireMemory(encoded.get(), &data, &size) || size == 0) {
        return;
    }
    const std::string path = System::IO::Path::GetTempFileName() + ".png";
    m_files.WriteAllBytes(path, std::vector<char>(data, data + size));
    // The new slot starts from defaults and takes over the diffuse transformation, so the mask
    // lies on the surface exactly as the picture it came from; other settings of the old mask slot
    // are not kept.
    auto mask = RendererApi::TextureSlotParams::Default();
    mask.File = path;
    mask.Transformation = textures.DiffuseTexture.Transformation;
    textures.MaskTexture = mask;
}

} // namespace Vistrel::Materials::Textures
