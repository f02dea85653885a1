/*
 * Turns a world container, or a single raw model, into one byte buffer built strictly front to
 * back. Each write call resets the state it uses, walks the data in a fixed order and appends
 * fields through a few primitives for raw values, counts and text. Two kinds of memory span a
 * call: which record types have already put out their version, and which objects and type names
 * already have a number. Both depend on what was written earlier, so the order of calls is itself
 * the file format and a reader has to follow the same path.
 */
#include "world/file/WorldFileWriter.h"

#include "world/lights/HemisphericalLight.h"
#include "world/lights/SpotLight.h"

#include <cstring>

namespace vistrel::renderer::world::file {

std::vector<std::uint8_t> WorldFileWriter::write(const WorldDataContainer& container)
{
    m_bytes.clear();
    // Versions and object numbers belong to one file. Left over from an earlier call, they would
    // drop version words and refer to objects this buffer does not contain.
    m_tagged.fill(false);
    m_objectIds.clear();
    m_typeNameIds.clear();

    tag(RecordType::WorldDataContainer);
    count(container.getMaterials().size());
    for (const auto& m : container.getMaterials()) {
        // A null entry puts out a zero reference and returns false, so the pointer is dereferenced
        // only when there is an object whose body is still due.
        if (sharedReference(m.get())) {
            material(*m);
        }
    }
    count(container.getModelDatas().size());
    for (const auto& model : container.getModelDatas()) {
        // The mark goes out as a word of its own before every reference in this list, even a null
        // or repeated one. Materials and sounds have no such word.
        raw(EXACT_TYPE_MARK);
        if (sharedReference(model.get())) {
            modelData(*model);
        }
    }
    count(container.getModelEntities().size());
    for (const auto& instance : container.getModelEntities()) {
        raw(EXACT_TYPE_MARK);
        if (sharedReference(instance.get())) {
            tag(RecordType::ModelEntity);
            entity(*instance);
        }
    }
    count(container.getLights().size());
    for (const auto& l : container.getLights()) {
        // Lights are dereferenced before any reference is written, so this list must hold no null
        // entries, unlike the others.
        light(*l);
    }
    tag(RecordType::TimeOfDay);
    timeOfDay(container.getTimeOfDay().getValues());
    count(container.getSounds().size());
    for (const auto& s : container.getSounds()) {
        if (sharedReference(s.get())) {
            sound(*s);
        }
    }
    count(container.getViews().size());
    for (const auto& v : container.getViews()) {
        raw(EXACT_TYPE_MARK);
        if (sharedReference(v.get())) {
            view(*v);
        }
    }
    // A member is not moved implicitly on return; without the move the whole buffer would be
    // copied. The next call starts by clearing it.
    return std::move(m_bytes);
}

// Raw models use neither object references nor type names, so those tables need no reset here.
// There is also no root version: the stream starts with the count of the text.
std::vector<std::uint8_t> WorldFileWriter::write(const ModelDataRaw& model)
{
    m_bytes.clear();
    m_tagged.fill(false);
    text(model.text);
    rawMesh(model.mesh);
    // Follows the same path as the first mesh but carries no mesh version, since that went out
    // with the first one.
    rawMesh(model.physProxyMesh);
    raw(model.proxyType);
    raw(model.usageType);
    raw(model.transformation);
    return std::move(m_bytes);
}

void WorldFileWriter::rawMesh(const IndexedMeshDataRaw& mesh)
{
    tag(RecordType::IndexedMeshDataRaw);
    const auto list = [this](const auto& values) {
        count(values.size());
        for (const auto& value : values) {
            raw(value);
        }
    };
    list(mesh.positions);
    list(mesh.normals);
    list(mesh.uvs);
    list(mesh.indices);
    count(mesh.materialIndexGroups.size());
    for (const MaterialIndexGroup& group : mesh.materialIndexGroups) {
        tag(RecordType::MaterialIndexGroup);
        raw(group.firstIndex);
        raw(group.indexCount);
        raw(static_cast<std::uint8_t>(group.flag ? 1 : 0));
        text(group.materialName);
        tag(RecordType::LevelOfDetail);
        raw(static_cast<std::uint8_t>(group.levelOfDetail.getLow()));
        raw(static_cast<std::uint8_t>(group.levelOfDetail.getHigh()));
    }
}

// Appends the value's bytes exactly as they lie in memory, so byte order, padding and the size of
// T all become part of the format. Changing the type of a field passed here changes the file
// layout even though this code still compiles.
template <typename T>
void WorldFileWriter::raw(const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    m_bytes.insert(m_bytes.end(), bytes, bytes + sizeof(T));
}

void WorldFileWriter::text(const std::string& value)
{
    count(value.size());
    m_bytes.insert(m_bytes.end(), value.begin(), value.end());
}

void WorldFileWriter::wideText(const std::wstring& value)
{
    // Characters beyond the first 65536 go as UTF-16 surrogate pairs, so they survive; every
    // other character is the same one 16-bit unit as before.
    std::u16string units;
    for (wchar_t c : value) {
        const auto code = static_cast<std::uint32_t>(c);
        // Example: 0x1F600 less 0x10000 is 0xF600; its upper bits give 0xD800 + 0x3D = 0xD83D and
        // its low ten bits 0xDC00 + 0x200 = 0xDE00. Where wchar_t has 16 bits this branch is not
        // reached, and pairs already in the string pass through unchanged.
        if (code > 0xFFFF && code <= 0x10FFFF) {
            units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(code & 0xFFFF));
        }
    }
    // Counts 16-bit units, not characters, so a surrogate pair adds two. That is why the units are
    // collected before anything is written.
    count(units.size());
    for (char16_t unit : units) {
        raw(static_cast<std::uint16_t>(unit));
    }
}

