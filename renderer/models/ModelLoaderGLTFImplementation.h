#pragma once

// The work of one glTF load (see ModelLoaderGLTF). Slices: ModelLoaderGLTFImplementation.cpp
// (files, nodes, primitives, accessors), ModelLoaderGLTFMaterials.cpp (material conversion),
// MeshTangents.cpp (normal and tangent generation).

#include "models/GltfModelData.h"

#include "foundation/filesystem/FilesystemBase.h"

#include <glm/mat4x4.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace tinygltf {
struct Buffer;
class Model;
struct Material;
struct TextureInfo;
class Value;
} // namespace tinygltf

namespace vistrel::renderer::models {

class ModelLoaderGLTFImplementation {
public:
    static constexpr size_t MaxBufferCount = 8;
    static constexpr uint64_t MaxFileBytes = 33554432;
    static constexpr uint64_t MaxBufferBytes = 134217728;
    static constexpr size_t MaxNodeDepth = 256;

    ModelLoaderGLTFImplementation(const FilesystemBase& fileSystem, const std::filesystem::path& file,
                                  const std::filesystem::path& folder);
    ~ModelLoaderGLTFImplementation();

    GltfModelData loadModel();
    GltfModelData loadModelFromText(const std::string& text);

    // Whether `path` lies within the model folder or a texture folder and is a regular file.
    bool isAllowedFile(const std::filesystem::path& path) const;
    const std::filesystem::path& getModelFolder() const noexcept { return m_modelFolder; }

private:
    void readGLTFIntoMesh(const std::filesystem::path& path, const std::string* text, GltfMesh& mesh);
    static void decryptBufferIfEncrypted(tinygltf::Buffer& buffer);
    void readAndAddNodesRecursive(int index, const glm::mat4& parent, GltfMesh& mesh, std::set<int>& path,
                                  size_t depth);
    void readAndAddSingleNodeData(int nodeIndex, const glm::mat4& world, GltfMesh& mesh);
    std::string materialFor(int materialIndex, bool& usesTextures);

    GltfMaterial convertMaterial(const tinygltf::Material& material, const std::string& key);
    // `extension` finds an extension object of the texture reference by name.
    GltfTextureParameter convertTextureParams(int index, int texCoord, int slot,
                                              const std::function<const tinygltf::Value*(const char*)>& extension);
    std::string textureName(int textureIndex) const;
    std::filesystem::path resolveImage(const std::string& uri) const;

    FilesystemBase m_fileSystem;
    std::filesystem::path m_modelPath;
    std::filesystem::path m_modelFolder;
    std::string m_pathText;
    std::unique_ptr<tinygltf::Model> m_document;
    GltfModelData m_result;
    std::unordered_map<std::string, size_t> m_materialCache;
};

// Normals and tangents of a range of whole triangles: face normals weighted by area, tangents
// from the texture coordinates, made orthogonal to the normal. Vertices from `firstVertex`.
void generateNormalsAndTangents(GltfMesh& mesh, size_t firstIndex, size_t indexCount, size_t firstVertex,
                                bool normalsToo);

} // namespace vistrel::renderer::models
