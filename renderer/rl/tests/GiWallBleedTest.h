#pragma once
// The scene of the tests of a board's part in global illumination, drawn by the frame renderer on
// this machine's ray-tracing device with either kind of tracer (the hardware one, or the compute
// shaders over the renderer's own hierarchy that r_rtx 0 makes the renderer take). A white floor
// lies before a red wall standing at x = 1 in the sun; a white-lit board of the case's material
// stands between them at x = 0.5. The floor's rays towards the wall bring its red to the floor
// where the board lets them pass. Every ray is traced against the structure (the march through
// the last frame is off).

#include "RayTracingRendererTest.h"

#include "rl/gi/GIBase.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::testing {

class GiWallBleedTest : public RayTracingRendererTest {
protected:
    static constexpr glm::uvec2 FrameSize{32, 32};

    // A 1 high quad standing in the plane x = `x` over y in [low, high], facing -x, its u running
    // with y from 0 to 1 and its v with the height.
    static world::ModelDataRaw standingRaw(float x, float low, float high, const std::string& material)
    {
        world::ModelDataRaw raw;
        raw.mesh.positions = {{x, low, 0.0f}, {x, high, 0.0f}, {x, high, 1.0f}, {x, low, 1.0f}};
        raw.mesh.normals.assign(4, glm::vec3(-1.0f, 0.0f, 0.0f));
        raw.mesh.uvs = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
        raw.mesh.indices = {0, 2, 1, 0, 3, 2};
        raw.mesh.materialIndexGroups.push_back({0, 6, false, material, LevelOfDetail(0, 2)});
        return raw;
    }

    // The mean colour of the floor before the board, on the side of y's `sign` (|y| in [0.3, 1.3]):
    // x in [-0.45, 0.05], out of the reach of the GI's filter from the floor behind the board (x
    // from 0.5 to 1), which the wall lights directly. The camera at (0, 0, 2) sees x and y in
    // [-2, 2].
    static glm::vec3 floorBeforeTheBoard(const std::vector<glm::vec4>& light, float sign)
    {
        glm::vec3 sum(0.0f);
        int count = 0;
        for (uint32_t row = 0; row < FrameSize.y; ++row) {
            for (uint32_t column = 0; column < FrameSize.x; ++column) {
                const glm::vec2 p = (glm::vec2(column, row) + 0.5f) / glm::vec2(FrameSize) * 4.0f - 2.0f;
                const float y = p.y * sign;
                if (p.x >= -0.45f && p.x <= 0.05f && y >= 0.3f && y <= 1.3f) {
                    sum += glm::vec3(light[row * FrameSize.x + column]);
                    ++count;
                }
            }
        }
        return count ? sum / float(count) : glm::vec3(0.0f);
    }

    static float redness(const glm::vec3& c) { return c.r / std::max(c.g, 1e-6f); }

    // The scene with a board over y in [boardLow, 1.5] of `board` with `boardTextures`, and the
    // renderer with global illumination off; false after a fatal failure.
    bool setUpWallScene(bool software, bool bindless, const world::MaterialParams& board,
                        const std::vector<world::MaterialTextureParameter>& boardTextures, float boardLow)
    {
        if (!setUpRayTracingWorld(FrameSize, bindless)) {
            return false;
        }
        context->registry.r_autoExposure.set(false, SignalingMode::Emit);
        context->registry.r_tempAa.value = false;
        world::MaterialParams white;
        white.roughness = 1.0f;
        world::MaterialParams red = white;
        red.albedoColor = Color(1.0f, 0.05f, 0.05f);
        theWorld->addMaterial(world::Material::GenerateMaterialId("GiBleedFloor"), white, {});
        theWorld->addMaterial(world::Material::GenerateMaterialId("GiBleedWall"), red, {});
        theWorld->addMaterial(world::Material::GenerateMaterialId("GiBleedBoard"), board, boardTextures);
        addModel(91, quadRawAt(glm::vec2(-2.0f), glm::vec2(2.0f), 0.0f, "GiBleedFloor"));
        addModel(92, standingRaw(1.0f, -1.5f, 1.5f, "GiBleedWall"));
        addModel(93, standingRaw(0.5f, boardLow, 1.5f, "GiBleedBoard"));
        switchWorldAndLoadTextures();
        if (HasFatalFailure()) {
            return false;
        }
        timeOfDay = std::make_unique<world::TimeOfDay>(context->registry);
        // The sun high over the floor, from the side the board and the wall face.
        timeOfDay->setSunVec(glm::vec3(-0.8f, 0.2f, 1.0f));
        sceneBounds = Aabb(glm::vec3(-2.0f, -2.0f, 0.0f), glm::vec3(2.0f, 2.0f, 1.0f));
        softwareTracer = software;
        if (software) {
            context->registry.r_rtx.set(0, SignalingMode::Emit);
        }
        makeRenderer();
        renderer->setGlobalIllumination(false);
        return true;
    }

    void TearDown() override
    {
        if (renderer) {
            renderer->onShutdown();
        }
        RayTracingRendererTest::TearDown();
    }

    // The light buffer after frames with global illumination on, every ray traced against the
    // structure (`beforeBuild` runs once it is on, before the structure's first request); empty
    // when it never traced.
    std::vector<glm::vec4> tracedLight(const std::function<void()>& beforeBuild = {})
    {
        frame();
        renderer->setGlobalIllumination(true);
        if (beforeBuild) {
            beforeBuild();
        }
        if (HasFatalFailure() || !framesUntilBuilt(true)) {
            return {};
        }
        gi::GIBase* gi = nullptr;
        for (int i = 0; i < 50 && !(gi && gi->getDiffuseDispatchCount() > 0); ++i) {
            frame();
            gi = renderer->getRenderInstance(0).getGI();
        }
        if (!gi || gi->getDiffuseDispatchCount() == 0) {
            return {};
        }
        EXPECT_EQ(gi->rayTracingMode(),
                  softwareTracer ? gi::GIBase::SoftwareRayTracing : gi::GIBase::HardwareRayTracing);
        gi->setScreenSpaceTracing(false);
        gi->onFlushGIRequest(gi::GiHistoryReset);
        for (int i = 0; i < 32; ++i) {
            frame();
        }
        return readColours(renderer->getRenderInstance(0).getLightBuffer());
    }

    bool softwareTracer = false;
};

} // namespace vistrel::renderer::rl::testing
