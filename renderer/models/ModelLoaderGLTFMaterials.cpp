#include "models/ModelLoaderGLTFImplementation.h"

#include "foundation/Log.h"
#include "foundation/filesystem/FileUtils.h"
#include "textures/ImageLoader.h"
#include "textures/PixelFormat.h"

#include <tiny_gltf.h>

#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace vistrel::renderer::models {

namespace {

// Alpha that varies by no more than this across an image is even: glass of one tint.
constexpr float EvenAlphaSpread = 0.1f;

// What the alpha of a blended or masked material's base colour image gives the material: nothing
// when the image has none, one opacity when it is even, or else a mask. An image that cannot be
// read here counts as a mask (the texture loaders report what is wrong with it).
struct BaseImageAlpha {
    enum class Use { None, Even, Mask } use = Use::Mask;
    float opacity = 1.0f;
};

BaseImageAlpha baseImageAlpha(const std::filesystem::path& path)
{
    TextureUtils::ImageLoader image;
    if (!image.loadImage(path) || !image.uncompressDataIfOnlyCompressed(false)) {
        return {};
    }
    const auto [lowest, highest] = image.getAlphaRange();
    if (lowest >= 1.0f) {
        return {BaseImageAlpha::Use::None, 1.0f};
    }
    if (highest - lowest <= EvenAlphaSpread) {
        return {BaseImageAlpha::Use::Even, 0.5f * (lowest + highest)};
    }
    return {};
}

const tinygltf::Value* member(const tinygltf::Value* object, const char* name)
{
    if (!object || !object->IsObject() || !object->Has(name)) {
        return nullptr;
    }
    return &object->Get(name);
}

const tinygltf::Value* extension(const tinygltf::ExtensionMap& extensions, const char* name)
{
    const auto it = extensions.find(name);
    return it == extensions.end() ? nullptr : &it->second;
}

double number(const tinygltf::Value& value, const char* name)
{
    if (!value.IsNumber()) {
        throw std::runtime_error(std::string("Number expected for key ") + name);
    }
    return value.GetNumberAsDouble();
}

template <typename F>
void ifNumber(const tinygltf::Value* object, const char* name, F&& apply)
{
    if (const tinygltf::Value* value = member(object, name)) {
        apply(number(*value, name));
    }
}

// An array member of at least `count` numbers; shorter arrays and other types are refused.
std::vector<double> numbers(const tinygltf::Value& value, const char* name, size_t count)
{
    if (!value.IsArray() || value.ArrayLen() < count) {
        throw std::runtime_error(std::string("Array expected for key ") + name);
    }
    std::vector<double> out;
    for (size_t i = 0; i < count; ++i) {
        out.push_back(number(value.Get(static_cast<int>(i)), name));
    }
    return out;
}

glm::vec4 color(const std::vector<double>& values)
{
    return glm::vec4(values[0], values[1], values[2], values.size() > 3 ? values[3] : 1.0);
}

// A glTF colour factor is linear; the renderer's material colours are sRGB-encoded, as the host's
// are (the lighting decodes them). The alpha stays as it is.
glm::vec4 srgbFromLinearFactor(const glm::vec4& factor)
{
    const auto encode = [](float c) {
        if (!(c < 1.0f)) {
            return 1.0f;
        }
        c = std::max(c, 0.0f);
        return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
    };
    return glm::vec4(encode(factor.r), encode(factor.g), encode(factor.b), factor.a);
}

void applyMaterialExtension(const tinygltf::Value* ext, GltfMaterial& m)
{
    ifNumber(ext, "specular", [&](double v) { m.specular = float(v); });
    ifNumber(ext, "imageFade", [&](double v) { m.imageFade = float(v); });
    ifNumber(ext, "indexOfRefraction", [&](double v) { m.indexOfRefraction = float(v); });
    ifNumber(ext, "billboardType", [&](double v) { m.billboardType = int32_t(v); });
    ifNumber(ext, "materialType", [&](double v) { m.materialType = v > 0 ? uint64_t(v) : 0; });
    if (const tinygltf::Value* v = member(ext, "isSolidGlass")) {
        if (!v->IsBool()) {
            throw std::runtime_error("Boolean expected for key isSolidGlass");
        }
        m.isSolidGlass = v->Get<bool>();
    }
    ifNumber(ext, "bumpMapType", [&](double v) { m.bumpMapType = int32_t(v); });
    ifNumber(ext, "bumpAmount", [&](double v) { m.bumpAmount = float(v); });
    if (const tinygltf::Value* v = member(ext, "albedoColor")) {
        m.albedoColor = color(numbers(*v, "albedoColor", 4));
    }
    if (const tinygltf::Value* v = member(ext, "tintColor")) {
        m.tintColor = color(numbers(*v, "tintColor", 4));
    }
    ifNumber(ext, "emissiveStrength", [&](double v) { m.emissiveColor.a = float(v); });
}

} // namespace

