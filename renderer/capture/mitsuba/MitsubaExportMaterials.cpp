// Materials as Mitsuba BSDF stacks, and their textures written as PNG images beside the scene.

#include "capture/mitsuba/MitsubaExport.h"

#include "foundation/Log.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "textures/ImageLoader.h"
#include "textures/TexturePreparation.h"
#include "textures/scene/SceneTextureManagementBase.h"
#include "world/materials/Material.h"
#include "world/materials/MaterialDataManagerBase.h"
#include "world/materials/MaterialTextureRequest.h"
#include "world/textures/MaterialSceneTextures.h"

#include <tinyxml.h>

#include <cmath>

namespace vistrel::renderer::capture {

using world::TextureSlot;

namespace {

// Serves both as the path handed to the filesystem and as the source part of the cache key for the
// water image.
constexpr const char* WATER_NORMAL_IMAGE = "Vistrel/Common/waterNormal.png";

float srgbToLinear(float c)
{
    // The sRGB curve to linear, with the divisions turned into factors: 0.5 becomes about 0.214.
    // Small and negative inputs take the linear branch, so pow gets no negative base.
    return c <= 0.04045f ? c * 0.07739938f : std::pow((c + 0.055f) * 0.9478673f, 2.4f);
}

bool slotInUse(const world::Material& material, TextureSlot slot)
{
    return material.getTextureId(slot) != world::INVALID_MATERIAL_TEXTURE_ID;
}

bool isWater(const world::MaterialParams& params)
{
    return params.getMaterialType() == world::MaterialType::WATER;
}

} // namespace

const std::shared_ptr<world::Material> MitsubaExport::materialOf(const world::EntityId& id) const
{
    // May be null for an unknown id; attachMitsubaBSDFFromMaterialID and addDoubleSidedBSDF both
    // test for it.
    return m_materials.getMaterial(id);
}

glm::vec3 MitsubaExport::getGammaCorrectedAlbedoColor(const world::MaterialParams& params)
{
    // The tint is multiplied in before the curve is undone, so the result is the linear value of
    // the tinted colour, not the product of two linear ones. Alpha is dropped.
    const Color albedo = params.albedoColor * params.tintColor;
    return {srgbToLinear(albedo.r), srgbToLinear(albedo.g), srgbToLinear(albedo.b)};
}

float MitsubaExport::getIor(float specular)
{
    // Reads 0.08 * specular as the reflectance at normal incidence and solves Fresnel's formula
    // for the index: specular 0.5 gives r = 0.2 and 1.2 / 0.8 = 1.5. The input must be at least 0
    // and below 12.5, where r reaches 1 and the divisor 0.
    const float r = std::sqrt(0.08f * specular);
    return (1.0f + r) / (1.0f - r);
}

// Emissive and water materials are written whole and return early. For the others `current` moves
// inward: each blend, mask or normal map becomes the parent of what follows. The order of the
// steps is therefore the nesting of the BSDFs, and the order of appending decides which child of a
// blend is which.
void MitsubaExport::attachMitsubaBSDFFromMaterialID(const world::EntityId& materialId, TiXmlElement* parent,
                                                    const std::string& name)
{
    const std::shared_ptr<world::Material> material = materialOf(materialId);
    if (!material) {
        // A range whose material is gone keeps its shape, grey like the renderer's default.
        PLOG_WARNING << "Material " << materialId.toString() << " is missing; the shape " << name << " is grey";
        addDiffuseGreyBSDF(parent, name, 0.5f);
        return;
    }
    const world::MaterialParams& params = material->getParams();
    // Tested first, so an emissive material gets an area emitter and no BSDF, whatever its type or
    // opacity. The parent has to be a shape for this.
    if (params.isEmissive()) {
        TiXmlElement* emitter = append(parent, getMitsubaXMLElementOfType("emitter", "area"));
        const Color& e = params.emissiveColor;
        // Alpha acts as a strength: (1, 0.5, 0) with alpha 4 gives the radiance (4, 2, 0).
        addMitsubaRGBXMLElement(emitter, "radiance", Color(e.r, e.g, e.b) * e.a);
        return;
    }
    if (isWater(params)) {
        TiXmlElement* normalMap = append(parent, getMitsubaXMLElementOfType("bsdf", "normalmap"));
        TiXmlElement* texture = append(normalMap, getMitsubaXMLElementOfType("texture", "bitmap"));
        addMitsubaStringXMLElement(texture, "filename", prepareWaterNormalTextureAndReturnFileName());
        // The pixels are directions, not colours; a gamma of 1 stops Mitsuba from undoing an sRGB
        // curve on them.
        addMitsubaFloatXMLElement(texture, "gamma", 1.0f);
        TiXmlElement* dielectric = append(normalMap, getMitsubaXMLElementOfType("bsdf", "dielectric"));
        // Mitsuba accepts material names in place of a number here; "water" is about 1.33.
        addMitsubaStringXMLElement(dielectric, "intIOR", "water");
        addMitsubaRGBXMLElement(dielectric, "specularReflectance", params.waterParams.waterColor);
        return;
    }

    TiXmlElement* current = parent;
    // Fully opaque materials skip the dielectric layer. Fully transparent ones consist of it
    // alone, without a blend, and stop there. Values in between blend it with everything written
    // below.
    if (params.opacity != 1.0f) {
        if (params.opacity != 0.0f) {
            current = addBlendBSDF(current, params.opacity * 0.5f);
        }
        // Has to be appended before the rest: the first child of a blend gets 1 - weight, the
        // second gets the weight. An opacity of 0.8 gives the weight 0.4, so the dielectric takes
        // 0.6.
        addThinDielectricBSDF(current, *material, params, name);
        if (params.opacity == 0.0f) {
            return;
        }
    }
    if (slotInUse(*material, TextureSlot::Mask)) {
        current = addMaskTextureBSDF(current, *material, name);
    }
    if (params.metallic != 0.0f) {
        // The conductor is the first child and so gets the metallic share: metallic 0.25 gives the
        // weight 0.75, which goes to the layers that follow.
        current = addBlendBSDF(current, 1.0f - params.metallic);
        const bool rough = params.roughness != 0.0f || slotInUse(*material, TextureSlot::Roughness);
        TiXmlElement* conductor =
            append(current, getMitsubaXMLElementOfType("bsdf", rough ? "roughconductorGGX" : "conductor"));
        // "none" is Mitsuba's perfect mirror, so the metal's colour comes entirely from
        // specularReflectance.
        addMitsubaStringXMLElement(conductor, "material", "none");
        if (!slotInUse(*material, TextureSlot::Albedo)) {
            addMitsubaRGBXMLElement(conductor, "specularReflectance", Color(getGammaCorrectedAlbedoColor(params)));
        } else {
            addAlbedoTextureElement(conductor, *material, name, "specularReflectance");
        }
        addGGXRoughnessAlphaElement(conductor, *material, params, name, false);
    }
    if (slotInUse(*material, TextureSlot::Bump)) {
        // Wraps what comes after it, the plastic; the conductor is already placed outside the
        // normal map.
        current = addNormalMapBSDF(current, *material, params, name);
    }
    const bool albedoTexture = slotInUse(*material, TextureSlot::Albedo);
    if (!albedoTexture || params.imageFade == 1.0f) {
        addRoughPlasticBSDF(current, *material, params, name, albedoTexture);
    } else {
        // The plain colour comes first and the textured one second, so imageFade is the share of
        // the texture: 0.25 shows a quarter of it. At exactly 1, or without a texture, a single
        // plastic is enough.
        current = addBlendBSDF(current, params.imageFade);
        addRoughPlasticBSDF(current, *material, params, name, false);
        addRoughPlasticBSDF(current, *material, params, name, true);
    }
}

void MitsubaExport::addDoubleSidedBSDF(TiXmlElement* parent, const world::EntityId& materialId,
                                       const world::EntityId& backMaterialId, const std::string& name)
{
    const std::shared_ptr<world::Material> front = materialOf(materialId);
    const std::shared_ptr<world::Material> back = materialOf(backMaterialId);
    // Materials that cannot go inside Mitsuba's twosided adapter: it takes BSDFs without
    // transmission, and an area emitter is no BSDF at all. If either side is one, the back
    // material is attached directly to the parent.
    const auto special = [](const std::shared_ptr<world::Material>& m) {
        return m && (m->getParams().isEmissive() || m->getParams().opacity != 1.0f || isWater(m->getParams()));
    };
    if (special(front) || special(back)) {
        attachMitsubaBSDFFromMaterialID(backMaterialId, parent, name);
        return;
    }
    TiXmlElement* twoSided = append(parent, getMitsubaXMLElementOfType("bsdf", "twosided"));
    attachMitsubaBSDFFromMaterialID(materialId, twoSided, name);
    // With a single child the adapter uses it for both sides; a second child is the back.
    if (materialId != backMaterialId) {
        attachMitsubaBSDFFromMaterialID(backMaterialId, twoSided, name);
    }
}

void MitsubaExport::addDiffuseGreyBSDF(TiXmlElement* parent, const std::string&, float reflectance)
{
    // Mitsuba's diffuse BSDF is black when seen from behind, hence the adapter. The name is not
    // used, as no texture file is written.
    TiXmlElement* twoSided = append(parent, getMitsubaXMLElementOfType("bsdf", "twosided"));
    TiXmlElement* diffuse = append(twoSided, getMitsubaXMLElementOfType("bsdf", "diffuse"));
    addMitsubaSpectrumXMLElement(diffuse, "reflectance", reflectance);
}

// Returns the blend so that the caller can nest into it. The caller must append exactly two BSDFs,
// the first weighted 1 - weight and the second weight.
TiXmlElement* MitsubaExport::addBlendBSDF(TiXmlElement* parent, float weight)
{
    TiXmlElement* blend = append(parent, getMitsubaXMLElementOfType("bsdf", "blendbsdf"));
    addMitsubaFloatXMLElement(blend, "weight", weight);
    return blend;
}

void MitsubaExport::addThinDielectricBSDF(TiXmlElement* parent, const world::Material&,
                                          const world::MaterialParams& params, const std::string&)
{
    TiXmlElement* bsdf = append(parent, getMitsubaXMLElementOfType("bsdf", "thindielectric"));
    addMitsubaFloatXMLElement(bsdf, "intIOR", getIor(params.specular));
    // The same colour tints the reflected and the transmitted light.
    const Color albedo(getGammaCorrectedAlbedoColor(params));
    addMitsubaRGBXMLElement(bsdf, "specularReflectance", albedo);
    addMitsubaRGBXMLElement(bsdf, "specularTransmittance", albedo);
}

void MitsubaExport::addRoughPlasticBSDF(TiXmlElement* parent, const world::Material& material,
                                        const world::MaterialParams& params, const std::string& name,
                                        bool useAlbedoTexture)
{
    // Must match the early return of addGGXRoughnessAlphaElement: the smooth "plastic" takes no
    // alpha or distribution, and for the same condition that method writes none.
    const bool rough = params.roughness != 0.0f || slotInUse(material, TextureSlot::Roughness);
    TiXmlElement* bsdf = append(parent, getMitsubaXMLElementOfType("bsdf", rough ? "roughplastic" : "plastic"));
    addGGXRoughnessAlphaElement(bsdf, material, params, name, true);
    addMitsubaFloatXMLElement(bsdf, "intIOR", getIor(params.specular));
    if (useAlbedoTexture) {
        addAlbedoTextureElement(bsdf, material, name, "diffuseReflectance");
    } else {
        addDiffuseAlbedoColorElement(bsdf, params, "diffuseReflectance");
    }
}

// Writes nothing for a smooth surface. A roughness texture takes precedence over the number, which
// is then not written.
void MitsubaExport::addGGXRoughnessAlphaElement(TiXmlElement* element, const world::Material& material,
                                                const world::MaterialParams& params, const std::string& name,
                                                bool withDistribution)
{
    const bool texture = slotInUse(material, TextureSlot::Roughness);
    if (!texture && params.roughness == 0.0f) {
        return;
    }
    if (withDistribution) {
        addMitsubaStringXMLElement(element, "distribution", "ggx");
    }
    if (!texture) {
        // The material's roughness is squared to get the GGX alpha: 0.5 becomes 0.25.
        addMitsubaFloatXMLElement(element, "alpha", params.roughness * params.roughness);
        return;
    }
    TiXmlElement* bitmap = append(element, getNamedMitsubaXMLElementOfType("texture", "bitmap", "alpha"));
    addMitsubaStringXMLElement(bitmap, "filename", slotFile(material, TextureSlot::Roughness, name, "roughness"));
    addMitsubaTextureUVParametersFromMatrix(bitmap, material.getTextureParams(TextureSlot::Roughness).transformation);
}

void MitsubaExport::addAlbedoTextureElement(TiXmlElement* element, const world::Material& material,
                                            const std::string& name, const char* parameterName)
{
    TiXmlElement* bitmap = append(element, getNamedMitsubaXMLElementOfType("texture", "bitmap", parameterName));
    addMitsubaStringXMLElement(bitmap, "filename", slotFile(material, TextureSlot::Albedo, name, "diffuse"));
    addMitsubaTextureUVParametersFromMatrix(bitmap, material.getTextureParams(TextureSlot::Albedo).transformation);
}

void MitsubaExport::addDiffuseAlbedoColorElement(TiXmlElement* element, const world::MaterialParams& params,
                                                 const char* parameterName)
{
    addMitsubaRGBXMLElement(element, parameterName, Color(getGammaCorrectedAlbedoColor(params)));
}

TiXmlElement* MitsubaExport::addMaskTextureBSDF(TiXmlElement* parent, const world::Material& material,
                                                const std::string& name)
{
    TiXmlElement* mask = append(parent, getMitsubaXMLElementOfType("bsdf", "mask"));
    TiXmlElement* bitmap = append(mask, getNamedMitsubaXMLElementOfType("texture", "bitmap", "opacity"));
    addMitsubaStringXMLElement(bitmap, "filename", slotFile(material, TextureSlot::Mask, name, "mask"));
    addMitsubaStringXMLElement(bitmap, "channel", "l");
    // The mask is coverage data, so it is read linearly; a decoded sRGB curve would make its
    // middle values more transparent.
    addMitsubaFloatXMLElement(bitmap, "gamma", 1.0f);
    addMitsubaTextureUVParametersFromMatrix(bitmap, material.getTextureParams(TextureSlot::Mask).transformation);
    return mask;
}

TiXmlElement* MitsubaExport::addNormalMapBSDF(TiXmlElement* parent, const world::Material& material,
                                              const world::MaterialParams& params, const std::string& name)
{
    TiXmlElement* normalMap = append(parent, getMitsubaXMLElementOfType("bsdf", "normalmap"));
    TiXmlElement* bitmap = append(normalMap, getMitsubaXMLElementOfType("texture", "bitmap"));
    addMitsubaFloatXMLElement(bitmap, "gamma", 1.0f);
    addMitsubaStringXMLElement(
        bitmap, "filename",
        prepareMitsubaTextureSlotFileName(TextureSlot::Bump, material.getTexturePath(TextureSlot::Bump), name, "bump",
                                          params.bumpAmount, material, params.bumpMapType));
    addMitsubaTextureUVParametersFromMatrix(bitmap, material.getTextureParams(TextureSlot::Bump).transformation);
    return normalMap;
}

void MitsubaExport::addMitsubaTextureUVParametersFromMatrix(TiXmlElement* element, const glm::mat3& transform)
{
    glm::mat4 matrix(1.0f);
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            // The 3x3 matrix fills the upper left of an identity matrix, the size the transform
            // writer takes.
            matrix[column][row] = transform[column][row];
        }
    }
    for (int column = 0; column < 4; ++column) {
        // Negates the row that yields v, since the two renderers count v in opposite directions.
        // With an identity transform v = 0.25 becomes -0.25, which repeats to 0.75.
        matrix[column][1] = -matrix[column][1];
    }
    addMitsubaTransformXMLElement(element, "uvtransform", matrix);
}

