/*
 * Answers questions about the machine from the CPUID instruction, small text files of the system
 * and POSIX calls. On x86 the processor texts come from CPUID first and fall back to
 * /proc/cpuinfo, which is the only source on other architectures. The functions keep no state
 * between calls and report a failed source by an empty text, zero or a default; only the feature
 * word is computed once, at static initialisation.
 */
#include "foundation/system/SystemInfo.h"

#include "foundation/text/StringUtils.h"

#include <sched.h>
#include <sys/utsname.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <thread>

namespace vistrel::system {

namespace detail {

// The value of the first "key : value" line of /proc/cpuinfo with that key.
std::string cpuInfoValue(std::string_view key)
{
    std::ifstream stream("/proc/cpuinfo");
    std::string line;
    // The key is trimmed because the file pads it with tabs before the colon. Splitting at the
    // first colon keeps later ones in the value, and the first processor listed wins. An
    // unreadable file simply gives no lines.
    while (std::getline(stream, line)) {
        const size_t colon = line.find(':');
        if (colon != std::string::npos && util::trim(line.substr(0, colon)) == key) {
            return util::trim(line.substr(colon + 1));
        }
    }
    return {};
}

// The 64-bit feature value of leaf 1 (EDX low, ECX high); 0 when the processor cannot tell.
std::uint64_t readCPUFeatureValue() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0) {
        // ECX is widened before the shift, since shifting a 32-bit value by 32 is undefined.
        return (static_cast<std::uint64_t>(ecx) << 32) | edx;
    }
#endif
    return 0;
}

// The value of "NAME=value" in /etc/os-release, without quotes.
std::string osReleaseValue(std::string_view name)
{
    std::ifstream stream("/etc/os-release");
    std::string line;
    while (std::getline(stream, line)) {
        // The length check makes reading `line[name.size()]` valid, and the "=" test keeps
        // "VERSION" from matching "VERSION_ID=12".
        if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 && line[name.size()] == '=') {
            return util::trim(line.substr(name.size() + 1), "\"'");
        }
    }
    return {};
}

} // namespace detail

std::uint32_t mapCPUFeatureBits(std::uint64_t featureBits) noexcept
{
    const auto low = static_cast<std::uint32_t>(featureBits);
    const auto bit = [low](unsigned from, unsigned to) { return ((low >> from) & 1u) << to; };
    // Each bit is isolated before it moves, so the parts cannot overlap. With EDX 0x04000001, bits
    // 26 and 0 are set and the result is 1 | 2 = 3. The ECX half plays no part.
    return bit(26, 0) | bit(0, 1) | bit(19, 3) | bit(28, 4) | bit(5, 5);
}

// Initialised at run time, so a static initialiser in another translation unit may still read 0
// here.
const std::uint32_t s_CPUFeatures = mapCPUFeatureBits(detail::readCPUFeatureValue());

std::string getCPUVendorString()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0;
    unsigned registers[3] = {};
    // The vendor text is spread over EBX, EDX and ECX in that order, hence the swapped indices 2
    // and 1. The thirteenth byte of `vendor` stays zero and ends the string.
    if (__get_cpuid(0, &eax, &registers[0], &registers[2], &registers[1]) != 0) {
        char vendor[13] = {};
        std::memcpy(vendor, registers, 12);
        return vendor;
    }
#endif
    const std::string vendor = detail::cpuInfoValue("vendor_id");
    return vendor.empty() ? "unknown" : vendor;
}

std::string getCPUBrandString()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned highest = __get_cpuid_max(0x80000000, nullptr);
    // The brand text needs all three leaves 0x80000002 to 0x80000004. Each gives 16 bytes, 48 in
    // total, and byte 49 of `brand` remains the terminator.
    if (highest >= 0x80000004) {
        unsigned words[12] = {};
        for (unsigned leaf = 0; leaf < 3; ++leaf) {
            __get_cpuid(0x80000002 + leaf, &words[4 * leaf], &words[4 * leaf + 1], &words[4 * leaf + 2],
                        &words[4 * leaf + 3]);
        }
        char brand[49] = {};
        std::memcpy(brand, words, 48);
        return brand;
    }
#endif
    return detail::cpuInfoValue("model name");
}

std::string getMaxNumberOfThreads()
{
    return std::to_string(std::thread::hardware_concurrency());
}

unsigned getAvailableHardwareThreads() noexcept
{
    unsigned threads = std::thread::hardware_concurrency();
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // When the affinity cannot be read, the count from `hardware_concurrency` stands, which may be
    // 0 for unknown.
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
        threads = unsigned(CPU_COUNT(&allowed));
    }
    if (const char* limit = std::getenv("OMP_NUM_THREADS")) {
        // OpenMP's list form ("4,2") limits the outermost level by its first number.
        char* end = nullptr;
        const long value = std::strtol(limit, &end, 10);
        // With 8 allowed threads, "4,2" gives 4, "16" leaves 8, and "8x", "0" or text without
        // digits is ignored. An unknown count of 0 accepts any positive limit.
        if (end != limit && (*end == '\0' || *end == ',') && value > 0
            && (threads == 0 || static_cast<unsigned long>(value) < threads)) {
            // The cap matters when the count is unknown, as nothing else then bounds the value
            // before it narrows to unsigned.
            threads = unsigned(std::min(value, 1L << 16));
        }
    }
    return std::max(threads, 1u);
}

std::wstring getOSVersionString()
{
    std::string text = detail::osReleaseValue("PRETTY_NAME");
    utsname names{};
    // Either part may be absent: the separator is added only after a distribution name, and both
    // failing gives an empty text.
    if (uname(&names) == 0) {
        if (!text.empty()) {
            text += ", ";
        }
        text += std::string(names.sysname) + " " + names.release + " " + names.machine;
    }
    return util::StringToWidestring(text);
}

std::string getComputerName()
{
    char name[256] = {};
    // One byte is held back because a truncated host name need not be terminated.
    if (gethostname(name, sizeof(name) - 1) != 0) {
        return {};
    }
    return name;
}

std::uint64_t getPhysicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    // Widening first keeps the product from overflowing a 32-bit long: 4194304 pages of 4096 bytes
    // are 17179869184 bytes.
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

} // namespace vistrel::system
