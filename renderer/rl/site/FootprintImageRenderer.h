#pragma once

// The site footprint of the scene on request: every relevant model drawn from straight above into
// a one-channel image ("Footprint.glsl"), read back, and the outer outlines of the covered area
// traced into closed paths in metres. Requests come from any thread and are stored under a lock;
// the render thread serves a pending one once per frame and answers the requester's callbacks.

#include "rl/base/RendererSubclass.h"

#include "foundation/math/Aabb.h"
#include "rhi/GPUResourceAllocatorUser.h"

#include "api/public/VistrelValueTypes.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class FilesystemBase;

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rl {

class SceneRenderingManager;

namespace site {

class FootprintImageRenderer : public RendererSubclass, public rhi::GPUResourceAllocatorUser {
public:
    using ImageCallback = void (*)(unsigned char* pixels, uint32_t width, uint32_t height, float pixelsPerMeter,
                                   void* userData);
    using PathsCallback = void (*)(uint32_t pathCount, const uint32_t* pointCounts, uint32_t totalPointCount,
                                   vistrel::api::Vec<2, float>* points, void* userData);

    // No side is drawn larger than this; the resolution is lowered to fit.
    static constexpr float MaxImageSide = 8000.0f;
    // The short side is raised to this where the suggested resolution gives fewer pixels.
    static constexpr float MinImageSide = 128.0f;

    struct ImageSize {
        uint32_t width = 0;
        uint32_t height = 0;
        float pixelsPerMeter = 0.0f;
    };

    // Closed outlines: the point count of each path and their points back to back, in metres.
    struct Paths {
        std::vector<uint32_t> pointCounts;
        std::vector<vistrel::api::Vec<2, float>> points;
    };

    // Where the debug image writer saves: the name in r_requestFootprintImageAndPaths (without
    // a registry "footprint.png") in the user data folder of `filesystem`.
    struct DebugImageDestination {
        const CVarRegistry* registry = nullptr;
        const FilesystemBase* filesystem = nullptr;
    };

    // `scene` may be null (a scene side without models): every request then gets the empty
    // scene's answer. Setting r_requestFootprintImageAndPaths asks for the image and the paths,
    // the image saved by DebugCallbackFootprintImage into the user data folder of `filesystem`.
    FootprintImageRenderer(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::RenderTargetManager>& fboManager,
                           std::shared_ptr<rhi::GPUResourceAllocator> allocator, const CVarRegistry& registry,
                           SceneRenderingManager* scene, const FilesystemBase* filesystem);
    ~FootprintImageRenderer() override;

    // Any thread. A later request before the next serve replaces the earlier one's callbacks and
    // user data.
    void requestFootprintPaths(PathsCallback pathsCallback, void* userData);
    void requestFootprintImageAndPaths(ImageCallback imageCallback, PathsCallback pathsCallback, void* userData);
    // Render thread: serves a pending request. The request is taken out under the lock and the
    // callbacks run without it, so a callback may issue the next request.
    void renderFootprintImageAndGeneratePathsIfRequested();

    // Usage types 19, 21, 24, 25 and 26 are not part of the footprint.
    static bool IsRelevantModelUsageType(uint64_t usageType) noexcept;
    // The image of a site of `extent` metres (x by z) at the suggested resolution: at most
    // MaxImageSide a side, the short side raised to MinImageSide where that keeps the long side
    // within MaxImageSide; none for an extent or resolution that is not finite and positive.
    static std::optional<ImageSize> ComputeImageSize(glm::vec2 extent, float suggestedPixelsPerMeter) noexcept;
    // The outer outlines of the non-zero pixels of a width x height image (rows of `width`
    // bytes, row 0 first); a pixel (c, r) becomes (c / p, (height - 1 - r) / p).
    // The image callback of the console variable: saves the 8-bit grey image; `userData` is a
    // DebugImageDestination. Logs an error and saves nothing for an empty image or a name that
    // leaves the user data folder.
    static void DebugCallbackFootprintImage(unsigned char* pixels, uint32_t width, uint32_t height,
                                            float pixelsPerMeter, void* userData);
    // The file for a requested name, relative to the user data folder: "footprint.png" for an
    // empty name, ".png" added to a name without extension; none for a name with a root or a
    // ".." part (it would be written outside the folder).
    static std::optional<std::filesystem::path> DebugImageFileName(const std::string& requested);
    static Paths TracePaths(const unsigned char* pixels, uint32_t width, uint32_t height, float pixelsPerMeter);

private:
    struct Request {
        bool image = false;
        bool paths = false;
        ImageCallback imageCallback = nullptr;
        PathsCallback pathsCallback = nullptr;
        void* imageUserData = nullptr;
        void* pathsUserData = nullptr;
    };

    // The pending request, cleared; the callbacks stay stored.
    Request takeRequest();
    static void AnswerEmpty(const Request& request);
    std::vector<unsigned char> renderImage(const ImageSize& size, const Aabb& box);

    SceneRenderingManager* m_scene;
    const CVarRegistry& m_registry;
    DebugImageDestination m_debugDestination;
    std::mutex m_requestMutex;
    bool m_imageRequested = false;
    bool m_pathsRequested = false;
    ImageCallback m_imageCallback = nullptr;
    PathsCallback m_pathsCallback = nullptr;
    void* m_imageUserData = nullptr;
    void* m_pathsUserData = nullptr;
};

} // namespace site
} // namespace vistrel::renderer::rl
