// The Mitsuba export without a device: folder and base names, the scene document (header,
// sensor, shapes, BSDFs, emitters) read back with TinyXML, and the serialized mesh file read
// back with a reader of Mitsuba's published layout (blocks of id 0x041C, version 4, a zlib
// stream each, the offset table and the block count at the end).

#include "capture/mitsuba/MitsubaExport.h"

#include "control/camera/Camera.h"
#include "control/spectator/ISpectator.h"
#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/math/PackedUnitVec3.h"
#include "foundation/math/XForm.h"
#include "rhi/tests/RhiTestSupport.h"
#include "textures/ImageLoader.h"
#include "world/lights/HemisphericalLight.h"
#include "world/lights/PointLight.h"
#include "world/lights/SpotLight.h"
#include "world/materials/ISceneTextureManagement.h"
#include "world/materials/Material.h"
#include "world/materials/MaterialDataManagerBase.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"
#include "world/time/TimeOfDay.h"

#include "DiskFull.h"
#include "MitsubaSerializedReader.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <zlib.h>

#include <glm/gtc/matrix_transform.hpp>

#include <unistd.h>

#include <array>
#include <cstring>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace vistrel::renderer::capture {
namespace mitsuba_export_test {

using world::EntityId;
using world::EntityIDType;

using testing::readSerialized;
using testing::SerializedMesh;

// ---- Stand-ins -----------------------------------------------------------------------------------

class NoTextures : public world::ISceneTextureManagement, public world::IHeightmapProcessor {
public:
    // These overrides are empty, so registering or changing a material starts no texture work. One
    // object fills both texture roles of the material manager, which the fixture constructs with
    // it twice.
    void requestTexture(const world::MaterialTextureRequest&, std::size_t) override {}
    int decrementTextureUsage(const world::MaterialTextureRequest&, std::size_t) override { return 0; }
    world::MaterialTextureId getMaterialTextureId(const world::MaterialTextureRequest&) const override
    {
        // The invalid id is returned for any request, so a test whose material needs a texture id
        // has to set it on the material itself, as the bump test does.
        return world::INVALID_MATERIAL_TEXTURE_ID;
    }
    bool isValidVideoTexture(world::MaterialTextureId) const override { return false; }
    world::AlbedoTextureCompression getAlbedoTextureCompressionSetting() const override { return 0; }
    void updateSceneTextures(IProgressReport*) override {}
    void addBumpTexture(world::MaterialTextureId, world::BumpMapType, float) override {}
    void removeBumpTexture(world::MaterialTextureId) override {}
    void clearTextures() override {}
};

// A spectator that stays where it is put: movement and teleport calls do nothing, and what can be
// read back is the camera and the fixed transform below. The sensor matrix in the exported scene
// is therefore the same on each run.
class StillSpectator : public world::ISpectator {
public:
    void move(float) override {}
    void strafe(float) override {}
    void elevate(float) override {}
    void setPosition(const glm::vec3&) override {}
    void setRotationByEuler(float, float, float) override {}
    void setViewDirection(const glm::vec3&, const glm::vec3&) override {}
    void placeOutsideGeometricBB(const glm::vec3&, const glm::mat4&) override {}
    void addRotationDelta(const glm::vec2&) override {}
    void addDirectTranslation(const glm::vec3&, bool) override {}
    void addDirectYawRotation(float) override {}
    void clampPitch(float) override {}
    void setHome(const glm::vec3&, const glm::quat&) override {}
    void teleportHome() override {}
    void setTargetView(const glm::vec3&, const glm::quat&, std::uint32_t) override {}
    bool setFlyToTeleportTargetByScreenCoordinate(const glm::vec2&) override { return false; }
    const world::Camera& getCamera() const override { return camera; }
    XForm getSpectatorTransformation() const override { return XForm(transform); }
    void setCurrentHmdRotation(const glm::quat&) override {}
    void setOrbitCenter(const glm::vec2&) override {}
    void orbit(const glm::vec2&) override {}
    void interruptOrbit() override {}
    void stopTeleport() override {}
    void setOrthoWindow(const glm::vec4&) override {}
    void pan(const glm::vec2&, float) override {}
    void dollyMovement(float) override {}
    void toggleFlyMode() override {}
    bool getIsWalkModeAllowed() const override { return true; }
    void setDefaultPositionIfNecessary(std::uint8_t) override {}
    void showGlobalBBox(int) override {}

    world::Camera camera{ProjectionType::Perspective};
    // The offset (1, 2, 3) returns as the fourth column of the expected sensor matrix, so the
    // header test depends on these numbers.
    glm::mat4 transform = glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 2.0f, 3.0f));
};

// The settings the tests start from; each test changes its own copy. The braces value-initialize
// the struct, so fields not set here hold their defaults and not leftover memory. Several numbers
// are repeated in expected texts, such as sampleCount=64, maxDepth=8 and, for grey shapes,
// reflectance=0.500000.
MitsubaExport::ExportConfig defaultConfig()
{
    MitsubaExport::ExportConfig config{};
    config.sampleCount = 64;
    config.greyReflectance = 0.5f;
    config.sunIntensityScale = 1.0f;
    config.lightIntensityScale = 1.0f;
    config.maxDepth = 8;
    return config;
}

// The attribute of the first element below `root` reached by the tag path, or "(none)".
const TiXmlElement* child(const TiXmlElement* parent, const char* tag, int skip = 0)
{
    // A null parent gives null, so calls can be nested along a tag path and a missing step
    // anywhere ends in null instead of a crash.
    const TiXmlElement* element = parent ? parent->FirstChildElement(tag) : nullptr;
    // Only siblings with the same tag count: a skip of 1 finds the second such element, whatever
    // lies between. When they run out the loop stops with null, which tests use to show that an
    // element is absent.
    for (; element != nullptr && skip > 0; --skip) {
        element = element->NextSiblingElement(tag);
    }
    return element;
}

// Reads an attribute without having to check the element first. A null element and a missing
// attribute both give "(none)", so a comparison fails with readable text, where building a string
// from a null pointer would be undefined.
std::string attribute(const TiXmlElement* element, const char* name)
{
    const char* value = element ? element->Attribute(name) : nullptr;
    return value ? value : "(none)";
}

