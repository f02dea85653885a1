// The other end of the link for the link tests, in a process of its own.
//
//   link_test_peer <channel>          the application end, as the plug-in starts it; what it
//                                     does comes from VISTREL_LINK_TEST_PEER_MODE
//   link_test_peer plugin <mode>      a plug-in end on its own process identifier; prints the
//                                     channel identifier as its first line of output
//
// Library modes echo what they receive; raw modes speak the wire protocol by hand to misbehave.

#include "Communication/ICommunicationMessages.h"
#include "Communication/IHostVersionReader.h"
#include "Communication/IVistrelLink.h"
#include "Communication/PeerProcessWatch.h"
#include "Include/Shared/CerealSerialisable.h"
#include "LinkMalformedTasks.h"
#include "LinkRawProtocol.h"
#include "LinkTestPayloads.h"
#include "Utilities/AppExecutionHelpers.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>

using namespace Vistrel;
using namespace Vistrel::testing;
using namespace std::chrono_literals;

namespace {

class ErrorSink final : public ICommunicationMessages {
public:
    void warning(const std::string& text) override { std::fprintf(stderr, "peer warning: %s\n", text.c_str()); }
    void critical(const std::string& text) override { std::fprintf(stderr, "peer critical: %s\n", text.c_str()); }
    bool infoEnabled() const override { return false; }
};

class PeerHostVersion final : public IHostVersionReader {
public:
    std::string HostName() const override { return "PeerHost"; }
    std::string ReadHostVersion() const override { return "9.9"; }
};

void send(IVistrelLink& link, const std::string& type, const std::unique_ptr<IPayload>& payload)
{
    if (payload == nullptr) {
        link.addTask(type);
    } else {
        link.addTask(type, RawBytes(payload->data(), payload->size()));
    }
}

// Echoes what arrives; "Control::quit" sets done.
void registerEchoConsumers(IVistrelLink& link, std::atomic<bool>& done)
{
    for (const PayloadCase& payloadCase : PayloadCases()) {
        const std::string type = "RecordEcho::" + payloadCase.name;
        link.registerConsumerMethod(type, [&link, type, &payloadCase](std::unique_ptr<IPayload>& payload) {
            const Bytes received(payload->data(), payload->data() + payload->size());
            const Bytes echoed = payloadCase.roundTrip(received);
            link.addTask(type, RawBytes(echoed.data(), echoed.size()));
        });
    }
    link.registerConsumerMethod("Echo::bytes",
                                [&link](std::unique_ptr<IPayload>& payload) { send(link, "Echo::bytes", payload); });
    link.registerConsumerMethod("Control::burst", [&link](std::unique_ptr<IPayload>& payload) {
        unsigned long long count = 0;
        CerealSerialisable<unsigned long long> wrapper(count);
        char* cursor = const_cast<char*>(payload->data());
        wrapper.deSerialise(&cursor, payload->size());
        for (unsigned long long i = 0; i < count; ++i) {
            link.addTask("Burst::item", CerealSerialisable<unsigned long long>(i));
        }
    });
    link.registerConsumerMethod("Control::host", [&link](std::unique_ptr<IPayload>&) {
        const IHostVersionReader& reader = link.getHostVersionReader();
        link.addTask("Host::info", CerealSerialisable<std::string>(reader.HostName() + "|" + reader.ReadHostVersion()));
    });
    link.registerConsumerMethod("Control::sendUnknown",
                                [&link](std::unique_ptr<IPayload>&) { link.addTask("Nobody::listens"); });
    link.registerConsumerMethod("Control::die", [](std::unique_ptr<IPayload>&) { _exit(7); });
    link.registerConsumerMethod("Control::quit", [&done](std::unique_ptr<IPayload>&) { done = true; });
}

bool otherProcessGone(bool pluginEnd, pid_t parent)
{
    return pluginEnd ? getppid() != parent : PeerProcessWatch::peerHasEnded();
}

// Takes tasks until "Control::quit", then delivers what is queued; ends early when the other
// process is gone or nothing arrives for two minutes.
int pump(IVistrelLink& link, bool pluginEnd, pid_t parent, const std::atomic<bool>& done)
{
    auto lastTask = std::chrono::steady_clock::now();
    while (!done) {
        if (link.consumeNextTask()) {
            lastTask = std::chrono::steady_clock::now();
            continue;
        }
        if (otherProcessGone(pluginEnd, parent)) {
            return 3;
        }
        if (std::chrono::steady_clock::now() - lastTask > 120s) {
            return 4;
        }
        std::this_thread::sleep_for(1ms);
    }
    return link.waitOutputQueueEmpty(60000) ? 0 : 5;
}

int runLibraryEnd(bool pluginEnd, const std::string& channelArgument)
{
    const pid_t parent = getppid();
    ErrorSink sink;
    std::unique_ptr<IVistrelLink> link = IVistrelLink::create(&sink);
    std::atomic<bool> done = false;
    registerEchoConsumers(*link, done);
    try {
        if (pluginEnd) {
            const std::string channel = AppExecutionHelpers::GetProcessIdString();
            link->startAsPlugin(channel, PeerHostVersion());
            std::cout << channel << std::endl;
        } else {
            link->startAsVistrel(channelArgument);
        }
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "peer start failed: %s\n", exception.what());
        return 2;
    }
    return pump(*link, pluginEnd, parent, done);
}

