#pragma once

// Moves one texture slot between the material editor's record and a material's values: the
// host's own texture is shown by the file the texture cache writes for it. Brightness is percent
// in the editor and a factor in the values. Main thread only.

#include "materials/SketchupMaterial.h"

#include "Include/Shared/Materials/Textures/TextureSlotData.h"

#include <memory>

namespace Vistrel::Sketchup::SketchupApi {
class ITexture;
}
namespace Vistrel::Sketchup::Plugin::Export {
class ISketchupTextureCache;
}

namespace Vistrel::Sketchup::Plugin::CustomMaterials {

// The editor's empty slot of the given type.
Materials::Textures::TextureSlotData DefaultTextureSlot(int slotType);

class SketchupTextureSlotLoader {
public:
    explicit SketchupTextureSlotLoader(Export::ISketchupTextureCache& cache)
        : m_cache(cache)
    {
    }

    // The slot is reset (keeping its type) and filled from the values' texture of that type.
    void LoadTextureIntoSlot(Materials::Textures::TextureSlotData& slot, const Export::SketchupMaterial& values,
                             const std::shared_ptr<SketchupApi::ITexture>& hostTexture);
    // None for a slot without a file.
    static std::shared_ptr<Export::SketchupTexture>
    CreateCustomTextureSlot(const Materials::Textures::TextureSlotData& slot);

private:
    Export::ISketchupTextureCache& m_cache;
};

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials
