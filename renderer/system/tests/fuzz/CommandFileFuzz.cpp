// Fuzz target of the command-file reader: any file is queued line by line and run through the
// console's command queue; bad lines are reported and skipped, and the queue always runs empty.

#include "system/CommandHandler.h"
#include "system/Console.h"

#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"

#include "FuzzScratchFolder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vistrel::renderer;
    static const vistrel::testing::FuzzScratchFolder scratch("command_file_fuzz");
    const std::filesystem::path& folder = scratch.path();
    const std::filesystem::path file = folder / "input.cfg";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    CVarRegistry registry;
    FilesystemBase filesystem(folder, folder, 0);
    system::CommandHandler commands;
    system::Console console(registry, filesystem, commands, system::ConsoleConfigLists{{file}, {}});
    // Pauses of the file's wait lines are bounded by the variables' bounds; a few hundred runs
    // empty any queue a file can fill.
    for (int run = 0; run < 100000 && !commands.checkIfDrained(); ++run) {
        commands.interrupt(0);
        commands.processQueue(system::CommandHandler::QueueType::AfterPresent);
    }
    if (!commands.checkIfDrained()) {
        __builtin_trap();
    }
    return 0;
}
