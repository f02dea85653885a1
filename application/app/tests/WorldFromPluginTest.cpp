// The plug-in's world tasks for a model from the asset catalogue, sent to VistrelStudio in its own
// process. With the build's placeholder hosts the catalogue cannot be fetched and holds no asset:
// the update ends with one warning naming the asset, and the application goes on taking the next
// update.
#include <gtest/gtest.h>

#include "Include/Shared/RendererApi/IVistrelWorldApi.h"
#include "StudioWithMainView.h"

using World = Vistrel::RendererApi::IVistrelWorldApi;

class WorldFromPlugin : public Vistrel::testing::StudioWithMainView {};

TEST_F(WorldFromPlugin, AnAssetMissingFromTheCatalogueIsShownAsOneWarningAtTheEndOfTheUpdate)
{
    World::CreateModelFromAssetFileData model;
    model.modelId = "4";
    model.assetGuid = "c0ffee-asset";
    World::AddModelInstanceData instance;
    instance.modelId = "4";
    instance.instanceId = "1";
    send("VistrelWorldApi::BeginUpdateWorld");
    send("VistrelWorldApi::CreateModelFromAssetFile", model);
    send("VistrelWorldApi::AddModelInstance", instance);
    send("VistrelWorldApi::UpdateWorld");
    send("VistrelWorldApi::EndUpdateWorld");
    auto line = lineWith("Asset not found: ");
    ASSERT_TRUE(line) << "no warning about the asset";
    EXPECT_NE(line->find("Asset not found: c0ffee-asset"), std::string::npos) << *line;

    // The warning does not hold the link up: the next update is taken and ends.
    send("VistrelWorldApi::BeginUpdateWorld");
    send("VistrelWorldApi::EndUpdateWorld");
    ASSERT_TRUE(lineWith("World update ended"));
}