std::string ModelLoaderGLTFImplementation::textureName(int textureIndex) const
{
    const tinygltf::Texture& t = [&]() -> const tinygltf::Texture& {
        if (textureIndex < 0 || size_t(textureIndex) >= m_document->textures.size()) {
            throw std::runtime_error("Index out of range");
        }
        return m_document->textures[size_t(textureIndex)];
    }();
    if (t.source < 0 || size_t(t.source) >= m_document->images.size()) {
        throw std::runtime_error("Index out of range");
    }
    const tinygltf::Image& image = m_document->images[size_t(t.source)];
    return image.uri.empty() || image.uri.rfind("data:", 0) == 0 ? image.name
                                                                 : std::filesystem::path(image.uri).filename().string();
}

// Image files are only looked up beside the model and in the texture folders: an absolute URI
// or one that climbs out of the model folder is refused with a warning and gives no path.
std::filesystem::path ModelLoaderGLTFImplementation::resolveImage(const std::string& uri) const
{
    const std::filesystem::path relative = std::filesystem::path(uri).lexically_normal();
    if (uri.empty() || relative.is_absolute() || (!relative.empty() && *relative.begin() == "..")) {
        LOGW << m_pathText << ": Texture '" << uri << "' lies outside the model folder and is not used.";
        return {};
    }
    const std::filesystem::path first = m_modelFolder / relative;
    if (isAllowedFile(first)) {
        return first;
    }
    const std::filesystem::path second = m_fileSystem.getFullPath(FileType::Texture, relative, L"");
    if (isAllowedFile(second)) {
        return second;
    }
    LOGW << m_pathText << ": Texture found neither in '" << first.string() << "' nor in '" << second.string() << "'.";
    return first;
}

// The file name of an image held in the model file: its content's digest and the extension of
// its media type; nothing for media types the texture loaders do not read.
std::optional<std::filesystem::path> ModelLoaderGLTFImplementation::embeddedImagePath(int imageIndex) const
{
    const tinygltf::Model& model = *m_document;
    const tinygltf::Image& image = model.images[size_t(imageIndex)];
    const std::string where = m_pathText + ": images[" + std::to_string(imageIndex) + "]";
    static const std::pair<const char*, const char*> extensions[] = {
        {"image/png", ".png"}, {"image/jpeg", ".jpg"}, {"image/bmp", ".bmp"}, {"image/gif", ".gif"}};
    const auto extension = std::find_if(std::begin(extensions), std::end(extensions),
                                        [&](const auto& e) { return image.mimeType == e.first; });
    if (extension == std::end(extensions)) {
        LOGW << where << ": image of media type '" << image.mimeType << "' is not read; its texture is left out.";
        return std::nullopt;
    }
    std::span<const uint8_t> bytes(image.image.data(), image.image.size());
    if (image.bufferView >= 0) {
        const tinygltf::BufferView* view = size_t(image.bufferView) < model.bufferViews.size()
                                               ? &model.bufferViews[size_t(image.bufferView)]
                                               : nullptr;
        const tinygltf::Buffer* buffer = view && view->buffer >= 0 && size_t(view->buffer) < model.buffers.size()
                                             ? &model.buffers[size_t(view->buffer)]
                                             : nullptr;
        if (!buffer || view->byteOffset > buffer->data.size()
            || view->byteLength > buffer->data.size() - view->byteOffset) {
            LOGW << where << ": its buffer view lies outside its buffer; its texture is left out.";
            return std::nullopt;
        }
        bytes = std::span<const uint8_t>(buffer->data.data() + view->byteOffset, view->byteLength);
    }
    if (bytes.empty()) {
        LOGW << where << ": the image holds no data; its texture is left out.";
        return std::nullopt;
    }
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(bytes.data(), bytes.size(), digest.data());
    std::string name = "gltf-";
    for (size_t i = 0; i < 16; ++i) {
        static const char* hex = "0123456789abcdef";
        name += hex[digest[i] >> 4];
        name += hex[digest[i] & 15];
    }
    const std::filesystem::path folder = m_fileSystem.getDirectory(FileType::Texture, DirType::Writable);
    const std::filesystem::path path = folder / (name + extension->second);
    std::error_code code;
    if (std::filesystem::file_size(path, code) == bytes.size() && !code) {
        return path;
    }
    // Written beside its final name and renamed, so a reader never sees half an image.
    std::filesystem::create_directories(folder, code);
    if (!util::filesystem::WriteToFile(path, bytes.size(), bytes.data())) {
        LOGW << where << ": cannot write '" << path.string() << "'; its texture is left out.";
        return std::nullopt;
    }
    return path;
}

