#include "models/ModelLoaderGLTFImplementation.h"

#include "models/ModelLoaderGLTF.h"

#include "foundation/Log.h"
#include "foundation/protection/Aes128.h"

#include <tiny_gltf.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <regex>

namespace vistrel::renderer::models {

namespace {

std::runtime_error outOfRange()
{
    return std::runtime_error("Index out of range");
}

template <typename T>
const T& at(const std::vector<T>& items, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= items.size()) {
        throw outOfRange();
    }
    return items[static_cast<size_t>(index)];
}

// The level-of-detail range of a mesh name.
std::pair<uint32_t, uint32_t> lodRange(const std::string& name)
{
    static const std::regex pattern("lod(\\d+)([\\-_](\\d+))?", std::regex::icase | std::regex::ECMAScript);
    std::smatch match;
    if (!std::regex_search(name, match, pattern)) {
        return {0, 2};
    }
    auto clampLevel = [](const std::string& digits) {
        return digits.size() > 2 ? 2u : std::min(2u, static_cast<uint32_t>(std::stoul(digits)));
    };
    const uint32_t a = clampLevel(match[1].str());
    if (!match[3].matched) {
        return {a, a};
    }
    const uint32_t b = clampLevel(match[3].str());
    return {std::min(a, b), std::max(a, b)};
}

// Reads a file for tinygltf: only files the loader allows, at most the buffer quota.
bool readConfinedFile(std::vector<unsigned char>* out, std::string* error, const std::string& path, void* user)
{
    const auto* loader = static_cast<const ModelLoaderGLTFImplementation*>(user);
    std::error_code code;
    const std::filesystem::path file = std::filesystem::weakly_canonical(std::filesystem::path(path), code);
    if (code || !loader->isAllowedFile(file)) {
        *error = "File outside the model folder refused: " + path;
        return false;
    }
    const uint64_t size = std::filesystem::file_size(file, code);
    if (code || size > ModelLoaderGLTFImplementation::MaxBufferBytes) {
        *error = "Quota exceeded : buffer.byteLength > MaxBufferByteLength";
        return false;
    }
    std::ifstream stream(file, std::ios::binary);
    out->resize(size);
    return static_cast<bool>(stream.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(size)));
}

bool fileExistsConfined(const std::string& path, void* user)
{
    std::error_code code;
    return static_cast<const ModelLoaderGLTFImplementation*>(user)->isAllowedFile(
        std::filesystem::weakly_canonical(std::filesystem::path(path), code));
}

std::string expandPath(const std::string& path, void*)
{
    return path;
}

bool noImageDecoding(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                     void*)
{
    return true;
}

size_t componentBytes(int componentType)
{
    switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return 1;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return 4;
    default:
        return 0;
    }
}

size_t componentCount(int type)
{
    switch (type) {
    case TINYGLTF_TYPE_SCALAR:
        return 1;
    case TINYGLTF_TYPE_VEC2:
        return 2;
    case TINYGLTF_TYPE_VEC3:
        return 3;
    case TINYGLTF_TYPE_VEC4:
        return 4;
    default:
        return 0;
    }
}

// The elements of an accessor, each checked to lie within its view and buffer, as `count`
// pointers to the first component.
std::vector<const uint8_t*> accessorElements(const tinygltf::Model& model, int accessorIndex, int componentType,
                                             int type)
{
    const tinygltf::Accessor& accessor = at(model.accessors, accessorIndex);
    if (accessor.sparse.isSparse) {
        throw std::runtime_error("Sparse accessors are not supported");
    }
    if (accessor.componentType != componentType) {
        throw std::runtime_error("Component type " + std::to_string(accessor.componentType) + " of accessor "
                                 + accessor.name + " does not match the expected type");
    }
    if (accessor.type != type) {
        throw std::runtime_error("Type mismatch");
    }
    const tinygltf::BufferView& view = at(model.bufferViews, accessor.bufferView);
    const tinygltf::Buffer& buffer = at(model.buffers, view.buffer);
    if (view.byteOffset > buffer.data.size() || view.byteLength > buffer.data.size() - view.byteOffset) {
        throw std::runtime_error("Buffer view " + view.name + " exceeds buffer " + buffer.name);
    }
    const size_t element = componentBytes(componentType) * componentCount(type);
    const size_t stride = view.byteStride != 0 ? view.byteStride : element;
    std::vector<const uint8_t*> elements;
    if (accessor.count == 0) {
        return elements;
    }
    if (element == 0 || stride < element || accessor.byteOffset > view.byteLength || accessor.count > view.byteLength
        || accessor.byteOffset + uint64_t(accessor.count - 1) * stride + element > view.byteLength) {
        throw std::runtime_error("Accessor " + accessor.name + " reaches past its buffer view");
    }
    elements.reserve(accessor.count);
    const uint8_t* base = buffer.data.data() + view.byteOffset + accessor.byteOffset;
    for (size_t i = 0; i < accessor.count; ++i) {
        elements.push_back(base + i * stride);
    }
    return elements;
}

