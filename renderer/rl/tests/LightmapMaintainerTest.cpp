// The lightmap maintainer over a scene's own light and model managers on this machine's device,
// with a renderer and a size calculator of the test's own: only meshlets a light's box reaches get
// a lightmap, a dark lightmap is dropped, a moved light re-evaluates what it lit and what it now
// reaches, a removed model instance loses its verdicts, and a new layer size reallocates. Shaders
// that read the lightmaps get their format and an array to bind from the start.

#include "rl/gi/maplets/LightmapMaintainer.h"

#include "MapletTestSupport.h"
#include "SceneWorldTest.h"

#include "rl/bvh/BvhMeshletInstance.h"

#include "control/camera/Camera.h"
#include "rhi/DrawCall.h"
#include "rhi/TaggedJobScheduler.h"
#include "rhi/Texture2DArray.h"
#include "rhi/shader/UberParams.h"
#include "world/lights/PointLight.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace vistrel::renderer::rl::gi::maplets {
namespace lightmapmaintainertest {

using namespace mapletsupport;
using ChangeInfo = world::ModificationInfo::ChangeInfo;
using Operation = world::ModificationInfo::Operation;
using Info = LightmapMaintainer::PerMeshletInfo;

// Runs the maintainer's process over two quads and one movable point light and checks which
// meshlets hold a lightmap afterwards. The verdicts are read from the userdata slot in the
// instance list and from the maintainer's own per-meshlet records. A test places the light, hands
// the change it gets back to process, then looks at the list and at the render calls the rig
// recorded. Verdicts carry over between calls, so the steps inside a test cannot be reordered. At
// 50 units the far quad is out of reach of a radius 2 light at the origin.
constexpr float FarAway = 50.0f;

class LightmapMaintainerTest : public rl::testing::SceneWorldTest {
protected:
    void SetUp() override
    {
        // When this fails, rig and maintainer stay null and the list stays empty; TearDown copes,
        // since resetting a null pointer does nothing.
        if (!setUpSceneWorld(false)) {
            return;
        }
        CVarRegistry& registry = context->registry;
        // Set before the maintainer is constructed, so it never sees other values; Silent because
        // nobody has to react yet.
        registry.r_giLightmapSize.set(LayerEdge, SignalingMode::Silent);
        registry.r_giLightmapArrayMinSize.set(1, SignalingMode::Silent);
        registry.r_giLightmapArrayInitialSize.set(2, SignalingMode::Silent);
        rig = std::make_unique<MaintainerRig>(executor(), m_allocator);
        rig->sizes->fallback = 2;
        maintainer =
            std::make_unique<LightmapMaintainer>(registry, rig->signal, rig->renderer, rig->sizes, rig->gpuAllocator,
                                                 scene->getLightManager(), scene->getModelEntityManager());
        maintainer->setGPUThreadScheduler(&rig->tagged);
        // Two unit quads: meshlet 0 of model instance 10 at the origin, meshlet 0 of 11 far off.
        list.push_back(quadAt(10, glm::vec3(0.0f)));
        list.push_back(quadAt(11, glm::vec3(FarAway, 0.0f, 0.0f)));
    }
    void TearDown() override
    {
        // The maintainer was built on the scene's light and model managers, so it goes before the
        // base class tears the scene down. Left to the fixture's destructor it would go only after
        // TearDown.
        maintainer.reset();
        SceneWorldTest::TearDown();
    }

