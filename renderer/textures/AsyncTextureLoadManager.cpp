#include "textures/AsyncTextureLoadManager.h"

#include "textures/TextureLoader.h"

#include "foundation/Log.h"
#include "foundation/threading/ThreadPool.h"

#include <algorithm>
#include <thread>

namespace vistrel::renderer {

AsyncTextureLoadManager::AsyncTextureLoadManager(const FilesystemBase& fileSystem, bool async)
    : m_fileSystem(fileSystem)
{
    if (async) {
        // hardware_concurrency may answer 0: a pool without workers would never load anything.
        const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, MaxWorkers);
        m_pool = std::make_unique<ThreadPool>(workers, "Texture Loading", VistrelThreadPriority::Normal);
    }
}

AsyncTextureLoadManager::~AsyncTextureLoadManager()
{
    {
        std::lock_guard lock(m_requestMutex);
        m_shuttingDown = true;
    }
    m_loadSlotFreed.notify_all();
    m_pool.reset();
}

void AsyncTextureLoadManager::setMaxHeldLoads(unsigned count)
{
    {
        std::lock_guard lock(m_requestMutex);
        m_maxHeldLoads = std::max(count, 1u);
    }
    m_loadSlotFreed.notify_all();
}

void AsyncTextureLoadManager::setHeldLoadWait(std::chrono::milliseconds wait)
{
    std::lock_guard lock(m_requestMutex);
    m_heldLoadWait = wait;
}

unsigned AsyncTextureLoadManager::getHeldLoadCount() const
{
    std::lock_guard lock(m_requestMutex);
    return m_heldLoads;
}

bool AsyncTextureLoadManager::waitForRoom(const Request& request)
{
    std::unique_lock lock(m_requestMutex);
    const bool room = m_loadSlotFreed.wait_for(lock, m_heldLoadWait,
                                               [this] { return m_heldLoads < m_maxHeldLoads || m_shuttingDown; });
    if (m_shuttingDown) {
        m_pending.erase(request.id);
        return false;
    }
    ++m_heldLoads;
    if (!room) {
        LOGW << "Active texture load wait time exceeded! (m_activeTextureLoadTasks = " << m_heldLoads << ")";
    }
    return true;
}

void AsyncTextureLoadManager::addLoadTextureAsyncRequest(const Request& request)
{
    std::lock_guard lock(m_requestMutex);
    if (!m_pool) {
        m_finished.push_back(loadTextureSynchronously(request));
        return;
    }
    if (m_pending.count(request.id) != 0) {
        m_pool->removeTasksWithKey(request.id);
    }
    m_pending[request.id] = request;
    m_pool->enqueueToTaskMap(ThreadPool::TaskPriority::Low, request.id, [this, request] { runLoad(request); });
}

AsyncTextureLoadManager::LoadedTextureRequestData
AsyncTextureLoadManager::loadTextureSynchronously(const Request& request) const
{
    LoadedTextureRequestData result;
    result.id = request.id;
    result.data = TextureLoader::loadTextureData(m_fileSystem, request.file, request.options, request.useDefault,
                                                 result.usedFallback, result.error);
    if (result.usedFallback || !result.data.isValid()) {
        LOGW << "Texture " << request.file.string() << " failed to load: " << result.error;
    }
    return result;
}

void AsyncTextureLoadManager::runLoad(const Request& request)
{
    {
        std::lock_guard lock(m_requestMutex);
        const auto it = m_pending.find(request.id);
        if (it == m_pending.end() || it->second.file != request.file) {
            return;
        }
    }
    if (!waitForRoom(request)) {
        m_loadFinished.notify_all();
        return;
    }
    LoadedTextureRequestData result = loadTextureSynchronously(request);
    {
        std::lock_guard lock(m_requestMutex);
        const auto it = m_pending.find(request.id);
        // A request released or replaced while it loaded keeps no result, and holds no room.
        if (it != m_pending.end() && it->second.file == request.file) {
            m_pending.erase(it);
            m_finished.push_back(std::move(result));
        } else {
            --m_heldLoads;
            m_loadSlotFreed.notify_one();
        }
    }
    m_loadFinished.notify_all();
}

void AsyncTextureLoadManager::removeTextureLoadRequestIfNecessary(uint64_t id)
{
    std::lock_guard lock(m_requestMutex);
    if (m_pending.erase(id) != 0 && m_pool) {
        m_pool->removeTasksWithKey(id);
    }
    const size_t dropped =
        std::erase_if(m_finished, [id](const LoadedTextureRequestData& data) { return data.id == id; });
    if (dropped != 0 && m_pool) {
        m_heldLoads -= static_cast<unsigned>(dropped);
        m_loadSlotFreed.notify_all();
    }
    m_loadFinished.notify_all();
}

bool AsyncTextureLoadManager::isLoadingTextures() const
{
    std::lock_guard lock(m_requestMutex);
    return !m_pending.empty() || !m_finished.empty();
}

std::vector<AsyncTextureLoadManager::LoadedTextureRequestData>
AsyncTextureLoadManager::updateTextureLoadReadbackAndReturnUpdatedTextureRequests()
{
    std::lock_guard lock(m_requestMutex);
    if (m_pool && !m_finished.empty()) {
        m_heldLoads -= static_cast<unsigned>(m_finished.size());
        m_loadSlotFreed.notify_all();
    }
    return std::exchange(m_finished, {});
}

bool AsyncTextureLoadManager::waitForFinishedLoads(std::chrono::milliseconds timeout, size_t atLeast) const
{
    std::unique_lock lock(m_requestMutex);
    return m_loadFinished.wait_for(lock, timeout,
                                   [this, atLeast] { return m_finished.size() >= atLeast || m_pending.empty(); });
}

} // namespace vistrel::renderer