std::optional<GltfTextureParameter>
ModelLoaderGLTFImplementation::convertTextureParams(int index, int texCoord, int slot,
                                                    const std::function<const tinygltf::Value*(const char*)>& extension)
{
    if (texCoord != 0) {
        LOGW << "Texture for slot: " << slot
             << " uses different UV channel. UV mapping might be displayed incorrectly.";
    }
    const tinygltf::Model& model = *m_document;
    if (index < 0 || size_t(index) >= model.textures.size()) {
        throw std::runtime_error("Index out of range: texture " + std::to_string(index));
    }
    const tinygltf::Texture& texture = model.textures[size_t(index)];
    if (texture.source < 0 || size_t(texture.source) >= model.images.size()) {
        throw std::runtime_error("Index out of range: image " + std::to_string(texture.source) + " of textures["
                                 + std::to_string(index) + "]");
    }
    const tinygltf::Image& image = model.images[size_t(texture.source)];
    if (texture.sampler >= 0) {
        if (size_t(texture.sampler) >= model.samplers.size()) {
            throw std::runtime_error("Index out of range: sampler " + std::to_string(texture.sampler) + " of textures["
                                     + std::to_string(index) + "]");
        }
        const tinygltf::Sampler& sampler = model.samplers[size_t(texture.sampler)];
        if (sampler.magFilter != -1 && sampler.magFilter != 9729) {
            LOGW << m_pathText << ": Texture '" << image.uri << "': No magnification != Linear supported";
        }
        if (sampler.minFilter != -1 && sampler.minFilter != 9987) {
            LOGW << m_pathText << ": Texture '" << image.uri << "': No magnification != LinearMipMapLinear supported";
        }
        if (sampler.wrapS != 10497 || sampler.wrapT != 10497) {
            LOGW << m_pathText << ": Texture '" << image.uri << "': No wrap mode != repeat supported";
        }
    }
    GltfTextureParameter parameter;
    if (image.bufferView >= 0 || !image.image.empty()) {
        const std::optional<std::filesystem::path> path = embeddedImagePath(texture.source);
        if (!path) {
            return std::nullopt;
        }
        parameter.path = *path;
    } else if (image.uri.rfind("data:", 0) == 0) {
        LOGW << m_pathText << ": images[" << texture.source
             << "]: a data URI of a media type that is not read; its texture is left out.";
        return std::nullopt;
    } else {
        parameter.path = resolveImage(image.uri);
        if (parameter.path.empty()) {
            return std::nullopt;
        }
    }
    if (const tinygltf::Value* own = extension("VTL_material")) {
        if (const tinygltf::Value* v = member(own, "isInverted"); v && v->IsBool()) {
            parameter.isInverted = v->Get<bool>();
        }
        ifNumber(own, "brightness", [&](double v) { parameter.brightness = float(v); });
    }
    if (const tinygltf::Value* transform = extension("KHR_texture_transform")) {
        glm::vec2 offset(0.0f), scale(1.0f);
        float rotation = 0.0f;
        if (const tinygltf::Value* v = member(transform, "offset")) {
            const auto o = numbers(*v, "offset", 2);
            offset = glm::vec2(o[0], o[1]);
        }
        if (const tinygltf::Value* v = member(transform, "scale")) {
            const auto s = numbers(*v, "scale", 2);
            scale = glm::vec2(s[0], s[1]);
        }
        ifNumber(transform, "rotation", [&](double v) { rotation = float(v); });
        const float c = std::cos(rotation), s = std::sin(rotation);
        parameter.transformation = glm::mat3(glm::vec3(c * scale.x, s * scale.x, 0.0f),
                                             glm::vec3(-s * scale.y, c * scale.y, 0.0f), glm::vec3(offset, 1.0f));
    }
    return parameter;
}