template <typename V>
std::vector<V> readFloats(const tinygltf::Model& model, int accessor, int type)
{
    std::vector<V> values;
    for (const uint8_t* element : accessorElements(model, accessor, TINYGLTF_COMPONENT_TYPE_FLOAT, type)) {
        V value;
        std::memcpy(glm::value_ptr(value), element, sizeof(V));
        values.push_back(value);
    }
    return values;
}

std::vector<uint32_t> readIndices(const tinygltf::Model& model, int accessorIndex)
{
    const tinygltf::Accessor& accessor = at(model.accessors, accessorIndex);
    const size_t bytes = componentBytes(accessor.componentType);
    if (bytes == 0 || accessor.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
        throw std::runtime_error("Index type" + std::to_string(accessor.componentType) + " not supported");
    }
    std::vector<uint32_t> indices;
    for (const uint8_t* element :
         accessorElements(model, accessorIndex, accessor.componentType, TINYGLTF_TYPE_SCALAR)) {
        uint32_t value = 0;
        if (bytes == 1) {
            value = *element;
        } else if (bytes == 2) {
            uint16_t v;
            std::memcpy(&v, element, 2);
            value = v;
        } else {
            std::memcpy(&value, element, 4);
        }
        indices.push_back(value);
    }
    return indices;
}

glm::mat4 nodeMatrix(const tinygltf::Node& node)
{
    glm::mat4 m(1.0f);
    if (node.matrix.size() == 16) {
        for (int i = 0; i < 16; ++i) {
            glm::value_ptr(m)[i] = static_cast<float>(node.matrix[static_cast<size_t>(i)]);
        }
    }
    glm::mat4 t(1.0f), r(1.0f), s(1.0f);
    if (node.translation.size() == 3) {
        t = glm::translate(t, glm::vec3(node.translation[0], node.translation[1], node.translation[2]));
    }
    if (node.rotation.size() == 4) {
        r = glm::mat4_cast(glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                     static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
    }
    if (node.scale.size() == 3) {
        s = glm::scale(s, glm::vec3(node.scale[0], node.scale[1], node.scale[2]));
    }
    return m * t * r * s;
}

} // namespace

ModelLoaderGLTFImplementation::ModelLoaderGLTFImplementation(const FilesystemBase& fileSystem,
                                                             const std::filesystem::path& file,
                                                             const std::filesystem::path& folder)
    : m_fileSystem(fileSystem)
{
    if (!folder.empty()) {
        m_modelPath = file.empty() ? folder : folder / file;
    } else {
        m_modelPath = m_fileSystem.getFullPath(FileType::Model, file, L"gltf");
    }
    std::error_code code;
    m_modelPath = std::filesystem::weakly_canonical(std::filesystem::absolute(m_modelPath, code), code);
    m_modelFolder = m_modelPath.parent_path();
    m_pathText = m_modelPath.string();
}

ModelLoaderGLTFImplementation::~ModelLoaderGLTFImplementation() = default;

bool ModelLoaderGLTFImplementation::isAllowedFile(const std::filesystem::path& path) const
{
    std::error_code code;
    if (!std::filesystem::is_regular_file(path, code)) {
        return false;
    }
    auto within = [&](const std::filesystem::path& folder) {
        const std::filesystem::path root = std::filesystem::weakly_canonical(folder, code);
        const auto relative = path.lexically_relative(root);
        return !root.empty() && !relative.empty() && *relative.begin() != "..";
    };
    return within(m_modelFolder) || within(m_fileSystem.getDirectory(FileType::Texture, DirType::ReadOnly))
           || within(m_fileSystem.getDirectory(FileType::Texture, DirType::Writable));
}

