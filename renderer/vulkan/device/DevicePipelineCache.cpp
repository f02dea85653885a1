#include "vulkan/device/Device.h"

#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FileUtils.h"
#include "foundation/filesystem/FilesystemBase.h"

#include <cstring>
#include <unistd.h>
#include <system_error>

namespace vistrel::renderer::vulkan {

namespace {

constexpr uint32_t PipelineCachePreHeaderVersion = 1;
constexpr size_t PipelineCachePreHeaderSize = sizeof(Device::PipelineCacheCustomPreHeader);
constexpr size_t PipelineCacheDriverHeaderSize = 32;

static_assert(PipelineCachePreHeaderSize == 8);
static_assert(sizeof(Device::VkPipelineCacheHeaderOne) == PipelineCacheDriverHeaderSize);

Device::VkPipelineCacheHeaderOne readDriverHeader(const uint8_t* data)
{
    Device::VkPipelineCacheHeaderOne header;
    std::memcpy(&header, data, sizeof(header));
    return header;
}

} // namespace

bool Device::validatePipelineCacheCustomPreHeader(const PipelineCacheCustomPreHeader& a,
                                                  const PipelineCacheCustomPreHeader& b) const
{
    return a.preHeaderVersion == b.preHeaderVersion && a.applicationVersion == b.applicationVersion;
}

bool Device::validatePipelineCacheHeader(const VkPipelineCacheHeaderOne& a, const VkPipelineCacheHeaderOne& b) const
{
    return a.headerSize == b.headerSize && a.headerVersion == b.headerVersion && a.vendorID == b.vendorID
           && a.deviceID == b.deviceID && a.pipelineCacheUUID == b.pipelineCacheUUID;
}

std::filesystem::path Device::getPipelineCachePath() const
{
    std::string directory = m_filesystem.getDirectory(FileType::Data, DirType::Writable, false).string();
    if (directory.empty() || directory.back() != '/') {
        directory += '/';
    }
    return std::filesystem::path(directory + PIPELINE_CACHE_FILE_NAME);
}

void Device::loadPipelineCache()
{
    if (!m_registry.r_enableVulkanPipelineCache.value) {
        return;
    }
    // Without a file that passes every check the run starts with an empty cache, so that the
    // pipelines it compiles are written at its end.
    auto startEmpty = [this]() { m_pipelineCache = PipelineCache::Create(this, "empty pipeline cache"); };

    const std::filesystem::path path = getPipelineCachePath();
    if (!util::filesystem::FileExists(path)) {
        PLOG_INFO << "Pipeline Cache: No pipeline cache found on disk";
        startEmpty();
        return;
    }
    const uint64_t fileSize = util::filesystem::GetFileSize(path);
    if (fileSize <= PipelineCachePreHeaderSize + PipelineCacheDriverHeaderSize) {
        PLOG_INFO << "Pipeline Cache: Pipeline Cache on disk too small";
        startEmpty();
        return;
    }
    std::vector<uint8_t> file(fileSize);
    const size_t size = file.size();
    if (!util::filesystem::ReadFromFile(path, size, file.data())) {
        PLOG_INFO << "Pipeline Cache: Could not read pipeline cache from disk";
        startEmpty();
        return;
    }
    PipelineCacheCustomPreHeader preHeader;
    std::memcpy(&preHeader, file.data(), sizeof(preHeader));
    if (!validatePipelineCacheCustomPreHeader(preHeader, {PipelineCachePreHeaderVersion, m_applicationInfo.version})) {
        PLOG_INFO << "Pipeline Cache: Loaded pipeline cache custom pre-header is invalid";
        startEmpty();
        return;
    }
    {
        PipelineCache reference = PipelineCache::Create(this, "example pipeline cache");
        const std::vector<uint8_t> referenceData = reference.getData();
        if (referenceData.size() < PipelineCacheDriverHeaderSize) {
            PLOG_ERROR << "Pipeline Cache: Pipeline Cache loading failed";
            startEmpty();
            return;
        }
        if (!validatePipelineCacheHeader(readDriverHeader(file.data() + PipelineCachePreHeaderSize),
                                         readDriverHeader(referenceData.data()))) {
            PLOG_INFO << "Pipeline Cache: Loaded pipeline cache header is invalid";
            startEmpty();
            return;
        }
    }
    const vk::PipelineCacheCreateInfo info({}, file.size() - PipelineCachePreHeaderSize,
                                           file.data() + PipelineCachePreHeaderSize);
    m_pipelineCache = PipelineCache::Create(this, "loaded pipeline cache", info);
    if (!m_pipelineCache.valid()) {
        startEmpty();
        return;
    }
    PLOG_INFO << "Pipeline Cache: Pipeline cache successfully loaded";
}

void Device::savePipelineCache()
{
    if (isDeviceLost() || !m_registry.r_enableVulkanPipelineCache.value || !m_pipelineCache.valid()) {
        return;
    }
    const std::filesystem::path path = getPipelineCachePath();
    const PipelineCacheCustomPreHeader preHeader{PipelineCachePreHeaderVersion, m_applicationInfo.version};
    std::vector<uint8_t> image(sizeof(preHeader));
    std::memcpy(image.data(), &preHeader, sizeof(preHeader));
    const std::vector<uint8_t> data = m_pipelineCache.getData();
    if (data.empty()) {
        PLOG_ERROR << "Pipeline Cache: Pipeline Cache not written to disk";
        return;
    }
    image.insert(image.end(), data.begin(), data.end());
    // Written beside the file and renamed over it, so that an interrupted write never leaves a
    // truncated cache behind for the next start.
    std::filesystem::path temporary = path;
    temporary += ".tmp" + std::to_string(::getpid());
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    const size_t size = image.size();
    bool written = util::filesystem::WriteToFile(temporary, size, image.data());
    if (written) {
        std::filesystem::rename(temporary, path, error);
        if (error) {
            std::filesystem::remove(temporary, error);
            written = false;
        }
    }
    if (written) {
        PLOG_INFO << "Pipeline Cache: Pipeline cache successfully written";
    } else {
        PLOG_INFO << "Pipeline Cache: Failed to write pipeline cache";
    }
}

} // namespace vistrel::renderer::vulkan
