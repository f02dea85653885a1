#pragma once

// The current world written as a scene of the Mitsuba 0.6.0 research renderer: one folder with
// the scene XML, one mesh file in Mitsuba's serialized format, the sky as an EXR image and the
// material textures as PNG images. One export is one synchronous call on the render thread
// (slices: MitsubaExport.cpp scene, sensor and element writers; MitsubaExportMaterials.cpp
// BSDFs and textures; MitsubaExportMeshes.cpp the mesh file and shapes; MitsubaExportEmitters.cpp
// sun, sky and lights).

#include "foundation/math/Color.h"
#include "world/entities/EntityId.h"
#include "world/lights/LightTypes.h"
#include "world/materials/MaterialTypes.h"

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

class TiXmlDocument;
class TiXmlElement;
class FilesystemBase;
class PackedUnitVec3;

namespace vistrel::renderer {
class CVarRegistry;
class CubemapManager;
} // namespace vistrel::renderer

namespace vistrel::renderer::TextureUtils {
class ImageLoader;
}

namespace vistrel::renderer::rhi {
class RenderExecutor;
class Texture2D;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl {
struct IndexCollector;
}

namespace vistrel::renderer::world {
class ISpectator;
class Light;
class LightManagerBase;
class Material;
class MaterialDataManagerBase;
struct MaterialParams;
struct MaterialTextureParameter;
class ModelEntity;
class TimeOfDay;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::capture {

class MitsubaExport {
public:
    struct ExportConfig {
        std::int32_t sampleCount;
        bool useGreyMaterial;
        float greyReflectance;
        bool includeSun;
        float sunIntensityScale;
        bool includeTransparent;
        bool includeLights;
        float lightIntensityScale;
        bool includeSkybox;
        bool clampSkybox;
        std::int32_t maxDepth;
        bool repairCoplanarNormals;
    };

    static constexpr const char* DEFAULT_DIRECTORY = "MitsubaExports";
    static constexpr const char* DEFAULT_BASE_NAME = "MitsubaExport";
    static constexpr std::uint16_t SERIALIZED_FORMAT_ID = 0x041C;
    static constexpr std::uint16_t SERIALIZED_VERSION = 4;
    static constexpr std::uint32_t SERIALIZED_FLAGS = 0x1003;
    static constexpr float SKYBOX_SCALE = 30.6f;
    static constexpr float SKYBOX_CLAMP = 2140.6536f;

    // The light manager and the cube-map manager may be absent: then no artificial light and no
    // sky box is exported.
    MitsubaExport(const world::MaterialDataManagerBase& materials, const world::ISpectator& spectator,
                  FilesystemBase& filesystem, const world::LightManagerBase* lights, const CubemapManager* cubemaps,
                  const CVarRegistry& cvars);
    ~MitsubaExport();
    MitsubaExport(const MitsubaExport&) = delete;
    MitsubaExport& operator=(const MitsubaExport&) = delete;

    // Writes every file and answers the scene file's path. Folder and file errors, and model
    // data shorter than it claims, leave as exceptions (what was written stays).
    std::string exportCurrentScene(const std::filesystem::path& target,
                                   const std::vector<std::shared_ptr<world::ModelEntity>>& models,
                                   glm::uvec2 resolution, const world::TimeOfDay& time,
                                   const std::shared_ptr<rhi::Texture2D>& sunOcclusion, rhi::RenderExecutor& executor,
                                   const ExportConfig& config);

    const std::filesystem::path& getMitsubaDirectory() const noexcept { return m_exportDirectory; }
    const std::string& getMitsubaFileName() const noexcept { return m_fileBaseName; }

