#pragma once

// The texture parser of exports: host textures are written (colorized) through the cache, image
// paths are passed on when the file exists. Errors in finding or writing a file are logged and
// leave the slot without a file; the slot still gets its matrix, brightness and inversion.

#include "textures/ISketchupTextureParser.h"

#include <string>

namespace Vistrel {
class ILogger;
}
namespace FileSystem {
class IFileSystemProvider;
}
namespace Vistrel::Materials::Textures {
class IAlphaMaskExtractor;
}

namespace Vistrel::Sketchup::Plugin::Export {

class ISketchupExportIdGenerator;
class ISketchupTextureCache;

class SketchupTextureParser : public ISketchupTextureParser {
public:
    SketchupTextureParser(ILogger& logger, FileSystem::IFileSystemProvider& files, ISketchupExportIdGenerator& ids,
                          ISketchupTextureCache& cache, Materials::Textures::IAlphaMaskExtractor& alphaMasks);

    bool ContainsUsableMaskTexture(const TexturePtr& texture) override;
    RendererApi::TextureSlotParams ParseTextureSlot(const TexturePtr& texture, const SlotPtr& slot,
                                                    bool write) override;
    bool TryParseTextureSlot(const TexturePtr& texture, const SlotPtr& slot, bool write,
                             RendererApi::TextureSlotParams& params) override;
    std::unique_ptr<std::vector<char>> TryParseTextureSlotData(const TexturePtr& texture, const SlotPtr& slot) override;
    bool TryGetTextureFilePath(const TexturePtr& texture, const SlotPtr& slot, bool write, std::string& path);

    // (c/W, s/H, 0, -s/W, c/H, 0, 0, 0, 1) of the slot's rotation and tile size.
    static std::array<float, 9> SlotTransformation(const SketchupTexture& slot);

protected:
    // Brightness, inversion and matrix of the slot.
    static void ApplySlotSettings(const SketchupTexture& slot, RendererApi::TextureSlotParams& params);

    ILogger& m_logger;
    FileSystem::IFileSystemProvider& m_files;
    ISketchupExportIdGenerator& m_ids;
    ISketchupTextureCache& m_cache;
    Materials::Textures::IAlphaMaskExtractor& m_alphaMasks;
};

} // namespace Vistrel::Sketchup::Plugin::Export