    // The meshlet is one triangle over three corners of the unit square, in the plane z = 0 and
    // facing +z. Its box still spans the whole square, from -0.5 to 0.5 in x and y, with no
    // thickness in z.
    static bvh::BvhMeshletInstance quadAt(uint32_t model, const glm::vec3& at)
    {
        auto meshlet = std::make_shared<bvh::BvhMeshlet>();
        for (const glm::vec2 corner : {glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, -0.5f), glm::vec2(0.5f, 0.5f)}) {
            bvh::Vertex vertex;
            vertex.position = glm::vec3(corner, 0.0f);
            vertex.normal = glm::vec3(0.0f, 0.0f, 1.0f);
            meshlet->vertices.push_back(vertex);
            meshlet->aabb.addPoint(vertex.position);
        }
        meshlet->indices = {0, 1, 2};
        // The vertices and the box stay around the origin; only this transform carries the
        // position.
        bvh::BvhMeshletInstance instance(meshlet, glm::translate(glm::mat4(1.0f), at), glm::mat3(1.0f));
        instance.id.entityId = modelId(model);
        return instance;
    }
    static world::EntityId modelId(uint32_t model) { return world::EntityId(world::EntityIDType::Api, model, 1); }
    static world::EntityId lightId() { return world::EntityId(world::EntityIDType::Api, 77, 0); }

    // A light of radius 2 at `at`, added or moved; answers the change the world would report.
    ChangeInfo placeLight(const glm::vec3& at)
    {
        world::LightManager& lights = scene->getLightManager();
        // Taken before the light is created, because it decides both which manager call is made
        // and which operation is reported.
        const bool added = !light;
        if (added) {
            light = std::make_shared<world::PointLight>();
        }
        light->setTranslation(at);
        // Around x = 0 the light's box spans x from -2 to 2 and misses the far quad, which begins
        // at 49.5. Around x = 50 it spans 48 to 52 and misses the near one.
        light->setRadius(2.0f);
        light->setIntensity(10.0f);
        if (added) {
            lights.onEntityAdded(lightId(), light);
        } else {
            lights.onEntityModified(lightId(), light);
        }
        // Comes after the add or modify and before the change is handed out, so the manager is up
        // to date when process asks it.
        lights.updateData(false, false);
        return ChangeInfo{world::ModificationInfo::Lights, added ? Operation::Added : Operation::Modified, lightId()};
    }
    int process(const std::vector<ChangeInfo>& changes = {})
    {
        // Cleared on each call, so renderedModels speaks of the latest call only.
        rig->renderer->calls.clear();
        return maintainer->process(rig->camera, list, changes);
    }
    // Decodes what process left in the list, so it means something only after a call with this
    // list.
    bool zero(size_t i) const
    {
        return std::holds_alternative<MarkerZero>(MapletMaintainerBase::readUserdata(list[i][Slot]));
    }
    bool lightmapped(size_t i) const
    {
        return std::holds_alternative<MapletIndex>(MapletMaintainerBase::readUserdata(list[i][Slot]));
    }
    // Matches the targets of each render call against the maplets the list holds now. A meshlet
    // whose lightmap was rendered and then dropped is therefore not reported, and one rendered in
    // two calls appears twice, so comparing with a single model also checks that it was rendered
    // once.
    std::vector<uint32_t> renderedModels() const
    {
        std::vector<uint32_t> models;
        for (const auto& call : rig->renderer->calls) {
            if (call.kind == "render") {
                for (size_t i = 0; i < list.size(); ++i) {
                    // Has to be asked first: std::get throws on an instance whose slot holds the
                    // zero marker.
                    if (lightmapped(i)
                        && std::count(call.targets.begin(), call.targets.end(),
                                      std::get<MapletIndex>(MapletMaintainerBase::readUserdata(list[i][Slot])))) {
                        models.push_back(list[i].id.entityId.getShortId());
                    }
                }
            }
        }
        return models;
    }

    std::unique_ptr<MaintainerRig> rig;
    // Kept across calls, since process writes its verdicts into these instances.
    std::vector<bvh::BvhMeshletInstance> list;
    std::shared_ptr<world::PointLight> light;
    std::unique_ptr<LightmapMaintainer> maintainer;
};

