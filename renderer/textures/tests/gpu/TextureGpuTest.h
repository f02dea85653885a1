#pragma once

// Test aid: the Vulkan executor fixture (lavapipe, validation layer on) with a file system whose
// read-only side is the build's installation folder, where the invalid-texture image lies.

#include "ExecutorTestSupport.h"

#include "../TextureTestImages.h"

#include "foundation/filesystem/FilesystemBase.h"
#include "rhi/TransferOperation.h"
#include "vulkan/shader/ShaderManager.h"

#include <filesystem>

namespace vistrel::renderer::testing {

class TextureGpuTest : public vulkan::testing::ExecutorTest {
protected:
    FilesystemBase installation{vistrel::testing::binaryDir() / "lib", vistrel::testing::runRoot() / "user", 1};
    // A file system without the installation's data: the invalid texture cannot be found.
    FilesystemBase bare{vistrel::testing::runRoot() / "bare", vistrel::testing::runRoot() / "bare-user", 1};

    // Puts the build's shader folder where the executor's shader manager reads.
    void installShaders()
    {
        const std::filesystem::path installed = vistrel::testing::binaryDir() / "lib" / "Shaders";
        ASSERT_TRUE(std::filesystem::exists(installed / "Vistrel" / "Textures")) << "the build copies the shaders";
        std::filesystem::copy(installed, context->shaderManager.getShaderFolder(),
                              std::filesystem::copy_options::recursive
                                  | std::filesystem::copy_options::overwrite_existing);
    }
    std::vector<uint8_t> read(const std::shared_ptr<rhi::TextureBase>& texture, rhi::TextureFormat format,
                              uint32_t level = 0, uint32_t layer = 0)
    {
        return readTexture(texture, format, level, layer, layer);
    }
    // A level of a block-compressed texture: whole 4 x 4 blocks of `blockBytes` each.
    std::vector<uint8_t> readBlocks(const std::shared_ptr<rhi::TextureBase>& texture, rhi::TextureFormat format,
                                    uint32_t level, uint32_t blockBytes)
    {
        const glm::uvec2 size = texture->getResolution(level);
        std::vector<uint8_t> data(size_t((size.x + 3) / 4) * ((size.y + 3) / 4) * blockBytes, 0xCD);
        rhi::TransferOperation transfer(texture, data.data(), MemoryAmount(data.size()), format, level,
                                        rhi::TransferLayerRange(0, 0));
        executor().executeTransferOperation(transfer);
        return data;
    }
};

} // namespace vistrel::renderer::testing
