// Fuzz target of the world file reader: any input is either read or refused with a
// WorldFileError; whatever is read saves again without fault.

#include "cvars/CVarRegistry.h"
#include "world/file/WorldFileError.h"
#include "world/file/WorldFileReader.h"
#include "world/file/WorldFileWriter.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vistrel::renderer::world;
    static vistrel::renderer::CVarRegistry registry;
    static TimeOfDay time{registry};
    WorldDataContainer container(time);
    try {
        file::WorldFileReader(std::span<const std::uint8_t>(data, size)).read(container);
    } catch (const WorldFileError&) {
        return 0;
    }
    file::WorldFileWriter().write(container);
    return 0;
}
