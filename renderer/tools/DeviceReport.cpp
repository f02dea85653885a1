// Opens the renderer's Vulkan device the way the render window does, through the initialiser, on a
// window without a display surface (headless), and prints what the foundation and the device
// report. Exits with 1 when no device can be
// opened, after printing the cause.
//
//     vistrel-device-report [installation folder]
//
// The installation folder holds "version.txt", "Shaders" and "SystemData"; by default it is the
// "lib" folder beside this program's folder.

#include "CommandLine.h"
#include "vulkan/device/Device.h"
#include "vulkan/surfaces/Swapchain.h"
#include "vulkan/device/VulkanInitializer.h"
#include "vulkan/device/VulkanUtil.h"

#include "cvars/CVarRegistry.h"
#include "foundation/MemorySize.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/filesystem/VistrelVersionFileReader.h"
#include "foundation/log/Logging.h"
#include "foundation/system/SystemInfo.h"
#include "foundation/window/WindowWrapperHeadless.h"
#include "rhi/RendererErrorState.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

using namespace vistrel::renderer;
using vistrel::MemoryAmount;
using vistrel::toString;

namespace {

// Follows the link Linux keeps to the running program and goes up two levels: /opt/x/bin/tool
// gives /opt/x/lib. If the link cannot be read, the working directory itself is taken, without
// "lib" added. The error code overload keeps a failed read from throwing.
std::filesystem::path defaultInstallationRoot()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : self.parent_path().parent_path() / "lib";
}

// Unpacks Vulkan's packed version number: 4206592 is (1 << 22) + (3 << 12) and prints as 1.3.0.
// The variant bits at the top are not shown.
std::string decodedVersion(uint32_t version)
{
    return std::to_string(VK_API_VERSION_MAJOR(version)) + "." + std::to_string(VK_API_VERSION_MINOR(version)) + "."
           + std::to_string(VK_API_VERSION_PATCH(version));
}

// Keys are padded to 28 characters so that the values line up; a longer key is not cut but pushes
// its value to the right.
void printLine(const char* key, const std::string& value)
{
    std::printf("  %-28s %s\n", key, value.c_str());
}

// Strips spaces and tabs at both ends. For "  abc " the first kept index is 2 and the last 4, so 4
// - 2 + 1 = 3 characters stay. Text of blanks only needs its own answer, because substr would
// throw when given npos as the start.
std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Prints the outermost message first and then each nested cause two spaces further in, by throwing
// the nested exception again and calling itself on it. The chain ends where nothing is nested; a
// nested object that is not a std::exception has no text to print and ends it silently.
void printCauses(const std::exception& error, int depth = 0)
{
    std::fprintf(stderr, "%*s%s\n", depth * 2, "", error.what());
    try {
        std::rethrow_if_nested(error);
    } catch (const std::exception& nested) {
        printCauses(nested, depth + 1);
    } catch (...) {
    }
}

void printFoundation(const FilesystemBase& filesystem)
{
    std::printf("Foundation\n");
    printLine("Version", VistrelVersionFileReader::ReadVersion(filesystem));
    printLine("Installation folder", filesystem.getDirectory(FileType::Root, DirType::ReadOnly).string());
    printLine("Shader folder", filesystem.getDirectory(FileType::Shader, DirType::ReadOnly).string());
    printLine("User folder", filesystem.getDirectory(FileType::Root, DirType::Writable).string());
    printLine("Log file", Log::GetLogFilePath().string());
    const std::wstring os = vistrel::system::getOSVersionString();
    printLine("System", std::string(os.begin(), os.end()));
    printLine("Processor", trimmed(vistrel::system::getCPUBrandString()) + " ("
                               + vistrel::system::getMaxNumberOfThreads() + " threads)");
    printLine("Memory", toString(MemoryAmount(vistrel::system::getPhysicalMemory())));
}