// The tags and types of an element's tree, one per line, indented by depth.
void outline(const TiXmlElement* element, int depth, std::string& text)
{
    // The element passed in is not printed itself, only what lies below it, and it must not be
    // null. Walking by elements leaves out comments and text nodes, so the scene's leading comment
    // does not show up in the outline.
    for (const TiXmlElement* e = element->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        text += std::string(depth * 2, ' ') + e->Value();
        // Type, name and value are appended in this order whatever their order in the file, so an
        // integer named maxDepth with value 8 becomes "integer maxDepth=8". Other attributes, such
        // as id or version, are not printed and need their own check.
        if (e->Attribute("type")) {
            text += " " + std::string(e->Attribute("type"));
        }
        if (e->Attribute("name")) {
            text += " " + std::string(e->Attribute("name"));
        }
        if (e->Attribute("value")) {
            text += "=" + std::string(e->Attribute("value"));
        }
        text += "\n";
        outline(e, depth + 1, text);
    }
}

// The fixture builds a real exporter over a private folder and small fakes, exports to disk and
// reads the results back. A test usually adds materials, builds quads that refer to them by id,
// calls exportScene and then inspects the XML through load or the meshes through readSerialized.
class MitsubaExportTest : public ::testing::Test {
protected:
    MitsubaExportTest()
        : folder(vistrel::testing::runRoot() / "mitsuba" / std::to_string(::getpid())
                 / ::testing::UnitTest::GetInstance()->current_test_info()->name())
        , filesystem(folder / "install", folder / "user", 1)
        , executor(registry)
        , time(registry)
        , materials(filesystem, registry, textures, textures)
        , exporter(materials, spectator, filesystem, nullptr, nullptr, registry)
    {
        // The folder name holds the process id and the test name, so parallel runs stay apart. A
        // process id can come round again, so leftovers are removed first; otherwise the checks
        // that a file does not exist could meet an old one.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }

    // Registers a material under the given number and returns its id for use in an index range.
    // Numbers must differ within a test, since the ranges find their material by this id.
    EntityId addMaterial(std::uint32_t id, const world::MaterialParams& params)
    {
        auto material = std::make_shared<world::Material>();
        material->setMaterialId(EntityId(EntityIDType::Api, id, 0));
        material->setParams(params);
        materials.addMaterial(material);
        return material->getMaterialId();
    }

    // A quad of four vertices and two ranges (three indices each) and the ranges' materials.
    std::shared_ptr<world::ModelEntity> quad(std::uint32_t id, std::vector<rl::IndexCollector> ranges,
                                             const glm::mat4& transform)
    {
        // The model data and its entity share the number and differ in the last part, 0 and 1.
        // Materials also use 0 there, so the tests number models from 10 upwards to keep them
        // apart from materials.
        auto model = std::make_shared<world::ModelData>(EntityId(EntityIDType::Api, id, 0));
        model->getVertices() = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        model->getUVs() = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        model->getNormals().assign(4, PackedUnitVec3(glm::vec3(0, 0, 1)));
        // The first six indices form the quad's two triangles, 0 1 2 and 0 2 3. The seventh lets a
        // test ask for a range whose length is not a multiple of three: start 3, count 4 gives 0 2
        // 3 1.
        model->getIndices() = {0, 1, 2, 0, 2, 3, 1};
        model->getIndexCollectors() = std::move(ranges);
        auto entity = std::make_shared<world::ModelEntity>(EntityId(EntityIDType::Api, id, 1));
        entity->setModelData(model);
        entity->setXForm(XForm(transform));
        return entity;
    }

    // Exports into the "out" subfolder with a film of 320 by 200, the size the film element is
    // checked against. The fixture does not create "out"; the export does. The returned path is
    // that of the scene file, ready to be passed to load.
    std::string exportScene(const std::vector<std::shared_ptr<world::ModelEntity>>& models,
                            const MitsubaExport::ExportConfig& config, const std::string& name = "scene.xml")
    {
        return exporter.exportCurrentScene(folder / "out" / name, models, {320, 200}, time, nullptr, executor, config);
    }

    // Parses the file into the fixture's one document, which owns the elements. A second load
    // frees the earlier tree, so pointers taken from it must not be used afterwards. A failed load
    // is reported but does not stop the test; the result is then null, which child and attribute
    // accept.
    const TiXmlElement* load(const std::string& file)
    {
        EXPECT_TRUE(document.LoadFile(file.c_str())) << file;
        return document.FirstChildElement("scene");
    }

    // The members below are constructed in this order, not in the order of the initializer list.
    // The registry must precede the filesystem's users, and the textures, materials and spectator
    // must precede the exporter, which is built from them.
    std::filesystem::path folder;
    CVarRegistry registry;
    FilesystemBase filesystem;
    rhi_test::FakeRenderExecutor executor;
    world::TimeOfDay time;
    NoTextures textures;
    world::MaterialDataManagerBase materials;
    StillSpectator spectator;
    MitsubaExport exporter;
    TiXmlDocument document;
};

TEST_F(MitsubaExportTest, TargetsGiveTheFolderAndBaseName)
{
    struct Case {
        std::filesystem::path target;
        std::filesystem::path folder;
        std::string base;
    };
    // An empty target takes both defaults, and a bare file name takes only the default folder.
    // Just the last extension is dropped, so "a.b.xml" gives "a.b". A target ending in a slash has
    // no file name, and its base is empty instead of the default.
    const Case cases[] = {
        {"", "MitsubaExports", "MitsubaExport"},
        {"scene.xml", "MitsubaExports", "scene"},
        {"out/a.b.xml", "out", "a.b"},
        {"out/", "out", ""},
    };
    for (const Case& c : cases) {
        // The same exporter is used for each case, so this also shows that a call replaces the
        // names set by the one before.
        exporter.setNames(c.target);
        EXPECT_EQ(exporter.getMitsubaDirectory(), c.folder) << c.target;
        EXPECT_EQ(exporter.getMitsubaFileName(), c.base) << c.target;
    }
}

TEST_F(MitsubaExportTest, NumberFormatsFollowPrintfAndStreams)
{
    // The fixed format has six digits after the point, whatever the size of the number. The stream
    // format has six significant digits and drops trailing zeros, so the seven digits of 1234567
    // are rounded to 1.23457e+06. The expected scene texts mix both formats.
    EXPECT_EQ(MitsubaExport::fixedFormat(0.05f), "0.050000");
    EXPECT_EQ(MitsubaExport::fixedFormat(17000.0f), "17000.000000");
    EXPECT_EQ(MitsubaExport::streamFormat(0.05f), "0.05");
    EXPECT_EQ(MitsubaExport::streamFormat(14.5f), "14.5");
    EXPECT_EQ(MitsubaExport::streamFormat(1234567.0f), "1.23457e+06");
}

TEST_F(MitsubaExportTest, SceneHasHeaderIntegratorSensorAndFilm)
{
    // The field of view is set before the export because it is expected to come from the registry:
    // it returns below as fov=60.000000.
    registry.r_fov.set(60.0f, SignalingMode::Silent);
    const std::string file = exportScene({}, defaultConfig());
    EXPECT_EQ(file, (folder / "out" / "scene.xml").string());
    const TiXmlElement* scene = load(file);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(attribute(scene, "version"), "0.6.0");
    // FirstChild is needed here, as it also returns comments; FirstChildElement would pass over
    // this one and go to the integrator.
    const TiXmlNode* comment = scene->FirstChild();
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->Type(), TiXmlNode::TINYXML_COMMENT);
    // With a start position of 0, rfind can match only at the very beginning, so this tests a
    // prefix. The camera values that follow are left open.
    EXPECT_EQ(
        std::string(comment->Value()).rfind("Created by Vistrel Mitsuba exporter for camera position 'r_camera ", 0),
        0u);
    EXPECT_NE(std::string(comment->Value()).find("' and time of day 'g_hour "), std::string::npos);

