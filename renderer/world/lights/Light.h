#pragma once

// The abstract base of the world's artificial lights. The entity transform places the light: its
// position is the light's centre and the first column of its rotation the direction it shines in.
// Kinds: PointLight, SpotLight and HemisphericalLight (derived from SpotLight). Each packs itself
// into a 12-byte GPU record (`getGpuData`) that the light data managers store per light slot.
// Lights are read and changed on the render thread only.

#include "foundation/math/BoundingBox.h"
#include "foundation/math/Color.h"
#include "world/entities/Entity.h"
#include "world/lights/LightTypes.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace vistrel::renderer::world {

class Light : public Entity {
public:
    // Metres added to the radius when a light's bounding box is built.
    static constexpr float MESH_RADIUS_PADDING = 0.125f;
    static constexpr std::size_t INVALID_LIGHT_INDEX = 0xFFFFFFFFu;
    static constexpr std::uint16_t NO_SHADOW_MAP = 0xFFFF;
    static constexpr float NOT_SET = -1.0f;
    // The renderer's light unit: the GPU records and the sun's light keep lumens and lux in units
    // of this many.
    static constexpr float INTENSITY_UNIT = 30.6f;

    Light() = default;
    // Copies the light's values and takes id and transform through the source's virtual
    // accessors; the GPU state, the radii measured or decided, name and matrices start afresh
    // (a light that keeps its given radius keeps its adjusted radius as well).
    Light(const Light& other);
    Light& operator=(const Light&) = delete;
    ~Light() override;

    EntityType getType() const override { return EntityType::Light; }
    virtual LightType getLightType() const = 0;
    virtual void updateCameraMatrices() = 0;
    virtual glm::mat4 getMeshTransformation(const float& padding) const = 0;
    virtual glm::mat4 getShadowMapMatrix() const = 0;
    virtual float getNearClipDistance() const = 0;
    virtual BoundingBox getBoundingBox(float scale) const = 0;
    virtual bool contains(const glm::vec3& point, const float& margin) const = 0;
    // The light reaching a point, in the renderer's light unit as the light pass adds it to a white
    // surface: `toLight` runs from the point to the light's centre.
    virtual glm::vec3 shadePoint(const glm::vec3& toLight, const glm::vec3& normal) const;
    // The 12-byte GPU record as three little-endian words.
    virtual glm::uvec3 getGpuData() const;

    bool isShadowCaster() const noexcept { return m_castsShadows; }
    void setCastShadows(bool value) noexcept;
    float getRadius() const noexcept { return m_radius; }
    // Resets the adjusted radius and invalidates the shadow map; the sampled radius stays.
    void setRadius(float radius) noexcept;
    float getSampledRadius() const noexcept { return m_sampledRadius; }
    void setSampledRadius(float radius) noexcept { m_sampledRadius = radius; }
    void setAdjustedRadius(float radius) noexcept { m_adjustedRadius = radius; }
    bool hasSampledRadius() const noexcept { return m_sampledRadius != NOT_SET; }
    bool hasAdjustedRadius() const noexcept { return m_adjustedRadius != NOT_SET; }
    float getAdjustedRadius() const noexcept { return m_adjustedRadius; }
    // The radius in use: the adjusted radius when it is set, else the radius.
    float getAdjustedRadiusIfAvailable() const noexcept { return hasAdjustedRadius() ? m_adjustedRadius : m_radius; }

    const glm::vec2& getDimensions() const noexcept { return m_dimensions; }
    LightShape getLightShape() const noexcept { return m_shape; }
    // The shape becomes Point below 0.01 m; each dimension is clamped to [0.01, 3].
    void setEmitShape(LightShape shape, const glm::vec2& dimensions) noexcept;
    // Stores shape and dimensions as saved, without the rules of setEmitShape (world files).
    void restoreEmitShape(LightShape shape, const glm::vec2& dimensions) noexcept
    {
        m_shape = shape;
        m_dimensions = dimensions;
    }
    const IesProfileData& getIesData() const noexcept { return m_iesData; }
    void setIesProfile(const std::filesystem::path& path) { m_iesData.path = path; }
    void setIesData(const IesProfileData& data) { m_iesData = data; }

    const Color& getColor() const noexcept { return m_color; }
    void setColor(const Color& color) noexcept { m_color = color; }
    float getIntensity() const noexcept { return m_intensity; }
    void setIntensity(float intensity) noexcept { m_intensity = intensity; }

