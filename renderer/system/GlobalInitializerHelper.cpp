#include "system/GlobalInitializerHelper.h"

#include "foundation/filesystem/FileUtils.h"
#include "foundation/log/Logging.h"
#include "rhi/videotextures/FFmpegHelper.h"

#include <mutex>

namespace vistrel::renderer::system {

namespace {
std::mutex g_countMutex;
int g_count = 0;
} // namespace

GlobalInitializerHelper::GlobalInitializerHelper(bool interceptLog)
    : m_translator(std::make_unique<UnhandledExceptionTranslator>())
{
    std::lock_guard lock(g_countMutex);
    if (g_count == 0) {
        Log::InitializeLogging(interceptLog);
        // The image library is set up where it is first used, FFmpeg when a video is.
        rhi::video::FFmpegDLLHelper::InitOnFirstUse(util::filesystem::GetModuleDirectory());
    }
    ++g_count;
}

GlobalInitializerHelper::~GlobalInitializerHelper()
{
    std::lock_guard lock(g_countMutex);
    --g_count;
    if (g_count == 0) {
        rhi::video::FFmpegDLLHelper::Unload();
    }
}

int GlobalInitializerHelper::GetCount()
{
    std::lock_guard lock(g_countMutex);
    return g_count;
}

TemporaryGlobalInitializerHelper::TemporaryGlobalInitializerHelper(const uint32_t& parts)
    : m_parts(parts)
{
    std::lock_guard lock(g_countMutex);
    if (g_count == 0) {
        Log::InitializeLogging(false);
        m_initialized = true;
        if ((m_parts & FFmpeg) != 0 && !rhi::video::FFmpegDLLHelper::WasInitializedSuccessfully()) {
            rhi::video::FFmpegDLLHelper::Init(util::filesystem::GetModuleDirectory());
            m_loadedFFmpeg = true;
        }
    }
}

TemporaryGlobalInitializerHelper::~TemporaryGlobalInitializerHelper()
{
    std::lock_guard lock(g_countMutex);
    if (m_loadedFFmpeg && g_count == 0) {
        rhi::video::FFmpegDLLHelper::Unload();
    }
    m_initialized = false;
}

} // namespace vistrel::renderer::system
