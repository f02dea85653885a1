// The per-material uniforms of the web path's model draws: each material's colour and compressed
// type, its surface values, its slots' texture layers (none without a texture or texture arrays)
// and UV transformations, the masked casters' mask; a second material's draws replace the first's.

#include "rl/scene/WebMaterialUniforms.h"

#include "rhi/DrawCall.h"
#include "world/materials/Material.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace {

// The value of a uniform block as the draw carries it: its std140 bytes, read back as T (a 3x3
// matrix from its three padded columns). Every block is optional to the programs.
template <typename T>
T attached(const rhi::DrawCall& call, const char* name)
{
    const rhi::ResourceEntry* entry = call.attachedResource(name);
    const auto* block = entry ? std::get_if<rhi::DataBlock<64>>(&entry->value) : nullptr;
    if (block == nullptr || block->bytes() == nullptr) {
        ADD_FAILURE() << name << " is not attached as a uniform block";
        return T{};
    }
    EXPECT_TRUE(entry->flags.isAnySet(rhi::BindingFlagBits::OPTIONAL)) << name;
    const uint8_t* bytes = block->bytes();
    if constexpr (std::is_same_v<T, glm::mat3>) {
        EXPECT_GE(block->size, 48u) << name;
        glm::mat3 matrix(0.0f);
        for (int column = 0; column < 3; ++column) {
            std::memcpy(&matrix[column], bytes + 16 * column, sizeof(glm::vec3));
        }
        return matrix;
    } else {
        EXPECT_GE(block->size, sizeof(T)) << name;
        T value{};
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
}

// The four slots' transformations of "TextureTransforms" (std140: three padded columns each).
std::vector<glm::mat3> attachedTransforms(const rhi::DrawCall& call)
{
    const rhi::ResourceEntry* entry = call.attachedResource("TextureTransforms");
    const auto* block = entry ? std::get_if<rhi::DataBlock<64>>(&entry->value) : nullptr;
    if (block == nullptr || block->size != 4 * 48) {
        ADD_FAILURE() << "TextureTransforms is not four std140 matrices";
        return {};
    }
    std::vector<glm::mat3> transforms(4, glm::mat3(0.0f));
    for (size_t slot = 0; slot < 4; ++slot) {
        for (int column = 0; column < 3; ++column) {
            std::memcpy(&transforms[slot][column], block->bytes() + 48 * slot + 16 * column, sizeof(glm::vec3));
        }
    }
    return transforms;
}

std::shared_ptr<world::Material> makeMaterial(const world::MaterialParams& params, const glm::mat3& maskUv)
{
    auto material = std::make_shared<world::Material>(world::Material::GenerateMaterialId("WebUniforms"));
    material->setParams(params);
    world::MaterialTextureParameter mask(world::TextureSlot::Mask, "mask.png");
    mask.transformation = maskUv;
    material->setTextureParams(mask);
    material->setTextureId(world::TextureSlot::Mask, 7);
    return material;
}

TEST(WebMaterialUniformsTest, EachMaterialsDrawsCarryItsOwnValues)
{
    struct Case {
        const char* name;
        world::MaterialType type;
        bool solidGlass;
        float expectedType;
    };
    const Case cases[] = {{"generic", world::MaterialType::GENERIC, false, 0.0f},
                          {"grass", world::MaterialType::GRASS, false, 1.0f},
                          {"clear coat", world::MaterialType::CLEARCOAT, false, 2.0f},
                          {"solid glass", world::MaterialType::GENERIC, true, 255.0f}};
    rhi::DrawCall call;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world::MaterialParams params;
        params.albedoColor = Color(0.2f, 0.4f, 0.6f, 1.0f);
        params.roughness = 0.7f;
        params.metallic = 0.1f;
        params.specular = 0.3f;
        params.imageFade = 0.9f;
        params.materialType = c.type;
        params.isSolidGlass = c.solidGlass;
        params.opacity = c.solidGlass ? 0.5f : 1.0f;
        const glm::mat3 maskUv =
            glm::mat3(glm::vec3(2.0f, 0.0f, 0.0f), glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(0.25f, 0.5f, 1.0f));
        const auto material = makeMaterial(params, maskUv);
        // The same call takes each material in turn, as the draws of one pass do.
        const int before = call.numResources;
        assignCommonMaterialUniforms(material, nullptr, call);
        if (before != 0) {
            EXPECT_EQ(call.numResources, before) << "a later material replaces the earlier one's uniforms";
        }
        EXPECT_EQ(attached<glm::vec4>(call, "BaseColorType"), glm::vec4(0.2f, 0.4f, 0.6f, c.expectedType));
        EXPECT_EQ(attached<glm::vec4>(call, "RoughnessMetalSpecularImageFade"), glm::vec4(0.7f, 0.1f, 0.3f, 0.9f));
        EXPECT_EQ(attached<glm::uvec4>(call, "TextureSlotIds"), glm::uvec4(0xFFFFFFFFu))
            << "no texture arrays: no layer, even for the mask's texture";
        const std::vector<glm::mat3> transforms = attachedTransforms(call);
        ASSERT_EQ(transforms.size(), 4u);
        EXPECT_EQ(transforms[0], glm::mat3(1.0f));
        EXPECT_EQ(transforms[3], maskUv);
    }
}