GltfMaterial ModelLoaderGLTFImplementation::convertMaterial(const tinygltf::Material& material, const std::string& key)
{
    GltfMaterial m;
    m.key = key;
    const tinygltf::PbrMetallicRoughness& pbr = material.pbrMetallicRoughness;
    const bool hasBaseTexture = pbr.baseColorTexture.index >= 0;
    m.displayName = material.name.empty() && hasBaseTexture ? textureName(pbr.baseColorTexture.index) : material.name;
    const std::string prefix = m_pathText + ": Material '" + m.displayName;
    if (pbr.baseColorFactor.size() != 4) {
        throw std::runtime_error("Array expected for key baseColorFactor");
    }
    const glm::vec4 factor = srgbFromLinearFactor(color(pbr.baseColorFactor));
    m.opacity = factor.a;
    // A base colour texture that cannot be read leaves the material as one without it.
    const std::optional<GltfTextureParameter> baseTexture =
        hasBaseTexture
            ? convertTextureParams(pbr.baseColorTexture.index, pbr.baseColorTexture.texCoord, 0,
                                   [&](const char* name) { return extension(pbr.baseColorTexture.extensions, name); })
            : std::nullopt;
    if (baseTexture) {
        m.tintColor = factor;
        m.imageFade = 1.0f;
        m.textures[0] = *baseTexture;
    } else {
        m.albedoColor = factor;
        m.imageFade = 0.0f;
    }
    m.metallic = float(pbr.metallicFactor);
    m.roughness = float(pbr.roughnessFactor);
    if (pbr.metallicRoughnessTexture.index >= 0) {
        LOGW << prefix << "' Vistrel does not support metallness textures";
        if (pbr.roughnessFactor != 1.0) {
            LOGW << prefix << "' Vistrel does not support roughness and roughness texture at the same time";
        }
    }
    const std::optional<GltfTextureParameter> normalTexture =
        material.normalTexture.index >= 0
            ? convertTextureParams(material.normalTexture.index, material.normalTexture.texCoord, 1,
                                   [&](const char* name) { return extension(material.normalTexture.extensions, name); })
            : std::nullopt;
    if (normalTexture) {
        m.textures[1] = *normalTexture;
        if (material.normalTexture.scale != 1.0) {
            LOGW << prefix << "' Normal scale != 1.0 not supported";
        }
        m.bumpMapType = 2;
        m.bumpAmount = 1.0f;
    }
    if (material.emissiveFactor.size() == 3) {
        m.emissiveColor =
            glm::vec4(material.emissiveFactor[0], material.emissiveFactor[1], material.emissiveFactor[2], 1.0);
    }
    if (material.emissiveTexture.index >= 0) {
        LOGW << prefix << "' Emissive texture not supported";
    }
    if (material.occlusionTexture.index >= 0) {
        LOGW << prefix << "' Occlusion texture not supported";
    }
    m.doubleSided = material.doubleSided;
    if (const tinygltf::Value* ext = extension(material.extensions, "VTL_material")) {
        applyMaterialExtension(ext, m);
        for (const auto& [name, slot] :
             {std::pair{"roughnessTexture", 2}, std::pair{"maskTexture", 3}, std::pair{"heightTexture", 1}}) {
            const tinygltf::Value* reference = member(ext, name);
            if (!reference || (slot == 1 && !m.textures[1].path.empty())) {
                continue;
            }
            const tinygltf::Value* index = member(reference, "index");
            if (!index || !index->IsInt()) {
                throw std::runtime_error("Index out of range");
            }
            const tinygltf::Value* extensions = member(reference, "extensions");
            m.textures[size_t(slot)] = convertTextureParams(index->Get<int>(), 0, slot, [&](const char* extensionName) {
                                           return member(extensions, extensionName);
                                       }).value_or(GltfTextureParameter{});
        }
    }
    // glTF's alpha is the factor's times the base colour texture's: a masked or blended material
    // without a mask of its own is masked by its base colour texture's alpha (the mask hides what
    // its alpha holds below one half); a blended one whose image is evenly translucent takes that
    // alpha into its opacity instead, and an image without alpha changes nothing.
    if ((material.alphaMode == "MASK" || material.alphaMode == "BLEND") && m.textures[3].path.empty()) {
        const BaseImageAlpha alpha = baseTexture ? baseImageAlpha(baseTexture->path) : BaseImageAlpha{};
        if (baseTexture && alpha.use == BaseImageAlpha::Use::Even && material.alphaMode == "BLEND") {
            m.opacity *= alpha.opacity;
        } else if (baseTexture && alpha.use != BaseImageAlpha::Use::None) {
            m.textures[3] = *baseTexture;
            m.textures[3].isInverted = false;
            m.textures[3].brightness = 1.0f;
            m.textures[3].source = TextureUtils::AlphaChannelSource;
        } else if (!baseTexture) {
            LOGW << m_pathText << ": Material '" << material.name
                 << "': Mask mode or blending enabled but no mask texture available.";
        }
    }
    return m;
}

} // namespace vistrel::renderer::models
