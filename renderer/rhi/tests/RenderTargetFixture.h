/*
 * Gives each test its own manager, wired to fakes, with helpers that build a request and find the
 * cache slot behind a target.
 */
#pragma once

// A render target manager over the fake executor and allocator, with its registry and error
// state.

#include "RhiTestSupport.h"

#include "cvars/CVarRegistry.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/RendererErrorState.h"

#include <gtest/gtest.h>

namespace rhi_test {

class RenderTargetFixture : public ::testing::Test {
protected:
    RenderTargetFixture()
        : errorState(registry, nullptr)
        , executor(registry)
        , allocator(std::make_shared<FakeAllocator>(executor, registry))
        , manager(std::make_shared<RenderTargetManager>(registry, errorState, allocator, executor, glm::uvec2(64, 64)))
    {
        // Keeps the upscale factor from being adjusted automatically; tests that need this switch
        // it on themselves. Silent sets the value without emitting the change signal.
        registry.r_upscaleAutomatic.set(false, SignalingMode::Silent);
    }
    // The API limits are static state of TextureBase, so they would otherwise carry over into the
    // next test.
    ~RenderTargetFixture() override { TextureBase::ResetApiLimits(); }

    static RenderTargetParameters request(std::string_view name, TextureFormat format = TextureFormat::RGBA_8,
                                          ResolutionType type = ResolutionType::Absolute,
                                          glm::uvec2 size = glm::uvec2(32, 32))
    {
        TextureDefinitionParameters definition;
        definition.texType = TextureType::Texture2D;
        definition.texFormat = format;
        definition.resolution = glm::uvec3(size, 0);
        definition.mipmapLevels = 1;
        definition.samplerSpec = SamplerSpecification::LinearClampToEdge;
        return RenderTargetParameters(name, definition, type, glm::vec2(1.0f, 1.0f));
    }

    // Two targets with the same index are backed by the same cache entry, which is how the tests
    // detect reuse.
    uint32_t slotOf(const RenderTarget& target) const { return target.getAndValidateManagedTexture().index; }

    // The declaration order matters: each later member is built from earlier ones, and destruction
    // runs in reverse, with the manager's reference dropped first.
    CVarRegistry registry;
    RendererErrorState errorState;
    FakeRenderExecutor executor;
    std::shared_ptr<FakeAllocator> allocator;
    std::shared_ptr<RenderTargetManager> manager;
};

} // namespace rhi_test