void WorldFileWriter::path(const std::filesystem::path& value)
{
    const std::u16string units = value.u16string();
    count(units.size());
    for (char16_t unit : units) {
        raw(static_cast<std::uint16_t>(unit));
    }
}

// Puts the version in front of the first record of its type only: of three materials, just the
// first is preceded by the Material version. Where a version lands therefore depends on which
// record comes first, and moving a tag call moves bytes in the file.
void WorldFileWriter::tag(RecordType type)
{
    auto& tagged = m_tagged[static_cast<std::size_t>(type)];
    if (!tagged) {
        tagged = true;
        raw(info(type).currentVersion);
    }
}

// Numbers objects by address from 1 in order of first appearance, with one sequence for all kinds.
// The first object gives 0x80000001 and returns true, telling the caller to write the body next;
// meeting it again gives plain 1 and false. Numbers must stay below the top bit, and the objects
// must stay alive during the write so that no address is reused.
bool WorldFileWriter::sharedReference(const void* object)
{
    if (object == nullptr) {
        raw(std::uint32_t(0));
        return false;
    }
    const auto [it, inserted] = m_objectIds.try_emplace(object, static_cast<std::uint32_t>(m_objectIds.size() + 1));
    raw(inserted ? (it->second | NEW_OBJECT_BIT) : it->second);
    return inserted;
}

void WorldFileWriter::entityId(const EntityId& id)
{
    tag(RecordType::EntityId);
    raw(id.getFullId());
}

void WorldFileWriter::entity(const Entity& e)
{
    tag(RecordType::Entity);
    entityId(e.getEntityId());
    const XForm xform = e.getXForm();
    raw(xform.getMatrix());
    raw(xform.getTranslation());
    text(e.getName());
}

void WorldFileWriter::material(const Material& m)
{
    tag(RecordType::Material);
    entityId(m.getMaterialId());
    materialParams(m.getGivenParams());
    // No count precedes these parameters, so the reader has to expect the same number of them.
    for (const MaterialTextureParameter& parameter : m.getTextureParams()) {
        textureParameter(parameter);
    }
}

void WorldFileWriter::materialParams(const MaterialParams& p)
{
    tag(RecordType::MaterialParams);
    raw(p.doubleSided);
    raw(p.opacity);
    raw(p.albedoColor);
    raw(p.imageFade);
    raw(p.emissiveColor);
    raw(p.tintColor);
    for (float value : {p.roughness, p.bumpAmount, p.metallic, p.specular, p.indexOfRefraction}) {
        raw(value);
    }
    raw(static_cast<std::uint32_t>(p.materialType));
    raw(p.materialTypeReserved);
    raw(p.isSolidGlass);
    raw(static_cast<std::uint32_t>(p.bumpMapType));
    // The nested versions sit in the middle of the first material's fields, right before the part
    // they describe, not at the head of the record.
    tag(RecordType::WaterParams);
    const WaterParams& w = p.waterParams;
    raw(w.waterColor);
    raw(w.windDirection);
    raw(w.waveHeight);
    raw(w.waveScale);
    raw(w.causticsIntensity);
    raw(w.overrideWindSettings);
    tag(RecordType::GrassParams);
    const GrassParams& g = p.grassParams;
    raw(g.height);
    raw(g.heightVariation);
    raw(g.geometryType);
    raw(g.textureType);
    raw(g.density);
    raw(g.windMultiplier);
    raw(g.drawDistanceMultiplier);
}

