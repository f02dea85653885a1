// Linked into the test programs and the application of the sanitizer build only. The Vulkan loader unloads the driver
// and the validation layer when the last instance goes, before the leak check runs at exit: its
// report then shows their frames as an unknown module, which no suppression can match. Loaded
// here first and never unloaded, they stay readable to the end of the process.
#include <dlfcn.h>

#include <initializer_list>

namespace {

struct KeepVulkanLibrariesLoaded {
    KeepVulkanLibrariesLoaded()
    {
        for (char const* library : {"libvulkan_lvp.so", "libVkLayer_khronos_validation.so"}) {
            // A library that is missing is simply not kept; the tests report what they miss.
            dlopen(library, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        }
    }
};

KeepVulkanLibrariesLoaded const keep;

} // namespace