// For slots without bump data: the fixed strength and kind keep equal textures on equal cache
// keys.
std::string MitsubaExport::slotFile(const world::Material& material, TextureSlot slot, const std::string& name,
                                    const char* suffix)
{
    return prepareMitsubaTextureSlotFileName(slot, material.getTexturePath(slot), name, suffix, 0.0f, material,
                                             world::BumpMapType::UNDEFINED);
}

std::string MitsubaExport::prepareMitsubaTextureSlotFileName(TextureSlot slot, const std::filesystem::path& sourcePath,
                                                             const std::string& name, const std::string& suffix,
                                                             float bumpAmount, const world::Material& material,
                                                             world::BumpMapType bumpMapType)
{
    // The slot is the array index without a check, so its value must stay below 4. Separate maps
    // keep one source apart when several slots use it.
    auto& cache = m_textureFileCache[static_cast<std::size_t>(slot)];
    const world::MaterialTextureParameter& parameter = material.getTextureParams(slot);
    // Everything that changes the prepared pixels belongs in this key; a new preparation setting
    // left out would hand one material the image made for another. The name is deliberately no
    // part of it: the first shape to ask names the file and later ones get that name.
    const PreparedTexture key{sourcePath,           parameter.source, parameter.isInverted,
                              parameter.brightness, bumpAmount,       int(bumpMapType)};
    if (const auto found = cache.find(key); found != cache.end()) {
        return found->second;
    }
    const std::string file = name + "_" + suffix + ".png";
    TextureUtils::ImageLoader image;
    if (image.loadImage(m_filesystem.getFullPath(FileType::Texture, sourcePath))) {
        if (!prepareSlotImage(image, parameter, bumpAmount, bumpMapType)) {
            PLOG_WARNING << "The texture " << sourcePath.string() << " of the Mitsuba export could not be converted";
        } else if (!image.saveImage(m_exportDirectory / std::filesystem::path(file))) {
            PLOG_WARNING << "The texture " << file << " of the Mitsuba export could not be written";
        }
    } else {
        PLOG_WARNING << "The texture " << sourcePath.string() << " of the Mitsuba export could not be read";
    }
    // Failures are stored too, so an unreadable texture is tried and logged once per key, and the
    // scene still refers to the file name.
    cache.emplace(key, file);
    return file;
}

