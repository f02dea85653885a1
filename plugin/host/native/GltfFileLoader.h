#pragma once

// The stand-in host's loading of a glTF 2.0 file through tinygltf: the JSON (a .gltf's text or a
// .glb's chunk), its buffers (a .glb's binary chunk, data URIs, files beside it) and its images'
// bytes, undecoded. Every file it reads lies in the document's folder and within the bounds
// given; an image file that is missing is left out (a warning), anything else that cannot be
// read fails with the library's text. Plain C++, no Ruby: any thread, one call at a time per
// object.

#include <cstddef>
#include <string>
#include <vector>

namespace Vistrel::Host {

struct GltfFileLimits {
    std::size_t fileBytes = 0; // the .gltf or .glb itself, and any one file beside it
    std::size_t bufferBytes = 0; // all buffers together
    std::size_t imageBytes = 0; // one image
};

struct GltfFileContent {
    std::vector<std::string> buffers;
    // One per image of the document; empty where it has none (missing, or a buffer view's).
    std::vector<std::string> images;
    std::string warnings;
};

// True with the content; false with the reason in `error`. Never throws.
bool LoadGltfFile(const std::string& path, const GltfFileLimits& limits, GltfFileContent& content,
                  std::string& error) noexcept;

} // namespace Vistrel::Host
