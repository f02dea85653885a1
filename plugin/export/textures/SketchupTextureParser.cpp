#include "textures/SketchupTextureParser.h"

#include "ids/ISketchupExportIdGenerator.h"
#include "materials/SketchupTexture.h"
#include "textures/IAlphaMaskExtractor.h"
#include "io/IFileSystemProvider.h"
#include "textures/ISketchupTextureCache.h"

#include "api/ITexture.h"
#include "log/ILogger.h"

#include <cmath>

namespace Vistrel::Sketchup::Plugin::Export {

SketchupTextureParser::SketchupTextureParser(ILogger& logger, FileSystem::IFileSystemProvider& files,
                                             ISketchupExportIdGenerator& ids, ISketchupTextureCache& cache,
                                             Materials::Textures::IAlphaMaskExtractor& alphaMasks)
    : m_logger(logger)
    , m_files(files)
    , m_ids(ids)
    , m_cache(cache)
    , m_alphaMasks(alphaMasks)
{
}

bool SketchupTextureParser::ContainsUsableMaskTexture(const TexturePtr& texture)
{
    const std::string path = m_cache.WriteTexture(*texture, m_ids.Export(texture.get()), true);
    return m_alphaMasks.HasAlphaChannel(path);
}

bool SketchupTextureParser::TryGetTextureFilePath(const TexturePtr& texture, const SlotPtr& slot, bool write,
                                                  std::string& path)
{
    path.clear();
    try {
        if (slot->Source == SketchupTextureSource::TEXTURE_PATH_ABSOLUTE) {
            if (m_files.Exists(slot->Filepath)) {
                path = slot->Filepath;
            }
        } else if (texture) {
            const ExportId id = m_ids.Export(texture.get());
            if (write) {
                path = m_cache.WriteTexture(*texture, id, true);
            } else {
                m_cache.TryGetCachedTexture(*texture, id, true, path);
            }
        }
    } catch (...) {
        path.clear();
        m_logger.LogException(std::current_exception(), LogLevel::Error);
        return false;
    }
    return !path.empty();
}

std::array<float, 9> SketchupTextureParser::SlotTransformation(const SketchupTexture& slot)
{
    const double c = std::cos(slot.Rotation);
    const double s = std::sin(slot.Rotation);
    return {static_cast<float>(c / slot.Width),
            static_cast<float>(s / slot.Height),
            0.0f,
            static_cast<float>(-s / slot.Width),
            static_cast<float>(c / slot.Height),
            0.0f,
            0.0f,
            0.0f,
            1.0f};
}

bool SketchupTextureParser::TryParseTextureSlot(const TexturePtr& texture, const SlotPtr& slot, bool write,
                                                RendererApi::TextureSlotParams& params)
{
    params = RendererApi::TextureSlotParams::Default();
    if (!slot) {
        return false;
    }
    std::string path;
    if (TryGetTextureFilePath(texture, slot, write, path)) {
        params.File = path;
    }
    ApplySlotSettings(*slot, params);
    return true;
}

void SketchupTextureParser::ApplySlotSettings(const SketchupTexture& slot, RendererApi::TextureSlotParams& params)
{
    params.Brightness = static_cast<float>(slot.Brightness);
    params.IsInverted = slot.IsInverted;
    params.Transformation = SlotTransformation(slot);
}

RendererApi::TextureSlotParams SketchupTextureParser::ParseTextureSlot(const TexturePtr& texture, const SlotPtr& slot,
                                                                       bool write)
{
    RendererApi::TextureSlotParams params;
    if (!TryParseTextureSlot(texture, slot, write, params)) {
        return RendererApi::TextureSlotParams::Default();
    }
    return params;
}

std::unique_ptr<std::vector<char>> SketchupTextureParser::TryParseTextureSlotData(const TexturePtr& texture,
                                                                                  const SlotPtr& slot)
{
    std::string path;
    if (!slot || !TryGetTextureFilePath(texture, slot, true, path)) {
        return nullptr;
    }
    auto bytes = std::make_unique<std::vector<char>>(m_files.ReadAllBytes(path));
    return bytes->empty() ? nullptr : std::move(bytes);
}

} // namespace Vistrel::Sketchup::Plugin::Export
