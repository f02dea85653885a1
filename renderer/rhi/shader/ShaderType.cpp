/*
 * Reads two facts from a shader path: the stage bit that its extension stands for, and its text
 * before the first dot.
 */
#include "rhi/shader/ShaderType.h"

#include "foundation/text/StringUtils.h"

namespace vistrel::renderer::rhi::shader::detail {

std::optional<uint32_t> determineShaderStageBitsFromExtension(const std::filesystem::path& path)
{
    std::filesystem::path judged = path;
    if (judged.extension() == ".spv" || judged.extension() == ".spirv") {
        // Only the inner extension matters from here on: "light.frag.spv" becomes "light.frag" and
        // yields 0x10, while "light.spv" has no extension left and yields nullopt.
        judged = judged.stem();
    }
    struct ExtensionStage {
        std::string_view extension;
        uint32_t stageBits;
    };
    // These bits differ from the masks built with stageBit: ".comp" is 0x20 here, but
    // stageBit(COMPUTE) is 1. The two must not be mixed.
    static constexpr ExtensionStage table[] = {
        {".rgen", 0x100}, {".rchit", 0x400},  {".rahit", 0x200}, {".rmiss", 0x800}, {".rint", 0x1000},
        {".comp", 0x20},  {".vert", 0x1},     {".tesc", 0x2},    {".tese", 0x4},    {".geom", 0x8},
        {".frag", 0x10},  {".rcall", 0x2000}, {".task", 0x40},   {".mesh", 0x80},
    };
    const std::string extension = judged.extension().string();
    for (const ExtensionStage& entry : table) {
        if (extension == entry.extension) {
            return entry.stageBits;
        }
    }
    return std::nullopt;
}

std::string baseName(const std::filesystem::path& path)
{
    const std::string text = util::convertToUtf8String(path);
    // Without a dot, find gives npos and substr returns the whole text.
    return text.substr(0, text.find('.'));
}

} // namespace vistrel::renderer::rhi::shader::detail
