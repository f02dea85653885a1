#pragma once

// The model data manager over a recording GPU storage, with a material table (on a recording
// executor) that the managers ask for material slots and draw types, and small models and
// instances to feed them.

#include "FakeModelGpuStorage.h"
#include "LogCapture.h"
#include "WorldFixture.h"
#include "gpu/FakeSceneTextures.h"

#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "rhi/tests/RhiTestSupport.h"
#include "world/materials/MaterialDataManager.h"
#include "world/models/ModelData.h"
#include "world/models/ModelDataManager.h"
#include "world/models/ModelEntity.h"

#include <TestEnvironment.h>
#include <gtest/gtest.h>

#include <memory>

namespace vistrel::renderer::world::testing {

class ModelManagersFixture : public ::testing::Test {
protected:
    ModelManagersFixture()
        : filesystem(vistrel::testing::runRoot() / "readonly", vistrel::testing::runRoot() / "writable", 0)
        , executor(cvars)
        , allocator(std::make_shared<rhi_test::FakeAllocator>(executor, cvars))
        , materials(filesystem, cvars, executor, allocator, textures, textures)
        , models(executor, gpu, cvars, materials)
    {
    }

    // A model of `vertices` vertices (unit quads' corners along x) and `indices` indices, in
    // one index collector drawn with material `material` on both sides.
    static std::shared_ptr<ModelData> model(std::uint32_t id, std::uint32_t vertices, std::uint32_t indices,
                                            std::uint32_t material = 0)
    {
        auto result = std::make_shared<ModelData>(api(id));
        for (std::uint32_t v = 0; v < vertices; ++v) {
            result->getVertices().emplace_back(float(v / 4) + float((v % 4) == 1 || (v % 4) == 2), float((v % 4) >= 2),
                                               0.0f);
            result->getUVs().emplace_back(float((v % 4) == 1 || (v % 4) == 2), float((v % 4) >= 2));
        }
        result->getNormals().assign(vertices, PackedUnitVec3());
        result->getTangents().assign(vertices, PackedUnitVec3());
        for (std::uint32_t i = 0; i < indices; ++i) {
            result->getIndices().push_back(vertices == 0 ? 0 : i % vertices);
        }
        result->getIndexCollectors().emplace_back(0, indices, api(material), api(material));
        result->updateBounds();
        return result;
    }

    // One change batch of the model collection as the world's switch delivers it.
    template <typename Changes>
    void applyModels(Changes&& changes)
    {
        models.onStart();
        changes();
        models.onFinished();
    }

    CVarRegistry cvars;
    FilesystemBase filesystem;
    rhi_test::FakeRenderExecutor executor;
    std::shared_ptr<rhi_test::FakeAllocator> allocator;
    FakeSceneTextures textures;
    MaterialDataManager materials;
    FakeModelGpuStorage gpu;
    ModelDataManager models;
};

} // namespace vistrel::renderer::world::testing
