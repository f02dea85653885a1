// Worlds written as files, loaded under the console ("map"), saved again ("mapSave") and read
// back: every record comes back as the world loaded it, field by field, and a world loaded after
// another keeps nothing of the first.

#include "RunningWindow.h"
#include "TestImages.h"

#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FileUtils.h"
#include "foundation/filesystem/Filesystem.h"
#include "rl/scene/SceneRenderingManager.h"
#include "world/file/WorldFile.h"
#include "world/file/WorldFileWriter.h"
#include "world/lights/HemisphericalLight.h"
#include "world/lights/LightManager.h"
#include "world/lights/PointLight.h"
#include "world/lights/SpotLight.h"
#include "world/models/ModelLoaderRaw.h"

#include <glm/gtc/matrix_transform.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>

namespace vistrel::renderer::system::testing {
namespace {

using namespace world;

EntityId api(std::uint32_t id, std::uint32_t instance = 0)
{
    return EntityId(EntityIDType::Api, id, instance);
}

// A profile that lights the whole sphere (a point light stays a point light with it).
const char* const LampProfile = "IESNA:LM-63-2002\n[TEST] lamp\nTILT=NONE\n1 1000 1 3 1 1 2 0.1 0.1 0.1\n1 1 50\n"
                                "0 90 180\n0\n100 50 10\n";

// A profile lit only up to 80 degrees: a point light that takes it becomes hemispherical.
const char* const DownlightProfile = "IESNA:LM-63-2002\n[TEST] downlight\nTILT=NONE\n1 1000 1 3 1 1 2 0.1 0.1 0.1\n"
                                     "1 1 50\n0 45 80\n0\n100 50 10\n";

// A light of the kind with its id and radii as a world file gives them.
template <typename Kind>
std::shared_ptr<Kind> light(std::uint32_t id, float radius, float adjustedRadius)
{
    auto made = std::make_shared<Kind>();
    made->setId(api(id));
    made->setRadius(radius);
    made->setAdjustedRadius(adjustedRadius);
    return made;
}

void addLights(WorldDataContainer& world)
{
    auto point = light<PointLight>(1, 5.0f, 4.25f);
    point->setName("lamp");
    point->setTranslation(glm::vec3(1, 2, 3));
    point->setColor(Color(255.0f, 128.0f, 0.0f, 255.0f));
    point->setIntensity(800.0f);
    point->setSeesDynamicObjects(true);
    auto spot = light<SpotLight>(2, 3.0f, 2.5f);
    spot->setRotation(glm::mat3(glm::rotate(glm::mat4(1.0f), 0.5f, glm::vec3(0, 0, 1))));
    spot->setAngle(0.6f);
    spot->setEmitShape(LightShape::Rect, glm::vec2(0.5f, 0.25f));
    auto profiled = light<PointLight>(5, 6.0f, 6.0f);
    profiled->setIesProfile("lamp.ies");
    world.addLights(
        {point, spot, light<HemisphericalLight>(3, 2.0f, 1.75f), light<PointLight>(4, 0.005f, 0.005f), profiled});
}

void addMaterials(WorldDataContainer& world)
{
    auto glowing = std::make_shared<Material>(api(1));
    MaterialParams params;
    params.emissiveColor = Color(1.0f, 0.5f, 0.25f, 2.0f);
    params.albedoColor = Color(0.25f, 0.5f, 0.75f, 1.0f);
    params.roughness = 0.7f;
    glowing->setParams(params);
    glowing->setTextureParams(
        MaterialTextureParameter(TextureSlot::Albedo, "brick.png", glm::mat3(2.0f), false, 1.0f, 0));
    auto plain = std::make_shared<Material>(api(2));
    plain->setParams(MaterialParams());
    world.addMaterials({glowing, plain});
}

void addSoundsAndViews(WorldDataContainer& world)
{
    auto birds = std::make_shared<sound::SoundSourceParams>();
    birds->id = api(1);
    birds->filepath = L"birds.mp3";
    birds->maxVolume = 80;
    birds->minDist = 2.0f;
    birds->maxDist = 20.0f;
    birds->position = glm::vec3(4, 5, 6);
    auto fountain = std::make_shared<sound::SoundSourceParams>();
    fountain->id = api(2);
    fountain->filepath = L"fountain.mp3";
    world.addSounds({birds, fountain});

    auto entrance = std::make_shared<ViewEntity>(api(1));
    entrance->setViewName(L"Entrance");
    ViewParams params;
    params.camera.setFieldsMask = 3;
    params.camera.position = glm::vec3(1, 2, 3);
    params.camera.width = 640;
    params.camera.height = 360;
    params.time.hour = 9.5f;
    params.time.day = 3;
    entrance->setParams(params);
    auto garden = std::make_shared<ViewEntity>(api(2));
    garden->setViewName(L"Garden");
    world.addViews({entrance, garden});
}

void addModel(WorldDataContainer& world)
{
    auto model = std::make_shared<ModelData>(api(10));
    ModelDataRaw raw;
    raw.mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    raw.mesh.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    raw.mesh.uvs = {{0, 0}, {1, 0}, {0, 1}};
    raw.mesh.indices = {0, 1, 2};
    raw.mesh.materialIndexGroups = {MaterialIndexGroup{0, 3, false, "", LevelOfDetail(0, 2)}};
    ModelLoaderRaw::LoadModelFromRawData(model, raw);
    model->prepareForUsage();
    auto first = std::make_shared<ModelEntity>(api(10, 1));
    first->setXForm(XForm(glm::mat3(2.0f), glm::vec3(1, 0, 0)));
    first->setName("chair");
    world.addModelDatas({model});
    world.addModelEntites({first, std::make_shared<ModelEntity>(api(10, 2))});
}

// Every kind of record in one world, with values off the defaults where a load might clamp or
// reset them: lights of each kind that see or do not see moving objects and have no measured
// radius yet, a material with a negative bump amount and values beyond their usual ranges.
void addEverything(WorldDataContainer& world)
{
    addLights(world);
    addMaterials(world);
    addSoundsAndViews(world);
    addModel(world);
    std::vector<std::shared_ptr<Light>> more;
    for (std::uint32_t id : {20u, 21u, 22u}) {
        std::shared_ptr<Light> made = id == 20u ? std::shared_ptr<Light>(light<PointLight>(id, 4.0f, Light::NOT_SET))
                                      : id == 21u
                                          ? std::shared_ptr<Light>(light<SpotLight>(id, 4.0f, Light::NOT_SET))
                                          : std::shared_ptr<Light>(light<HemisphericalLight>(id, 4.0f, Light::NOT_SET));
        made->setTranslation(glm::vec3(float(id), 1, 2));
        made->setSeesDynamicObjects(id != 21u);
        made->setIntensity(50.0f + float(id));
        more.push_back(made);
    }
    world.addLights(more);
    auto bumpy = std::make_shared<Material>(api(30));
    MaterialParams params;
    params.bumpAmount = -2.0f;
    params.bumpMapType = world::BumpMapType::DISPLACEMENT;
    params.metallic = 0.75f;
    params.specular = 0.25f;
    params.opacity = 0.5f;
    params.indexOfRefraction = 1.45f;
    params.doubleSided = true;
    params.materialType = MaterialType::CLEARCOAT;
    params.materialTypeReserved = 7;
    bumpy->setParams(params);
    bumpy->setTextureParams(MaterialTextureParameter(TextureSlot::Bump, "bumps.png", glm::mat3(1.0f), true, 0.5f, 1));
    world.addMaterials({bumpy});
}

class WorldRoundTrip : public RunningWindow {
protected:
    // Writes the world, loads it under the console, saves it again and reads the saved file.
    void loadAndSave(const WorldDataContainer& world, WorldDataContainer& saved, const std::string& name)
    {
        const std::filesystem::path input = folder / (name + ".vwf");
        const std::filesystem::path output = folder / (name + "-saved.vwf");
        WorldFile::save(input, world);
        run("map " + input.string());
        // The next frame switches to the loaded world and hands it to the scene's managers.
        ASSERT_TRUE(window->waitForNumFramesRendered(1));
        // Bare names: the copied textures and profiles keep the names the world gave them.
        run("m_generateUniqueFileNames 0");
        run("mapSave " + output.string());
        ASSERT_TRUE(std::filesystem::exists(output));
        savedTime = WorldFile::load(output, saved);
    }

