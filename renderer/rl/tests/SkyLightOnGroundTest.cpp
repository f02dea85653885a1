// The sky's light on open ground beside the sun's, on this machine's ray-tracing device, at the
// detail levels whose traced light brings the sky's light (the default and High): a small plate
// high over a wide grey floor shades a spot of it from the sun alone (the spot still sees all but
// a few thousandths of the sky), and the ratio of the spot's light to the sun's light beside it
// (the sunlit floor less the spot) is that of the sky's irradiance on level ground to the sun's
// (SkyLightMeasure.h). At each level the ratio is the sky box's own (its irradiance on level ground
// over the sun's) and that of the sky the box is drawn from (our sky model on the processor): the
// surfaces take the sky's light once, neither more nor less; and the levels agree, a detail level
// changing the picture's detail, not its light. The validation layer stays silent.

#include "SectionRecorder.h"
#include "SkyBoxTexels.h"
#include "SkyLightMeasure.h"

#include "RayTracingRendererTest.h"

#include "rl/bvh/AccelerationStructureUpdaterBase.h"
#include "rl/settings/RenderSettings.h"
#include "rl/sky/AtmosphereRenderer.h"
#include "rl/sky/MultipleScattering.h"
#include "rl/sky/SceneGroundAlbedo.h"
#include "rl/sky/SkyRadiance.h"
#include "textures/cubemaps/CubemapManager.h"
#include "world/materials/MaterialParams.h"
#include "world/time/TimeOfDay.h"

#include "rhi/Cubemap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <set>
#include <string>

namespace vistrel::renderer::rl::testing {
namespace skylightongroundtest {

using namespace vistrel::skylight;

constexpr const char* GroundMaterial = "SkyLightGround";
constexpr double SunElevation = 57.75;
// How far the spot's ratio may lie from the sky box's own: the sky box's texels and the traced
// light's noise.
constexpr double SkyBoxTolerance = 0.05;

struct Level {
    const char* name;
    int sysSpec;
};
constexpr Level Levels[] = {{"default", 2}, {"High", 3}};

// The floor and the plate, of GroundMaterial (which the caller adds to the world).
bool addOpenGround(world::World& theWorld)
{
    const float w = FloorHalfWidth;
    world::ModelDataRaw floor;
    floor.mesh.positions = {{-w, 0.0f, w}, {w, 0.0f, w}, {w, 0.0f, -w}, {-w, 0.0f, -w}};
    floor.mesh.normals.assign(4, glm::vec3(0.0f, 1.0f, 0.0f));
    floor.mesh.uvs = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    floor.mesh.indices = {0, 1, 2, 0, 2, 3};
    floor.mesh.materialIndexGroups.push_back({0, 6, false, GroundMaterial, LevelOfDetail(0, 2)});
    world::ModelDataRaw plate = world::ModelLoaderProcedural::CreateBox(glm::vec3(-0.5f), glm::vec3(1, 0, 0),
                                                                        glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), 1);
    plate.mesh.materialIndexGroups.clear();
    plate.mesh.materialIndexGroups.push_back(
        {0, uint32_t(plate.mesh.indices.size()), false, GroundMaterial, LevelOfDetail(0, 2)});
    const world::EntityId floorModel{world::EntityIDType::Api, 91, 0};
    const world::EntityId floorInstance{world::EntityIDType::Api, 91, 1};
    const world::EntityId plateModel{world::EntityIDType::Api, 92, 0};
    const world::EntityId plateInstance{world::EntityIDType::Api, 92, 1};
    const glm::mat3 plateShape(glm::vec3(PlateSide, 0.0f, 0.0f), glm::vec3(0.0f, PlateThickness, 0.0f),
                               glm::vec3(0.0f, 0.0f, PlateSide));
    return theWorld.createModelFromRawData(floorModel, floor) == world::WorldResult::OK
           && theWorld.addModelInstance(floorInstance, glm::mat3(1.0f), glm::vec3(0.0f)) == world::WorldResult::OK
           && theWorld.createModelFromRawData(plateModel, plate) == world::WorldResult::OK
           && theWorld.addModelInstance(plateInstance, plateShape, glm::vec3(0.0f, PlateHeight, 0.0f))
                  == world::WorldResult::OK;
}

class SkyLightOnGroundTest : public RayTracingRendererTest {
protected:
    void SetUp() override
    {
        if (!setUpSteadyRayTracingWorld(OpenGroundFrame)) {
            return;
        }
        // The clear sky of the measure: no clouds, cirrus or contrails, no height fog, no bloom.
        CVarRegistry& registry = context->registry;
        registry.r_cloudDensity.set(0.0f, SignalingMode::Emit);
        registry.r_cloudCirrusAmount.set(0.0f, SignalingMode::Emit);
        registry.r_cloudContrails.set(0, SignalingMode::Emit);
        registry.r_fog.set(0.0f, SignalingMode::Emit);
        registry.r_bloomIntensity.set(0.0f, SignalingMode::Emit);
        world::MaterialParams ground;
        const float colour = srgbColour();
        ground.albedoColor = Color(colour, colour, colour, 1.0f);
        ground.roughness = 1.0f;
        theWorld->addMaterial(world::Material::GenerateMaterialId(GroundMaterial), ground, {});
        ASSERT_TRUE(addOpenGround(*theWorld));
        ASSERT_TRUE(switchWorld());
    }
    void TearDown() override
    {
        if (renderer) {
            renderer->onShutdown();
        }
        RayTracingRendererTest::TearDown();
    }

