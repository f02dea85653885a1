// Fuzz target of the glTF loader: any bytes (JSON text or a binary container), read as a model
// file in a private folder, either load or give an invalid record with a reason; nothing else may
// happen, and no input may hang it (the seeds hold node graphs with many paths and large counts).

#include "models/ModelLoaderGLTF.h"

#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/protection/AssetKey.h"

#include "FuzzScratchFolder.h"

#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vistrel::renderer::models;
    static const vistrel::testing::FuzzScratchFolder scratch("vistrel-gltf-fuzz");
    static const std::filesystem::path& folder = scratch.path();
    static FilesystemBase fileSystem(folder / "ro", folder / "rw", 1);
    // The key the tests encipher their seed buffers with, so enciphered seeds are deciphered.
    static const bool keyed = [] {
        vistrel::encryption::setAssetKey({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
        return true;
    }();
    (void)keyed;
    const GltfModelData model = ModelLoaderGLTF::CreateFromGLTFText(
        fileSystem, std::string(reinterpret_cast<const char*>(data), size), folder / "model.gltf");
    if (!model.valid && model.error.empty()) {
        __builtin_trap();
    }
    return 0;
}
