#include "world/file/WorldFileReader.h"

#include "world/file/WorldFileError.h"
#include "world/lights/HemisphericalLight.h"
#include "world/lights/PointLight.h"
#include "world/lights/SpotLight.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include <glm/gtc/quaternion.hpp>

namespace vistrel::renderer::world::file {

namespace {

std::string describe(RecordType type)
{
    return info(type).name;
}

} // namespace

TimeOfDayValues WorldFileReader::read(WorldDataContainer& container)
{
    version(RecordType::WorldDataContainer);
    std::vector<MaterialPtr> materials(count(4, "materials"));
    for (auto& m : materials) {
        m = sharedObject<Material>(RecordType::Material, [this] { return material(); });
    }
    std::vector<std::shared_ptr<ModelData>> models(count(4, "model datas"));
    for (auto& model : models) {
        model = exactTypeObject<ModelData>(RecordType::ModelData, [this] { return modelData(); });
    }
    std::vector<std::shared_ptr<ModelEntity>> instances(count(4, "model entities"));
    for (auto& instance : instances) {
        instance = exactTypeObject<ModelEntity>(RecordType::ModelEntity, [this] {
            version(RecordType::ModelEntity);
            auto e = std::make_shared<ModelEntity>(EntityId());
            entity(*e);
            return e;
        });
    }
    std::vector<std::shared_ptr<Light>> lights(count(4, "lights"));
    for (auto& l : lights) {
        l = light();
    }
    version(RecordType::TimeOfDay);
    const TimeOfDayValues time = timeOfDay();
    std::vector<std::shared_ptr<sound::SoundSourceParams>> sounds(count(4, "sounds"));
    for (auto& s : sounds) {
        s = sharedObject<sound::SoundSourceParams>(RecordType::SoundSourceParams, [this] { return sound(); });
    }
    std::vector<std::shared_ptr<ViewEntity>> views(count(4, "views"));
    for (auto& v : views) {
        v = exactTypeObject<ViewEntity>(RecordType::ViewEntity, [this] { return view(); });
    }
    container.addMaterials(materials);
    container.addModelDatas(models);
    container.addModelEntites(instances);
    container.addLights(lights);
    container.addSounds(sounds);
    container.addViews(views);
    return time;
}

// ---- Primitives ------------------------------------------------------------------------------

void WorldFileReader::need(std::size_t bytes, const char* field) const
{
    const std::size_t left = m_bytes.size() - m_offset;
    if (bytes > left) {
        throw WorldFileError("Failed to read " + std::to_string(bytes) + " bytes from input stream! Read "
                             + std::to_string(left) + " (" + field + ")");
    }
}

template <typename T>
T WorldFileReader::raw(const char* field)
{
    static_assert(std::is_trivially_copyable_v<T>);
    need(sizeof(T), field);
    T value;
    std::memcpy(&value, m_bytes.data() + m_offset, sizeof(T));
    m_offset += sizeof(T);
    return value;
}

template <typename List>
void WorldFileReader::list(List& values, const char* field)
{
    using Element = typename List::value_type;
    values.resize(count(sizeof(Element), field));
    for (auto& element : values) {
        element = raw<Element>(field);
    }
}

std::size_t WorldFileReader::count(std::size_t minElementSize, const char* field)
{
    const auto n = raw<std::uint64_t>(field);
    const std::size_t left = m_bytes.size() - m_offset;
    if (minElementSize > 0 && n > left / minElementSize) {
        throw WorldFileError("list count " + std::to_string(n) + " of " + field + " exceeds the " + std::to_string(left)
                             + " bytes left in the file");
    }
    return static_cast<std::size_t>(n);
}

std::string WorldFileReader::text(const char* field)
{
    const std::size_t n = count(1, field);
    std::string value(reinterpret_cast<const char*>(m_bytes.data() + m_offset), n);
    m_offset += n;
    return value;
}

std::wstring WorldFileReader::wideText(const char* field)
{
    const std::size_t n = count(2, field);
    std::wstring value;
    value.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto unit = raw<std::uint16_t>(field);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < n) {
            std::uint16_t low;
            std::memcpy(&low, m_bytes.data() + m_offset, 2);
            if (low >= 0xDC00 && low < 0xE000) {
                m_offset += 2;
                ++i;
                value.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
                continue;
            }
        }
        value.push_back(static_cast<wchar_t>(unit));
    }
    return value;
}