void WorldFileWriter::textureParameter(const MaterialTextureParameter& t)
{
    tag(RecordType::MaterialTextureParameter);
    raw(static_cast<std::uint32_t>(t.slot));
    path(t.file);
    raw(t.transformation);
    raw(t.isInverted);
    raw(t.brightness);
    raw(t.source);
}

void WorldFileWriter::aabb(const Aabb& box)
{
    tag(RecordType::Aabb);
    raw(box.getMin());
    raw(box.getMax());
}

void WorldFileWriter::indexCollector(const rl::IndexCollector& c)
{
    tag(RecordType::IndexCollector);
    raw(c.firstIndex);
    raw(c.indexCount);
    // Materials are stored here by id, not as shared references, so they have to be matched up by
    // id after reading.
    entityId(c.front.materialId);
    entityId(c.back.materialId);
    aabb(c.bounds);
    tag(RecordType::LevelOfDetail);
    raw(static_cast<std::uint8_t>(c.levelOfDetail.getLow()));
    raw(static_cast<std::uint8_t>(c.levelOfDetail.getHigh()));
}

// The collectors come in separately because they lie in the middle of the mesh record, between
// indices and normals, while a proxy mesh has none and passes an empty list.
void WorldFileWriter::mesh(const rl::meshes::IndexedMesh& m, const std::vector<rl::IndexCollector>& collectors)
{
    tag(RecordType::IndexedMesh);
    tag(RecordType::Mesh);
    count(m.getVertices().size());
    for (const glm::vec3& p : m.getVertices()) {
        raw(p);
    }
    count(m.getUVs().size());
    for (const glm::vec2& uv : m.getUVs()) {
        raw(uv);
    }
    count(m.getColors().size());
    for (const Color& c : m.getColors()) {
        raw(c);
    }
    const auto& indices = m.getIndices();
    count(indices.size());
    const auto* block = reinterpret_cast<const std::uint8_t*>(indices.data());
    // The indices go out as one block, which relies on them being contiguous 32-bit values. The
    // bytes equal those of writing them one by one.
    m_bytes.insert(m_bytes.end(), block, block + indices.size() * sizeof(std::uint32_t));
    count(collectors.size());
    for (const rl::IndexCollector& c : collectors) {
        indexCollector(c);
    }
    count(m.getNormals().size());
    for (const PackedUnitVec3& n : m.getNormals()) {
        raw(n.getPacked());
    }
    count(m.getBacksideUVs().size());
    for (const glm::vec2& uv : m.getBacksideUVs()) {
        raw(uv);
    }
    aabb(m.getAabb());
    count(m.getVegetationColors().size());
    for (const glm::u16vec4& c : m.getVegetationColors()) {
        raw(c);
    }
    count(m.getTangents().size());
    for (const PackedUnitVec3& t : m.getTangents()) {
        raw(t.getPacked());
    }
}

void WorldFileWriter::modelData(const ModelData& model)
{
    tag(RecordType::ModelData);
    entityId(model.getEntityId());
    mesh(model, model.getIndexCollectors());
    raw(static_cast<std::int32_t>(model.getPhysProxyType()));
    raw(static_cast<std::uint64_t>(model.getModelUsageType()));
    count(model.getDecals().size());
    for (const rl::meshes::Decal& decal : model.getDecals()) {
        tag(RecordType::Decal);
        indexCollector(decal.indexCollector);
        // The corners are stored in this order, so the first one in the file is corners[1] and the
        // third is corners[0]. A reader has to undo the same permutation.
        for (std::size_t corner : {1u, 3u, 0u, 2u}) {
            raw(decal.corners[corner]);
        }
    }
    // The proxy type written above tells the reader whether a second mesh follows. If the type
    // promises one but none exists, an empty mesh takes its place, so the billboard value still
    // lands where it is expected.
    if (model.getPhysProxyType() == PhysProxyType::ProxyMesh) {
        const auto& proxy = model.getPhysProxyMeshIfAny();
        mesh(proxy ? *proxy : rl::meshes::IndexedMesh(), {});
    }
    raw(model.getBillboardType().getValue());
}