TEST_F(LightmapMaintainerTest, WithoutLightsEveryMeshletIsZeroAndNoMapletIsTaken)
{
    EXPECT_EQ(process(), 2);
    EXPECT_TRUE(zero(0));
    EXPECT_TRUE(zero(1));
    EXPECT_TRUE(rig->renderer->calls.empty());
    EXPECT_EQ(maintainer->arrayState().occupied().size(), 0u);
    // Unlit means no light's box reached the meshlet, so nothing was rendered for it; Discarded,
    // further down, is the verdict after a rendering that came out dark.
    EXPECT_EQ(maintainer->perMeshletInfo().at(list[0].id).state, Info::Unlit);
    // The verdicts hold: nothing changes in the next call.
    EXPECT_EQ(process(), 1);
}

TEST_F(LightmapMaintainerTest, OnlyTheMeshletALightReachesIsLitAndAMovedLightFollowsItsBox)
{
    EXPECT_EQ(process({placeLight(glm::vec3(0.0f, 0.0f, 0.5f))}), 2);
    EXPECT_TRUE(lightmapped(0));
    EXPECT_TRUE(zero(1));
    EXPECT_EQ(renderedModels(), std::vector<uint32_t>{10});
    EXPECT_EQ(maintainer->lightmapsRenderedWithLight().at(lightId()).count(list[0].id), 1u);

    // Moved beside the far quad: the near one loses its lightmap, the far one gets one.
    EXPECT_EQ(process({placeLight(glm::vec3(FarAway, 0.0f, 0.5f))}), 2);
    // The near quad lies outside the light's new box, so it is looked at again because this light
    // had lit it before, not because the light reaches it now.
    EXPECT_TRUE(zero(0));
    EXPECT_TRUE(lightmapped(1));
    EXPECT_EQ(renderedModels(), std::vector<uint32_t>{11});
    EXPECT_EQ(maintainer->lightmapsRenderedWithLight().at(lightId()).count(list[1].id), 1u);
}

TEST_F(LightmapMaintainerTest, ADarkLightmapIsDroppedAndStaysZeroUntilItsVerdictIsInvalidated)
{
    // With 0.05 the result counts as dark and with the 1.0 set further down it is kept; the test
    // does not pin the limit between them.
    rig->renderer->values[0] = 0.05f;
    EXPECT_EQ(process({placeLight(glm::vec3(0.0f, 0.0f, 0.5f))}), 2);
    EXPECT_TRUE(zero(0));
    EXPECT_EQ(maintainer->perMeshletInfo().at(list[0].id).state, Info::Discarded);
    EXPECT_FALSE(maintainer->doesCurrentMapContain(bvh::MeshletId{modelId(10), 0}));
    EXPECT_EQ(maintainer->arrayState().freeList().size(), 1u) << "its maplet went back";

    // A discarded verdict must hold without rendering, or a dark meshlet would be rendered and
    // dropped again in each call.
    EXPECT_EQ(process(), 1);
    EXPECT_TRUE(rig->renderer->calls.empty());
    EXPECT_TRUE(zero(0));

    // Brighter after the light changed: rendered again and kept.
    rig->renderer->values[0] = 1.0f;
    EXPECT_EQ(process({placeLight(glm::vec3(0.0f, 0.0f, 0.6f))}), 2);
    EXPECT_TRUE(lightmapped(0));
}

TEST_F(LightmapMaintainerTest, ARemovedModelInstanceLosesTheVerdictsOfAllItsMeshlets)
{
    ASSERT_EQ(process({placeLight(glm::vec3(0.0f, 0.0f, 0.5f))}), 2);
    ASSERT_EQ(maintainer->perMeshletInfo().count(list[0].id), 1u);
    // From here on list[0] is the far quad, model 11. The id of the removed one is therefore
    // spelled out below, while list[0] checks that the other instance keeps its verdict.
    list.erase(list.begin());
    process({ChangeInfo{world::ModificationInfo::ModelInstances, Operation::Removed, modelId(10)}});
    EXPECT_EQ(maintainer->perMeshletInfo().count(bvh::MeshletInstanceId{modelId(10), 0, 0}), 0u);
    EXPECT_EQ(maintainer->perMeshletInfo().count(list[0].id), 1u);
}