std::filesystem::path WorldFileReader::path(const char* field)
{
    const std::size_t n = count(2, field);
    std::u16string units(n, u'\0');
    std::memcpy(units.data(), m_bytes.data() + m_offset, n * 2);
    m_offset += n * 2;
    try {
        return std::filesystem::path(units);
    } catch (const std::exception& error) {
        throw WorldFileError(std::string(field) + " is not a valid path: " + error.what());
    }
}

std::uint32_t WorldFileReader::version(RecordType type)
{
    auto& known = m_versions[static_cast<std::size_t>(type)];
    if (!known) {
        const auto tag = raw<std::uint32_t>(info(type).name);
        if (tag > info(type).currentVersion) {
            throw WorldFileError("unsupported version " + std::to_string(tag) + " of " + describe(type)
                                 + " (this program reads up to " + std::to_string(info(type).currentVersion) + ")");
        }
        known = tag;
    }
    return *known;
}

template <typename T, typename ReadRecord>
std::shared_ptr<T> WorldFileReader::sharedObject(RecordType type, ReadRecord readRecord)
{
    const auto reference = raw<std::uint32_t>("object reference");
    if (reference == 0) {
        return nullptr;
    }
    if ((reference & NEW_OBJECT_BIT) == 0) {
        const auto it = m_objects.find(reference);
        if (it == m_objects.end()) {
            throw WorldFileError("Error while trying to deserialize a smart pointer. Could not find id "
                                 + std::to_string(reference));
        }
        if (it->second.type != type) {
            throw WorldFileError("object " + std::to_string(reference) + " is not a " + describe(type));
        }
        return std::static_pointer_cast<T>(it->second.object);
    }
    const std::uint32_t id = reference & ~NEW_OBJECT_BIT;
    if (id == 0 || m_objects.count(id) != 0) {
        throw WorldFileError("object id " + std::to_string(id) + " is not new");
    }
    std::shared_ptr<T> object = readRecord();
    m_objects.emplace(id, ObjectEntry{object, type});
    return object;
}

template <typename T, typename ReadRecord>
std::shared_ptr<T> WorldFileReader::exactTypeObject(RecordType type, ReadRecord readRecord)
{
    const auto mark = raw<std::uint32_t>("type reference");
    if (mark == 0) {
        return nullptr;
    }
    if (mark != EXACT_TYPE_MARK) {
        throw WorldFileError("unsupported type reference " + std::to_string(mark) + " for " + describe(type));
    }
    return sharedObject<T>(type, readRecord);
}

// ---- Records -----------------------------------------------------------------------------------

EntityId WorldFileReader::entityId()
{
    version(RecordType::EntityId);
    return EntityId(raw<std::uint64_t>("entity id"));
}

void WorldFileReader::entity(Entity& e)
{
    version(RecordType::Entity);
    e.setId(entityId());
    const auto matrix = raw<glm::mat3>("rotation and scale");
    const auto translation = raw<glm::vec3>("translation");
    e.setXForm(XForm(matrix, translation));
    e.setName(text("entity name"));
}

std::shared_ptr<Material> WorldFileReader::material()
{
    version(RecordType::Material);
    auto m = std::make_shared<Material>(entityId());
    m->setParams(materialParams());
    for (std::uint32_t slot = 0; slot < TEXTURE_SLOT_COUNT; ++slot) {
        MaterialTextureParameter parameter = textureParameter();
        if (static_cast<std::uint32_t>(parameter.slot) >= TEXTURE_SLOT_COUNT) {
            throw WorldFileError("texture slot " + std::to_string(static_cast<std::uint32_t>(parameter.slot))
                                 + " does not exist");
        }
        m->setTextureParams(parameter);
    }
    return m;
}