// ---- raw ends ---------------------------------------------------------------------------

// The plug-in end's objects, made by hand.
struct RawPluginEnd {
    explicit RawPluginEnd(const std::string& channel)
        : toApplication(raw::Area::create(raw::TaskAreaName(channel, "VSM"), raw::TaskAreaSize))
        , consume(raw::SemaphoreName(channel, "VCT"), true)
        , produce(raw::SemaphoreName(channel, "VPT"), true)
        , fromApplication(raw::Area::create(raw::TaskAreaName(channel, "CSM"), raw::TaskAreaSize))
        , receiveConsume(raw::SemaphoreName(channel, "CCT"), true)
        , receiveProduce(raw::SemaphoreName(channel, "CPT"), true)
    {
    }
    raw::Area toApplication;
    raw::Sem consume;
    raw::Sem produce;
    raw::Area fromApplication;
    raw::Sem receiveConsume;
    raw::Sem receiveProduce;
};

// Publishes a task from the raw plug-in end, optionally with a payload area of these bytes.
void publishRaw(RawPluginEnd& end, const std::string& channel, const std::string& type, const Bytes* payload,
                std::unique_ptr<raw::Area>& payloadArea)
{
    if (payload == nullptr) {
        raw::WriteTask(end.toApplication, type, 0, nullptr, 0);
    } else {
        const std::uint64_t fullSize = raw::PayloadHeaderSize + payload->size();
        payloadArea = std::make_unique<raw::Area>(raw::Area::create(raw::PayloadAreaName(channel, "CNS", 0), fullSize));
        payloadArea->writeNumber(39, payload->size());
        std::memcpy(payloadArea->bytes() + 47, payload->data(), payload->size());
        raw::WriteTask(end.toApplication, type, 1, payloadArea->bytes(), fullSize);
    }
    end.consume.post();
}

