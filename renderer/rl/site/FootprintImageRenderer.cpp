/*
 * Turns a stored request into a top-down coverage image of the scene and, where paths are wanted,
 * into outlines traced from that image. Requesting only fills in flags, callbacks and user data
 * under m_requestMutex; the work happens in renderFootprintImageAndGeneratePathsIfRequested, which
 * takes the request, unites the boxes of the relevant models, picks an image size, renders, reads
 * back and then calls the callbacks. The same relevance test decides which models shape the box
 * and which are drawn, so the camera fitted to the box covers what is drawn. The static helpers
 * for size, file name and tracing work from their arguments alone and need no renderer.
 */
#include "rl/site/FootprintImageRenderer.h"

#include "rl/scene/ModelRenderManager.h"
#include "rl/scene/SceneRenderingManager.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/log/Logging.h"
#include "foundation/math/MathUtils.h"
#include "rhi/ResourceBindings.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/TextureBase.h"
#include "rhi/TransferOperation.h"
#include "textures/ImageLoader.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <glm/mat4x4.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::rl::site {
namespace {

// A side below this many metres (x or z) makes the scene empty.
constexpr float MinSceneExtent = 0.1f;

// One side scaled to `side` pixels, the other following at the same resolution.
FootprintImageRenderer::ImageSize scaledTo(glm::vec2 extent, float side, bool longer)
{
    // `longer` picks which side gets exactly `side` pixels. For 200 x 50 m and a side of 8000, the
    // longer side x gives 40 pixels per metre and an image of 8000 x 2000.
    const bool xIsIt = longer ? extent.x >= extent.y : extent.x <= extent.y;
    const float p = side / (xIsIt ? extent.x : extent.y);
    FootprintImageRenderer::ImageSize size;
    size.pixelsPerMeter = p;
    size.width = static_cast<uint32_t>(p * extent.x);
    size.height = static_cast<uint32_t>(p * extent.y);
    return size;
}

// A null entity or one without model data counts as not relevant, so a caller that got true may
// dereference both.
bool isRelevant(const world::ModelEntity* entity)
{
    if (entity == nullptr) {
        return false;
    }
    const std::shared_ptr<world::ModelData> model = entity->getModelData();
    return model && FootprintImageRenderer::IsRelevantModelUsageType(model->getModelUsageType());
}

} // namespace

FootprintImageRenderer::FootprintImageRenderer(rhi::RenderExecutor& executor,
                                               const std::shared_ptr<rhi::RenderTargetManager>& fboManager,
                                               std::shared_ptr<rhi::GPUResourceAllocator> allocator,
                                               const CVarRegistry& registry, SceneRenderingManager* scene,
                                               const FilesystemBase* filesystem)
    : RendererSubclass(executor, fboManager)
    , rhi::GPUResourceAllocatorUser("FootprintImageRenderer", std::move(allocator))
    , m_scene(scene)
    , m_registry(registry)
    , m_debugDestination{&registry, filesystem}
{
    registry.r_requestFootprintImageAndPaths.getTriggeredSignal().create_connection(
        [this](const CVarBase&) {
            // The address of the member is stored as user data and read when the request is
            // served, so it must point at something that lives as long as this object, not at a
            // local. The file name is likewise read from the registry at that later moment.
            requestFootprintImageAndPaths(DebugCallbackFootprintImage, nullptr, &m_debugDestination);
        },
        obtainSlot());
}

FootprintImageRenderer::~FootprintImageRenderer() = default;

void FootprintImageRenderer::requestFootprintPaths(PathsCallback pathsCallback, void* userData)
{
    const std::lock_guard lock(m_requestMutex);
    // The image half of a pending request is left as it is: its flag, callback and user data stay,
    // and both are answered in the same serve.
    m_pathsRequested = true;
    m_pathsCallback = pathsCallback;
    m_pathsUserData = userData;
}