void WorldFileWriter::lightPart(const Light& l)
{
    tag(RecordType::Light);
    entity(l);
    raw(l.getColor());
    raw(l.getIntensity());
    raw(l.getRadius());
    raw(l.getAdjustedRadius());
    path(l.getIesData().path);
    raw(l.getDimensions());
    raw(static_cast<std::uint32_t>(l.getLightShape()));
    raw(l.getSeesDynamicObjects());
}

// Writes a type name reference, then an object reference, then the body if the light is new. Names
// are numbered separately from objects: spot, point, spot gives 0x80000001 with its text,
// 0x80000002 with its text, then plain 1.
void WorldFileWriter::light(const Light& l)
{
    const auto typeIndex = static_cast<std::size_t>(l.getLightType());
    // The LightType values index this table directly, so its order must match the enum.
    const std::string name = LIGHT_TYPE_NAMES[typeIndex];
    const auto [it, inserted] = m_typeNameIds.try_emplace(name, static_cast<std::uint32_t>(m_typeNameIds.size() + 1));
    raw(inserted ? (it->second | NEW_OBJECT_BIT) : it->second);
    if (inserted) {
        text(name);
    }
    // A repeated light still has its type name reference in the file; only the body is left out.
    if (!sharedReference(&l)) {
        return;
    }
    switch (l.getLightType()) {
    case LightType::Point:
        tag(RecordType::PointLight);
        lightPart(l);
        break;
    case LightType::Hemispherical:
        tag(RecordType::HemisphericalLight);
        // A hemispherical light is stored as a spot light with its own version in front, and the
        // cast below relies on it being a SpotLight. If a spot light came earlier, only the
        // HemisphericalLight version is added here.
        [[fallthrough]];
    case LightType::Spot:
        tag(RecordType::SpotLight);
        lightPart(l);
        raw(static_cast<const SpotLight&>(l).getAngle());
        break;
    }
}

// The caller writes the version, because this record has a single place in the file.
void WorldFileWriter::timeOfDay(const TimeOfDayValues& t)
{
    raw(t.hour);
    raw(t.day);
    raw(t.month);
    raw(t.year);
    raw(t.longitude);
    raw(t.latitude);
    raw(t.timeZone);
    raw(t.sunMode);
    raw(t.sunAzimuth);
    raw(t.sunDirection);
}

void WorldFileWriter::sound(const sound::SoundSourceParams& s)
{
    tag(RecordType::SoundSourceParams);
    entityId(s.id);
    wideText(s.filepath);
    raw(s.maxVolume);
    raw(s.minDist);
    raw(s.maxDist);
    raw(s.position);
}

void WorldFileWriter::view(const ViewEntity& v)
{
    tag(RecordType::ViewEntity);
    entity(v);
    wideText(v.getViewName());
    tag(RecordType::ViewParams);
    // Both versions come before the first camera field, whereas the TimeData version waits until
    // the camera is complete.
    tag(RecordType::CameraParams);
    const CameraRecord& c = v.getParams().camera;
    raw(c.setFieldsMask);
    raw(c.position);
    // Naming the components fixes the order x, y, z, w in the file, whatever order the quaternion
    // type uses in memory.
    for (float value : {c.orientation.x, c.orientation.y, c.orientation.z, c.orientation.w}) {
        raw(value);
    }
    raw(c.fieldOfView);
    raw(c.fieldOfViewType);
    raw(c.width);
    raw(c.height);
    // The resolution block is 12 bytes: the depth-of-field amount follows inside it and again
    // as its own field.
    raw(c.depthOfFieldAmount);
    raw(c.depthOfFieldAmount);
    raw(c.depthOfFieldFocusDistance);
    raw(c.depthOfFieldAutofocus);
    raw(c.exposure);
    raw(c.autoExposure);
    raw(c.twoPointPerspective);
    raw(c.projectionType);
    raw(c.orthographicWindow);
    raw(c.globalBoundingBoxView);
    tag(RecordType::TimeData);
    const TimeDataRecord& t = v.getParams().time;
    // The order differs from the container's time of day: the sun mode leads and the hour comes
    // after the date, among the floats. The two layouts are not interchangeable.
    for (std::uint32_t value : {t.sunMode, t.day, t.month, t.year}) {
        raw(value);
    }
    for (float value : {t.hour, t.timeZone, t.longitude, t.latitude}) {
        raw(value);
    }
    raw(t.sunDirection);
}

} // namespace vistrel::renderer::world::file