    std::string text;
    outline(scene, 0, text);
    // The whole outline is compared, so an extra, missing or reordered element fails the test. The
    // matrix is written row by row with the position in the fourth column. The entries of about
    // 8.7e-08 are what a float sine of half a turn leaves in place of zero.
    EXPECT_EQ(text, "integrator path\n"
                    "  integer maxDepth=8\n"
                    "sensor perspective\n"
                    "  float farClip=17000.000000\n"
                    "  float nearClip=0.050000\n"
                    "  float fov=60.000000\n"
                    "  string fovAxis=x\n"
                    "  transform toWorld\n"
                    "    matrix=-1 0 -8.74228e-08 1 0 1 -0 2 8.74228e-08 0 -1 3 0 0 -0 1 \n"
                    "  sampler ldsampler\n"
                    "    integer sampleCount=64\n"
                    "  film hdrfilm\n"
                    "    integer height=200\n"
                    "    integer width=320\n"
                    "    rfilter box\n")
        << "the camera turned half about +Y (zeros times -1 print as -0), its place kept; no sun, sky or "
           "lights were asked for";

    // The XML declaration lies outside the scene element, so the outline cannot show it and the
    // file is read again as text.
    std::ifstream xml(file);
    std::string first;
    std::getline(xml, first);
    EXPECT_EQ(first, "<?xml version=\"1.0\" ?>");
    // With no models there are neither mesh blocks nor offsets, and what remains is the block
    // count, a 32-bit number.
    EXPECT_EQ(std::filesystem::file_size(folder / "out" / "scene.serialized"), 4u) << "no blocks: the count alone";
}

TEST_F(MitsubaExportTest, MeshesReadBackWithTheirShapes)
{
    world::MaterialParams plain;
    // A roughness of 0.5 is expected back as alpha=0.250000, its square.
    plain.roughness = 0.5f;
    const EntityId red = addMaterial(1, plain);
    const glm::mat4 moved = glm::translate(glm::mat4(1.0f), glm::vec3(5.0f, 0.0f, -2.0f));
    // The first model has two ranges and so gives two meshes. The null entry gives none but keeps
    // its place in the list, so the model after it is still named with a 2: m_mesh2_0.
    std::vector<std::shared_ptr<world::ModelEntity>> models = {
        quad(10, {rl::IndexCollector(0, 3, red, EntityId()), rl::IndexCollector(3, 4, red, EntityId())}, moved),
        nullptr,
        quad(11, {rl::IndexCollector(0, 6, red, EntityId())}, glm::mat4(1.0f)),
    };
    const TiXmlElement* scene = load(exportScene(models, defaultConfig(), "m.xml"));
    const std::vector<SerializedMesh> meshes = readSerialized(folder / "out" / "m.serialized");
    // The count must be right before the loop, because the loop uses it to index the three-entry
    // arrays of expected values.
    ASSERT_EQ(meshes.size(), 3u);
    const char* names[] = {"m_mesh0_0", "m_mesh0_1", "m_mesh2_0"};
    const std::vector<std::uint32_t> indices[] = {{0, 1, 2}, {0, 2, 3, 1}, {0, 1, 2, 0, 2, 3}};
    const std::uint64_t triangles[] = {1, 1, 2};
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const SerializedMesh& mesh = meshes[i];
        EXPECT_EQ(mesh.id, 0x041C);
        EXPECT_EQ(mesh.version, 4);
        EXPECT_EQ(mesh.flags, 0x1003u);
        EXPECT_EQ(mesh.name, names[i]);
        // The first two meshes come from model 0 and the third from model 2; entry 1 is null and
        // must not be dereferenced. Each block holds the full vertex list even when its range uses
        // just three of the vertices, so indices need no renumbering.
        EXPECT_EQ(mesh.positions, models[i == 2 ? 2 : 0]->getModelData()->getVertices()) << "every vertex, each block";
        EXPECT_EQ(mesh.uvs, models[0]->getModelData()->getUVs());
        ASSERT_EQ(mesh.normals.size(), 4u);
        EXPECT_NEAR(mesh.normals[3].z, 1.0f, 1e-6f);
        EXPECT_EQ(mesh.indices, indices[i]) << "a range of 7 indices keeps all 7";
        // The triangle count is the whole number of index triples: the second range has 4 indices
        // and 4 / 3 gives 1, although its fourth index is stored as well.
        EXPECT_EQ(mesh.triangles, triangles[i]);

        const TiXmlElement* shape = child(scene, "shape", static_cast<int>(i));
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(attribute(shape, "type"), "serialized");
        EXPECT_EQ(attribute(shape, "id"), names[i]);
        EXPECT_EQ(attribute(child(shape, "string"), "value"), "m.serialized");
        // This number selects the block in the serialized file, so it must count the blocks
        // written before it and not the models or ranges.
        EXPECT_EQ(attribute(child(shape, "integer"), "value"), std::to_string(i)) << "shape indices never skip";
        const std::string matrix = attribute(child(child(shape, "transform"), "matrix"), "value");
        // Both ranges of the first model carry that model's move of (5, 0, -2), again in the
        // fourth column. The vertices themselves stay in model space, as the position check above
        // shows.
        EXPECT_EQ(matrix, i < 2 ? "1 0 0 5 0 1 0 0 0 0 1 -2 0 0 0 1 " : "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ");
        std::string bsdf;
        // The outline of the shape also holds its file name, index and transform, so the BSDF text
        // is searched for within it and not compared as a whole.
        outline(shape, 0, bsdf);
        EXPECT_NE(bsdf.find("bsdf roughplastic\n  string distribution=ggx\n  float alpha=0.250000\n"
                            "  float intIOR=1.500000\n  rgb diffuseReflectance=1.000000,1.000000,1.000000\n"),
                  std::string::npos)
            << bsdf;
    }
}

