#pragma once

// Loads a glTF 2.0 file (JSON text with external or base64 buffers, or the binary container) into
// a GltfModelData: the default scene (else the first scene, else every root node) flattened into
// one mesh, its physics twin ("<stem>_phys<ext>") when one lies beside it, and the materials
// converted, with images in data URIs and buffer views written out as texture files. A glTF file
// is outside input: quotas (8 buffers, 32 MiB file, 128 MiB per buffer), every index, accessor,
// view and buffer range, nodes reached twice, the accessor elements the nodes would read against
// the file's size (all before any geometry is read) and file references (confined to the model's
// folder and the texture folders) are checked, and a refused file gives a record whose validity
// flag is false with the reason (what and where); nothing is thrown. A texture that cannot be read
// costs only that texture.

#include "models/GltfModelData.h"

#include <filesystem>

class FilesystemBase;

namespace vistrel::renderer::models {

class ModelLoaderGLTF {
public:
    // `folder` empty: the file is resolved as a model file ("Models", default extension "gltf").
    static GltfModelData CreateFromGLTF(const FilesystemBase& fileSystem, const std::filesystem::path& file,
                                        const std::filesystem::path& folder);
    // The same from the file's content already in memory (JSON text or binary container), as if
    // read from `modelPath`.
    static GltfModelData CreateFromGLTFText(const FilesystemBase& fileSystem, const std::string& text,
                                            const std::filesystem::path& modelPath);
};

} // namespace vistrel::renderer::models
