/*
 * Renders queued views one at a time through a single shared Screenshot job. startBatchProcess
 * splits the pattern into prefix and suffix and submits the first view; update, called each frame,
 * closes a finished job and submits the next. The queue holds views not yet submitted and
 * m_progress counts those finished, so the view being rendered is in neither. Views have to be
 * queued before the start, since the total is taken from the queue there.
 */
#include "capture/BatchScreenshot.h"

#include "capture/Screenshot.h"

#include "control/views/ViewCameraParams.h"
#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/filesystem/FileUtils.h"
#include "foundation/text/StringUtils.h"
#include "world/time/TimeOfDay.h"
#include "world/views/ViewEntity.h"

#include <algorithm>

namespace vistrel::renderer::capture {

namespace {

// Linux limits a file name to 255 bytes.
constexpr size_t MaxFileNameBytes = 255;
// Room left for the " (n)" of a unique name.
constexpr size_t UniqueNameRoom = 8;

// The name cut to at most `maxBytes` bytes of UTF-8, its extension kept, on whole code points.
std::filesystem::path truncateToBytes(const std::filesystem::path& name, size_t maxBytes)
{
    const std::string whole = util::convertToUtf8String(name);
    if (whole.size() <= maxBytes) {
        return name;
    }
    const std::string extension = util::convertToUtf8String(name.extension());
    std::string stem = util::convertToUtf8String(name.stem());
    // A 300-byte name ending in ".png" cut to 255 bytes keeps 251 bytes of its stem. The sizes are
    // compared first because the unsigned subtraction would wrap for an extension longer than the
    // limit.
    size_t keep = maxBytes > extension.size() ? maxBytes - extension.size() : 0;
    keep = std::min(keep, stem.size());
    // Back to the start of a code point: continuation bytes are 10xxxxxx.
    while (keep > 0 && keep < stem.size() && (static_cast<unsigned char>(stem[keep]) & 0xC0) == 0x80) {
        // stem[keep] is the first byte dropped, so a character straddling the cut goes as a whole.
        --keep;
    }
    stem.resize(keep);
    return std::filesystem::u8path(stem + extension);
}

} // namespace

BatchScreenshot::BatchScreenshot(CVarRegistry& registry, Screenshot& screenshot)
    : m_registry(registry)
    , m_screenshot(screenshot)
{
}

void BatchScreenshot::setViewsToRender(const std::vector<std::shared_ptr<world::ViewEntity>>& views)
{
    for (const std::shared_ptr<world::ViewEntity>& view : views) {
        if (view) {
            m_pendingViews.push_back(view);
        }
    }
}

// The cut sees the joined name: with the suffix ".png", a view called "Hall.v2" keeps ".png" and
// its ".v2" counts as stem.
std::filesystem::path BatchScreenshot::fileNameFor(const std::wstring& prefix, const std::wstring& viewName,
                                                   const std::wstring& suffix)
{
    // Names are UTF-8 bytes here, whatever the process's locale.
    const std::string name = util::WidestringToString(prefix)
                             + util::convertToUtf8String(util::filesystem::ReplaceInvalidCharsInFilename(
                                 std::filesystem::path(util::WidestringToString(viewName)), L'_'))
                             + util::WidestringToString(suffix);
    return truncateToBytes(std::filesystem::path(name), MaxFileNameBytes);
}

void BatchScreenshot::startBatchProcess(const std::filesystem::path& pattern)
{
    // Views queued for this batch only: what an earlier batch left is not rendered under it.
    std::deque<std::shared_ptr<world::ViewEntity>> views;
    // The queue moves into a local, so the early return for a pattern without "*" discards these
    // views; otherwise they are swapped back below.
    views.swap(m_pendingViews);
    m_failed = 0;
    const std::wstring fileName = util::StringToWidestring(util::convertToUtf8String(pattern.filename()));
    m_directory = pattern.has_parent_path() ? pattern.parent_path() : std::filesystem::path(".");
    const size_t star = fileName.find(L'*');
    if (star == std::wstring::npos) {
        PLOG_WARNING << "Batch screenshot path does not contain '*'!";
        m_progress.reset(0);
        return;
    }
    // Only the first "*" is replaced: "a*b*.png" gives the prefix "a" and the suffix "b*.png".
    m_namePrefix = fileName.substr(0, star);
    m_nameSuffix = fileName.substr(star + 1);
    m_pendingViews.swap(views);
    m_progress.reset(m_pendingViews.size());
    if (m_pendingViews.empty()) {
        PLOG_WARNING << "Batch screenshot: there are no views to render";
        return;
    }
    // The copied pointer keeps the view alive after its queue entry is popped.
    const std::shared_ptr<world::ViewEntity> first = m_pendingViews.front();
    m_pendingViews.pop_front();
    queryNextScreenshot(*first);
}

void BatchScreenshot::queryNextScreenshot(const world::ViewEntity& view)
{
    const world::ViewParams& params = view.getParams();
    world::SetAsCurrent(world::timeDataOf(params.time), m_registry);
    const std::filesystem::path name = fileNameFor(m_namePrefix, view.getViewName(), m_nameSuffix);
    std::filesystem::path path = m_directory / name;
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored)) {
        // The name is cut again, to 247 bytes, so that the appended number still fits within 255.
        path = util::filesystem::GenerateUniqueFilename(m_directory
                                                        / truncateToBytes(name, MaxFileNameBytes - UniqueNameRoom));
    }
    if (const std::optional<glm::uvec2>& resolution = getCaptureResolution()) {
        m_screenshot.setCaptureResolution(resolution);
    }
    // A capture resolution overrides the view's own size; without one, a zero width or height is
    // raised to 1.
    const glm::uvec2 size = getCaptureResolution().value_or(
        glm::uvec2(std::max(params.camera.width, 1u), std::max(params.camera.height, 1u)));
    m_screenshot.queryScreenshot(path, world::cameraParamsOf(params.camera, size), Screenshot::JobType::Batch,
                                 FileType::Data);
}

void BatchScreenshot::update(rhi::RenderExecutor& executor)
{
    if (!isActive() || !m_screenshot.isDone()) {
        return;
    }
    // A failed view still counts as finished below, so one failure neither stalls the batch nor
    // stops the views after it.
    if (!m_screenshot.wasLastFrameSaved()) {
        ++m_failed;
    }
    m_screenshot.stop(executor);
    ++m_progress.finished;
    if (!m_pendingViews.empty()) {
        const std::shared_ptr<world::ViewEntity> next = m_pendingViews.front();
        m_pendingViews.pop_front();
        queryNextScreenshot(*next);
    }
}

float BatchScreenshot::getProgress() const
{
    if (m_progress.total == 0) {
        return 0.0f;
    }
    // The running screenshot adds its share of one view: with 4 views, 1 finished and the next
    // half done, this is 0.25 + 0.125 = 0.375.
    return m_progress.getNormalized() + m_screenshot.getProgress() / float(m_progress.total);
}

void BatchScreenshot::stop(rhi::RenderExecutor&)
{
    // A total of zero makes the batch inactive and done at once; m_failed keeps its count until
    // the next start.
    m_progress.reset(0);
    m_pendingViews.clear();
}

} // namespace vistrel::renderer::capture
