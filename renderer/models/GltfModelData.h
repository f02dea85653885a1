#pragma once

// What a glTF file gives the world: one flattened mesh (and the physics twin's mesh) with
// material index groups, and the materials its primitives use, converted to the renderer's
// material parameters. Plain records: the world turns them into its own model and materials.

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vistrel::renderer::models {

struct GltfMaterialIndexGroup {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    uint8_t flags = 0;
    // The material key; empty for a primitive without material.
    std::string materialName;
    uint32_t lodLow = 0;
    uint32_t lodHigh = 2;
};

struct GltfMesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec3> tangents;
    std::vector<glm::vec2> uvs;
    // Four unsigned 16-bit channels per vertex, or none.
    std::vector<std::array<uint16_t, 4>> colors;
    std::vector<uint32_t> indices;
    std::vector<GltfMaterialIndexGroup> groups;
};

// Texture slots: 0 diffuse, 1 bump, 2 roughness, 3 mask.
struct GltfTextureParameter {
    std::filesystem::path path;
    glm::mat3 transformation{1.0f};
    bool isInverted = false;
    float brightness = 1.0f;
    // Which channel of the image the slot takes (TextureUtils::TextureSlotSource): 0 the slot's
    // usual reading of it.
    uint32_t source = 0;
};

struct GltfMaterial {
    // The model file's absolute path, "_" and the material's name.
    std::string key;
    std::string displayName;
    bool doubleSided = false;
    float opacity = 1.0f;
    glm::vec4 albedoColor{1.0f};
    float imageFade = 1.0f;
    glm::vec4 emissiveColor{0.0f};
    glm::vec4 tintColor{1.0f};
    float roughness = 0.3f;
    float bumpAmount = 1.0f;
    float metallic = 0.0f;
    float specular = 0.5f;
    float indexOfRefraction = 1.000277f;
    int32_t billboardType = 0;
    uint64_t materialType = 0;
    int32_t bumpMapType = 0;
    bool isSolidGlass = false;
    std::array<GltfTextureParameter, 4> textures;

    bool usesTextures() const;
};

struct GltfModelData {
    bool valid = true;
    std::string error;
    GltfMesh mesh;
    GltfMesh physicsMesh;
    // 1 box, 4 the twin's mesh.
    uint32_t physicsProxyType = 1;
    std::vector<GltfMaterial> materials;
};

} // namespace vistrel::renderer::models