    // One record alone as a world file's bytes: two records are equal field by field when these
    // are.
    template <typename T>
    std::vector<std::uint8_t> bytesOf(const std::shared_ptr<T>& record,
                                      void (WorldDataContainer::*add)(const std::vector<std::shared_ptr<T>>&))
    {
        WorldDataContainer single(scratchTime);
        (single.*add)({record});
        return file::WorldFileWriter().write(single);
    }

    template <typename T, typename Id>
    void expectSameRecords(const char* kind, const std::vector<std::shared_ptr<T>>& loaded,
                           const std::vector<std::shared_ptr<T>>& saved, Id idOf,
                           void (WorldDataContainer::*add)(const std::vector<std::shared_ptr<T>>&))
    {
        std::map<std::string, std::vector<std::uint8_t>> before, after;
        for (const auto& record : loaded) {
            before[idOf(*record).toString()] = bytesOf(record, add);
        }
        for (const auto& record : saved) {
            after[idOf(*record).toString()] = bytesOf(record, add);
        }
        EXPECT_EQ(after.size(), saved.size()) << kind << ": one record per id";
        for (const auto& [id, bytes] : before) {
            const auto found = after.find(id);
            if (found == after.end()) {
                ADD_FAILURE() << kind << " " << id << " was not saved";
                continue;
            }
            const auto [mismatch, ignored] =
                std::mismatch(bytes.begin(), bytes.end(), found->second.begin(), found->second.end());
            EXPECT_TRUE(bytes == found->second)
                << kind << " " << id << " differs from byte " << (mismatch - bytes.begin()) << " of its record";
        }
        for (const auto& [id, bytes] : after) {
            EXPECT_TRUE(before.count(id)) << kind << " " << id << " was saved but not loaded";
        }
        // In the order of the file loaded: a reader that takes the records by their place reads
        // the same world.
        std::vector<std::string> loadedOrder, savedOrder;
        for (const auto& record : loaded) {
            loadedOrder.push_back(idOf(*record).toString());
        }
        for (const auto& record : saved) {
            savedOrder.push_back(idOf(*record).toString());
        }
        EXPECT_EQ(savedOrder, loadedOrder) << kind << ": the records keep their order";
    }