    // ---- Steps of an export ----------------------------------------------------------------------
    // The target's folder and base name (the defaults for an empty target or a bare file name).
    void setNames(const std::filesystem::path& target);
    std::unique_ptr<TiXmlDocument> startExport(const world::TimeOfDay& time, const ExportConfig& config);
    void exportCameraPosition(TiXmlDocument& document, glm::uvec2 resolution, const ExportConfig& config);
    glm::vec3 getSunOcclusion(const std::shared_ptr<rhi::Texture2D>& texture, rhi::RenderExecutor& executor);
    void exportLights(TiXmlDocument& document, const world::TimeOfDay& time, const glm::vec3& sunOcclusion,
                      const ExportConfig& config, rhi::RenderExecutor& executor);
    void exportModels(TiXmlDocument& document, const std::vector<std::shared_ptr<world::ModelEntity>>& models,
                      const ExportConfig& config);
    void writeExportToFile(TiXmlDocument& document);

    // ---- Emitters (MitsubaExportEmitters.cpp) ----------------------------------------------------
    void exportPointLight(const std::shared_ptr<world::Light>& light, const ExportConfig& config, TiXmlElement* parent);
    void exportSpotLight(const std::shared_ptr<world::Light>& light, const ExportConfig& config, TiXmlElement* parent);
    void exportHemisphericalLight(const std::shared_ptr<world::Light>& light, const ExportConfig& config,
                                  TiXmlElement* parent);
    void insertShapedEmitter(TiXmlElement* parent, const std::shared_ptr<world::Light>& light, const char* shapeType,
                             const glm::vec3& scale, float area, const ExportConfig& config);
    std::string prepareSkyboxTextureAndReturnFileName();
    // The sky box faces (RGBA floats, rows tightly packed, `faceSize` each) unwrapped to a
    // latitude-longitude image of 4w x 2h RGB floats, bottom row first, already scaled.
    static std::vector<float> unwrapSkybox(const std::array<std::vector<float>, 6>& faces, glm::uvec2 faceSize,
                                           bool clamp);

    // ---- Materials (MitsubaExportMaterials.cpp) --------------------------------------------------
    void attachMitsubaBSDFFromMaterialID(const world::EntityId& materialId, TiXmlElement* parent,
                                         const std::string& name);
    void addDoubleSidedBSDF(TiXmlElement* parent, const world::EntityId& materialId,
                            const world::EntityId& backMaterialId, const std::string& name);
    static void addDiffuseGreyBSDF(TiXmlElement* parent, const std::string& name, float reflectance);
    static TiXmlElement* addBlendBSDF(TiXmlElement* parent, float weight);
    static glm::vec3 getGammaCorrectedAlbedoColor(const world::MaterialParams& params);
    static float getIor(float specular);
    static void addMitsubaTextureUVParametersFromMatrix(TiXmlElement* element, const glm::mat3& transform);
    std::string prepareMitsubaTextureSlotFileName(world::TextureSlot slot, const std::filesystem::path& sourcePath,
                                                  const std::string& name, const std::string& suffix, float bumpAmount,
                                                  const world::Material& material, world::BumpMapType bumpMapType);
    std::string prepareWaterNormalTextureAndReturnFileName();

    // ---- Meshes (MitsubaExportMeshes.cpp) --------------------------------------------------------
    bool isModelFiltered(const rl::IndexCollector& range, const ExportConfig& config) const;
    // One uncompressed mesh block: flags, name, counts, positions, normals, texture coordinates
    // and the range's indices. Short arrays throw std::out_of_range.
    static std::vector<std::uint8_t>
    buildSerializedBlock(const std::string& name, const std::vector<glm::vec3>& positions,
                         const std::vector<PackedUnitVec3>& normals, const std::vector<glm::vec2>& uvs,
                         const std::vector<std::uint32_t>& indices, std::uint32_t firstIndex, std::uint32_t indexCount);
    static std::vector<std::uint8_t> compressSerializedData(const std::vector<std::uint8_t>& bytes);
    static glm::vec3 decodePackedNormal(std::uint32_t packed);
    static std::uint32_t encodePackedNormal(const glm::vec3& normal);