void FootprintImageRenderer::requestFootprintImageAndPaths(ImageCallback imageCallback, PathsCallback pathsCallback,
                                                           void* userData)
{
    const std::lock_guard lock(m_requestMutex);
    m_imageRequested = true;
    m_pathsRequested = true;
    m_imageCallback = imageCallback;
    m_pathsCallback = pathsCallback;
    // The pointer is stored once for each callback because a later requestFootprintPaths may
    // replace the paths' copy alone.
    m_imageUserData = userData;
    m_pathsUserData = userData;
}

bool FootprintImageRenderer::IsRelevantModelUsageType(uint64_t usageType) noexcept
{
    switch (usageType) {
    case 19:
    case 21:
    case 24:
    case 25:
    case 26:
        return false;
    // A usage type not listed above counts as part of the footprint, so a new type is drawn until
    // it is added to the list.
    default:
        return true;
    }
}

std::optional<FootprintImageRenderer::ImageSize> FootprintImageRenderer::ComputeImageSize(glm::vec2 extent,
                                                                                          float suggested) noexcept
{
    // The finiteness tests come first because NaN would pass the comparisons after them. A
    // suggested resolution of zero is accepted: it gives zero pixels here and is then raised to
    // the minimum below.
    if (!std::isfinite(extent.x) || !std::isfinite(extent.y) || !std::isfinite(suggested) || extent.x <= 0.0f
        || extent.y <= 0.0f || suggested < 0.0f) {
        return std::nullopt;
    }
    ImageSize size;
    size.pixelsPerMeter = suggested;
    float width = suggested * extent.x;
    float height = suggested * extent.y;
    // The upper bound is applied before the minimum. For 200 x 50 m at 100 pixels per metre, 20000
    // x 5000 is too large, so the resolution drops to 40 and the image to 8000 x 2000.
    if (width > MaxImageSide || height > MaxImageSide) {
        const ImageSize bounded = scaledTo(extent, MaxImageSide, true);
        size.pixelsPerMeter = bounded.pixelsPerMeter;
        width = bounded.pixelsPerMeter * extent.x;
        height = bounded.pixelsPerMeter * extent.y;
    }
    // For 20 x 10 m at 5 pixels per metre, 100 x 50 is raised to 12.8 pixels per metre, giving 256
    // x 128. For 1000 x 10 m already bounded to 8 pixels per metre, the same raise would need
    // 12800 pixels, so 8000 x 80 stays.
    if (width < MinImageSide || height < MinImageSide) {
        const ImageSize raised = scaledTo(extent, MinImageSide, false);
        // A scene so elongated that its short side at the minimum pushes the long side past the
        // bound keeps the bound: its short side then has fewer pixels than the minimum.
        if (raised.pixelsPerMeter * std::max(extent.x, extent.y) <= MaxImageSide) {
            size.pixelsPerMeter = raised.pixelsPerMeter;
            width = raised.pixelsPerMeter * extent.x;
            height = raised.pixelsPerMeter * extent.y;
        }
    }
    // The cast cuts off fractions, so a very thin scene could end with a side of zero: 10000 x 0.1
    // m at 0.8 pixels per metre has a short side of 0.08 pixels, which becomes 1.
    size.width = std::max(1u, static_cast<uint32_t>(width));
    size.height = std::max(1u, static_cast<uint32_t>(height));
    return size;
}

std::optional<std::filesystem::path> FootprintImageRenderer::DebugImageFileName(const std::string& requested)
{
    std::filesystem::path name =
        requested.empty() ? std::filesystem::path("footprint.png") : std::filesystem::path(requested);
    // Joining a folder with an absolute path discards the folder, so a name with a root is
    // refused. A name ending in a separator, such as "plans/", has no file part and is refused
    // too.
    if (name.has_root_path() || name.has_root_directory() || name.filename().empty()) {
        return std::nullopt;
    }
    // Whole path parts are compared, so "a..b" is accepted while "plans/../site" is not.
    for (const std::filesystem::path& part : name) {
        if (part == "..") {
            return std::nullopt;
        }
    }
    // "plans/site" becomes "plans/site.png", but "site.v2" already has an extension and stays
    // unchanged.
    if (!name.has_extension()) {
        name.replace_extension(".png");
    }
    return name;
}