    // A renderer at this detail level under a sun this high (degrees), its view converged.
    void renderConverged(const Level& level, double elevation)
    {
        if (renderer) {
            renderer->onShutdown();
            renderer.reset();
        }
        context->registry.sys_spec.set(level.sysSpec, SignalingMode::Emit);
        timeOfDay = std::make_unique<world::TimeOfDay>(context->registry);
        timeOfDay->setSunVec(towardsSun(elevation));
        sceneBounds = Aabb(glm::vec3(-FloorHalfWidth, 0.0f, -FloorHalfWidth),
                           glm::vec3(FloorHalfWidth, PlateHeight + 0.1f, FloorHalfWidth));
        makeRenderer();
        // The land below the sky's horizon is the model's ground, as the render window takes it.
        const std::optional<glm::vec3> land =
            sky::sceneGroundAlbedo(scene->getModelEntities(), bvh::SceneMaterialAlbedo(*scene));
        ASSERT_TRUE(land.has_value());
        renderer->getAtmosphere().setLandAlbedo(*land);
        // The renderer's first frame takes the fixture's camera; the next takes this one.
        frame();
        world::Camera view(fieldOfView(), CameraParams::HORIZONTAL, OpenGroundFrame, {0.05f, 200.0f});
        view.setupViewMatrix(spotCentre(elevation) + glm::vec3(0.0f, CameraHeight, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f),
                             glm::vec3(0.0f, 0.0f, -1.0f));
        camera->updateCurrentCameras(view, view);
        renderer->setGlobalIllumination(true);
        if (uint8_t(settings::getGiMode(context->registry)) >= 2) {
            ASSERT_TRUE(framesUntilBuilt(true));
        }
        bool converged = false;
        for (int i = 0; i < 400 && !converged; ++i) {
            frame();
            converged = mode->getFrameAccumulationState() == RenderingMode::FrameAccumulationState::CONVERGED
                        && !renderer->isUpdatingAnyBvh(&renderer->getMainCamera());
        }
        ASSERT_TRUE(converged);
    }

    // The spot's ratio in the converged light buffer.
    double spotSkyOverSun()
    {
        const std::vector<glm::vec4> light = readColours(renderer->getRenderInstance(0).getLightBuffer());
        return measureSpot([&](uint32_t column, uint32_t row) {
                   const std::size_t at = std::size_t(row) * OpenGroundFrame.x + column;
                   return at < light.size() ? glm::vec3(light[at]) : glm::vec3(0.0f);
               })
            .skyOverSun();
    }

    // The sky box's irradiance on level ground (from its sharp level, texel by texel over the upper
    // half of the sphere) over the sun's on it.
    double skyBoxSkyOverSun(double elevation)
    {
        finishGpuWork();
        const std::shared_ptr<rhi::Cubemap> cube = renderer->getCubemapManager().getSkybox();
        if (!cube) {
            ADD_FAILURE() << "no sky box";
            return 0.0;
        }
        constexpr uint32_t Level = 0;
        std::array<std::vector<uint8_t>, 6> faces;
        for (uint32_t face = 0; face < 6; ++face) {
            faces[face] = readTexture(cube, rhi::TextureFormat::RGBA_16F, Level, face, face);
        }
        glm::dvec3 irradiance(0.0);
        for (const SkyBoxTexel& texel : skyBoxTexels(faces, cube->getResolution(Level))) {
            // The texel's solid angle times the cosine on level ground.
            irradiance += texel.radiance * (texel.solidAngle * std::max(texel.direction.y, 0.0));
        }
        return luminance(glm::vec3(irradiance)) / sunOnLevelGround(elevation);
    }

    // The same from the sky the box is drawn from, our sky model on the processor (the sky
    // shader's copy, its land the floor's), summed over 64 x 64 directions a face.
    double modelSkyOverSun(double elevation) { return modelSkyOnLevelGround() / sunOnLevelGround(elevation); }