// Buffers marked "VTL_buffer" type 1 hold AES-128-CBC ciphertext under the asset key and their
// "iv"; once deciphered and unpadded they must be exactly "decodedByteLength" long.
void ModelLoaderGLTFImplementation::decryptBufferIfEncrypted(tinygltf::Buffer& buffer)
{
    const auto found = buffer.extensions.find("VTL_buffer");
    if (found == buffer.extensions.end() || !found->second.IsObject()) {
        return;
    }
    const tinygltf::Value& extension = found->second;
    const tinygltf::Value& type = extension.Get("type");
    if (!type.IsNumber() || type.GetNumberAsDouble() != 1.0) {
        return;
    }
    // An initialisation vector of fewer than 16 bytes (or values that are no bytes) is refused
    // rather than read past.
    const tinygltf::Value& ivValue = extension.Get("iv");
    if (!ivValue.IsArray() || ivValue.ArrayLen() < encryption::aes128::BLOCK_SIZE) {
        throw std::runtime_error("buffer handling failed");
    }
    std::array<uint8_t, encryption::aes128::BLOCK_SIZE> iv{};
    for (size_t i = 0; i < iv.size(); ++i) {
        const tinygltf::Value& element = ivValue.Get(static_cast<int>(i));
        const double value = element.IsNumber() ? element.GetNumberAsDouble() : -1.0;
        if (value < 0.0 || value > 255.0) {
            throw std::runtime_error("buffer handling failed");
        }
        iv[i] = static_cast<uint8_t>(value);
    }
    const tinygltf::Value& lengthValue = extension.Get("decodedByteLength");
    const double decodedLength = lengthValue.IsNumber() ? lengthValue.GetNumberAsDouble() : 0.0;
    if (!encryption::aes128::decryptPaddedBufferInPlace(buffer.data, iv)) {
        throw std::runtime_error("buffer handling failed");
    }
    if (static_cast<double>(buffer.data.size()) != decodedLength) {
        throw std::runtime_error("buffer length mismatch");
    }
}

void ModelLoaderGLTFImplementation::readGLTFIntoMesh(const std::filesystem::path& path, const std::string* text,
                                                     GltfMesh& mesh)
{
    std::string json;
    if (!text) {
        std::error_code code;
        const uint64_t size = std::filesystem::file_size(path, code);
        if (code || !std::filesystem::is_regular_file(path, code)) {
            throw std::runtime_error("Cannot read " + path.string());
        }
        if (size > MaxFileBytes) {
            throw std::runtime_error("Quota exceeded : file size > MaxFileSize");
        }
        std::ifstream stream(path, std::ios::binary);
        json.assign(std::istreambuf_iterator<char>(stream), {});
        text = &json;
    } else if (text->size() > MaxFileBytes) {
        throw std::runtime_error("Quota exceeded : file size > MaxFileSize");
    }
    tinygltf::TinyGLTF parser;
    parser.SetImageLoader(noImageDecoding, nullptr);
    parser.SetFsCallbacks(tinygltf::FsCallbacks{fileExistsConfined, expandPath, readConfinedFile, nullptr,
                                                const_cast<ModelLoaderGLTFImplementation*>(this)});
    m_document = std::make_unique<tinygltf::Model>();
    std::string error, warning;
    if (!parser.LoadASCIIFromString(m_document.get(), &error, &warning, text->data(),
                                    static_cast<unsigned>(text->size()), m_modelFolder.string())) {
        throw std::runtime_error(error.empty() ? std::string("glTF parse error") : error);
    }
    tinygltf::Model& model = *m_document;
    if (model.buffers.size() > MaxBufferCount) {
        throw std::runtime_error("Quota exceeded : number of buffers > MaxBufferCount");
    }
    for (const tinygltf::Buffer& buffer : model.buffers) {
        if (buffer.data.size() > MaxBufferBytes) {
            throw std::runtime_error("Quota exceeded : buffer.byteLength > MaxBufferByteLength");
        }
    }
    if (std::find(model.extensionsRequired.begin(), model.extensionsRequired.end(), "VTL_buffer")
        != model.extensionsRequired.end()) {
        for (tinygltf::Buffer& buffer : model.buffers) {
            decryptBufferIfEncrypted(buffer);
        }
    }
    if (model.defaultScene < 0 || static_cast<size_t>(model.defaultScene) >= model.scenes.size()) {
        throw std::runtime_error("No scenes or invalid default scene");
    }
    const tinygltf::Scene& scene = model.scenes[static_cast<size_t>(model.defaultScene)];
    if (scene.nodes.empty()) {
        throw std::runtime_error("No nodes in default scene");
    }
    for (const int node : scene.nodes) {
        std::set<int> visiting;
        readAndAddNodesRecursive(node, glm::mat4(1.0f), mesh, visiting, 0);
    }
}