MaterialParams WorldFileReader::materialParams()
{
    const std::uint32_t v = version(RecordType::MaterialParams);
    MaterialParams p;
    p.doubleSided = raw<std::uint8_t>("doubleSided") != 0;
    p.opacity = raw<float>("opacity");
    p.albedoColor = raw<Color>("diffuseColor");
    p.imageFade = raw<float>("imageFade");
    p.emissiveColor = raw<Color>("emissiveColor");
    p.tintColor = raw<Color>("tintColor");
    for (float* value : {&p.roughness, &p.bumpAmount, &p.metallic, &p.specular, &p.indexOfRefraction}) {
        *value = raw<float>("material value");
    }
    if (v <= 3) {
        p.billboardType = BillboardTypeFlags(raw<std::uint32_t>("legacy flags"));
    }
    p.materialType = static_cast<MaterialType>(raw<std::uint32_t>("materialType"));
    p.materialTypeReserved = raw<std::uint32_t>("materialType reserved word");
    p.isSolidGlass = raw<std::uint8_t>("isSolidGlass") != 0;
    if (v >= 1) {
        p.bumpMapType = static_cast<BumpMapType>(raw<std::uint32_t>("bumpMapKind"));
    }
    if (v >= 2) {
        const std::uint32_t waterVersion = version(RecordType::WaterParams);
        WaterParams& w = p.waterParams;
        w.waterColor = raw<Color>("waterColor");
        w.windDirection = raw<glm::vec2>("windDirection");
        w.waveHeight = raw<float>("waveHeight");
        w.waveScale = raw<float>("waveScale");
        w.causticsIntensity = raw<float>("causticsIntensity");
        w.overrideWindSettings = waterVersion >= 1 ? raw<std::uint8_t>("overrideWindDirection") != 0 : true;
    }
    if (v >= 3) {
        const std::uint32_t grassVersion = version(RecordType::GrassParams);
        GrassParams& g = p.grassParams;
        g.height = raw<float>("grass height");
        g.heightVariation = raw<float>("grass heightVariation");
        if (grassVersion >= 1) {
            g.geometryType = raw<std::int32_t>("grass geometryType");
            g.textureType = raw<std::int32_t>("grass textureType");
            g.density = raw<float>("grass density");
            g.windMultiplier = raw<float>("grass windMultiplier");
            g.drawDistanceMultiplier = raw<float>("grass drawDistanceMultiplier");
        }
    }
    return p;
}

MaterialTextureParameter WorldFileReader::textureParameter()
{
    const std::uint32_t v = version(RecordType::MaterialTextureParameter);
    MaterialTextureParameter t;
    t.slot = static_cast<TextureSlot>(raw<std::uint32_t>("texture slot"));
    t.file = path("texture path");
    t.transformation = raw<glm::mat3>("texture transformation");
    t.isInverted = raw<std::uint8_t>("texture isInverted") != 0;
    t.brightness = raw<float>("texture brightness");
    if (v >= 1) {
        t.source = raw<std::uint32_t>("texture source");
    }
    return t;
}

Aabb WorldFileReader::aabb()
{
    version(RecordType::Aabb);
    const auto min = raw<glm::vec3>("box minimum");
    const auto max = raw<glm::vec3>("box maximum");
    return Aabb(min, max);
}

rl::IndexCollector WorldFileReader::indexCollector()
{
    const std::uint32_t v = version(RecordType::IndexCollector);
    rl::IndexCollector c;
    c.firstIndex = raw<std::uint32_t>("first index");
    c.indexCount = raw<std::uint32_t>("index count");
    c.front.materialId = entityId();
    c.back.materialId = entityId();
    c.bounds = aabb();
    if (v >= 1) {
        c.levelOfDetail = levelOfDetail("index collector");
    }
    return c;
}