TEST_F(MitsubaExportTest, TransparentAndWaterRangesAreLeftOutUnlessAsked)
{
    world::MaterialParams glass;
    // An opacity just below 1 is enough for the range to be left out.
    glass.opacity = 0.9f;
    world::MaterialParams water;
    water.materialType = world::MaterialType::WATER;
    const EntityId opaque = addMaterial(1, world::MaterialParams());
    const EntityId seeThrough = addMaterial(2, glass);
    const EntityId lake = addMaterial(3, water);
    // The first two ranges have a transparent and a water front. The third is opaque in front and
    // has water as its back material, which shows that the front material decides.
    const auto model = quad(10,
                            {rl::IndexCollector(0, 3, seeThrough, EntityId()),
                             rl::IndexCollector(0, 3, lake, EntityId()), rl::IndexCollector(0, 3, opaque, lake)},
                            glm::mat4(1.0f));
    MitsubaExport::ExportConfig config = defaultConfig();
    exportScene({model}, config);
    std::vector<SerializedMesh> meshes = readSerialized(folder / "out" / "scene.serialized");
    ASSERT_EQ(meshes.size(), 1u);
    // The name keeps the range's own number, 2, although it is the first mesh written.
    EXPECT_EQ(meshes[0].name, "scene_mesh0_2") << "a water back face does not filter its range";

    // The first switch brings the transparent and water ranges back; the second replaces their
    // materials by the same grey. All three shapes must then have an equal BSDF, with the
    // reflectance taken from greyReflectance.
    config.includeTransparent = true;
    config.useGreyMaterial = true;
    const TiXmlElement* scene = load(exportScene({model}, config));
    meshes = readSerialized(folder / "out" / "scene.serialized");
    EXPECT_EQ(meshes.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        std::string text;
        outline(child(scene, "shape", i), 0, text);
        EXPECT_NE(text.find("bsdf twosided\n  bsdf diffuse\n    spectrum reflectance=0.500000\n"), std::string::npos)
            << text;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "out" / "scene_waterNormal.png")) << "grey shapes write no textures";
}

TEST_F(MitsubaExportTest, MaterialsBecomeBsdfStacks)
{
    struct Case {
        const char* what;
        world::MaterialParams params;
        const char* expected;
    };
    // Builds parameters for one case. Roughness is set to 0 before the change runs, so cases get
    // the smooth BSDFs unless the change sets it again, as the rough metal does.
    const auto with = [](auto change) {
        world::MaterialParams params;
        params.roughness = 0.0f;
        change(params);
        return params;
    };
    // The expected texts are fragments, found anywhere in the shape's outline. Their first line
    // has no indent while deeper lines keep theirs, so four spaces under "bsdf roughconductorGGX"
    // mean that it is nested in another BSDF. Some stop early, as with the radiance, whose value
    // is left open. An opacity of 0.8 gives a weight of 0.4, and a metallic value of 1 gives a
    // weight of 0 with the conductor first.
    const Case cases[] = {
        {"opaque smooth", with([](auto&) {}),
         "bsdf plastic\n  float intIOR=1.500000\n  rgb diffuseReflectance=1.000000,1.000000,1.000000\n"},
        {"fully transparent", with([](auto& p) { p.opacity = 0.0f; }),
         "bsdf thindielectric\n  float intIOR=1.500000\n  rgb specularReflectance=1.000000,1.000000,1.000000\n"
         "  rgb specularTransmittance=1.000000,1.000000,1.000000\n"},
        {"partly transparent", with([](auto& p) { p.opacity = 0.8f; }),
         "bsdf blendbsdf\n  float weight=0.400000\n  bsdf thindielectric\n"},
        {"metal", with([](auto& p) { p.metallic = 1.0f; }),
         "bsdf blendbsdf\n  float weight=0.000000\n  bsdf conductor\n    string material=none\n"
         "    rgb specularReflectance=1.000000,1.000000,1.000000\n  bsdf plastic\n"},
        {"rough metal", with([](auto& p) {
             // At a metallic value of 0.5 the conductor is still expected, and the roughness of
             // 0.5 gives it the rough variant with alpha 0.25.
             p.metallic = 0.5f;
             p.roughness = 0.5f;
         }),
         "bsdf roughconductorGGX\n    string material=none\n    rgb specularReflectance=1.000000,1.000000,1.000000\n"
         "    float alpha=0.250000\n"},
        {"glowing", with([](auto& p) { p.emissiveColor = Color(1.0f, 0.5f, 0.0f, 2.0f); }),
         "emitter area\n  rgb radiance="},
        {"water", with([](auto& p) { p.materialType = world::MaterialType::WATER; }),
         "bsdf normalmap\n  texture bitmap\n    string filename=scene_waterNormal.png\n    float gamma=1.000000\n"
         "  bsdf dielectric\n    string intIOR=water\n"},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases) {
        // A new number for each case registers a new material instead of reusing the id of the
        // previous one.
        const EntityId material = addMaterial(id++, c.params);
        MitsubaExport::ExportConfig config = defaultConfig();
        // Without this the transparent and water cases would export no shape, and outline would be
        // handed a null element.
        config.includeTransparent = true;
        const TiXmlElement* scene =
            load(exportScene({quad(10, {rl::IndexCollector(0, 3, material, EntityId())}, glm::mat4(1.0f))}, config));
        std::string text;
        outline(child(scene, "shape"), 0, text);
        EXPECT_NE(text.find(c.expected), std::string::npos) << c.what << "\n" << text;
    }
}