    // The lights the render window's light manager holds now, as it sorted them.
    std::vector<std::shared_ptr<Light>> liveLights()
    {
        std::vector<std::shared_ptr<Light>> lights;
        auto event = std::make_shared<vistrel::Event>();
        window->enqueueLambdaCommand(
            [&] {
                lights = window->getSceneRendering().getLightManager().getLightsToSave(engine->getFilesystem(), false);
            },
            event);
        event->waitOne();
        return lights;
    }

    CVarRegistry scratchRegistry;
    TimeOfDay scratchTime{scratchRegistry};
    CVarRegistry registry;
    TimeOfDay time{registry};
    TimeOfDayValues savedTime;
};

// One engine loads and saves each world of the table in turn.
TEST_F(WorldRoundTrip, ASavedWorldHoldsWhatWasLoadedFieldByField)
{
    writeText(engine->getFilesystem().getDirectory(FileType::IesProfile, DirType::Writable) / "lamp.ies", LampProfile);
    // Textures are saved when they are pictures the renderer reads.
    for (const char* file : {"brick.png", "bumps.png"}) {
        const std::vector<unsigned char> picture = vistrel::testing::bmpImage(4, 4, 200, 90, 40);
        writeText(engine->getFilesystem().getDirectory(FileType::Texture, DirType::Writable, true) / file,
                  std::string(picture.begin(), picture.end()));
    }
    // Sound sources are saved with their files (copied in place here: the same folder and name).
    for (const char* file : {"birds.mp3", "fountain.mp3"}) {
        writeText(engine->getFilesystem().getDirectory(FileType::Sound, DirType::Writable, true) / file, "not a sound");
    }
    const struct {
        const char* name;
        std::function<void(WorldDataContainer&)> fill;
    } worlds[] = {
        {"empty", [](WorldDataContainer&) {}}, {"lights", addLights}, {"materials", addMaterials},
        {"soundsAndViews", addSoundsAndViews}, {"model", addModel},   {"everything", addEverything},
    };
    float hour = 6.0f;
    for (const auto& entry : worlds) {
        SCOPED_TRACE(entry.name);
        TimeOfDayValues values;
        values.hour = hour += 1.5f;
        values.day = 12;
        values.month = 7;
        values.latitude = 47.5;
        time.setValues(values);
        WorldDataContainer world(time);
        entry.fill(world);
        WorldDataContainer saved(scratchTime);
        ASSERT_NO_FATAL_FAILURE(loadAndSave(world, saved, entry.name));

        EXPECT_EQ(savedTime.hour, values.hour);
        EXPECT_EQ(savedTime.day, values.day);
        EXPECT_EQ(savedTime.latitude, values.latitude);
        const auto entityId = [](const auto& e) { return e.getEntityId(); };
        expectSameRecords(
            "material", world.getMaterials(), saved.getMaterials(), [](const Material& m) { return m.getMaterialId(); },
            &WorldDataContainer::addMaterials);
        expectSameRecords("model", world.getModelDatas(), saved.getModelDatas(), entityId,
                          &WorldDataContainer::addModelDatas);
        expectSameRecords("instance", world.getModelEntities(), saved.getModelEntities(), entityId,
                          &WorldDataContainer::addModelEntites);
        // A light under 0.01 in radius (light 4) is ignored, from a world file too.
        std::vector<std::shared_ptr<Light>> lit;
        std::copy_if(world.getLights().begin(), world.getLights().end(), std::back_inserter(lit),
                     [](const auto& l) { return l->getRadius() >= LightManager::MIN_LIGHT_RADIUS; });
        expectSameRecords("light", lit, saved.getLights(), entityId, &WorldDataContainer::addLights);
        expectSameRecords(
            "sound source", world.getSounds(), saved.getSounds(),
            [](const sound::SoundSourceParams& s) { return s.id; }, &WorldDataContainer::addSounds);
        expectSameRecords("view", world.getViews(), saved.getViews(), entityId, &WorldDataContainer::addViews);
    }
}

// Two lights of one id: the later one is the world's light, and no later world keeps either.
TEST_F(WorldRoundTrip, LightsOfAnEarlierWorldDoNotStayInTheNext)
{
    WorldDataContainer twice(time);
    auto second = light<PointLight>(9, 3.0f, 3.0f);
    second->setTranslation(glm::vec3(0, 0, 4));
    twice.addLights({light<PointLight>(9, 2.0f, 2.0f), second});
    WorldDataContainer saved(scratchTime);
    ASSERT_NO_FATAL_FAILURE(loadAndSave(twice, saved, "twice"));
    ASSERT_EQ(saved.getLights().size(), 1u);
    EXPECT_EQ(saved.getLights()[0]->getPosition(), glm::vec3(0, 0, 4)) << "the later light of the id";

    WorldDataContainer again(scratchTime);
    ASSERT_NO_FATAL_FAILURE(loadAndSave(twice, again, "twiceAgain"));
    EXPECT_EQ(again.getLights().size(), 1u) << "a reload adds no copy";

    WorldDataContainer empty(time);
    WorldDataContainer afterEmpty(scratchTime);
    ASSERT_NO_FATAL_FAILURE(loadAndSave(empty, afterEmpty, "empty"));
    EXPECT_TRUE(afterEmpty.getLights().empty()) << "an empty world has no lights";
}

// A world's textures and light profiles may name any file: what did not load as a texture or a
// profile (a text file outside the data folders, a device, a FIFO) neither stops the load nor is
// copied or named by the save; what did load is copied and named.
TEST_F(WorldRoundTrip, ASaveCarriesOnlyTheTexturesAndProfilesThatLoaded)
{
    const std::filesystem::path outside = folder / "outside";
    std::filesystem::create_directories(outside);
    writeText(outside / "hostname", "a file of the machine's own");
    const std::filesystem::path fifo = outside / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<unsigned char> picture = vistrel::testing::bmpImage(4, 4, 10, 200, 30);
    writeText(outside / "leaves.png", std::string(picture.begin(), picture.end()));
    writeText(outside / "lamp.ies", LampProfile);
    const std::filesystem::path textures =
        engine->getFilesystem().getDirectory(FileType::Texture, DirType::Writable, true);
    const std::filesystem::path relative = std::filesystem::relative(outside / "hostname", textures);

    WorldDataContainer world(time);
    std::vector<MaterialPtr> materials;
    std::vector<std::shared_ptr<Light>> lights;
    const std::filesystem::path named[] = {relative, "/dev/zero", fifo, outside / "leaves.png"};
    for (std::uint32_t i = 0; i < 4; ++i) {
        auto material = std::make_shared<Material>(api(40 + i));
        material->setParams(MaterialParams());
        material->setTextureParams(
            MaterialTextureParameter(TextureSlot::Albedo, named[i], glm::mat3(1.0f), false, 1.0f, 0));
        materials.push_back(material);
        auto lamp = light<PointLight>(40 + i, 3.0f, 3.0f);
        lamp->setIesProfile(i == 3 ? outside / "lamp.ies" : named[i]);
        lights.push_back(lamp);
    }
    world.addMaterials(materials);
    world.addLights(lights);
    WorldDataContainer saved(scratchTime);
    ASSERT_NO_FATAL_FAILURE(loadAndSave(world, saved, "anyFiles"));

    std::map<EntityId, std::filesystem::path> textureOf, profileOf;
    for (const auto& m : saved.getMaterials()) {
        textureOf[m->getMaterialId()] = m->getTextureParams()[0].file;
    }
    for (const auto& l : saved.getLights()) {
        profileOf[l->getEntityId()] = l->getIesData().path;
    }
    for (std::uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(named[i].string());
        EXPECT_EQ(textureOf[api(40 + i)], std::filesystem::path()) << "no texture";
        EXPECT_EQ(profileOf[api(40 + i)], std::filesystem::path()) << "no profile";
    }
    EXPECT_EQ(textureOf[api(43)], "leaves.png");
    EXPECT_EQ(profileOf[api(43)], "lamp.ies");
    EXPECT_FALSE(std::filesystem::exists(textures / "hostname"));
    EXPECT_FALSE(std::filesystem::exists(textures / "zero"));
    EXPECT_FALSE(std::filesystem::exists(textures / "pipe"));
    EXPECT_TRUE(std::filesystem::exists(textures / "leaves.png"));
    const std::filesystem::path profiles =
        engine->getFilesystem().getDirectory(FileType::IesProfile, DirType::Writable);
    EXPECT_FALSE(std::filesystem::exists(profiles / "hostname"));
    EXPECT_EQ(readText(profiles / "lamp.ies"), LampProfile);
}

// Three lights of two profiles from the host's folders: two share "downlight-9f3e2a.ies", the
// third has a downward profile of the same name in another folder.
struct HostProfiles {
    explicit HostProfiles(const std::filesystem::path& host)
        : lamp(host / "downlight-9f3e2a.ies")
        , other(host / "other" / "downlight-9f3e2a.ies")
    {
        writeText(lamp, LampProfile);
        writeText(other, DownlightProfile);
    }

