// The seed corpora of the link's fuzz targets: every task of both task lists as its task block
// and its payload (the sample payloads of the link tests), and the malformed blocks that the
// receiving end refuses.

#include "Communication/VistrelObjectIdHandler.h"
#include "Include/Shared/Link/LinkTasks.h"
#include "LinkTestPayloads.h"
#include "LinkTestSupport.h"
#include "SharedMemoryHandlers/SharedMemory.h"
#include "SharedMemoryHandlers/SharedMemoryHandler.h"
#include "SharedMemoryHandlers/SharedMemoryHandler_IPC_TaskBlock.h"
#include "SharedMemoryHandlers/SharedMemoryHandler_Payload.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace Vistrel {
namespace {

using namespace Vistrel::testing;

struct ListedTask {
    std::string type;
    // The payload's type text; empty for a task without payload.
    std::string payload;
};

#define VISTREL_SEED_TASK(interfaceName, method) {#interfaceName "::" #method, ""},
#define VISTREL_SEED_PAYLOAD_TASK(interfaceName, method, Type, typeText) {#interfaceName "::" #method, typeText},
const std::vector<ListedTask> ApplicationTasks = {
    VISTREL_APPLICATION_TASKS(VISTREL_SEED_TASK, VISTREL_SEED_PAYLOAD_TASK)};
const std::vector<ListedTask> PluginTasks = {VISTREL_PLUGIN_TASKS(VISTREL_SEED_TASK, VISTREL_SEED_PAYLOAD_TASK)};
#undef VISTREL_SEED_TASK
#undef VISTREL_SEED_PAYLOAD_TASK

Bytes sampleOf(const std::string& typeText)
{
    const PayloadCase* found = FindPayloadCase(typeText == "Guid" ? "std::string" : typeText);
    return found != nullptr ? found->sampleBytes() : Bytes();
}

void writeSeed(const std::string& target, const std::string& name, const Bytes& bytes)
{
    std::ofstream file(vistrel::testing::fuzzCorpusDir(target) / name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One byte choosing the task among those with a payload, then the payload.
void writePayloadSeeds(const std::string& target, const std::vector<ListedTask>& tasks)
{
    std::size_t index = 0;
    for (const ListedTask& task : tasks) {
        if (task.payload.empty()) {
            continue;
        }
        const Bytes sample = sampleOf(task.payload);
        ASSERT_FALSE(sample.empty()) << task.payload;
        Bytes seed{static_cast<char>(index)};
        seed.insert(seed.end(), sample.begin(), sample.end());
        writeSeed(target, task.type, seed);
        // The same cut short: the reader must refuse it.
        seed.resize(seed.size() / 2);
        writeSeed(target, task.type + "-cut", seed);
        ++index;
    }
}

using Area = SharedMemoryHandler_IPC_TaskBlock;

// The task block target's input: the flags, the body and the payload area's bytes.
Bytes taskBlockSeed(bool pluginEnd, const std::string& type, const Bytes* payloadArea, std::uint8_t flag)
{
    Bytes seed(1 + Area::FullSize - Area::TypeOffset, '\0');
    seed[0] = static_cast<char>((pluginEnd ? 1 : 0) | (payloadArea != nullptr ? 2 : 0));
    char* body = seed.data() + 1;
    std::memcpy(body, type.data(), std::min<std::size_t>(type.size(), Area::MaxTypeLength));
    body[Area::HasPayloadOffset - Area::TypeOffset] = static_cast<char>(flag);
    if (payloadArea != nullptr) {
        const std::uint64_t fullSize = payloadArea->size();
        std::memcpy(body + (Area::PayloadSizeOffset - Area::TypeOffset), &fullSize, sizeof fullSize);
        seed.insert(seed.end(), payloadArea->begin(), payloadArea->end());
    }
    return seed;
}

// The whole area that the link's sender makes for the payload.
Bytes payloadAreaOf(const Bytes& payload)
{
    const std::uint64_t fullSize = SharedMemoryHandler_Payload::GetFullSharedMemorySize(payload.size());
    const std::string name = VistrelObjectIdHandler::GetInstance().get_NewSharedMemoryName();
    SharedMemoryHandler_Payload area(true, name, fullSize, payload.size());
    if (!payload.empty()) {
        std::memcpy(area.byteStream(), payload.data(), payload.size());
    }
    int descriptor = -1;
    int resultCode = 0;
    int errorNumber = 0;
    void* mapping = AcquireSharedMemory(name.c_str(), fullSize, descriptor, resultCode, errorNumber);
    EXPECT_NE(mapping, nullptr) << resultCode << " " << errorNumber;
    if (mapping == nullptr) {
        return Bytes();
    }
    const char* bytes = static_cast<const char*>(mapping);
    Bytes whole(bytes, bytes + fullSize);
    munmap(mapping, fullSize);
    close(descriptor);
    return whole;
}

TEST(FuzzSeeds, DISABLED_ApplicationPayloads)
{
    writePayloadSeeds("link_application_payload_fuzz", ApplicationTasks);
}

TEST(FuzzSeeds, DISABLED_PluginPayloads)
{
    writePayloadSeeds("link_plugin_payload_fuzz", PluginTasks);
}

TEST(FuzzSeeds, DISABLED_LinkTaskBlocks)
{
    const std::string channel = ChannelOfThisProcess();
    VistrelObjectIdHandler::GetInstance().setCADChannelId(channel, true);
    const std::string target = "link_task_block_fuzz";
    for (const bool pluginEnd : {false, true}) {
        const std::string end = pluginEnd ? "plugin-" : "application-";
        for (const ListedTask& task : pluginEnd ? PluginTasks : ApplicationTasks) {
            if (task.payload.empty()) {
                writeSeed(target, end + task.type, taskBlockSeed(pluginEnd, task.type, nullptr, 0));
                continue;
            }
            const Bytes area = payloadAreaOf(sampleOf(task.payload));
            writeSeed(target, end + task.type, taskBlockSeed(pluginEnd, task.type, &area, 1));
        }
        // Blocks the receiving end refuses: a payload flag other than 0 or 1, a payload named but
        // no area of the peer's, an area whose stored size exceeds it, one shorter than its header.
        writeSeed(target, end + "invalid-flag", taskBlockSeed(pluginEnd, "Test::bad", nullptr, 7));
        writeSeed(target, end + "foreign-area", taskBlockSeed(pluginEnd, "Test::bad", nullptr, 1));
        Bytes overlong = payloadAreaOf(Bytes(4, 'x'));
        const std::uint64_t claimed = 1000;
        std::memcpy(overlong.data() + SharedMemoryHandler_Payload::PayloadSizeOffset, &claimed, sizeof claimed);
        writeSeed(target, end + "size-beyond-area", taskBlockSeed(pluginEnd, "Test::bad", &overlong, 1));
        const Bytes shortArea(10, '\0');
        writeSeed(target, end + "area-below-header", taskBlockSeed(pluginEnd, "Test::bad", &shortArea, 1));
    }
    RemoveSharedObjectsOf(channel);
}

} // namespace
} // namespace Vistrel