void ModelLoaderGLTFImplementation::readAndAddNodesRecursive(int index, const glm::mat4& parent, GltfMesh& mesh,
                                                             std::set<int>& path, size_t depth)
{
    const tinygltf::Node& node = at(m_document->nodes, index);
    if (depth > MaxNodeDepth || !path.insert(index).second) {
        throw std::runtime_error("Node graph has a cycle or is too deep");
    }
    const glm::mat4 world = parent * nodeMatrix(node);
    readAndAddSingleNodeData(index, world, mesh);
    for (const int child : node.children) {
        readAndAddNodesRecursive(child, world, mesh, path, depth + 1);
    }
    path.erase(index);
}

std::string ModelLoaderGLTFImplementation::materialFor(int materialIndex, bool& usesTextures)
{
    const tinygltf::Material& material = at(m_document->materials, materialIndex);
    const std::string key = m_pathText + "_" + material.name;
    auto [it, inserted] = m_materialCache.try_emplace(key, m_result.materials.size());
    if (inserted) {
        m_result.materials.push_back(convertMaterial(material, key));
    }
    usesTextures = m_result.materials[it->second].usesTextures();
    return key;
}

void ModelLoaderGLTFImplementation::readAndAddSingleNodeData(int nodeIndex, const glm::mat4& world, GltfMesh& mesh)
{
    const tinygltf::Node& node = m_document->nodes[static_cast<size_t>(nodeIndex)];
    if (node.mesh < 0) {
        return;
    }
    const tinygltf::Mesh& gltfMesh = at(m_document->meshes, node.mesh);
    const auto [lodLow, lodHigh] = lodRange(gltfMesh.name);
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
    for (const tinygltf::Primitive& primitive : gltfMesh.primitives) {
        if (primitive.mode != TINYGLTF_MODE_TRIANGLES) {
            LOGD << m_pathText << ": Unsupported primitive mode " << primitive.mode << " in mesh " << gltfMesh.name;
            continue;
        }
        const size_t base = mesh.positions.size(), first = mesh.indices.size();
        std::vector<uint32_t> indices = readIndices(*m_document, primitive.indices);
        const auto position = primitive.attributes.find("POSITION");
        if (position == primitive.attributes.end()) {
            throw std::runtime_error(m_pathText + ": Position Attribute missing in mesh '" + gltfMesh.name + "'.");
        }
        const auto points = readFloats<glm::vec3>(*m_document, position->second, TINYGLTF_TYPE_VEC3);
        if (indices.size() % 3 != 0) {
            throw std::runtime_error(m_pathText + ": index count is not a multiple of 3 in mesh '" + gltfMesh.name
                                     + "'");
        }
        for (uint32_t& index : indices) {
            if (index >= points.size()) {
                throw std::runtime_error(m_pathText + ": index beyond the vertices in mesh '" + gltfMesh.name + "'");
            }
            index += static_cast<uint32_t>(base);
        }
        mesh.indices.insert(mesh.indices.end(), indices.begin(), indices.end());
        for (const glm::vec3& p : points) {
            mesh.positions.push_back(glm::vec3(world * glm::vec4(p, 1.0f)));
        }
        bool hasNormals = false, hasUvs = false, hasColors = false;
        for (const auto& [name, accessor] : primitive.attributes) {
            if (name == "NORMAL") {
                const auto normals = readFloats<glm::vec3>(*m_document, accessor, TINYGLTF_TYPE_VEC3);
                if (normals.size() != points.size()) {
                    throw std::runtime_error(m_pathText + ": normal count differs from the positions");
                }
                mesh.normals.resize(base);
                for (const glm::vec3& n : normals) {
                    mesh.normals.push_back(normalMatrix * n);
                }
                hasNormals = true;
            } else if (name == "TEXCOORD_0") {
                const int type = at(m_document->accessors, accessor).type;
                if (type != TINYGLTF_TYPE_VEC2 && type != TINYGLTF_TYPE_VEC3) {
                    LOGE << "Unable to parse TEXCOORD_0, invalid format: " << type;
                    continue;
                }
                mesh.uvs.resize(base);
                if (type == TINYGLTF_TYPE_VEC2) {
                    for (const glm::vec2& uv : readFloats<glm::vec2>(*m_document, accessor, type)) {
                        mesh.uvs.emplace_back(uv.x, 1.0f - uv.y);
                    }
                } else {
                    for (const glm::vec3& uv : readFloats<glm::vec3>(*m_document, accessor, type)) {
                        mesh.uvs.emplace_back(uv.x, 1.0f - uv.y);
                    }
                }
                mesh.uvs.resize(base + points.size(), glm::vec2(0.0f));
                hasUvs = true;
            } else if (name == "COLOR_0") {
                const auto colors = readFloats<glm::vec4>(*m_document, accessor, TINYGLTF_TYPE_VEC4);
                // Colours stay one per vertex: vertices of earlier primitives without colours get white.
                mesh.colors.resize(base, {65535, 65535, 65535, 65535});
                for (const glm::vec4& c : colors) {
                    std::array<uint16_t, 4> value{};
                    for (int i = 0; i < 4; ++i) {
                        value[static_cast<size_t>(i)] =
                            static_cast<uint16_t>(std::clamp(c[i] * 65535.0f, 0.0f, 65535.0f));
                    }
                    mesh.colors.push_back(value);
                }
                mesh.colors.resize(base + points.size(), {65535, 65535, 65535, 65535});
                hasColors = true;
            } else if (name != "POSITION") {
                LOGD << m_pathText << ": Ignoring unsupported attribute " << name;
            }
        }
        if (!hasColors && !mesh.colors.empty()) {
            mesh.colors.resize(base + points.size(), {65535, 65535, 65535, 65535});
        }
        std::string materialName;
        if (primitive.material >= 0) {
            bool usesTextures = false;
            materialName = materialFor(primitive.material, usesTextures);
            if (!hasNormals) {
                LOGW << m_pathText << ": Normals missing in mesh '" << gltfMesh.name << ". They will be created.";
            }
            if (!hasUvs && usesTextures) {
                LOGE << m_pathText << ": Material '" << m_document->materials[size_t(primitive.material)].name
                     << "': No UVs but textures present";
            }
        }
        mesh.uvs.resize(mesh.positions.size(), glm::vec2(0.0f));
        generateNormalsAndTangents(mesh, first, indices.size(), base, !hasNormals);
        mesh.groups.push_back(GltfMaterialIndexGroup{
            static_cast<uint32_t>(first), static_cast<uint32_t>(indices.size()), 0, materialName, lodLow, lodHigh});
    }
}