    std::size_t getLightIndex() const noexcept { return m_lightIndex; }
    void setLightIndex(std::size_t index) noexcept { m_lightIndex = index; }
    std::uint16_t getShadowMapIndex() const noexcept { return m_shadowMapIndex; }
    void setShadowMapIndex(std::uint16_t index) noexcept;
    bool isShadowMapUpToDate() const noexcept { return m_shadowMapUpToDate; }
    void setShadowMapIsUpToDate(bool value) noexcept { m_shadowMapUpToDate = value; }
    void invalidateShadowMap() noexcept { m_shadowMapUpToDate = false; }
    bool getSeesDynamicObjects() const noexcept { return m_seesDynamicObjects; }
    void setSeesDynamicObjects(bool value) noexcept { m_seesDynamicObjects = value; }
    // A light whose radii came with it (a world file's): the light manager keeps its radius and
    // adjusted radius as they are instead of deriving the radius from the intensity, and does not
    // measure it again in its first update (the world it came with changed the scene anyway).
    bool keepsGivenRadius() const noexcept { return m_keepsGivenRadius; }
    void setKeepsGivenRadius(bool value) noexcept { m_keepsGivenRadius = value; }
    bool isUploadedToGpu() const noexcept { return m_uploadedToGpu; }
    void setUploadedToGpu(bool value) noexcept { m_uploadedToGpu = value; }

    const glm::mat4& getCameraViewMatrix() const noexcept { return m_viewMatrix; }
    const glm::mat4& getCameraProjectionMatrix() const noexcept { return m_projectionMatrix; }
    void setViewMatrix(const glm::mat4& matrix) noexcept { m_viewMatrix = matrix; }
    void setProjectionMatrix(const glm::mat4& matrix) noexcept { m_projectionMatrix = matrix; }

    // Writes the rotation part; a mirrored rotation gets its second column negated first.
    void setRotation(const glm::mat3& rotation);
    glm::vec3 getDirection() const;
    glm::vec3 getUp() const;

    // radius = 0.3 sqrt(tanh(I / 711.1111) 711.1111), plus half the larger dimension for area
    // shapes. A negative intensity counts as 0.
    void setRadiusFromIntensity() noexcept;
    // The inverse of the radius rule's first term; the radius is clamped below the point where
    // the inverse is undefined (about 8 m), so the answer is always finite.
    static float GetIntensityFromRadius(float radius) noexcept;
    // What the emitting shape's diffuse factor takes of the light's figure: a point light's flux
    // a point sends evenly over the whole sphere (the flux over 4 pi is its intensity in candela);
    // a spot or hemisphere light from a point is given by its intensity along its axis. A
    // rectangle or a disc is a panel lit on both faces, half the flux from each (a hemisphere
    // light's record gathers the whole onto its one face), the disc's factor a face's flux over
    // pi; a line's factor takes the flux as it is.
    static float intensityPerFlux(LightType type, LightShape shape) noexcept;
    static float smoothDistanceAtt(float distanceSquared, float inverseRadiusSquared) noexcept;
    // The diffuse factor of the emitting shape at a point (N normal, L vector to the light).
    float shadeLightDiffuse(const glm::vec3& normal, const glm::vec3& toLight) const;
    static float rectangleSolidAngle(const glm::vec3& point, const glm::vec3& p0, const glm::vec3& p1,
                                     const glm::vec3& p2, const glm::vec3& p3) noexcept;

protected:
    // The transform with its first three columns scaled by radius in use + padding.
    glm::mat4 uniformlyScaledMeshTransformation(float padding) const;
    // The local box under the padded mesh transformation, its first three columns scaled.
    BoundingBox scaledBoundingBox(const Aabb& localBox, float scale) const;
    // Word 0 (colour and IES layer) and the width, height and shape bytes of word 2; shared by
    // every record layout.
    glm::uvec3 packGpuData(float intensityFactor, std::uint8_t coneByte) const;
    float getRectLightDiffuse(const glm::vec3& a, const glm::vec3& b, const glm::vec3& point,
                              const glm::vec3& normal) const;

private:
    bool m_shadowMapUpToDate = false;
    bool m_seesDynamicObjects = false;
    bool m_castsShadows = false;
    bool m_keepsGivenRadius = false;
    float m_radius = 1.0f;
    float m_sampledRadius = NOT_SET;
    float m_adjustedRadius = NOT_SET;
    glm::mat4 m_viewMatrix{1.0f};
    glm::mat4 m_projectionMatrix{1.0f};
    glm::vec2 m_dimensions{0.0f};
    LightShape m_shape = LightShape::Point;
    IesProfileData m_iesData;
    bool m_uploadedToGpu = false;
    Color m_color{1.0f, 1.0f, 1.0f, 1.0f};
    float m_intensity = 1.0f;
    std::size_t m_lightIndex = INVALID_LIGHT_INDEX;
    std::uint16_t m_shadowMapIndex = NO_SHADOW_MAP;
};

namespace detail {
// round(clamp(value, 0, 1) * 255), halves away from zero.
std::uint8_t packUnorm8(float value) noexcept;
// IEEE 754 binary16 bits.
std::uint16_t packHalf(float value) noexcept;
// The look-at view matrix (right-handed) of the shadow cameras.
glm::mat4 lookAtView(const glm::vec3& eye, const glm::vec3& direction, const glm::vec3& up) noexcept;
} // namespace detail

} // namespace vistrel::renderer::world