Bytes handshakeBytes(const std::string& version)
{
    Bytes bytes;
    for (const std::string& text : {version, std::string("RawHost"), std::string("1.0")}) {
        const std::uint64_t length = text.size();
        bytes.insert(bytes.end(), reinterpret_cast<const char*>(&length), reinterpret_cast<const char*>(&length) + 8);
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    return bytes;
}

// Raw plug-in ends whose first task (or its absence) the application end must refuse. They
// keep their objects until the test closes their input, then remove them.
int runRawPlugin(const std::string& mode)
{
    const std::string channel = AppExecutionHelpers::GetProcessIdString();
    RawPluginEnd end(channel);
    std::unique_ptr<raw::Area> payloadArea;
    if (mode == "raw-wrongtype") {
        publishRaw(end, channel, "Wrong::type", nullptr, payloadArea);
    } else if (mode == "raw-version") {
        const Bytes bytes = handshakeBytes("0.0.42");
        publishRaw(end, channel, "CadHandShakeData", &bytes, payloadArea);
    } else if (mode == "raw-nopayload") {
        publishRaw(end, channel, "CadHandShakeData", nullptr, payloadArea);
    } else if (mode == "raw-shortpayload") {
        Bytes bytes = handshakeBytes("0.0.43");
        bytes.resize(bytes.size() - 2);
        publishRaw(end, channel, "CadHandShakeData", &bytes, payloadArea);
    } else if (mode != "raw-silent") {
        return 2;
    }
    std::cout << channel << std::endl;
    char ignored;
    while (read(STDIN_FILENO, &ignored, 1) > 0) {}
    return 0;
}

// The raw application end's view of the objects the plug-in end made.
struct RawApplicationEnd {
    explicit RawApplicationEnd(const std::string& channel)
        : fromPlugin(raw::Area::open(raw::TaskAreaName(channel, "VSM"), raw::TaskAreaSize))
        , consume(raw::SemaphoreName(channel, "VCT"), false)
        , produce(raw::SemaphoreName(channel, "VPT"), false)
        , toPlugin(raw::Area::open(raw::TaskAreaName(channel, "CSM"), raw::TaskAreaSize))
        , sendConsume(raw::SemaphoreName(channel, "CCT"), false)
        , sendProduce(raw::SemaphoreName(channel, "CPT"), false)
    {
    }
    // Takes the plug-in's next task and acknowledges it; false at the time-out.
    bool receiveAndAcknowledge()
    {
        if (!consume.waitFor(10s)) {
            return false;
        }
        raw::ClearTask(fromPlugin);
        produce.post();
        return true;
    }
    raw::Area fromPlugin;
    raw::Sem consume;
    raw::Sem produce;
    raw::Area toPlugin;
    raw::Sem sendConsume;
    raw::Sem sendProduce;
};

// Writes one malformed task, then a sound one; each must be acknowledged.
int runMalformedTask(const std::string& channel, const std::string& name)
{
    RawApplicationEnd end(channel);
    if (!end.receiveAndAcknowledge()) {
        return 10;
    }
    const std::string ownPayloadName = raw::PayloadAreaName(channel, "VTL", 0);
    std::unique_ptr<raw::Area> area;
    auto makeArea = [&](const std::string& areaName, std::uint64_t objectSize, std::uint64_t payloadSize) {
        area = std::make_unique<raw::Area>(raw::Area::create(areaName, objectSize));
        area->writeNumber(39, payloadSize);
        std::memcpy(area->bytes() + 47, "data", std::min<std::uint64_t>(4, objectSize - 47));
    };
    const std::string type = "Bad::" + name;
    if (name == "invalid-payload-flag") {
        raw::WriteTask(end.toPlugin, type, 7, nullptr, 0);
    } else if (name == "foreign-area-name") {
        makeArea("VQX" + channel + "XYZ0000000000000000", 51, 4);
        raw::WriteTask(end.toPlugin, type, 1, area->bytes(), 51);
    } else if (name == "unterminated-area-name") {
        char field[31];
        std::memset(field, 'A', sizeof field);
        raw::WriteTask(end.toPlugin, type, 1, field, 51);
    } else if (name == "missing-area") {
        const std::string missing = raw::PayloadAreaName(channel, "VTL", 0xAB);
        char field[31] = {};
        std::memcpy(field, missing.data(), 30);
        raw::WriteTask(end.toPlugin, type, 1, field, 51);
    } else if (name == "full-size-below-header") {
        makeArea(ownPayloadName, 51, 4);
        raw::WriteTask(end.toPlugin, type, 1, area->bytes(), 10);
    } else if (name == "full-size-beyond-limit") {
        makeArea(ownPayloadName, 51, 4);
        raw::WriteTask(end.toPlugin, type, 1, area->bytes(), 47 + (std::uint64_t{5} << 30));
    } else if (name == "area-smaller-than-claimed") {
        makeArea(ownPayloadName, 51, 4);
        raw::WriteTask(end.toPlugin, type, 1, area->bytes(), 47 + 1000);
    } else if (name == "payload-size-beyond-area") {
        makeArea(ownPayloadName, 51, 1000);
        raw::WriteTask(end.toPlugin, type, 1, area->bytes(), 51);
    } else {
        return 11;
    }
    end.sendConsume.post();
    if (!end.sendProduce.waitFor(10s)) {
        return 12;
    }
    raw::WriteTask(end.toPlugin, "Test::afterBad", 0, nullptr, 0);
    end.sendConsume.post();
    return end.sendProduce.waitFor(10s) ? 0 : 13;
}

// Acknowledges the handshake, takes the next task and ends without acknowledging it.
int runDyingMidTask(const std::string& channel)
{
    RawApplicationEnd end(channel);
    if (!end.receiveAndAcknowledge()) {
        return 10;
    }
    if (!end.consume.waitFor(10s)) {
        return 11;
    }
    _exit(0);
}

// Publishes a task with a payload, waits for its acknowledgement and ends without removing
// the payload area, as a process that crashes at that moment would.
int runCrashAfterPublish(const std::string& channel)
{
    RawApplicationEnd end(channel);
    if (!end.receiveAndAcknowledge()) {
        return 10;
    }
    const std::string name = raw::PayloadAreaName(channel, "VTL", 0);
    auto* area = new raw::Area(raw::Area::create(name, raw::PayloadHeaderSize + 3));
    area->writeNumber(39, 3);
    std::memcpy(area->bytes() + 47, "bye", 3);
    raw::WriteTask(end.toPlugin, "Test::lastWords", 1, area->bytes(), raw::PayloadHeaderSize + 3);
    end.sendConsume.post();
    if (!end.sendProduce.waitFor(10s)) {
        return 11;
    }
    _exit(0);
}

// An application end that follows the wire rules by hand the way a peer that makes a fresh
// payload area for every task does: it opens each received payload area under the name and
// full size the task area gives, checks the area's header and the object's size, copies the bytes out and leaves the
// name to the sender; it echoes every "Echo::bytes" task back through an area made for that
// task alone, removed once the plug-in end has acknowledged it. A payload area whose header
// does not hold up is answered with "Peer::error" and a text. Ends at "Control::quit".
int runFreshAreaEcho(const std::string& channel)
{
    RawApplicationEnd end(channel);
    if (!end.receiveAndAcknowledge()) {
        return 10;
    }
    std::uint64_t areaNumber = 0;
    while (true) {
        if (!end.consume.waitFor(60s)) {
            return 11;
        }
        const std::string type = raw::ReadTaskType(end.fromPlugin);
        Bytes payload;
        std::string error;
        const bool hasPayload = end.fromPlugin.bytes()[167] == 1;
        if (hasPayload) {
            const std::string name(end.fromPlugin.bytes() + 168);
            const std::uint64_t fullSize = end.fromPlugin.readNumber(199);
            const raw::Area area = raw::Area::open(name, fullSize);
            const std::uint64_t size = area.readNumber(39);
            if (std::string(area.bytes()) != name || area.readNumber(31) != fullSize || size + 47 != fullSize) {
                error = "the header of " + name + " does not describe it";
            } else if (area.objectSize() != fullSize) {
                error = "the area object " + name + " has " + std::to_string(area.objectSize())
                        + " bytes where the task area says " + std::to_string(fullSize);
            } else {
                payload.assign(area.bytes() + 47, area.bytes() + 47 + size);
            }
        }
        raw::ClearTask(end.fromPlugin);
        end.produce.post();
        if (type == "Control::quit") {
            return 0;
        }
        std::unique_ptr<raw::Area> area;
        const std::string replyType = error.empty() ? type : "Peer::error";
        if (!error.empty()) {
            payload.assign(error.begin(), error.end());
        }
        if (hasPayload || !error.empty()) {
            const std::uint64_t fullSize = raw::PayloadHeaderSize + payload.size();
            area = std::make_unique<raw::Area>(
                raw::Area::create(raw::PayloadAreaName(channel, "VTL", areaNumber++), fullSize));
            area->writeNumber(39, payload.size());
            if (!payload.empty()) {
                std::memcpy(area->bytes() + 47, payload.data(), payload.size());
            }
            raw::WriteTask(end.toPlugin, replyType, 1, area->bytes(), fullSize);
        } else {
            raw::WriteTask(end.toPlugin, replyType, 0, nullptr, 0);
        }
        end.sendConsume.post();
        if (!end.sendProduce.waitFor(60s)) {
            return 12;
        }
    }
}

int runApplicationEnd(const std::string& channel)
{
    const char* modeVariable = std::getenv("VISTREL_LINK_TEST_PEER_MODE");
    const std::string mode = modeVariable != nullptr ? modeVariable : "echo";
    if (mode == "echo") {
        return runLibraryEnd(false, channel);
    }
    if (mode == "exit") {
        if (const char* pidFile = std::getenv("VISTREL_LINK_TEST_PEER_PIDFILE")) {
            const std::string temporary = std::string(pidFile) + ".part";
            std::ofstream(temporary) << getpid() << " " << channel << "\n";
            std::rename(temporary.c_str(), pidFile);
        }
        return 0;
    }
    if (mode == "raw-noack") {
        return runDyingMidTask(channel);
    }
    if (mode == "raw-fresh-area-echo") {
        return runFreshAreaEcho(channel);
    }
    if (mode == "raw-crash-after-publish") {
        return runCrashAfterPublish(channel);
    }
    if (mode.rfind("raw-bad:", 0) == 0) {
        return runMalformedTask(channel, mode.substr(8));
    }
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        if (argc == 2) {
            return runApplicationEnd(argv[1]);
        }
        if (argc == 3 && std::string(argv[1]) == "plugin") {
            const std::string mode = argv[2];
            return mode == "echo" ? runLibraryEnd(true, std::string()) : runRawPlugin(mode);
        }
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "peer failed: %s\n", exception.what());
        return 9;
    }
    std::fprintf(stderr, "usage: link_test_peer <channel> | link_test_peer plugin <mode>\n");
    return 1;
}
