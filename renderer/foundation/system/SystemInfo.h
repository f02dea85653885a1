#pragma once

// Descriptions of the machine for the log's start lines and performance summaries, and the
// processor feature bits that the block compressors and video decoder consult.

#include <cstdint>
#include <string>

namespace vistrel::system {

// The processor's vendor text ("GenuineIntel", "AuthenticAMD"); "unknown" when not told.
std::string getCPUVendorString();
// The processor's brand text as the processor reports it (may carry blanks at either end).
std::string getCPUBrandString();
// The number of hardware threads, as text.
std::string getMaxNumberOfThreads();
// The hardware threads this process may run on (its processor affinity, which taskset or a
// container narrows), no more than OMP_NUM_THREADS when that holds a positive number: the thread
// limit the process was given. At least 1.
unsigned getAvailableHardwareThreads() noexcept;
// The system's name and version and the kernel, e.g. L"Debian GNU/Linux 12 (bookworm), Linux
// 6.1.0-18-amd64 x86_64".
std::wstring getOSVersionString();
// The machine's host name.
std::string getComputerName();
// The installed memory in bytes; 0 when not told.
std::uint64_t getPhysicalMemory();

// Processor feature bits, written once during static initialisation and only read after:
// bit 0 SSE2, bit 1 FPU, bit 3 CLFLUSH, bit 4 hyper-threading, bit 5 model-specific
// registers; bit 2 is never set.
extern const std::uint32_t s_CPUFeatures;

// The feature word made from the 64-bit feature value of the processor identification (leaf 1:
// EDX in the low half, ECX in the high half): EDX bits 26, 0, 19, 28 and 5 become bits 0, 1, 3,
// 4 and 5.
std::uint32_t mapCPUFeatureBits(std::uint64_t featureBits) noexcept;

} // namespace vistrel::system