void FootprintImageRenderer::DebugCallbackFootprintImage(unsigned char* pixels, uint32_t width, uint32_t height, float,
                                                         void* userData)
{
    // The product is taken in 64 bits because 65536 x 65536 would wrap to zero in 32. The null
    // image that AnswerEmpty sends for an empty scene also ends here.
    if (pixels == nullptr || uint64_t(width) * height == 0) {
        PLOG_ERROR << "Footprint image is empty and could not be saved";
        return;
    }
    const auto* destination = static_cast<const DebugImageDestination*>(userData);
    if (destination == nullptr || destination->filesystem == nullptr) {
        PLOG_ERROR << "Footprint image could not be saved: no user data folder";
        return;
    }
    const std::string requested =
        destination->registry ? destination->registry->r_requestFootprintImageAndPaths.value : std::string();
    const std::optional<std::filesystem::path> name = DebugImageFileName(requested);
    if (!name) {
        PLOG_ERROR << "Footprint image not saved: \"" << requested << "\" is not a name inside the user data folder";
        return;
    }
    const std::filesystem::path path = destination->filesystem->getDirectory(FileType::Data, DirType::Writable) / *name;
    TextureUtils::ImageLoader image;
    // One byte per pixel with no padding between rows, the layout renderImage returns.
    const std::span<const uint8_t> bytes(pixels, size_t(width) * height);
    // Saving is attempted only if loading succeeded; either failure leads to the one error message
    // below.
    if (!image.loadFromRawData(bytes, glm::uvec2(width, height), TextureUtils::PixelFormat::PF_GREYSCALE)
        || !image.saveImage(path)) {
        PLOG_ERROR << "Footprint image could not be saved to " << path.string() << ": "
                   << image.getAndFlushErrorMessages();
    }
}

FootprintImageRenderer::Paths FootprintImageRenderer::TracePaths(const unsigned char* pixels, uint32_t width,
                                                                 uint32_t height, float pixelsPerMeter)
{
    Paths paths;
    // Written as a negated comparison so that a NaN resolution is turned away along with zero and
    // negative ones before the divisions below.
    if (pixels == nullptr || width == 0 || height == 0 || !(pixelsPerMeter > 0.0f)) {
        return paths;
    }
    // findContours does not write through the header it is given here: the image is copied into
    // its own working buffer.
    const cv::Mat image(static_cast<int>(height), static_cast<int>(width), CV_8UC1, const_cast<unsigned char*>(pixels));
    std::vector<std::vector<cv::Point>> contours;
    // RETR_EXTERNAL returns outer borders only, so a courtyard enclosed by a building yields no
    // path. The approximation drops points along the border, so a path usually has fewer points
    // than the border has pixels.
    cv::findContours(image, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_TC89_KCOS, cv::Point(0, 0));
    for (const std::vector<cv::Point>& contour : contours) {
        // The counts are what separates the paths in the shared point list: with counts 4 and 6,
        // points 0 to 3 form the first path and 4 to 9 the second.
        paths.pointCounts.push_back(static_cast<uint32_t>(contour.size()));
        for (const cv::Point& point : contour) {
            vistrel::api::Vec<2, float> metres;
            metres[0] = static_cast<float>(point.x) / pixelsPerMeter;
            // Rows count downwards while y counts upwards, hence the flip. In an image 100 rows
            // high at 10 pixels per metre, pixel (20, 29) becomes (2.0, 7.0). The result is
            // measured from the image's corner; the position of the scene's box is not added.
            metres[1] = static_cast<float>(static_cast<int>(height) - 1 - point.y) / pixelsPerMeter;
            paths.points.push_back(metres);
        }
    }
    return paths;
}

FootprintImageRenderer::Request FootprintImageRenderer::takeRequest()
{
    const std::lock_guard lock(m_requestMutex);
    Request request{m_imageRequested, m_pathsRequested, m_imageCallback,
                    m_pathsCallback,  m_imageUserData,  m_pathsUserData};
    // Clearing the flags makes a request be served once. The callbacks left behind do no harm,
    // since they are looked at only when their flag is set again, and setting it stores a new
    // callback.
    m_imageRequested = false;
    m_pathsRequested = false;
    m_imageUserData = nullptr;
    m_pathsUserData = nullptr;
    return request;
}

