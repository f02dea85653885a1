// Whether the world interface counts a model as loading into an empty world (the render window's
// loading screen shows while it does): from the host's update that brings the model, through the
// clear that empties the world for it within that update, to the frame that switches the model
// in. A renderer runs in the test process.
#include <gtest/gtest.h>

#include <vector>

#include "HeadlessRenderer.h"
#include "QtTestLoop.h"
#include "world/VistrelWorldApiCore.h"

using namespace Vistrel;
using World = Vistrel::RendererApi::IVistrelWorldApi;

namespace {

class WorldLoading : public Vistrel::testing::HeadlessRenderer {
protected:
    void SetUp() override
    {
        HeadlessRenderer::SetUp();
        world = std::make_unique<VistrelWorldApiCore>(renderer);
        // From an empty world, whatever tests before left in it.
        world->ClearWorld();
        VistrelWorldApiCore::SetLoadingHandler([this](bool loading) { told.push_back(loading); });
    }
    void TearDown() override
    {
        VistrelWorldApiCore::SetLoadingHandler(nullptr);
        world.reset();
        HeadlessRenderer::TearDown();
    }

    // A triangle in the plane z = 0, shown once.
    void addTriangle(std::string const& modelId)
    {
        world->CreateModelFromGeometry(Vistrel::testing::triangleModel(modelId));
        World::AddModelInstanceData instance;
        instance.modelId = modelId;
        instance.instanceId = modelId + "0";
        instance.modelInstanceParams.rotationScale = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        instance.modelInstanceParams.translation = {0, 0, -5};
        world->AddModelInstance(instance);
    }

    std::unique_ptr<VistrelWorldApiCore> world;
    // What the loading handler was told, in order.
    std::vector<bool> told;
};

// The host's first update clears the world before it sends its model (as the plug-in's export
// does): the model still loads into an empty world until the frame that switches it in.
TEST_F(WorldLoading, AClearWithinTheHostsUpdateKeepsItsModelLoadingUntilTheFrameThatShowsIt)
{
    world->BeginUpdateWorld();
    EXPECT_TRUE(VistrelWorldApiCore::IsLoading());
    world->ClearWorld();
    EXPECT_TRUE(VistrelWorldApiCore::IsLoading()) << "the world was emptied for the update's model";
    addTriangle("1");
    world->UpdateWorld();
    world->EndUpdateWorld();
    EXPECT_EQ(told, std::vector<bool>{true}) << "not ended before the switch";
    ASSERT_TRUE(testsupport::ProcessUntil([] { return !VistrelWorldApiCore::IsLoading(); }));
    EXPECT_EQ(told, (std::vector<bool>{true, false}));

    // A clear outside an update loads nothing; the next update loads into the empty world again.
    world->ClearWorld();
    EXPECT_FALSE(VistrelWorldApiCore::IsLoading());
    world->BeginUpdateWorld();
    EXPECT_TRUE(VistrelWorldApiCore::IsLoading());
    addTriangle("2");
    world->UpdateWorld();
    world->EndUpdateWorld();
    ASSERT_TRUE(testsupport::ProcessUntil([] { return !VistrelWorldApiCore::IsLoading(); }));
    EXPECT_EQ(told, (std::vector<bool>{true, false, true, false}));
}

} // namespace