    // That sky's irradiance on level ground in the light buffer's units (luminance).
    double modelSkyOnLevelGround()
    {
        const AtmosphereRenderer::Parameters air = renderer->getAtmosphere().getParameters();
        const sky::SkyRadiance model(air.sunDirection, sky::MultipleScattering::forAlbedo(air.groundAlbedo),
                                     air.groundAlbedo);
        constexpr uint32_t Across = 64;
        glm::dvec3 irradiance(0.0);
        for (uint32_t face = 0; face < 6; ++face) {
            for (uint32_t y = 0; y < Across; ++y) {
                for (uint32_t x = 0; x < Across; ++x) {
                    const glm::dvec3 d =
                        cubeDirection(face, (x + 0.5) / Across * 2.0 - 1.0, (y + 0.5) / Across * 2.0 - 1.0);
                    const double length = glm::length(d);
                    if (d.y <= 0.0) {
                        continue;
                    }
                    const double solidAngle = 4.0 / (double(Across) * Across) / (length * length * length);
                    irradiance += glm::dvec3(model.radiance(glm::vec3(d))) * (solidAngle * d.y / length);
                }
            }
        }
        return luminance(glm::vec3(irradiance * double(air.sunIntensity)));
    }

    // The sun's light on level ground in the light buffer's units: a white surface facing the sun
    // sends back its illuminance over pi in its colour, as the sunlight pass takes it.
    double sunOnLevelGround(double elevation)
    {
        const Color colour = Renderer::SunColorFor(towardsSun(elevation));
        return luminance(glm::vec3(colour.r, colour.g, colour.b)) * Renderer::SunIlluminance(context->registry)
               * std::sin(elevation * std::numbers::pi / 180.0);
    }
};

TEST_F(SkyLightOnGroundTest, TheTracedLightOnOpenGroundIsTheSkysOwnAtEveryLevelThatTracesIt)
{
    double least = 1e30, most = 0.0;
    for (const Level& level : Levels) {
        SCOPED_TRACE(level.name);
        renderConverged(level, SunElevation);
        if (HasFatalFailure()) {
            return;
        }
        const double ratio = spotSkyOverSun();
        const double skyBox = skyBoxSkyOverSun(SunElevation);
        EXPECT_NEAR(ratio, skyBox, SkyBoxTolerance * skyBox) << "the surfaces take the sky's light once";
        const double model = modelSkyOverSun(SunElevation);
        EXPECT_NEAR(ratio, model, SkyBoxTolerance * model) << "the sky's own light, as our sky model gives it";
        least = std::min(least, ratio);
        most = std::max(most, ratio);
    }
    EXPECT_LE(most / least - 1.0, LevelSpread) << "the detail levels light the ground alike";
    EXPECT_EQ(validationErrors(), "");
}

// The shaders a renderer's frames drew.
class DrawRecorder : public SectionRecorder {
public:
    void beforeDrawCall(const rhi::DrawCall& call, rhi::GraphicsApiMode) override { shaders.emplace(call.getName()); }
    std::set<std::string> shaders;
};

// Where the traced light brings the sky's light, the sky box's pass adds the moon's ambient light
// alone, under the screen's ambient occlusion. With the sun up, even a degree above the horizon,
// the sky's light on level ground stands orders of magnitude above that ambient light: neither the
// pass nor the occlusion is drawn. At night the ambient light is what the sky leaves, and both are.
TEST_F(SkyLightOnGroundTest, WithTheSunUpTheTracedLightDrawsNoMoonlitAmbientNorItsOcclusion)
{
    struct Case {
        double elevation;
        bool drawn;
    };
    for (const Case& c : {Case{1.0, false}, Case{-10.0, true}}) {
        SCOPED_TRACE(c.elevation);
        renderConverged(Levels[0], c.elevation);
        if (HasFatalFailure()) {
            return;
        }
        // The traced light's frames: a view that moves, and one at rest.
        auto recorder = std::make_shared<DrawRecorder>();
        executor().addListener(recorder);
        frame(InterruptionRequest::MOVEMENT);
        frame();
        executor().removeListener(recorder);
        ASSERT_TRUE(recorder->shaders.count("Vistrel/GI/GiOverlay.glsl")) << "the traced light drawn";
        EXPECT_EQ(recorder->shaders.count("Vistrel/Post/ssao.glsl"), c.drawn ? 1u : 0u);
        EXPECT_EQ(recorder->shaders.count("Vistrel/Sky/SkyboxLighting.glsl"), c.drawn ? 1u : 0u);
        if (c.elevation > 0.0) {
            // The sky box's level of the diffuse light holds the irradiance over pi.
            const double sky = modelSkyOnLevelGround() / std::numbers::pi;
            const double moon = luminance(world::TimeOfDay::GetMoonAmbient(context->registry));
            EXPECT_GT(sky, 1e4 * moon) << "the sky's light on level ground " << sky << ", the moon's ambient " << moon;
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

} // namespace skylightongroundtest
} // namespace vistrel::renderer::rl::testing