// Gives requesters a definite answer when nothing can be drawn, so they need not wait for a later
// frame. Callbacks must therefore accept null pointers with zero counts.
void FootprintImageRenderer::AnswerEmpty(const Request& request)
{
    if (request.image && request.imageCallback != nullptr) {
        request.imageCallback(nullptr, 0, 0, 0.0f, request.imageUserData);
    }
    if (request.paths && request.pathsCallback != nullptr) {
        request.pathsCallback(0, nullptr, 0, nullptr, request.pathsUserData);
    }
}

void FootprintImageRenderer::renderFootprintImageAndGeneratePathsIfRequested()
{
    // Taken before the scene is examined, so a request that meets an empty scene is used up and
    // not tried again next frame. The lock is released by the time callbacks run; std::mutex is
    // not recursive, and a callback that made a new request under it would deadlock.
    const Request request = takeRequest();
    if (!request.image && !request.paths) {
        return;
    }
    Aabb box;
    if (m_scene != nullptr) {
        for (const std::shared_ptr<world::ModelEntity>& entity : m_scene->getModelEntities()) {
            if (isRelevant(entity.get())) {
                box.addBox(entity->getBoundingBox());
            }
        }
    }
    const glm::vec3 dimensions = box.getDimensions();
    // The negated comparisons also catch NaN. Height is not tested, so a completely flat scene is
    // still drawn. renderImage uses m_scene without a null check and relies on this return for a
    // missing scene.
    if (!(dimensions.x >= MinSceneExtent) || !(dimensions.z >= MinSceneExtent)) {
        AnswerEmpty(request);
        PLOG_ERROR << "Footprint requested but the scene is empty";
        return;
    }
    const std::optional<ImageSize> size = ComputeImageSize(glm::vec2(dimensions.x, dimensions.z),
                                                           m_registry.r_footprintImageResolutionPixelsPerMeter.value);
    if (!size) {
        AnswerEmpty(request);
        PLOG_ERROR << "Footprint requested but the scene's extent of " << dimensions.x << " x " << dimensions.z
                   << " m gives no image size";
        return;
    }
    // Rendered for a request for paths alone as well, because the outlines are traced from these
    // pixels.
    std::vector<unsigned char> pixels = renderImage(*size, box);
    const glm::uvec2 resolution(size->width, size->height);

    if (request.image) {
        if (request.imageCallback != nullptr) {
            // The buffer belongs to this function, so a callback that wants to keep the image has
            // to copy it. It is also passed writable and before the tracing: changes made by the
            // callback show up in the paths.
            request.imageCallback(pixels.data(), resolution.x, resolution.y, size->pixelsPerMeter,
                                  request.imageUserData);
        } else {
            PLOG_ERROR << "Footprint image was requested but callback was nullptr";
        }
    }
    if (!request.paths) {
        return;
    }
    Paths paths = TracePaths(pixels.data(), resolution.x, resolution.y, size->pixelsPerMeter);
    if (request.pathsCallback != nullptr) {
        // The arrays are locals and end with this call, so the receiver must copy what it keeps.
        // If nothing was covered, both counts are zero and both pointers null.
        request.pathsCallback(static_cast<uint32_t>(paths.pointCounts.size()),
                              paths.pointCounts.empty() ? nullptr : paths.pointCounts.data(),
                              static_cast<uint32_t>(paths.points.size()),
                              paths.points.empty() ? nullptr : paths.points.data(), request.pathsUserData);
    } else {
        PLOG_ERROR << "Footprint paths were requested but callback was nullptr";
    }
}

