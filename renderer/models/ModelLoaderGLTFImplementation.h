#pragma once

// The work of one glTF load (see ModelLoaderGLTF). Slices: ModelLoaderGLTFImplementation.cpp
// (files, scenes, nodes, primitives), ModelLoaderGLTFMaterials.cpp (material conversion and
// texture images), MeshTangents.cpp (normal and tangent generation).

#include "models/GltfModelData.h"

#include "foundation/filesystem/FilesystemBase.h"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace tinygltf {
struct Buffer;
class Model;
struct Material;
struct Mesh;
struct Primitive;
class Value;
} // namespace tinygltf

namespace vistrel::renderer::models {

class ModelLoaderGLTFImplementation {
public:
    static constexpr size_t MaxBufferCount = 8;
    static constexpr uint64_t MaxFileBytes = 33554432;
    static constexpr uint64_t MaxBufferBytes = 134217728;
    static constexpr size_t MaxNodeDepth = 256;
    // The accessor elements one file may have read, per byte of the file and its buffers (each
    // node that shows a mesh reads its accessors again), and at most in all.
    static constexpr uint64_t ElementsPerInputByte = 256;
    static constexpr uint64_t MaxElements = uint64_t(1) << 31;

    ModelLoaderGLTFImplementation(const FilesystemBase& fileSystem, const std::filesystem::path& file,
                                  const std::filesystem::path& folder);
    ~ModelLoaderGLTFImplementation();

    GltfModelData loadModel();
    // `bytes` is the model file's content (glTF text or a binary container).
    GltfModelData loadModelFromBytes(const std::string& bytes);

    // Whether `path` lies within the model folder or a texture folder and is a regular file.
    bool isAllowedFile(const std::filesystem::path& path) const;
    const std::filesystem::path& getModelFolder() const noexcept { return m_modelFolder; }

private:
    GltfModelData load(const std::string* bytes);
    void parseDocument(const std::string& bytes);
    void readGLTFIntoMesh(const std::filesystem::path& path, const std::string* bytes, GltfMesh& mesh);
    static void decryptBufferIfEncrypted(tinygltf::Buffer& buffer);
    std::vector<int> rootNodes() const;
    // Throws when the graph below `roots` reaches a node twice, runs deeper than MaxNodeDepth,
    // names a node that does not exist or would read more accessor elements than the budget.
    void checkNodeGraph(const std::vector<int>& roots) const;
    uint64_t elementsRead(const tinygltf::Primitive& primitive) const;
    // "meshes[M].primitives[P] of nodes[N]: ", which a primitive's refusal begins with.
    static std::string primitivePlace(int mesh, size_t primitive, int node);
    void readAndAddNodesRecursive(int index, const glm::mat4& parent, GltfMesh& mesh, std::vector<bool>& reached,
                                  size_t depth);
    void readAndAddSingleNodeData(int nodeIndex, const glm::mat4& world, GltfMesh& mesh);
    void readPrimitive(const tinygltf::Primitive& primitive, const tinygltf::Mesh& gltfMesh,
                       std::pair<uint32_t, uint32_t> lod, const glm::mat4& world, GltfMesh& mesh);
    std::string materialFor(int materialIndex, bool& usesTextures);

    GltfMaterial convertMaterial(const tinygltf::Material& material, const std::string& key);
    // `extension` finds an extension object of the texture reference by name. Nothing when the
    // texture's image cannot be read (a warning says why): the material goes on without it.
    std::optional<GltfTextureParameter>
    convertTextureParams(int index, int texCoord, int slot,
                         const std::function<const tinygltf::Value*(const char*)>& extension);
    std::string textureName(int textureIndex) const;
    std::filesystem::path resolveImage(const std::string& uri) const;
    // An image held in the file (data URI or buffer view) written once, under a name made from
    // its content, into the writable texture folder; nothing when it cannot be.
    std::optional<std::filesystem::path> embeddedImagePath(int imageIndex) const;

    FilesystemBase m_fileSystem;
    std::filesystem::path m_modelPath;
    std::filesystem::path m_modelFolder;
    std::string m_pathText;
    std::unique_ptr<tinygltf::Model> m_document;
    uint64_t m_budget = 0; // the accessor elements the current file may read, checked before any is read
    GltfModelData m_result;
    std::unordered_map<std::string, size_t> m_materialCache;
};

// Normals and tangents of a range of whole triangles: face normals weighted by area, tangents
// from the texture coordinates, made orthogonal to the normal. Vertices from `firstVertex`.
void generateNormalsAndTangents(GltfMesh& mesh, size_t firstIndex, size_t indexCount, size_t firstVertex,
                                bool normalsToo);

} // namespace vistrel::renderer::models