TEST_F(LightmapMaintainerTest, ShadersThatReadTheLightmapsGetTheirFormatAndAnArrayBeforeTheFirstArrayExists)
{
    // Follows the binding down to its texture and gives null at whichever step finds something
    // else. The binding holds the texture only weakly, so somebody else has to own it for the lock
    // to succeed.
    const auto boundLightmaps = [this] {
        rhi::DrawCall call;
        maintainer->updateDrawcallUniforms(call);
        const rhi::ResourceEntry* entry = call.attachedResource("Lightmaps");
        const auto* sampled = entry ? std::get_if<rhi::SamplerBindingDescription>(&entry->value) : nullptr;
        const auto* texture = sampled ? std::get_if<std::weak_ptr<rhi::TextureBase>>(&sampled->texture) : nullptr;
        return texture ? std::dynamic_pointer_cast<rhi::Texture2DArray>(texture->lock()) : nullptr;
    };
    ASSERT_EQ(maintainer->mapletArray(), nullptr);
    rhi::shader::UberParams params;
    maintainer->updateDrawcallUberParams(params);
    EXPECT_EQ(params.getDescriptiveLine(), "MAPLETFORMAT=3") << "the format from the start";
    const std::shared_ptr<rhi::Texture2DArray> standIn = boundLightmaps();
    ASSERT_NE(standIn, nullptr) << "a stand-in until the first array";
    EXPECT_EQ(standIn->getTextureLayerCount(), 1u);
    EXPECT_EQ(standIn->getGpuFormat(), rhi::TextureFormat::R_32UI);

    ASSERT_EQ(process({placeLight(glm::vec3(0.0f, 0.0f, 0.5f))}), 2);
    ASSERT_NE(maintainer->mapletArray(), nullptr);
    EXPECT_EQ(boundLightmaps(), maintainer->mapletArray()) << "then the array itself";
    rhi::shader::UberParams later;
    maintainer->updateDrawcallUberParams(later);
    // The parameters must not depend on whether the array exists, or shaders set up before the
    // first call would no longer match.
    EXPECT_EQ(later, params);
}

TEST_F(LightmapMaintainerTest, ANewLayerSizeReallocatesTheArrayAndForgetsTheVerdicts)
{
    ASSERT_EQ(process({placeLight(glm::vec3(0.0f, 0.0f, 0.5f))}), 2);
    ASSERT_EQ(maintainer->mapletArray()->getWidth(), uint32_t(LayerEdge));
    // Emit, unlike the Silent settings in SetUp, so that listeners hear of the new size.
    context->registry.r_giLightmapSize.set(LayerEdge * 2, SignalingMode::Emit);
    rig->sizes->expectedEdge = LayerEdge * 2;
    // Either answer will do: the new size may show as pending work or as a request to recreate the
    // array.
    EXPECT_TRUE(maintainer->isProcessingNecessary({}) || maintainer->recreationRequired());
    // No changes are passed, so whatever this call redoes comes from the new size alone.
    EXPECT_EQ(process(), 2);
    EXPECT_EQ(maintainer->mapletArray()->getWidth(), uint32_t(LayerEdge * 2));
    EXPECT_EQ(renderedModels(), std::vector<uint32_t>{10}) << "everything is assigned and rendered anew";
}

TEST_F(LightmapMaintainerTest, LightAndModelChangesAskForProcessingAndOthersDoNot)
{
    struct Case {
        uint32_t source;
        bool necessary;
    };
    const Case cases[] = {
        {world::ModificationInfo::Lights, true},
        {world::ModificationInfo::ModelInstances, true},
        {world::ModificationInfo::Materials, false},
        {world::ModificationInfo::SoundSources, false},
    };
    // Settles the first assignment, so that the answers below depend only on the change passed in.
    process();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(maintainer->isProcessingNecessary({ChangeInfo{c.source, Operation::Added, world::EntityId()}}),
                  c.necessary);
    }
}

} // namespace lightmapmaintainertest
} // namespace vistrel::renderer::rl::gi::maplets