// Draws the relevant models into a temporary one-channel target and copies it to memory, one byte
// per pixel. Needs a non-null m_scene and a size with no zero side, both settled by the caller.
std::vector<unsigned char> FootprintImageRenderer::renderImage(const ImageSize& size, const Aabb& box)
{
    using Usage = rhi::TextureUsageFlagBits;
    const rhi::TextureUsageFlags usage = rhi::TextureUsageFlags(Usage::SAMPLED) | Usage::ATTACHMENT
                                         | Usage::TRANSFER_SOURCE | Usage::TRANSFER_DEST | Usage::BLIT_SOURCE
                                         | Usage::BLIT_DEST;
    const rhi::RenderTarget target = allocatePrivateRenderTarget(
        "FootprintImageRenderer::FootprintImage", rhi::TextureFormat::R_8, glm::uvec2(size.width, size.height),
        rhi::SamplerSpecification(rhi::TextureFilter::NEAREST, rhi::TextureFilter::NEAREST,
                                  rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                  rhi::TextureWrapMode::CLAMP_TO_EDGE),
        rhi::InitialClearState::CLEAR, usage, rhi::MipMapLevels(1), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED,
        rhi::Multisample::SAMPLES_1);

    const glm::vec3 half = box.getHalfDimensions();
    const glm::vec3 centre = box.getCenter();
    const float height = box.getDimensions().y;
    // The camera stands 1.1 m above the top of the box, so the planes leave a metre of room at
    // both ends. With a box 10 m high, the models lie 1.1 to 11.1 m from the camera, between
    // planes at 0.1 and 12.1 m.
    const glm::vec2 clipPlanes(0.1f, height + 0.1f + 2.0f);
    world::Camera camera(util::math::OrthoProjection(-half.x, half.x, -half.z, half.z, clipPlanes), clipPlanes);
    // The view runs straight down the y axis, so y cannot serve as the up vector; negative z takes
    // its place.
    camera.setupViewMatrix(glm::vec3(centre.x, centre.y + half.y + 0.1f + 1.0f, centre.z), glm::vec3(0.0f, -1.0f, 0.0f),
                           glm::vec3(0.0f, 0.0f, -1.0f));

    rhi::DrawCall call;
    call.setShader("Vistrel/Overlay/Footprint.glsl", {});
    call.setRenderTargets(rhi::RenderTargetWithFlags{target, rhi::AttachmentLoadStoreFlags()});
    ModelRenderManager& models = m_scene->getModelRenderManager();
    if (const std::shared_ptr<rhi::SSBO>& instances = models.getModelInstanceBuffer()) {
        call.storageBuffer("InstanceDataBuffer", instances,
                           rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ), false, {});
    }
    const glm::mat4 viewProjection = camera.getViewProjMatrix();
    call.attachResource("FootprintParams", rhi::DataBlock<64>::fromValue(viewProjection));
    call.pipelineState.blend = rhi::BlendState();
    // Coverage is all that counts, not which surface is on top, so depth is neither tested nor
    // written and the target needs no depth attachment.
    call.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::DepthState(false, rhi::CompareOperator::ALWAYS, false), rhi::StencilState());
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::BACK;
    for (const std::shared_ptr<world::ModelEntity>& entity : m_scene->getModelEntities()) {
        // Has to be the same test as the one that built the box: a model drawn but not counted
        // could be cut off at the image's edge. It also guarantees the model data dereferenced
        // below.
        if (isRelevant(entity.get())) {
            models.drawModelEntity(*entity->getModelData(), static_cast<uint32_t>(entity->getModelEntityIndex()),
                                   rhi::VertexAttribute(rhi::VertexAttributeBits::Position), call, -1, std::nullopt);
        }
    }

    const glm::uvec2 resolution = target.getTexture()->getResolution(0);
    std::vector<unsigned char> pixels(size_t(resolution.x) * resolution.y, 0);
    // The transfer keeps a raw pointer into the vector, which must not be resized before the
    // transfer has run.
    rhi::TransferOperation download(target.getTexture(), pixels.data(), MemoryAmount(pixels.size()),
                                    rhi::TextureFormat::R_8, 0u);
    // The pixels are read as soon as this method returns, so the transfer has to be complete when
    // this call comes back.
    executor.executeTransferOperation(download);
    return pixels;
}

} // namespace vistrel::renderer::rl::site