void printDevice(const vulkan::Device& device)
{
    const vk::PhysicalDeviceProperties& properties = device.getPhysicalDeviceProperties();
    std::printf("Vulkan device\n");
    printLine("Name", properties.deviceName.data());
    char vendorId[16];
    // "0x", at most eight hex digits and the terminating zero take 11 characters, so 16 are enough
    // for any 32-bit ID.
    std::snprintf(vendorId, sizeof vendorId, "0x%X", properties.vendorID);
    printLine("Vendor", std::string(vulkan::getVulkanVendorString(properties.vendorID)) + " (" + vendorId + ")");
    printLine("Type", vk::to_string(properties.deviceType));
    printLine("API version", decodedVersion(properties.apiVersion));
    printLine("Driver version", decodedVersion(properties.driverVersion));
    printLine("Hardware ray tracing", device.isUsingHardwareAcceleratedRaytracing() ? "yes" : "no");
    printLine("Buffer device address", device.hasBufferDeviceAddress() ? "yes" : "no");
    printLine("Device extensions", std::to_string(device.getEnabledDeviceExtensions().size()) + " enabled");
    const auto [budget, usage] = device.getTotalMemoryBudgetAndUsage();
    printLine("Memory budget", toString(MemoryAmount(budget)) + ", " + toString(MemoryAmount(usage)) + " in use");
    const vk::PhysicalDeviceMemoryProperties& memory = device.getMemoryProperties();
    for (uint32_t heap = 0; heap < memory.memoryHeapCount; ++heap) {
        const std::string key = "Memory heap " + std::to_string(heap);
        printLine(key.c_str(), toString(MemoryAmount(memory.memoryHeaps[heap].size)) + " "
                                   + vk::to_string(memory.memoryHeaps[heap].flags));
    }
    // The device may have no swapchain; the line is then left out.
    if (const std::shared_ptr<vulkan::Swapchain>& swapchain = device.getSwapchain()) {
        const vk::Extent2D extent = swapchain->extent();
        printLine("Swapchain", std::to_string(extent.width) + " x " + std::to_string(extent.height) + " (headless)");
    }
    printLine("Pipeline cache file", device.getPipelineCachePath().string());
}

} // namespace

// Checks the arguments first, then sets up logging, registry, error state and file system, as the
// initialiser is built from the last three. Returns 0 after a full report and 1 when no device
// opens; for wrong arguments the command line helper supplies the code.
int main(int argc, char** argv)
{
    vistrel::commandline::CommandLine commandLine(
        "vistrel-device-report", "[INSTALLATION-FOLDER]",
        "Opens the renderer's Vulkan device without a window and prints what the foundation\n"
        "(version, folders, machine) and the device (GPU, driver, memory, features) report; ends with\n"
        "1 when no device can be opened. INSTALLATION-FOLDER holds version.txt, Shaders and\n"
        "SystemData; by default it is the lib folder beside this program's folder.",
        0, 1);
    // A value means that the program is to end now with that exit code; without one the operands
    // can be read.
    if (const std::optional<int> exit = commandLine.parse(argc, argv)) {
        return *exit;
    }
    const std::filesystem::path installation =
        commandLine.operands().empty() ? defaultInstallationRoot() : std::filesystem::path(commandLine.operands()[0]);
    if (!std::filesystem::is_directory(installation)) {
        return commandLine.refuse("the installation folder " + installation.string() + " does not exist");
    }
    Log::InitializeLogging(false);

    // Declared before the objects that are handed a reference or pointer to it, so that it is
    // destroyed after them.
    CVarRegistry registry;
    rhi::RendererErrorState errorState(registry, nullptr);
    FilesystemBase filesystem(installation, FilesystemBase::GetDefaultWritableRoot(), 0);
    // Printed before the device is tried, so the versions and folders are on record even when
    // opening it fails.
    printFoundation(filesystem);

    vulkan::VulkanInitializer initializer(errorState, registry, filesystem,
                                          std::make_shared<WindowWrapperHeadless>(&registry, 640, 480));
    try {
        // Failure shows in two ways, and both end with 1: an exception, whose causes are printed,
        // or a normal return with Vulkan not in use, which is tested next.
        initializer.initIfNecessary(true, vulkan::HardwareRTMode::Optional, plog::info);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "No Vulkan device could be opened:\n");
        printCauses(error);
        return 1;
    }
    if (!initializer.isUsingVulkan()) {
        std::fprintf(stderr, "No Vulkan device could be opened.\n");
        return 1;
    }
    // Dereferenced only after the check above. The reference must not be used once `initializer`
    // is gone.
    const vulkan::Device& device = *initializer.getDevice();
    printDevice(device);
    return 0;
}