LevelOfDetail WorldFileReader::levelOfDetail(const char* owner)
{
    version(RecordType::LevelOfDetail);
    const auto low = raw<std::uint8_t>("level of detail");
    const auto high = raw<std::uint8_t>("level of detail");
    try {
        return LevelOfDetail(low, high);
    } catch (const std::invalid_argument& error) {
        throw WorldFileError(std::string(owner) + ": " + error.what());
    }
}

void WorldFileReader::read(ModelDataRaw& model)
{
    ModelDataRaw result = model;
    result.text = text("raw model text");
    rawMesh(result.mesh);
    rawMesh(result.physProxyMesh);
    result.proxyType = raw<std::int32_t>("proxy type");
    result.usageType = raw<std::uint32_t>("usage type");
    result.transformation = raw<glm::mat4>("transformation");
    model = std::move(result);
}

void WorldFileReader::rawMesh(IndexedMeshDataRaw& mesh)
{
    version(RecordType::IndexedMeshDataRaw);
    list(mesh.positions, "raw positions");
    list(mesh.normals, "raw normals");
    list(mesh.uvs, "raw texture coordinates");
    list(mesh.indices, "raw indices");
    mesh.thirdStream.clear();
    mesh.vegetationColors.clear();
    // A group takes at least its two numbers, its flag and its name's count. Groups read with
    // version 0 keep the level of detail the group in their place had.
    auto& groups = mesh.materialIndexGroups;
    groups.resize(count(17, "material index groups"));
    for (MaterialIndexGroup& group : groups) {
        const std::uint32_t v = version(RecordType::MaterialIndexGroup);
        group.firstIndex = raw<std::uint32_t>("group first index");
        group.indexCount = raw<std::uint32_t>("group index count");
        group.flag = raw<std::uint8_t>("group flag") != 0;
        group.materialName = text("group material name");
        if (v >= 1) {
            group.levelOfDetail = levelOfDetail("material index group");
        }
    }
}

void WorldFileReader::mesh(rl::meshes::IndexedMesh& m, std::vector<rl::IndexCollector>* collectors)
{
    const std::uint32_t v = version(RecordType::IndexedMesh);
    version(RecordType::Mesh);
    list(m.getVertices(), "vertex positions");
    list(m.getUVs(), "texture coordinates");
    list(m.getColors(), "colours");
    auto& indices = m.getIndices();
    indices.resize(count(4, "indices"));
    // An empty list has no storage to copy into (its data pointer may be null).
    if (!indices.empty()) {
        std::memcpy(indices.data(), m_bytes.data() + m_offset, indices.size() * 4);
        m_offset += indices.size() * 4;
    }
    const std::size_t collectorCount = count(8, "index collectors");
    std::vector<rl::IndexCollector> read;
    read.reserve(collectorCount);
    for (std::size_t i = 0; i < collectorCount; ++i) {
        read.push_back(indexCollector());
    }
    if (collectors != nullptr) {
        *collectors = std::move(read);
    }
    std::vector<std::uint32_t> packed;
    list(packed, "normals");
    m.getNormals().resize(packed.size());
    for (std::size_t i = 0; i < packed.size(); ++i) {
        m.getNormals()[i] = PackedUnitVec3::FromPacked(packed[i]);
    }
    list(m.getBacksideUVs(), "back-side texture coordinates");
    m.setAabb(aabb());
    if (v >= 1) {
        list(m.getVegetationColors(), "vegetation colours");
    }
    if (v >= 2) {
        list(packed, "tangents");
        m.getTangents().resize(packed.size());
        for (std::size_t i = 0; i < packed.size(); ++i) {
            m.getTangents()[i] = PackedUnitVec3::FromPacked(packed[i]);
        }
    }
}