TEST(WebMaterialUniformsTest, OnlyMaskedCastersCarryTheirMask)
{
    const glm::mat3 maskUv(glm::vec3(0.5f, 0.0f, 0.0f), glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    const auto material = makeMaterial(world::MaterialParams(), maskUv);
    rhi::DrawCall opaque;
    setMaterialShadowMapUniforms(opaque, material, nullptr, false);
    EXPECT_EQ(opaque.attachedResource("MaskTextureId"), nullptr);
    EXPECT_EQ(opaque.attachedResource("MaskTransformation"), nullptr);
    rhi::DrawCall masked;
    setMaterialShadowMapUniforms(masked, material, nullptr, true);
    EXPECT_EQ(attached<uint32_t>(masked, "MaskTextureId"), 0xFFFFFFFFu);
    EXPECT_EQ(attached<glm::mat3>(masked, "MaskTransformation"), maskUv);
}

// The passes' own values: the tint (grey of its luminance in the white-model modes), the opacity
// squared, the emission scaled by its strength, and the white models' colour over the type.
TEST(WebMaterialUniformsTest, ThePassesValuesFollowTheMaterial)
{
    world::MaterialParams params;
    params.tintColor = Color(1.0f, 0.5f, 0.0f, 1.0f);
    params.opacity = 0.5f;
    params.emissiveColor = Color(1.0f, 0.5f, 0.25f, 61.2f);
    params.materialType = world::MaterialType::CLEARCOAT;
    const auto material = makeMaterial(params, glm::mat3(1.0f));
    rhi::DrawCall call;
    setMaterialTintUniform(call, *material, false);
    EXPECT_EQ(attached<glm::vec4>(call, "TintColor"), glm::vec4(1.0f, 0.5f, 0.0f, 0.0f));
    setMaterialTintUniform(call, *material, true);
    const float grey = 0.299f + 0.587f * 0.5f;
    EXPECT_EQ(attached<glm::vec4>(call, "TintColor"), glm::vec4(grey, grey, grey, 0.0f));
    setMaterialLinearOpacityUniform(call, *material);
    EXPECT_FLOAT_EQ(attached<float>(call, "LinearOpacity"), 0.25f);
    setMaterialEmissiveUniform(call, *material);
    const glm::vec4 emission = attached<glm::vec4>(call, "EmissiveColor");
    EXPECT_FLOAT_EQ(emission.r, 2.0f);
    EXPECT_FLOAT_EQ(emission.g, 1.0f);
    EXPECT_FLOAT_EQ(emission.b, 0.5f);
    setWhiteModelBaseColorUniform(call, *material);
    EXPECT_EQ(attached<glm::vec4>(call, "BaseColorType"), glm::vec4(0.8f, 0.8f, 0.8f, 2.0f));
}

} // namespace
} // namespace vistrel::renderer::rl::testing
