#pragma once

// What a maplet maintainer asks of the renderer behind its maplets: render the content of
// freshly allocated maplets, scale and copy maplets from one place of the array to another, and
// dilate freshly written maplets. Called on the maintainer's processing thread (the hierarchy
// build thread); the GPU work runs as jobs of the given scheduler on the render thread.
// `renderMaplets` returns after its jobs ran, one result per instance in the list's order; the
// other two only queue (the maintainer waits for the scheduler afterwards). Options are named
// type-erased values ("mapletFormat" holds a MapletFormat); an unknown name changes nothing and
// reads empty, a value of the wrong type throws std::bad_any_cast.

#include "rl/gi/maplets/MapletIndex.h"

#include <any>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vistrel::renderer::rhi {
class TaggedJobScheduler;
class Texture2DArray;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl::bvh {
class BvhMeshletInstance;
}

namespace vistrel::renderer::rl::gi::maplets {

// Empty, or one value of the renderer's choosing (the lightmap renderer: the maplet's largest
// irradiance as a float).
using MapletRenderResult = std::any;

class IMapletRenderer {
public:
    using MapletPairs = std::vector<std::pair<MapletIndex, MapletIndex>>;
    using DilationEntries = std::vector<std::pair<MapletIndex, bool>>;

    virtual std::vector<MapletRenderResult> renderMaplets(const std::shared_ptr<rhi::Texture2DArray>& array,
                                                          const std::vector<bvh::BvhMeshletInstance*>& instances,
                                                          std::chrono::microseconds budget,
                                                          rhi::TaggedJobScheduler& scheduler) = 0;
    // Each pair is (source, target): the target's square receives the source's content,
    // resampled when the levels differ.
    virtual void scaleAndCopyMaplets(const std::shared_ptr<rhi::Texture2DArray>& array, const MapletPairs& pairs,
                                     std::chrono::microseconds budget, rhi::TaggedJobScheduler& scheduler) = 0;
    // Each entry is (maplet, whether its alpha is filled).
    virtual void dilateMaplets(const std::shared_ptr<rhi::Texture2DArray>& array, const DilationEntries& entries,
                               std::chrono::microseconds budget, rhi::TaggedJobScheduler& scheduler) = 0;
    virtual bool setOption(const std::string& name, const std::any& value) = 0;
    virtual std::any getOption(const std::string& name) const = 0;
    virtual ~IMapletRenderer() = default;
};

} // namespace vistrel::renderer::rl::gi::maplets