std::shared_ptr<ModelData> WorldFileReader::modelData()
{
    const std::uint32_t v = version(RecordType::ModelData);
    auto model = std::make_shared<ModelData>(entityId());
    mesh(*model, &model->getIndexCollectors());
    model->setPhysProxyType(static_cast<PhysProxyType>(raw<std::int32_t>("physics proxy type")));
    model->setModelUsageType(v >= 2 ? raw<std::uint64_t>("usage type") : raw<std::uint32_t>("usage type"));
    const std::size_t decalCount = count(8, "decals");
    for (std::size_t i = 0; i < decalCount; ++i) {
        version(RecordType::Decal);
        rl::meshes::Decal decal;
        decal.indexCollector = indexCollector();
        for (std::size_t corner : {1u, 3u, 0u, 2u}) {
            decal.corners[corner] = raw<glm::vec2>("decal corner");
        }
        model->addDecal(decal);
    }
    if (model->getPhysProxyType() == PhysProxyType::ProxyMesh) {
        mesh(*model->getPhysProxyMesh(), nullptr);
    }
    if (v >= 1) {
        model->setBillboardTypeFlags(BillboardTypeFlags(raw<std::uint32_t>("billboard flags")));
    }
    if (version(RecordType::IndexedMesh) < 2) {
        model->calculateTangents();
    }
    checkGeometry(*model);
    return model;
}

void WorldFileReader::checkGeometry(const ModelData& model) const
{
    const std::string name = "model " + model.getEntityId().toString();
    const auto checkMesh = [&](const rl::meshes::IndexedMesh& m, const std::string& what) {
        const std::size_t n = m.getVertices().size();
        for (std::uint32_t index : m.getIndices()) {
            if (index >= n) {
                throw WorldFileError(what + ": index " + std::to_string(index) + " names no vertex ("
                                     + std::to_string(n) + " vertices)");
            }
        }
        const auto sameCount = [&](std::size_t size, const char* stream) {
            if (size != 0 && size != n) {
                throw WorldFileError(what + ": " + std::to_string(size) + " " + stream + " for " + std::to_string(n)
                                     + " vertices");
            }
        };
        sameCount(m.getUVs().size(), "texture coordinates");
        sameCount(m.getColors().size(), "colours");
        sameCount(m.getNormals().size(), "normals");
        sameCount(m.getBacksideUVs().size(), "back-side texture coordinates");
        sameCount(m.getVegetationColors().size(), "vegetation colours");
        sameCount(m.getTangents().size(), "tangents");
    };
    checkMesh(model, name);
    const std::size_t indexCount = model.getIndices().size();
    const auto checkRange = [&](const rl::IndexCollector& c, const char* what) {
        if (std::uint64_t(c.firstIndex) + c.indexCount > indexCount) {
            throw WorldFileError(name + ": " + what + " runs past the " + std::to_string(indexCount) + " indices");
        }
    };
    for (const rl::IndexCollector& c : model.getIndexCollectors()) {
        checkRange(c, "index collector");
    }
    for (const rl::meshes::Decal& d : model.getDecals()) {
        checkRange(d.indexCollector, "decal");
    }
    if (const auto& proxy = model.getPhysProxyMeshIfAny()) {
        checkMesh(*proxy, name + " physics proxy");
    }
}