GltfModelData ModelLoaderGLTFImplementation::loadModel()
{
    return loadModelFromText(std::string());
}

GltfModelData ModelLoaderGLTFImplementation::loadModelFromText(const std::string& text)
{
    LOGD << "Reading " << m_pathText;
    try {
        readGLTFIntoMesh(m_modelPath, text.empty() ? nullptr : &text, m_result.mesh);
        const std::filesystem::path twin =
            m_modelFolder / (m_modelPath.stem().string() + "_phys" + m_modelPath.extension().string());
        std::error_code code;
        if (text.empty() && std::filesystem::exists(twin, code)) {
            LOGD << "Reading " << twin.string() << " (Physics model)";
            try {
                readGLTFIntoMesh(twin, nullptr, m_result.physicsMesh);
                m_result.physicsProxyType = 4;
            } catch (const std::exception& error) {
                LOGE << "Failed to read physics model '" << twin.string() << "' with error '" << error.what()
                     << "'. Reverting to box for physical model.";
                m_result.physicsMesh = GltfMesh{};
                m_result.physicsProxyType = 1;
            }
        }
    } catch (const std::exception& error) {
        m_result.valid = false;
        m_result.error = error.what();
        LOGE << "ModelLoaderGLTFImplementation::loadModel(" << m_pathText << "): " << error.what();
    }
    return std::move(m_result);
}

GltfModelData ModelLoaderGLTF::CreateFromGLTF(const FilesystemBase& fileSystem, const std::filesystem::path& file,
                                              const std::filesystem::path& folder)
{
    ModelLoaderGLTFImplementation loader(fileSystem, file, folder);
    return loader.loadModel();
}

GltfModelData ModelLoaderGLTF::CreateFromGLTFText(const FilesystemBase& fileSystem, const std::string& text,
                                                  const std::filesystem::path& modelPath)
{
    ModelLoaderGLTFImplementation loader(fileSystem, modelPath, {});
    if (text.empty()) {
        GltfModelData result;
        result.valid = false;
        result.error = "Empty glTF text";
        return result;
    }
    return loader.loadModelFromText(text);
}

} // namespace vistrel::renderer::models