// The pixels of an image written by the export, as RGBA bytes (grey images as grey bytes).
TextureUtils::ImageLoader readImage(const std::filesystem::path& file)
{
    // The image keeps the pixel format it was loaded with, so a caller that needs four channels
    // converts it first. A failed load is reported, but the image is returned all the same.
    TextureUtils::ImageLoader image;
    EXPECT_TRUE(image.loadImage(file)) << file;
    return image;
}

// Writes a test image from a function of the pixel position and returns its path. The function
// must give as many bytes as the format has channels, one for greyscale and three for RGB, since
// the bytes are joined without padding, row by row with x running fastest.
std::filesystem::path writeImage(const std::filesystem::path& file, glm::uvec2 size, TextureUtils::PixelFormat format,
                                 const std::function<std::vector<std::uint8_t>(unsigned, unsigned)>& pixel)
{
    std::vector<std::uint8_t> bytes;
    for (unsigned y = 0; y < size.y; ++y) {
        for (unsigned x = 0; x < size.x; ++x) {
            const std::vector<std::uint8_t> p = pixel(x, y);
            bytes.insert(bytes.end(), p.begin(), p.end());
        }
    }
    TextureUtils::ImageLoader image;
    EXPECT_TRUE(image.loadFromRawData(bytes, size, format));
    // The folder may not exist yet: the fixture creates its root but not the textures folder below
    // it.
    std::filesystem::create_directories(file.parent_path());
    EXPECT_TRUE(image.saveImage(file)) << file;
    return file;
}