// The slot's image as the renderer prepares it for the request it makes of the slot: its pixel
// format and channel, inversion and brightness; a bump image detected as a height or normal map,
// a height map turned into a normal map (Mitsuba's normal map BSDF reads normals) of the
// material's bump strength, a normal map's strength adjusted.
bool MitsubaExport::prepareSlotImage(TextureUtils::ImageLoader& image, const world::MaterialTextureParameter& parameter,
                                     float bumpAmount, world::BumpMapType bumpMapType)
{
    const world::MaterialTextureRequest request =
        world::MaterialTextureRequest::GetBumpTextureRequest(parameter, 1.0f, bumpAmount, bumpMapType);
    TextureUtils::TexturePreparationOptions options = SceneTextureManagementBase::PreparationOptionsFor(
        world::MaterialSceneTextures::ToSceneTextureRequest(request), false);
    // The result is saved as a plain PNG, so the forms meant for the GPU are switched off: mip
    // levels, block compression and the YCoCg colour encoding.
    options.mipmaps = false;
    options.compress = false;
    options.ycocg = false;
    return TextureUtils::TexturePreparation::prepare(image, options).isValid();
}

std::string MitsubaExport::prepareWaterNormalTextureAndReturnFileName()
{
    // Shares the bump slot's map, so the image is copied once however many water shapes there are.
    auto& cache = m_textureFileCache[static_cast<std::size_t>(TextureSlot::Bump)];
    const PreparedTexture source{WATER_NORMAL_IMAGE, world::TextureSlotSource(0), false, 1.0f, 0.0f, 0};
    if (const auto found = cache.find(source); found != cache.end()) {
        return found->second;
    }
    // Named after the export rather than a shape, because one image serves all water.
    const std::string file = m_fileBaseName + "_waterNormal.png";
    TextureUtils::ImageLoader image;
    if (!image.loadImage(m_filesystem.getFullPath(FileType::Texture, WATER_NORMAL_IMAGE))
        || !image.saveImage(m_exportDirectory / std::filesystem::path(file))) {
        PLOG_WARNING << "The water normal image of the Mitsuba export could not be copied";
    }
    cache.emplace(source, file);
    return file;
}

} // namespace vistrel::renderer::capture