    // ---- XML element writers (MitsubaExport.cpp) -------------------------------------------------
    static std::string fixedFormat(float value);
    static std::string streamFormat(float value);
    static void addMitsubaIntegerXMLElement(TiXmlElement* parent, const char* name, std::int64_t value);
    static void addMitsubaFloatXMLElement(TiXmlElement* parent, const char* name, float value);
    static void addMitsubaStringXMLElement(TiXmlElement* parent, const char* name, const std::string& value);
    static void addMitsubaSpectrumXMLElement(TiXmlElement* parent, const char* name, float value);
    static void addMitsubaRGBXMLElement(TiXmlElement* parent, const char* name, const Color& color);
    static void addMitsubaVectorXMLElement(TiXmlElement* parent, const char* name, const glm::vec3& value);
    static void addMitsubaPointXMLElement(TiXmlElement* parent, const char* name, const glm::vec3& value);
    static void addMitsubaTransformXMLElement(TiXmlElement* parent, const char* name, const glm::mat4& matrix);
    static void addMitsubaTransformXMLElement(TiXmlElement* parent, const char* name, const glm::vec3& origin,
                                              const glm::vec3& target, const std::optional<glm::vec3>& up,
                                              const std::optional<glm::vec3>& scale);
    static TiXmlElement* getMitsubaXMLElementOfType(const char* tag, const char* type);
    static TiXmlElement* getMitsubaXMLElementOfTypeWithId(const char* tag, const char* type, const std::string& id);
    static TiXmlElement* getNamedMitsubaXMLElementOfType(const char* tag, const char* type, const char* name);
    // Appends `child` as the last child of `parent` and answers it.
    static TiXmlElement* append(TiXmlElement* parent, TiXmlElement* child);
    static TiXmlElement* sceneOf(TiXmlDocument& document);

private:
    const std::shared_ptr<world::Material> materialOf(const world::EntityId& id) const;
    void addThinDielectricBSDF(TiXmlElement* parent, const world::Material& material,
                               const world::MaterialParams& params, const std::string& name);
    void addRoughPlasticBSDF(TiXmlElement* parent, const world::Material& material, const world::MaterialParams& params,
                             const std::string& name, bool useAlbedoTexture);
    void addGGXRoughnessAlphaElement(TiXmlElement* element, const world::Material& material,
                                     const world::MaterialParams& params, const std::string& name,
                                     bool withDistribution);
    void addAlbedoTextureElement(TiXmlElement* element, const world::Material& material, const std::string& name,
                                 const char* parameterName);
    static void addDiffuseAlbedoColorElement(TiXmlElement* element, const world::MaterialParams& params,
                                             const char* parameterName);
    TiXmlElement* addMaskTextureBSDF(TiXmlElement* parent, const world::Material& material, const std::string& name);
    TiXmlElement* addNormalMapBSDF(TiXmlElement* parent, const world::Material& material,
                                   const world::MaterialParams& params, const std::string& name);
    std::string slotFile(const world::Material& material, world::TextureSlot slot, const std::string& name,
                         const char* suffix);
    // False when the image cannot be converted (it is then left partly converted).
    static bool prepareSlotImage(TextureUtils::ImageLoader& image, const world::MaterialTextureParameter& parameter,
                                 float bumpAmount, world::BumpMapType bumpMapType);

    const world::MaterialDataManagerBase& m_materials;
    const world::ISpectator& m_spectator;
    FilesystemBase& m_filesystem;
    const world::LightManagerBase* m_lights;
    const CubemapManager* m_cubemaps;
    const CVarRegistry& m_cvars;

    // A written texture file by its source and what its preparation made of it: the slot's
    // channel source, inversion and brightness, the bump strength and kind (two materials that
    // share a height map with different bump amounts get a normal map each).
    using PreparedTexture = std::tuple<std::filesystem::path, world::TextureSlotSource, bool, float, float, int>;
    std::array<std::map<PreparedTexture, std::string>, 4> m_textureFileCache;
    std::string m_fileBaseName;
    std::filesystem::path m_exportDirectory;
};

} // namespace vistrel::renderer::capture