// A bump-textured material as Mitsuba reads it, field by field: the normal map BSDF over a rough
// plastic whose roughness and colour come from textures, each texture with its transform; and
// the images written as the renderer prepares them: a height map turned into a normal map of the
// material's bump strength (two materials sharing one height map get one each), a normal map kept
// as one, the roughness image in the grey format its slot takes.
TEST_F(MitsubaExportTest, ABumpTexturedMaterialIsWrittenFieldByField)
{
    using TextureUtils::PixelFormat;
    const glm::uvec2 size(16, 16);
    // The height rises along x by 16 a pixel, from 0 to 15 * 16 = 240, which still fits a byte. It
    // does not depend on y, so the derived normals may tilt along one axis only.
    const auto ramp = [](unsigned x, unsigned) { return std::vector<std::uint8_t>{std::uint8_t(x * 16)}; };
    const std::filesystem::path textures = folder / "textures";
    const std::filesystem::path heights = writeImage(textures / "stones.png", size, PixelFormat::PF_GREYSCALE, ramp);
    // A constant colour that is clearly tilted in red, so that a normal map passed on unchanged
    // can be told from one computed anew.
    const std::filesystem::path normals =
        writeImage(textures / "tiles.png", size, PixelFormat::PF_RGB, [](unsigned, unsigned) {
            return std::vector<std::uint8_t>{180, 128, 240};
        });
    // Three different channel values, so that swapped red and blue would be noticed.
    const std::filesystem::path colour =
        writeImage(textures / "colour.png", size, PixelFormat::PF_RGB, [](unsigned, unsigned) {
            return std::vector<std::uint8_t>{200, 100, 50};
        });
    // Stored as RGB with equal channels: the export has to turn it into a grey image, and the grey
    // value must still be 60.
    const std::filesystem::path rough =
        writeImage(textures / "rough.png", size, PixelFormat::PF_RGB, [](unsigned, unsigned) {
            return std::vector<std::uint8_t>{60, 60, 60};
        });

    // The matrix is indexed by column, then row: this doubles u and shifts v by 0.5. Its second
    // row (0, 1, 0.5) is expected in the scene as -0 -1 -0.5, with the shift in the third column.
    glm::mat3 uv(1.0f);
    uv[0][0] = 2.0f;
    uv[2][1] = 0.5f;
    struct Case {
        const char* what;
        std::filesystem::path bump;
        float amount;
    };
    // The first two cases use the same file with bump amounts 1 and 4. An image shared by file
    // name alone would give both shapes the same normals, which the comparison of the middle
    // texels would catch.
    const Case cases[] = {
        {"height map", heights, 1.0f}, {"the same height map, stronger", heights, 4.0f}, {"normal map", normals, 1.0f}};
    std::vector<std::shared_ptr<world::ModelEntity>> models;
    std::uint32_t id = 1;
    for (const Case& c : cases) {
        world::MaterialParams params;
        params.roughness = 0.5f;
        params.bumpAmount = c.amount;
        auto material = std::make_shared<world::Material>();
        material->setMaterialId(EntityId(EntityIDType::Api, id, 0));
        material->setParams(params);
        // The three slots share the same texture transform, so one expected transform text serves
        // them.
        for (const auto& [slot, file] :
             {std::pair{world::TextureSlot::Albedo, colour}, std::pair{world::TextureSlot::Bump, c.bump},
              std::pair{world::TextureSlot::Roughness, rough}}) {
            material->setTextureParams(world::MaterialTextureParameter(slot, file, uv, false, 1.0f, 0));
            // The texture manager of this fixture hands out only the invalid id, so an id is put
            // in directly.
            material->setTextureId(slot, 1);
        }
        materials.addMaterial(material);
        models.push_back(
            quad(10 + id, {rl::IndexCollector(0, 3, material->getMaterialId(), EntityId())}, glm::mat4(1.0f)));
        ++id;
    }
    const TiXmlElement* scene = load(exportScene(models, defaultConfig()));

    const TiXmlElement* shape = child(scene, "shape");
    std::string first;
    outline(shape, 0, first);
    // The texture files are named after the first shape: "<shape>_bump.png".
    std::string name = attribute(child(child(child(shape, "bsdf"), "texture"), "string"), "value");
    // If the suffix were missing, rfind would give npos and the text would stay whole, so the
    // comparison that follows would fail with the actual name.
    name = name.substr(0, name.rfind("_bump.png"));
    EXPECT_EQ(name, "scene_mesh0_0");
    // The texture transform with its second row negated.
    const std::string transform = "    transform uvtransform\n      matrix=2 0 0 0 -0 -1 -0.5 -0 0 0 1 0 0 0 0 1 \n";
    // This part runs from the normal map through its transform into the nested plastic and stops
    // at the roughness file. The roughness transform comes next, so the index of refraction and
    // the colour texture are looked for separately.
    EXPECT_NE(first.find("bsdf normalmap\n  texture bitmap\n    float gamma=1.000000\n    string filename=" + name
                         + "_bump.png\n" + transform
                         + "  bsdf roughplastic\n    string distribution=ggx\n"
                           "    texture bitmap alpha\n      string filename="
                         + name + "_roughness.png\n"),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("    float intIOR=1.500000\n    texture bitmap diffuseReflectance\n      string filename="
                         + name + "_diffuse.png\n"),
              std::string::npos)
        << first;

    // The bump images, one per shape, at the middle texel.
    std::vector<std::array<int, 4>> middles;
    for (const TiXmlElement* s = shape; s != nullptr; s = s->NextSiblingElement("shape")) {
        const TiXmlElement* bitmap = child(child(s, "bsdf"), "texture");
        TextureUtils::ImageLoader image = readImage(folder / "out" / attribute(child(bitmap, "string"), "value"));
        // The size must be known to be 16 by 16 before the texel offset below is used, or the read
        // could pass the end of the data.
        ASSERT_EQ(image.getResolution(), size);
        ASSERT_TRUE(image.convertToPixelFormat(PixelFormat::PF_RGBA));
        const std::vector<std::uint8_t> bytes = image.getTightlyPackedData();
        // Four bytes a pixel after the conversion: (8 * 16 + 8) * 4 = 544. A texel in the middle
        // has neighbours on each side, so the image border does not affect its slope.
        const std::size_t middle = (8 * size.x + 8) * 4;
        middles.push_back({bytes[middle], bytes[middle + 1], bytes[middle + 2], bytes[middle + 3]});
    }
    ASSERT_EQ(middles.size(), 3u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].what);
        // A normal component of zero is stored near 127. The ground rises towards +x, so the
        // normal's x is negative and red falls below that, while green stays level because the
        // ramp has no slope along y.
        EXPECT_LT(middles[i][0], 127) << "the normals lean away from rising ground";
        EXPECT_NEAR(middles[i][1], 127, 1) << "no slope across";
        EXPECT_GT(middles[i][2], 127) << "up";
    }
    // This fails if the second material were given the first one's image, since both values would
    // then be equal.
    EXPECT_LT(middles[1][0], middles[0][0]) << "a stronger bump amount tilts further";
    EXPECT_NEAR(middles[2][0], 180, 2) << "a normal map keeps its normals";
    EXPECT_NEAR(middles[2][2], 240, 2);

    TextureUtils::ImageLoader roughness = readImage(folder / "out" / (name + "_roughness.png"));
    EXPECT_EQ(roughness.getPixelFormat(), PixelFormat::PF_GREYSCALE) << "the roughness slot takes grey images";
    EXPECT_EQ(roughness.getTightlyPackedData()[0], 60);
    TextureUtils::ImageLoader albedo = readImage(folder / "out" / (name + "_diffuse.png"));
    const std::vector<std::uint8_t> texel = albedo.getTightlyPackedData();
    ASSERT_GE(texel.size(), 3u);
    EXPECT_EQ(std::vector<std::uint8_t>(texel.begin(), texel.begin() + 3), (std::vector<std::uint8_t>{200, 100, 50}))
        << "red, green, blue in that order";
}

TEST_F(MitsubaExportTest, DerivedMaterialValues)
{
    // The specular value of 0.5 used here maps to 1.5, the intIOR=1.500000 seen in the plastic
    // materials.
    EXPECT_FLOAT_EQ(MitsubaExport::getIor(0.5f), 1.5f);
    world::MaterialParams params;
    // The three channels cover the parts of the sRGB curve: 0.5 lies on the power part and gives
    // 0.214041; 0.04 is below the threshold of 0.04045 and is just divided by 12.92, giving about
    // 0.0031; 1 stays 1. The white tint leaves the colour as it is.
    params.albedoColor = Color(0.5f, 0.04f, 1.0f, 1.0f);
    params.tintColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    const glm::vec3 linear = MitsubaExport::getGammaCorrectedAlbedoColor(params);
    EXPECT_NEAR(linear.x, 0.214041f, 1e-5f);
    EXPECT_NEAR(linear.y, 0.04f * 0.07739938f, 1e-7f);
    EXPECT_NEAR(linear.z, 1.0f, 1e-6f);
}

TEST_F(MitsubaExportTest, CoplanarNormalsAreRepairedInTheExportOnly)
{
    const EntityId material = addMaterial(1, world::MaterialParams());
    auto model = quad(10, {rl::IndexCollector(0, 6, material, EntityId())}, glm::mat4(1.0f));
    // Vertex 0 lies in both triangles' plane with its normal along +X: repaired twice.
    model->getModelData()->getNormals()[0] = PackedUnitVec3(glm::vec3(1, 0, 0));
    // This is a copy, not a reference, so it keeps the values from before the export and can show
    // a change made to the model.
    const auto before = model->getModelData()->getNormals();
    MitsubaExport::ExportConfig config = defaultConfig();
    config.repairCoplanarNormals = true;
    exportScene({model}, config);
    const std::vector<SerializedMesh> meshes = readSerialized(folder / "out" / "scene.serialized");
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_NEAR(meshes[0].normals[0].z, 1.0f, 1e-4f) << "the geometric normal";
    EXPECT_NEAR(meshes[0].normals[0].x, 0.0f, 1e-4f);
    EXPECT_EQ(model->getModelData()->getNormals(), before) << "the model's own normals stay";

    // With the repair off, the same model must export the +X normal. This proves that the Z normal
    // above came from the repair and not from the packing or the geometry.
    config.repairCoplanarNormals = false;
    exportScene({model}, config);
    EXPECT_NEAR(readSerialized(folder / "out" / "scene.serialized")[0].normals[0].x, 1.0f, 1e-4f);
}

