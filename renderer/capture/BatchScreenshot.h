#pragma once

// Screenshots of a list of saved views, one after another, each file named after its view by a
// path pattern holding "*" (shots/view_*.png writes shots/view_Hall.png for the view Hall). A name
// that would replace an existing file gets a unique one. Render thread only.

#include "capture/CaptureBaseclass.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::world {
class ViewEntity;
}

namespace vistrel::renderer::capture {

class Screenshot;

struct BatchProgress {
    uint64_t total = 0;
    uint64_t finished = 0;

    void reset(uint64_t count) noexcept
    {
        total = count;
        finished = 0;
    }
    bool isDone() const noexcept { return finished >= total; }
    float getNormalized() const noexcept { return total == 0 ? 0.0f : float(finished) / float(total); }
};

class BatchScreenshot : public CaptureBaseclass {
public:
    BatchScreenshot(CVarRegistry& registry, Screenshot& screenshot);

    // Adds the views, in their order, behind those still queued.
    void setViewsToRender(const std::vector<std::shared_ptr<world::ViewEntity>>& views);
    // Starts with the first queued view; a pattern without "*" or an empty queue renders nothing
    // (the batch counts as done at once).
    void startBatchProcess(const std::filesystem::path& pattern);
    // Once per frame: a finished screenshot makes way for the next view.
    void update(rhi::RenderExecutor& executor);

    float getProgress() const override;
    void stop(rhi::RenderExecutor& executor) override;
    bool isActive() const override { return m_progress.finished < m_progress.total; }
    bool isDone() const override { return m_progress.isDone(); }
    // How many views of the batch could not be written.
    uint64_t getFailedCount() const noexcept { return m_failed; }

    // The file name of a view: prefix + the name with the characters a file name cannot hold
    // replaced by "_" + suffix, at most 255 bytes with its extension kept.
    static std::filesystem::path fileNameFor(const std::wstring& prefix, const std::wstring& viewName,
                                             const std::wstring& suffix);

private:
    void queryNextScreenshot(const world::ViewEntity& view);

    CVarRegistry& m_registry;
    Screenshot& m_screenshot;
    BatchProgress m_progress;
    std::filesystem::path m_directory;
    std::wstring m_namePrefix;
    std::wstring m_nameSuffix;
    std::deque<std::shared_ptr<world::ViewEntity>> m_pendingViews;
    uint64_t m_failed = 0;
};

} // namespace vistrel::renderer::capture
