// Fuzz target of a task block as the receiving end reads it: the bytes are what a peer wrote
// into the task area's body and, when asked, into a payload area under one of the peer's names.
// Reading gives a task or refuses it with the link's warning; nothing else may happen.
//
// Input: one byte of flags (1: the plug-in's end receives, else the application's; 2: the name
// field names a fresh payload area of the peer, made of the bytes after the body), then the
// body (type, payload flag, payload area name and full size), then the payload area's bytes.

#include "Communication/Server.h"
#include "Communication/VistrelLinkException.h"
#include "Communication/VistrelObjectIdHandler.h"
#include "SharedMemoryHandlers/SharedMemory.h"
#include "SharedMemoryHandlers/SharedMemoryHandler.h"
#include "SharedMemoryHandlers/SharedMemoryHandler_IPC_TaskBlock.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace Vistrel;

using Area = SharedMemoryHandler_IPC_TaskBlock;
constexpr std::size_t BodySize = Area::FullSize - Area::TypeOffset;

struct Receiver {
    Receiver()
    {
        channel = VistrelObjectIdHandler::ConvertToHexString(static_cast<std::uint32_t>(getpid()));
        VistrelObjectIdHandler::GetInstance().setCADChannelId(channel, false);
        const std::string name = "VQXfuzz" + channel;
        area = std::make_unique<Area>(true, name, Area::FullSize);
        // A second mapping of the area, as the peer writes it.
        int resultCode = 0;
        int errorNumber = 0;
        bytes =
            static_cast<char*>(AcquireSharedMemory(name.c_str(), Area::FullSize, descriptor, resultCode, errorNumber));
    }
    std::string channel;
    std::unique_ptr<Area> area;
    char* bytes = nullptr;
    int descriptor = -1;
    PayloadAreaReader payloadAreas;
};

// A payload area holding exactly bytes, under name; false when it cannot be made.
bool makeArea(const std::string& name, const std::uint8_t* bytes, std::size_t size)
{
    int descriptor = -1;
    int resultCode = 0;
    int errorNumber = 0;
    const std::uint64_t objectSize = std::max<std::size_t>(size, 1);
    void* mapping = CreateSharedMemory(name.c_str(), objectSize, descriptor, resultCode, errorNumber);
    if (mapping == nullptr || resultCode != 0) {
        return false;
    }
    if (size > 0) {
        std::memcpy(mapping, bytes, size);
    }
    munmap(mapping, objectSize);
    close(descriptor);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Receiver receiver;
    if (size == 0 || receiver.bytes == nullptr) {
        return 0;
    }
    const bool pluginEnd = (data[0] & 1) != 0;
    const bool namesAnArea = (data[0] & 2) != 0;
    ++data;
    --size;
    const std::size_t bodyBytes = std::min(size, BodySize);
    char* body = receiver.bytes + Area::TypeOffset;
    std::memset(body, 0, BodySize);
    std::memcpy(body, data, bodyBytes);

    std::string areaName;
    if (namesAnArea) {
        areaName = VistrelObjectIdHandler::GetInstance().get_NewSharedMemoryName(!pluginEnd);
        if (!makeArea(areaName, data + bodyBytes, size - bodyBytes)) {
            return 0;
        }
        char* nameField = body + (Area::PayloadNameOffset - Area::TypeOffset);
        std::memset(nameField, 0, SharedMemoryHandler::NameFieldSize);
        std::memcpy(nameField, areaName.data(), std::min(areaName.size(), SharedMemoryHandler::NameFieldSize));
    }

    std::string type;
    std::unique_ptr<IPayload> payload;
    try {
        Server::ReadPublishedTask(*receiver.area, receiver.payloadAreas, pluginEnd, type, payload);
        if (payload && payload->size() > 0) {
            // What the receiving end's consumer then reads.
            volatile char first = payload->data()[0];
            volatile char last = payload->data()[payload->size() - 1];
            (void)first;
            (void)last;
        }
    } catch (const VistrelLinkException&) {
    }
    receiver.area->reset();
    if (!areaName.empty()) {
        UnlinkSharedMemory(areaName.c_str());
    }
    return 0;
}