TEST_F(MitsubaExportTest, PackedNormalsRoundTrip)
{
    // The directions include both signs of z and vectors that are not of unit length, such as the
    // last with a length of about 0.93. The decoded vector is therefore compared with the
    // normalized direction.
    const glm::vec3 directions[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0.3f, -0.5f, 0.8f}, {-0.2f, 0.1f, -0.9f}};
    for (const glm::vec3& d : directions) {
        const glm::vec3 back = MitsubaExport::decodePackedNormal(MitsubaExport::encodePackedNormal(d));
        EXPECT_NEAR(glm::dot(back, glm::normalize(d)), 1.0f, 1e-4f);
        EXPECT_EQ(MitsubaExport::encodePackedNormal(d), PackedUnitVec3::Pack(d)) << "the renderer's own packing";
    }
    // A zero vector has no direction to normalize; it must give the value 0.
    EXPECT_EQ(MitsubaExport::encodePackedNormal(glm::vec3(0.0f)), 0u);
}

TEST_F(MitsubaExportTest, ShortModelDataAndUnwritableFoldersStopTheExport)
{
    const EntityId material = addMaterial(1, world::MaterialParams());
    // The range starts at 4 and takes 6 indices, so it would end at 10, while the quad has 7.
    auto model = quad(10, {rl::IndexCollector(4, 6, material, EntityId())}, glm::mat4(1.0f));
    EXPECT_THROW(exportScene({model}, defaultConfig()), std::out_of_range) << "the range reaches past the indices";
    // The exception comes while the meshes are being written, before the scene file, so no scene
    // is left that names an incomplete mesh file.
    EXPECT_FALSE(std::filesystem::exists(folder / "out" / "scene.xml")) << "the scene file is written last";

    model = quad(10, {rl::IndexCollector(0, 3, material, EntityId())}, glm::mat4(1.0f));
    // Two texture coordinates for four vertices: the missing ones must raise an error, not be read
    // past the end.
    model->getModelData()->getUVs().resize(2);
    EXPECT_THROW(exportScene({model}, defaultConfig()), std::out_of_range);

    // Two folder levels are missing here. The other tests show that a single missing level, "out",
    // is created; this deeper target must fail instead.
    EXPECT_THROW(exporter.exportCurrentScene(folder / "missing" / "deeper" / "a.xml", {}, {8, 8}, time, nullptr,
                                             executor, defaultConfig()),
                 std::filesystem::filesystem_error);
}

TEST_F(MitsubaExportTest, AnExportOntoAFullDiskKeepsTheEarlierExportWhole)
{
    const EntityId material = addMaterial(1, world::MaterialParams());
    const std::vector<std::shared_ptr<world::ModelEntity>> models = {
        quad(10, {rl::IndexCollector(0, 6, material, EntityId())}, glm::mat4(1.0f))};
    // The first export succeeds and provides the files that the failing one must leave untouched.
    exportScene(models, defaultConfig());
    // Reads a whole file in binary. A file that cannot be opened gives an empty string, so the
    // size check below is needed to keep two empty results from passing as equal.
    const auto bytes = [this](const char* name) {
        std::ifstream in(folder / "out" / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string meshes = bytes("scene.serialized");
    const std::string scene = bytes("scene.xml");
    ASSERT_GT(meshes.size(), 16u);
    {
        // The inner block limits the life of this object, so it is gone before the files are
        // compared.
        const vistrel::testing::DiskFull full;
        EXPECT_THROW(exportScene(models, defaultConfig()), std::filesystem::filesystem_error);
    }
    EXPECT_EQ(bytes("scene.serialized"), meshes);
    EXPECT_EQ(bytes("scene.xml"), scene);
    // The name part ".writing-" marks unfinished output, and none of it may stay in the folder
    // after the failure.
    for (const auto& entry : std::filesystem::directory_iterator(folder / "out")) {
        EXPECT_EQ(entry.path().string().find(".writing-"), std::string::npos) << "left behind: " << entry.path();
    }
}

TEST_F(MitsubaExportTest, LightsBecomeEmitters)
{
    MitsubaExport::ExportConfig config = defaultConfig();
    // A scale other than 1 shows in the values: the spot light's red is 3 * 2 = 6, and its green
    // and blue follow the colour with 3 and 1.5.
    config.lightIntensityScale = 2.0f;
    // The lights are written straight under an element in memory and read from there, without a
    // file or a loaded document.
    TiXmlElement parent("scene");

    auto spot = std::make_shared<world::SpotLight>();
    // This is 60 degrees in radians for the full cone. The first angle expected below is 30, half
    // of it, in degrees.
    spot->setAngle(1.0471976f);
    spot->setIntensity(3.0f);
    spot->setColor(Color(1.0f, 0.5f, 0.25f, 1.0f));
    spot->setXForm(XForm(glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3))));
    exporter.exportSpotLight(spot, config, &parent);

    auto disk = std::make_shared<world::HemisphericalLight>();
    // The disc's width of 2 is its diameter, so the radius and the expected scale are 1 and the
    // area is pi. The 5 is there to show that the height is ignored.
    disk->setEmitShape(world::LightShape::Disc, glm::vec2(2.0f, 5.0f));
    disk->setIntensity(1.0f);
    disk->setColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    exporter.exportHemisphericalLight(disk, config, &parent);

    auto line = std::make_shared<world::HemisphericalLight>();
    line->setEmitShape(world::LightShape::Line, glm::vec2(2.0f, 0.0f));
    exporter.exportHemisphericalLight(line, config, &parent);

    auto point = std::make_shared<world::PointLight>();
    point->setIntensity(0.5f);
    point->setColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    exporter.exportPointLight(point, config, &parent);

    std::string text;
    outline(&parent, 0, text);
    const TiXmlElement* spotElement = child(&parent, "emitter");
    EXPECT_EQ(attribute(spotElement, "type"), "spot");
    EXPECT_EQ(attribute(child(spotElement, "rgb"), "value"), "6.000000,3.000000,1.500000");
    EXPECT_NEAR(std::stof(attribute(child(spotElement, "float"), "value")), 30.0f, 1e-3f);
    EXPECT_NEAR(std::stof(attribute(child(spotElement, "float", 1), "value")), 17.19f, 0.01f);
    EXPECT_EQ(attribute(child(child(spotElement, "transform"), "lookat"), "origin"), "1,2,3");

    const TiXmlElement* diskShape = child(&parent, "shape");
    ASSERT_NE(diskShape, nullptr) << text;
    EXPECT_EQ(attribute(diskShape, "type"), "disk");
    const TiXmlElement* scale = child(child(diskShape, "transform"), "scale");
    // The three scales are joined into one text, so a single comparison covers them: "1.000000"
    // three times in a row.
    EXPECT_EQ(attribute(scale, "x") + attribute(scale, "y") + attribute(scale, "z"), "1.0000001.0000001.000000")
        << "the width is the diameter; the height takes no part";
    // With intensity 1, area pi and scale 2 the radiance is 2 / (pi * pi), about 0.2026.
    const float radiance = std::stof(attribute(child(child(diskShape, "emitter"), "rgb"), "value"));
    EXPECT_NEAR(radiance, 1.0f / 3.14159265f / 3.14159265f * 2.0f, 1e-5f) << "intensity / area (pi) / pi x scale";
    EXPECT_EQ(child(&parent, "shape", 1), nullptr) << "a line light is not exported";
    // The spot light is the first emitter directly under the parent and the point light the
    // second. The disc's emitter lies inside its shape and is not counted.
    EXPECT_EQ(attribute(child(&parent, "emitter", 1), "type"), "point");
}