    void addLights(WorldDataContainer& world) const
    {
        std::vector<std::shared_ptr<Light>> lights;
        for (std::uint32_t id : {1u, 2u, 3u}) {
            auto made = light<PointLight>(id, 5.0f, 5.0f);
            made->setTranslation(glm::vec3(float(id), 0, 2));
            made->setIesProfile(id == 3 ? other : lamp);
            lights.push_back(made);
        }
        world.addLights(lights);
    }

    // Each light of a loaded world has a profile layer, and the downward profile made the third
    // light hemispherical: the lights found their own profiles.
    static void expectProfilesLoaded(const std::vector<std::shared_ptr<Light>>& lights)
    {
        ASSERT_EQ(lights.size(), 3u);
        for (const auto& live : lights) {
            const bool third = live->getEntityId() == api(3);
            SCOPED_TRACE(live->getEntityId().toString());
            EXPECT_NE(live->getIesData().layer, IesProfileData::NO_LAYER) << "the light has its profile";
            EXPECT_EQ(live->getLightType(), third ? LightType::Hemispherical : LightType::Point);
        }
    }

    std::filesystem::path lamp;
    std::filesystem::path other;
};

// A saved world holds its lights' profiles: loaded after the files it was given are gone, every
// light still has its profile, under each naming rule. Lights that share a profile share its
// copy, and a second profile of the same name keeps its own.
TEST_F(WorldRoundTrip, ASavedWorldCarriesItsLightProfiles)
{
    const HostProfiles host(folder / "host");
    WorldDataContainer world(time);
    host.addLights(world);
    const std::filesystem::path input = folder / "profiles.vwf";
    WorldFile::save(input, world);
    const std::filesystem::path profiles =
        engine->getFilesystem().getDirectory(FileType::IesProfile, DirType::Writable);
    const struct {
        const char* name;
        const char* unique;
        const char* removeHash;
        std::filesystem::path shared; // the name of the shared profile's copy
    } rules[] = {
        {"unique", "1", "0", util::filesystem::GetUniqueFileName(host.lamp)},
        {"withoutHash", "0", "1", "downlight.ies"},
        {"bare", "0", "0", "downlight-9f3e2a.ies"},
    };
    for (const auto& rule : rules) {
        SCOPED_TRACE(rule.name);
        run("map " + input.string());
        ASSERT_TRUE(window->waitForNumFramesRendered(1));
        run(std::string("m_generateUniqueFileNames ") + rule.unique);
        run(std::string("m_removeIesHashFromFileNames ") + rule.removeHash);
        const std::filesystem::path output = folder / (std::string(rule.name) + ".vwf");
        run("mapSave " + output.string());
        WorldDataContainer saved(scratchTime);
        WorldFile::load(output, saved);
        std::map<EntityId, std::filesystem::path> names;
        for (const auto& record : saved.getLights()) {
            names[record->getEntityId()] = record->getIesData().path;
        }
        ASSERT_EQ(names.size(), 3u);
        EXPECT_EQ(names[api(1)], rule.shared);
        EXPECT_EQ(names[api(2)], rule.shared) << "one copy for both lights";
        EXPECT_EQ(names[api(3)], util::filesystem::GetUniqueFileName(host.other))
            << "the other profile of the same name keeps its own copy";
        EXPECT_EQ(readText(profiles / names[api(1)]), LampProfile);
        EXPECT_EQ(readText(profiles / names[api(3)]), DownlightProfile);
    }

    std::filesystem::remove_all(folder / "host");
    for (const auto& rule : rules) {
        SCOPED_TRACE(rule.name);
        run("map " + (folder / (std::string(rule.name) + ".vwf")).string());
        ASSERT_TRUE(window->waitForNumFramesRendered(1));
        HostProfiles::expectProfilesLoaded(liveLights());
    }
}

// A bundle's world is saved through a file layout rooted in the bundle: its profiles land in the
// bundle, and a renderer rooted there (as the viewer of the bundle is) loads them after the
// originals are gone.
TEST_F(WorldRoundTrip, ABundleCarriesItsLightProfiles)
{
    const HostProfiles host(folder / "host");
    WorldDataContainer world(time);
    host.addLights(world);
    const std::filesystem::path input = folder / "profiles.vwf";
    WorldFile::save(input, world);
    run("map " + input.string());
    ASSERT_TRUE(window->waitForNumFramesRendered(1));
    const std::filesystem::path bundle = folder / "bundle";
    Filesystem layout(engine->getFilesystem().getDirectory(FileType::Root, DirType::ReadOnly), bundle, 0);
    auto saved = std::make_shared<vistrel::Event>();
    window->enqueueLambdaCommand([&] { window->saveWorld("house", layout, StandaloneMode::Web); }, saved);
    saved->waitOne();
    EXPECT_FALSE(std::filesystem::exists(engine->getFilesystem().getDirectory(FileType::IesProfile, DirType::Writable)
                                         / util::filesystem::GetUniqueFileName(host.lamp)))
        << "the profiles go into the bundle only";
    window.reset();
    engine.reset();
    std::filesystem::remove_all(folder / "host");

    VistrelInitParams params = VistrelInitParams::GetDefaultParams(1, vistrel::testing::binaryDir() / "lib",
                                                                   smallViewCommands(32, 32), bundle, L"");
    engine = std::make_unique<Vistrel>(params);
    engine->setWindowToBeRenderedIntoAsync(nullptr, nullptr, vistrel::api::Vec<2, int>{{32, 32}}, 1.0f, nullptr,
                                           nullptr, nullptr, nullptr, nullptr, nullptr);
    window = engine->getRenderWindow();
    ASSERT_NE(window, nullptr);
    run("map house");
    ASSERT_TRUE(window->waitForNumFramesRendered(1));
    HostProfiles::expectProfilesLoaded(liveLights());
}

} // namespace
} // namespace vistrel::renderer::system::testing
