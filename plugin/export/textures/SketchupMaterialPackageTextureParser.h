#pragma once

// The texture parser of material packages: a slot whose image file exists is taken from that file
// whatever its source says (a package brings its images as files); other slots are parsed as in
// exports.

#include "textures/SketchupTextureParser.h"

namespace Vistrel::Sketchup::Plugin::Export {

class SketchupMaterialPackageTextureParser final : public SketchupTextureParser {
public:
    using SketchupTextureParser::SketchupTextureParser;

    bool TryParseTextureSlot(const TexturePtr& texture, const SlotPtr& slot, bool write,
                             RendererApi::TextureSlotParams& params) override;
    // The slot from its file alone: false without a slot or when the file is not there.
    bool TryParseTextureSlotForMaterialPackage(const SlotPtr& slot, RendererApi::TextureSlotParams& params);
};

} // namespace Vistrel::Sketchup::Plugin::Export