TEST_F(MitsubaExportTest, SkyAndSunEmitters)
{
    MitsubaExport::ExportConfig config = defaultConfig();
    config.includeSun = true;
    config.sunIntensityScale = 0.5f;
    // The sky box from a file is switched on in the registry alone; includeSkybox is not set by
    // this test until further down.
    registry.r_skyBoxFromFile.set(true, SignalingMode::Silent);
    const TiXmlElement* scene = load(exportScene({}, config));
    const TiXmlElement* sun = child(scene, "emitter");
    EXPECT_EQ(attribute(sun, "type"), "directional");
    // The expected value is computed from the same time of day that the export receives, so the
    // test does not depend on the default hour.
    const glm::vec3 intensity = glm::vec3(time.getSunIntensity()) * 0.5f;
    EXPECT_EQ(attribute(child(sun, "rgb"), "value"), MitsubaExport::fixedFormat(intensity.x) + ","
                                                         + MitsubaExport::fixedFormat(intensity.y) + ","
                                                         + MitsubaExport::fixedFormat(intensity.z))
        << "no occlusion texture: the sun unoccluded";
    // The sun is written before the sky, so with the sun included the sky is looked for as the
    // second emitter, here and in the two exports below.
    const TiXmlElement* sky = child(scene, "emitter", 1);
    EXPECT_EQ(attribute(sky, "type"), "envmap");
    EXPECT_EQ(attribute(child(sky, "float"), "value"), "30.600000") << "a brightness factor of 0";
    EXPECT_EQ(attribute(child(sky, "string"), "value"), "scene_envmap.exr");

    registry.r_skyBoxFromFile.set(false, SignalingMode::Silent);
    config.includeSkybox = true;
    // This load frees the earlier tree, so the sun and sky pointers from above are no longer
    // valid.
    scene = load(exportScene({}, config));
    EXPECT_EQ(child(scene, "emitter", 1), nullptr) << "no sky box to unwrap: no emitter naming a missing image";
    config.includeSkybox = false;
    scene = load(exportScene({}, config));
    EXPECT_EQ(child(scene, "emitter", 1), nullptr) << "the procedural sky is not exported";
}

TEST_F(MitsubaExportTest, SkyboxUnwrapsToLatitudeLongitude)
{
    const glm::uvec2 face(4, 4);
    std::array<std::vector<float>, 6> faces;
    for (std::size_t f = 0; f < 6; ++f) {
        // Each face is filled with its index plus one, so a sampled value tells which face it came
        // from; face 3 gives 4. A face holds 4 * 4 pixels of four floats.
        faces[f].assign(std::size_t(face.x) * face.y * 4, static_cast<float>(f + 1));
    }
    // Face 2 gets a value above the clamp, so the same pixel can be compared with clamping on and
    // off.
    faces[2].assign(faces[2].size(), 5000.0f);
    const std::vector<float> image = MitsubaExport::unwrapSkybox(faces, face, true);
    // The result is four faces wide and two high, 16 by 8 pixels, with three floats a pixel: the
    // alpha channel is dropped.
    ASSERT_EQ(image.size(), std::size_t(16) * 8 * 3);
    // Rows are stored from the bottom up, so the picture's top is the last row, 7, starting at 7 *
    // 16 * 3 = 336. The checks read the red value of the sixth pixel in a row, which is 3 * 5
    // floats further on.
    const std::size_t topRow = std::size_t(7) * 16 * 3;
    EXPECT_FLOAT_EQ(image[topRow + 3 * 5], MitsubaExport::SKYBOX_CLAMP * MitsubaExport::SKYBOX_SCALE)
        << "the picture's top looks up (+Y, face 2), clamped";
    EXPECT_FLOAT_EQ(image[3 * 5], 4.0f * MitsubaExport::SKYBOX_SCALE) << "the bottom looks down (-Y, face 3)";
    const std::vector<float> unclamped = MitsubaExport::unwrapSkybox(faces, face, false);
    EXPECT_FLOAT_EQ(unclamped[topRow + 3 * 5], 5000.0f * MitsubaExport::SKYBOX_SCALE);
}

} // namespace mitsuba_export_test
} // namespace vistrel::renderer::capture