// The light's values are checked as the interface checks a light it is given: no value that is
// not a finite number, no negative intensity or colour, no negative radius (the adjusted radius
// may be -1, none). A light read here keeps its radii as saved.
void WorldFileReader::lightPart(Light& l)
{
    const std::uint32_t v = version(RecordType::Light);
    entity(l);
    const std::string name = "light " + l.getEntityId().toString();
    const auto finite = [&](float value, const char* field) {
        if (!std::isfinite(value)) {
            throw WorldFileError(name + ": " + field + " is not a finite number");
        }
        return value;
    };
    const auto atLeastZero = [&](float value, const char* field) {
        if (!(finite(value, field) >= 0.0f)) {
            throw WorldFileError(name + ": " + field + " is negative");
        }
        return value;
    };
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            finite(l.getXForm().getMatrix()[i][j], "rotation");
        }
        finite(l.getXForm().getTranslation()[i], "translation");
    }
    const auto colour = raw<Color>("light colour");
    for (const float channel : {colour.r, colour.g, colour.b, colour.a}) {
        atLeastZero(channel, "colour");
    }
    l.setColor(colour);
    l.setIntensity(atLeastZero(raw<float>("light intensity"), "intensity"));
    l.setRadius(atLeastZero(raw<float>("light radius"), "radius"));
    const float adjusted = finite(raw<float>("light adjusted radius"), "adjusted radius");
    if (adjusted != Light::NOT_SET) {
        atLeastZero(adjusted, "adjusted radius");
    }
    l.setAdjustedRadius(adjusted);
    l.setKeepsGivenRadius(true);
    l.setIesProfile(path("IES profile path"));
    const auto dimensions = raw<glm::vec2>("light dimensions");
    finite(dimensions.x, "dimensions");
    finite(dimensions.y, "dimensions");
    const auto shape = raw<std::uint32_t>("light shape");
    l.restoreEmitShape(static_cast<LightShape>(shape), dimensions);
    if (v >= 1) {
        l.setSeesDynamicObjects(raw<std::uint8_t>("sees dynamic objects") != 0);
    }
}

std::shared_ptr<Light> WorldFileReader::light()
{
    const auto reference = raw<std::uint32_t>("light type reference");
    if (reference == 0) {
        return nullptr;
    }
    if (reference == EXACT_TYPE_MARK) {
        throw WorldFileError("Cannot load a polymorphic type that is not default constructable and does not have a "
                             "load_and_construct function");
    }
    std::string name;
    if ((reference & NEW_OBJECT_BIT) != 0) {
        name = text("light type name");
        m_typeNames[reference & ~NEW_OBJECT_BIT] = name;
    } else {
        const auto it = m_typeNames.find(reference);
        if (it == m_typeNames.end()) {
            throw WorldFileError("Error while trying to deserialize a polymorphic pointer. Could not find type id "
                                 + std::to_string(reference));
        }
        name = it->second;
    }
    if (name == "PointLight") {
        return sharedObject<Light>(RecordType::PointLight, [this] {
            version(RecordType::PointLight);
            auto l = std::make_shared<PointLight>();
            lightPart(*l);
            return l;
        });
    }
    const bool hemispherical = name == "HemisphericalLight";
    if (!hemispherical && name != "SpotLight") {
        throw WorldFileError("Trying to load an unregistered polymorphic type (" + name + ")");
    }
    return sharedObject<Light>(
        hemispherical ? RecordType::HemisphericalLight : RecordType::SpotLight, [this, hemispherical] {
            std::shared_ptr<SpotLight> l;
            if (hemispherical) {
                version(RecordType::HemisphericalLight);
                l = std::make_shared<HemisphericalLight>();
            } else {
                l = std::make_shared<SpotLight>();
            }
            version(RecordType::SpotLight);
            lightPart(*l);
            const auto angle = raw<float>("spot angle");
            if (!std::isfinite(angle)) {
                throw WorldFileError("light " + l->getEntityId().toString() + ": spot angle is not a finite number");
            }
            l->setAngle(angle);
            return std::static_pointer_cast<Light>(l);
        });
}

TimeOfDayValues WorldFileReader::timeOfDay()
{
    TimeOfDayValues t;
    t.hour = raw<float>("hour");
    t.day = raw<std::uint32_t>("day");
    t.month = raw<std::uint32_t>("month");
    t.year = raw<std::uint32_t>("year");
    t.longitude = raw<double>("longitude");
    t.latitude = raw<double>("latitude");
    t.timeZone = raw<float>("time zone");
    t.sunMode = raw<std::uint32_t>("sun mode");
    t.sunAzimuth = raw<float>("sun azimuth");
    t.sunDirection = raw<glm::vec3>("sun direction");
    return t;
}

