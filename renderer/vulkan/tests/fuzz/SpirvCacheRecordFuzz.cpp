// Fuzz target of the SPIR-V folder's record reader: any bytes give the record's SPIR-V or
// nothing, for the key the seeds were written with and for the first bytes taken as the key.

#include "vulkan/shader/SpirvDiskCache.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view record(reinterpret_cast<const char*>(data), size);
    (void)vistrel::renderer::vulkan::shader::readSpirvCacheRecord(record, "seed key");
    (void)vistrel::renderer::vulkan::shader::readSpirvCacheRecord(record, record.substr(0, size % 32));
    return 0;
}
