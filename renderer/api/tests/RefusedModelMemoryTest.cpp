// A glTF file refused for its node graph costs next to nothing while it is refused, through the
// exported interface after a run of other loads: the heap in use (glibc's mallinfo2, not the
// resident set, which keeps what the allocator does not hand back) is sampled after every
// allocation the loading thread makes during the load. A file of a few kilobytes whose nodes show
// one mesh of many zero vertices again and again would be read up to its budget of accessor
// elements before the budget refused it, some 30 MiB of geometry. The resident memory of the
// process (its peak too) is checked over a run of refused loads as well. Its own program: it
// replaces the allocation function of the whole process to take the samples.

#include "ApiTestSupport.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

namespace {

// Whether this thread's allocations take samples, and the largest heap in use they saw.
thread_local bool t_sampling = false;
thread_local size_t t_peakInUse = 0;

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

} // namespace

// Not under the address sanitizer, whose allocator keeps no statistics of glibc's (the case skips
// there): its own forms the replacement leaves alone (the nothrow form the library's sorts use)
// would hand out blocks this delete frees as malloc's, and the sanitizer ends the process at the
// engine's start.
#if !defined(__SANITIZE_ADDRESS__)
void* operator new(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    if (t_sampling) {
        t_peakInUse = std::max(t_peakInUse, heapInUse());
    }
    return block;
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
#endif

namespace vistrel::api_testing {
namespace {

constexpr size_t MiB = size_t(1) << 20;

// A glTF document whose one mesh is a triangle list of `vertices` (a multiple of 3) zero positions (an accessor
// without a buffer view reads as zeros), shown by `nodes`; `chain` links each node to the next as
// its child, else all are the scene's roots.
std::string zeroMeshDocument(int nodes, int vertices, bool chain)
{
    std::string list, roots;
    for (int i = 0; i < nodes; ++i) {
        const bool child = chain && i + 1 < nodes;
        list += (i > 0 ? "," : "") + std::string(R"({"mesh":0)")
                + (child ? R"(,"children":[)" + std::to_string(i + 1) + "]" : "") + "}";
        if (!chain || i == 0) {
            roots += (roots.empty() ? "" : ",") + std::to_string(i);
        }
    }
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[)" + roots + R"(]}],"nodes":[)" + list
           + R"(],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"accessors":[{"componentType":5126,)"
           + R"("count":)" + std::to_string(vertices) + R"(,"type":"VEC3"}]})";
}

class RefusedModelMemory : public RunningEngine {
protected:
    // Loads the file as a model; answers the result and the most the heap in use grew by during
    // the load, and leaves what it grew by when the load was over in `left`.
    VistrelResult load(uint32_t model, const std::filesystem::path& file, size_t& grew, size_t& left)
    {
        const size_t before = heapInUse();
        t_peakInUse = before;
        t_sampling = true;
        const VistrelResult result = api.Vistrel_CreateModelFromAssetFile(handle, model, file.wstring().c_str());
        t_sampling = false;
        const size_t after = heapInUse();
        grew = std::max(t_peakInUse, after) - std::min(before, std::max(t_peakInUse, after));
        left = after - std::min(before, after);
        return result;
    }
};

TEST_F(RefusedModelMemory, AFileRefusedForItsNodesCostsNextToNothingWhileItIsRefused)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator keeps no statistics of glibc's";
#endif
    const std::filesystem::path folder = installation / "models";
    // The other loads first: the heap holds the world's models and what their loads left.
    writeFile(folder / "other.gltf", zeroMeshDocument(1, 3, false));
    for (uint32_t model = 1; model <= 100; ++model) {
        ASSERT_EQ(api.Vistrel_CreateModelFromAssetFile(handle, model, (folder / "other.gltf").wstring().c_str()), OK);
    }
    ASSERT_EQ(api.Vistrel_UpdateWorld(handle, nullptr), OK);
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 2), OK);

    // The measure sees the library's allocations: a model that loads grows the heap by its
    // geometry (20001 positions of 12 bytes, and more per vertex beside them).
    size_t grew = 0, left = 0;
    writeFile(folder / "kept.gltf", zeroMeshDocument(1, 20001, false));
    ASSERT_EQ(load(200, folder / "kept.gltf", grew, left), OK);
    EXPECT_GT(grew, size_t(20001 * 12)) << "the samples do not see the library's allocations";

    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } refused[] = {
        {"manyNodes", zeroMeshDocument(200, 30000, false), "more accessor elements than its size allows"},
        {"deepChain", zeroMeshDocument(300, 3999, true), "Node graph deeper than 256 levels"},
    };
    uint32_t model = 300;
    for (const auto& file : refused) {
        SCOPED_TRACE(file.name);
        const std::filesystem::path path = folder / (std::string(file.name) + ".gltf");
        writeFile(path, file.text);
        ASSERT_LT(std::filesystem::file_size(path), 16384u);
        EXPECT_EQ(load(model++, path, grew, left), IO_ERROR);
        EXPECT_NE(lastError().find(file.reason), std::string::npos) << lastError();
        EXPECT_LT(grew, 2 * MiB) << "bytes the heap held while the file was refused";
        EXPECT_LT(left, MiB) << "bytes the refusal left in the heap";
    }
}

// The process's resident memory as the kernel counts it, in KiB: now (VmRSS) or at its peak since
// the start or the last reset (VmHWM); -1 when the kernel does not say.
long residentKiB(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key + ":", 0) == 0) {
            return std::stol(line.substr(key.size() + 1));
        }
    }
    return -1;
}

// The same run seen from outside the allocator: the resident memory of the process before its
// first model load, at its peak during a run of refused loads and after it. A deep chain whose
// nodes were read before the graph was refused raised the peak by some 90 MiB.
TEST_F(RefusedModelMemory, ARunOfRefusedLoadsRaisesTheResidentMemoryByNextToNothing)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps freed blocks resident in its quarantine";
#endif
    const std::filesystem::path file = installation / "models" / "deepChain.gltf";
    writeFile(file, zeroMeshDocument(300, 3999, true));
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 2), OK);
    // Writing 5 sets the peak back to the resident memory of now.
    if (!(std::ofstream("/proc/self/clear_refs") << "5") || residentKiB("VmHWM") < 0) {
        GTEST_SKIP() << "the kernel does not reset or report the peak resident memory";
    }
    const long before = residentKiB("VmRSS");
    for (uint32_t model = 1; model <= 50; ++model) {
        ASSERT_EQ(api.Vistrel_CreateModelFromAssetFile(handle, model, file.wstring().c_str()), IO_ERROR);
    }
    EXPECT_NE(lastError().find("Node graph deeper than 256 levels"), std::string::npos) << lastError();
    const long peak = residentKiB("VmHWM");
    const long after = residentKiB("VmRSS");
    const long fewMiB = 8 * 1024;
    EXPECT_LT(peak - before, fewMiB) << "KiB the peak resident memory rose by during the loads";
    EXPECT_LT(after - before, fewMiB) << "KiB of resident memory the loads left";
}

} // namespace
} // namespace vistrel::api_testing
