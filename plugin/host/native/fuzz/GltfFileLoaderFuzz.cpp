// Fuzz target of the host's glTF loading: any bytes, as a .glb or a .gltf alone in a folder of
// its own, load or fail with a reason; decode as a compressed buffer view (the first byte
// choosing its mode, filter and stride) and as a compressed mesh, or fail with a reason; nothing
// else may happen.

#include "DracoDecoder.h"
#include "GltfFileLoader.h"
#include "MeshoptDecoder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace fs = std::filesystem;
    // The case's folder, removed as the process ends.
    static const struct Folder {
        fs::path path = fs::temp_directory_path() / ("host-gltf-fuzz-" + std::to_string(getpid()));
        ~Folder()
        {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } scratch;
    const fs::path& folder = scratch.path;
    fs::create_directories(folder);
    const bool binary = size >= 4 && std::string(reinterpret_cast<const char*>(data), 4) == "glTF";
    const fs::path file = folder / (binary ? "case.glb" : "case.gltf");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Vistrel::Host::GltfFileContent content;
    std::string error;
    (void)Vistrel::Host::LoadGltfFile(file.string(), {1 << 20, 4 << 20, 1 << 20}, content, error);
    if (size > 0) {
        static const char* const modes[] = {"ATTRIBUTES", "TRIANGLES", "INDICES"};
        static const char* const filters[] = {"NONE", "OCTAHEDRAL", "QUATERNION", "EXPONENTIAL"};
        const unsigned choice = data[0];
        const std::size_t stride = choice % 3 == 0 ? 4 * (1 + (choice >> 4) % 4) : (choice & 8 ? 4 : 2);
        std::string decoded;
        (void)Vistrel::Host::DecodeMeshopt(std::string(reinterpret_cast<const char*>(data) + 1, size - 1),
                                           3 * (1 + (choice >> 2) % 16), stride, modes[choice % 3],
                                           filters[(choice >> 6) % 4], decoded, error);
    }
    Vistrel::Host::DracoMesh mesh;
    (void)Vistrel::Host::DecodeDraco(std::string(reinterpret_cast<const char*>(data), size), {{0, 3}, {1, 2}}, 1 << 16,
                                     mesh, error);
    return 0;
}