std::shared_ptr<sound::SoundSourceParams> WorldFileReader::sound()
{
    version(RecordType::SoundSourceParams);
    auto s = std::make_shared<sound::SoundSourceParams>();
    s->id = entityId();
    s->filepath = wideText("sound file");
    s->maxVolume = raw<std::uint32_t>("maximum volume");
    s->minDist = raw<float>("minimum distance");
    s->maxDist = raw<float>("maximum distance");
    s->position = raw<glm::vec3>("sound position");
    return s;
}

CameraRecord WorldFileReader::camera()
{
    const std::uint32_t v = version(RecordType::CameraParams);
    CameraRecord c;
    c.setFieldsMask = raw<std::uint16_t>("camera fields");
    c.position = raw<glm::vec3>("camera position");
    const auto q = raw<glm::vec4>("camera orientation");
    c.orientation = glm::quat(q.w, q.x, q.y, q.z);
    c.fieldOfView = raw<float>("field of view");
    c.fieldOfViewType = raw<std::uint8_t>("field of view type");
    c.width = raw<std::uint32_t>("camera width");
    c.height = raw<std::uint32_t>("camera height");
    raw<float>("camera resolution block");
    c.depthOfFieldAmount = raw<float>("depth of field amount");
    c.depthOfFieldFocusDistance = raw<float>("depth of field focus distance");
    c.depthOfFieldAutofocus = raw<std::uint8_t>("depth of field autofocus") != 0;
    c.exposure = raw<float>("exposure");
    c.autoExposure = raw<std::uint8_t>("auto exposure") != 0;
    c.twoPointPerspective = raw<std::uint8_t>("two-point perspective") != 0;
    if (v >= 1) {
        c.projectionType = raw<std::uint8_t>("projection type");
        c.orthographicWindow = raw<glm::vec4>("orthographic window");
    }
    if (v >= 2) {
        c.globalBoundingBoxView = raw<std::uint8_t>("bounding-box view");
    }
    return c;
}

TimeDataRecord WorldFileReader::timeData()
{
    const std::uint32_t v = version(RecordType::TimeData);
    TimeDataRecord t;
    t.sunMode = raw<std::uint32_t>("sun mode");
    t.day = raw<std::uint32_t>("day");
    t.month = raw<std::uint32_t>("month");
    t.year = raw<std::uint32_t>("year");
    t.hour = raw<float>("hour");
    if (v >= 1) {
        t.timeZone = raw<float>("time zone");
        t.longitude = raw<float>("longitude");
        t.latitude = raw<float>("latitude");
    }
    t.sunDirection = raw<glm::vec3>("sun direction");
    return t;
}

std::shared_ptr<ViewEntity> WorldFileReader::view()
{
    const std::uint32_t v = version(RecordType::ViewEntity);
    auto result = std::make_shared<ViewEntity>();
    entity(*result);
    result->setViewName(wideText("view name"));
    ViewParams params;
    if (v >= 1) {
        version(RecordType::ViewParams);
        params.camera = camera();
        params.time = timeData();
    } else {
        // The older 56-byte block: position, roll, pitch, yaw, then the date. The camera's
        // position, orientation and resolution are set, and marked so: a view saved again keeps
        // them.
        params.camera.position = raw<glm::vec3>("view position");
        const auto roll = raw<float>("view roll");
        const auto pitch = raw<float>("view pitch");
        const auto yaw = raw<float>("view yaw");
        params.camera.orientation = glm::quat(glm::vec3(pitch, yaw, roll));
        params.camera.width = 320;
        params.camera.height = 180;
        params.camera.setFieldsMask =
            CameraRecord::POSITION_FIELD | CameraRecord::ORIENTATION_FIELD | CameraRecord::RESOLUTION_FIELD;
        params.time.sunMode = raw<std::uint32_t>("sun mode");
        params.time.day = raw<std::uint32_t>("day");
        params.time.month = raw<std::uint32_t>("month");
        params.time.year = raw<std::uint32_t>("year");
        params.time.hour = raw<float>("hour");
        params.time.sunDirection = raw<glm::vec3>("sun direction");
    }
    result->setParams(params);
    return result;
}

} // namespace vistrel::renderer::world::file
