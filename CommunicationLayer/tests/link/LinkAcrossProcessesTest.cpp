// Both ends of the link in two processes: this test program plays one end with the library,
// the peer program the other, with the library or by hand.

#include "Communication/VistrelLinkException.h"
#include "Communication/VistrelObjectIdHandler.h"
#include "Include/Shared/CerealSerialisable.h"
#include "LinkMalformedTasks.h"
#include "LinkTestPayloads.h"
#include "LinkTestSupport.h"
#include "TestEnvironment.h"
#include "Utilities/AppExecutionHelpers.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <semaphore.h>
#include <thread>

namespace Vistrel {
namespace {

using namespace Vistrel::testing;

Bytes bytesOf(const std::unique_ptr<IPayload>& payload)
{
    return payload == nullptr ? Bytes() : Bytes(payload->data(), payload->data() + payload->size());
}

// A text's payload archive as a string of bytes.
std::string ArchiveText(const std::string& text)
{
    const Bytes bytes = ArchiveOf(text);
    return std::string(bytes.begin(), bytes.end());
}

unsigned long long numberOf(const std::unique_ptr<IPayload>& payload)
{
    unsigned long long value = 0;
    CerealSerialisable<unsigned long long> wrapper(value);
    char* cursor = const_cast<char*>(payload->data());
    wrapper.deSerialise(&cursor, payload->size());
    return value;
}

enum class TestEnd { Plugin, Application };

void PrintTo(TestEnd end, std::ostream* stream)
{
    *stream << (end == TestEnd::Plugin ? "plug-in end" : "application end");
}

// Runs this program's end against a library peer that echoes what it receives.
class LinkEchoTest : public ::testing::TestWithParam<TestEnd> {
protected:
    void SetUp() override
    {
        m_link = IVistrelLink::create(&m_messages);
        m_link->registerConsumerMethod(
            "Echo::bytes", [this](std::unique_ptr<IPayload>& payload) { m_echoes.push_back(bytesOf(payload)); });
        m_link->registerConsumerMethod(
            "Burst::item", [this](std::unique_ptr<IPayload>& payload) { m_burst.push_back(numberOf(payload)); });
        m_link->registerConsumerMethod("Host::info", [this](std::unique_ptr<IPayload>& payload) {
            std::string text;
            CerealSerialisable<std::string> wrapper(text);
            char* cursor = const_cast<char*>(payload->data());
            wrapper.deSerialise(&cursor, payload->size());
            m_hostInfo = text;
        });
        for (const PayloadCase& payloadCase : PayloadCases()) {
            const std::string type = "RecordEcho::" + payloadCase.name;
            m_link->registerConsumerMethod(
                type, [this, type](std::unique_ptr<IPayload>& payload) { m_records[type] = bytesOf(payload); });
        }
    }

    void start()
    {
        if (GetParam() == TestEnd::Plugin) {
            m_channel = ChannelOfThisProcess();
            m_link->startAsPlugin(m_channel, FixedHostVersionReader("TestHost", "23.1.315"));
            const std::filesystem::path bundle = MakePeerBundle(m_folder.path());
            setenv("VISTREL_LINK_TEST_PEER_MODE", "echo", 1);
            AppExecutionHelpers::OpenVistrel(bundle.string(), m_channel);
        } else {
            m_peer = std::make_unique<PeerProcess>(std::vector<std::string>{"plugin", "echo"},
                                                   std::map<std::string, std::string>{});
            const std::optional<std::string> channel = m_peer->readLine(20s);
            ASSERT_TRUE(channel.has_value());
            m_channel = *channel;
            m_link->startAsVistrel(m_channel);
        }
    }

    void TearDown() override
    {
        if (m_link != nullptr && m_channel.size() == 8) {
            m_link->addTask("Control::quit");
            EXPECT_TRUE(m_link->waitOutputQueueEmpty(20000));
        }
        if (m_peer != nullptr) {
            EXPECT_EQ(m_peer->waitForExit(30s), std::optional<int>(0));
        }
        // The application peer ends on its own once its queue is delivered.
        m_link.reset();
        EXPECT_EQ(m_messages.criticals, std::vector<std::string>());
        EXPECT_EQ(m_messages.warnings, std::vector<std::string>());
        if (GetParam() == TestEnd::Plugin) {
            EXPECT_TRUE(WaitUntil([this] { return SharedObjectsOf(m_channel).empty(); }, 20s));
        } else {
            m_peer.reset();
            EXPECT_EQ(SharedObjectsOf(m_channel), std::vector<std::string>());
        }
        RemoveSharedObjectsOf(m_channel);
    }

    bool consumeUntil(const std::function<bool()>& condition) { return ConsumeUntil(*m_link, condition, 60s); }

    RecordingMessages m_messages;
    std::unique_ptr<IVistrelLink> m_link;
    std::unique_ptr<PeerProcess> m_peer;
    std::string m_channel;
    std::vector<Bytes> m_echoes;
    std::vector<unsigned long long> m_burst;
    std::map<std::string, Bytes> m_records;
    std::string m_hostInfo;
    ProcessFolder m_folder;
};

TEST_P(LinkEchoTest, HandshakeCarriesTheHostNameAndVersionToTheApplication)
{
    start();
    m_link->addTask("Control::host");
    ASSERT_TRUE(consumeUntil([this] { return !m_hostInfo.empty(); }));
    if (GetParam() == TestEnd::Plugin) {
        EXPECT_EQ(m_hostInfo, "TestHost|23.1.315");
    } else {
        EXPECT_EQ(m_hostInfo, "|");
        EXPECT_EQ(m_link->getHostVersionReader().HostName(), "PeerHost");
        EXPECT_EQ(m_link->getHostVersionReader().ReadHostVersion(), "9.9");
    }
}

TEST_P(LinkEchoTest, EveryPayloadRecordCrossesBothWaysUnchanged)
{
    start();
    for (const PayloadCase& payloadCase : PayloadCases()) {
        m_link->addTask("RecordEcho::" + payloadCase.name, RawBytes(payloadCase.sampleBytes()));
    }
    ASSERT_TRUE(consumeUntil([this] { return m_records.size() == PayloadCases().size(); }));
    for (const PayloadCase& payloadCase : PayloadCases()) {
        const Bytes& echoed = m_records["RecordEcho::" + payloadCase.name];
        EXPECT_EQ(echoed.size(), payloadCase.expectedSize) << payloadCase.name;
        EXPECT_EQ(echoed, payloadCase.sampleBytes()) << payloadCase.name;
    }
}

TEST_P(LinkEchoTest, ManyTasksFlowBothWaysAtOnceInTheirOrder)
{
    start();
    constexpr unsigned long long count = 3000;
    m_link->addTask("Control::burst", CerealSerialisable<unsigned long long>(count));
    for (unsigned long long i = 0; i < count; ++i) {
        const Bytes bytes(reinterpret_cast<const char*>(&i), reinterpret_cast<const char*>(&i) + sizeof i);
        m_link->addTask("Echo::bytes", RawBytes(bytes));
        if (i % 3 == 0) {
            m_link->addTask("Echo::bytes");
        }
    }
    ASSERT_TRUE(consumeUntil([this] { return m_burst.size() == count && m_echoes.size() == count + count / 3; }));
    std::size_t echo = 0;
    for (unsigned long long i = 0; i < count; ++i) {
        EXPECT_EQ(m_burst[i], i);
        Bytes expected(reinterpret_cast<const char*>(&i), reinterpret_cast<const char*>(&i) + sizeof i);
        EXPECT_EQ(m_echoes[echo++], expected);
        if (i % 3 == 0) {
            EXPECT_EQ(m_echoes[echo++], Bytes());
        }
    }
}

// The owner's thread sleeps until the link wakes it and then takes what arrived; no task is
// left waiting without a wake-up, in bursts or one at a time.
TEST_P(LinkEchoTest, AWokenConsumerTakesEveryTaskWithoutPolling)
{
    std::mutex mutex;
    std::condition_variable arrived;
    int wakeUps = 0;
    m_link->setTaskArrivedNotifier([&] {
        std::lock_guard lock(mutex);
        ++wakeUps;
        arrived.notify_one();
    });
    start();
    // Takes tasks until the condition holds, sleeping between wake-ups; false when a wait for
    // a wake-up runs out while the condition does not hold yet.
    auto takeWhenWoken = [&](const std::function<bool()>& condition) {
        int seen = 0;
        while (true) {
            while (m_link->consumeNextTask()) {}
            if (condition()) {
                return true;
            }
            std::unique_lock lock(mutex);
            if (!arrived.wait_for(lock, 20s, [&] { return wakeUps != seen; })) {
                return false;
            }
            seen = wakeUps;
        }
    };
    for (unsigned long long i = 0; i < 50; ++i) {
        m_link->addTask("Echo::bytes", CerealSerialisable<unsigned long long>(i));
        ASSERT_TRUE(takeWhenWoken([&] { return m_echoes.size() == i + 1; })) << "echo " << i;
    }
    m_link->addTask("Control::burst", CerealSerialisable<unsigned long long>(500));
    ASSERT_TRUE(takeWhenWoken([&] { return m_burst.size() == 500; }));
    EXPECT_GE(wakeUps, 51);
    m_link->setTaskArrivedNotifier(nullptr);
}

TEST_P(LinkEchoTest, TasksAddedFromSeveralThreadsKeepEachThreadsOrder)
{
    start();
    constexpr int threads = 4;
    constexpr std::uint32_t perThread = 500;
    std::vector<std::thread> senders;
    for (int t = 0; t < threads; ++t) {
        senders.emplace_back([this, t] {
            for (std::uint32_t i = 0; i < perThread; ++i) {
                const std::uint32_t tagged[2] = {static_cast<std::uint32_t>(t), i};
                const Bytes bytes(reinterpret_cast<const char*>(tagged), reinterpret_cast<const char*>(tagged) + 8);
                m_link->addTask("Echo::bytes", RawBytes(bytes));
            }
        });
    }
    for (std::thread& sender : senders) {
        sender.join();
    }
    ASSERT_TRUE(consumeUntil([this] { return m_echoes.size() == threads * perThread; }));
    std::vector<std::uint32_t> next(threads, 0);
    for (const Bytes& echoed : m_echoes) {
        std::uint32_t tagged[2];
        ASSERT_EQ(echoed.size(), 8u);
        std::memcpy(tagged, echoed.data(), 8);
        ASSERT_LT(tagged[0], static_cast<std::uint32_t>(threads));
        EXPECT_EQ(tagged[1], next[tagged[0]]++);
    }
}

TEST_P(LinkEchoTest, LargePayloadsArriveWhole)
{
    start();
    const std::vector<std::size_t> sizes = {0, 1024, 1 << 20, 64 << 20};
    for (std::size_t size : sizes) {
        Bytes bytes(size);
        for (std::size_t i = 0; i < size; ++i) {
            bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
        }
        m_link->addTask("Echo::bytes", RawBytes(bytes));
    }
    ASSERT_TRUE(consumeUntil([&] { return m_echoes.size() == sizes.size(); }));
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        ASSERT_EQ(m_echoes[k].size(), sizes[k]);
        bool same = true;
        for (std::size_t i = 0; i < sizes[k] && same; ++i) {
            same = m_echoes[k][i] == static_cast<char>((i * 2654435761u) >> 13);
        }
        EXPECT_TRUE(same) << sizes[k];
    }
}

TEST_P(LinkEchoTest, ATaskWithoutConsumerIsReportedAndTheHookSeesEveryTaskFirst)
{
    std::vector<std::string> seen;
    m_link->registerHook([this, &seen](const std::string& type, std::unique_ptr<IPayload>& payload) {
        // What the consumer of "Host::info" has stored so far shows whether the hook ran first.
        seen.push_back(type + (payload != nullptr ? " with payload" : "") + " / " + m_hostInfo);
    });
    start();
    m_link->addTask("Control::host");
    m_link->addTask("Control::sendUnknown");
    ASSERT_TRUE(consumeUntil([this] { return !m_messages.criticals.empty() && !m_hostInfo.empty(); }));
    EXPECT_EQ(m_messages.criticals, std::vector<std::string>{"Received unsupported TaskBlockType: Nobody::listens"});
    EXPECT_EQ(seen, (std::vector<std::string>{"Host::info with payload / ", "Nobody::listens / " + m_hostInfo}));
    m_messages.criticals.clear();
}

INSTANTIATE_TEST_SUITE_P(EitherEnd, LinkEchoTest, ::testing::Values(TestEnd::Plugin, TestEnd::Application),
                         [](const auto& info) { return info.param == TestEnd::Plugin ? "AsPlugin" : "AsApplication"; });

// ---- handshakes the application end refuses ----------------------------------------------

struct HandshakeCase {
    std::string peerMode;
    std::string description;
};

void PrintTo(const HandshakeCase& handshakeCase, std::ostream* stream)
{
    *stream << handshakeCase.peerMode;
}

class LinkHandshakeTest : public ::testing::TestWithParam<HandshakeCase> {};

TEST_P(LinkHandshakeTest, ApplicationEndRefusesAMissingOrWrongHandshake)
{
    PeerProcess peer({"plugin", GetParam().peerMode}, {});
    const std::optional<std::string> channel = peer.readLine(20s);
    ASSERT_TRUE(channel.has_value());
    {
        RecordingMessages messages;
        std::unique_ptr<IVistrelLink> link = IVistrelLink::create(&messages);
        try {
            link->startAsVistrel(*channel);
            ADD_FAILURE() << "started";
        } catch (const VistrelLinkExceptionCritical& exception) {
            EXPECT_TRUE(exception.isCritical());
            EXPECT_EQ(exception.description().substr(0, GetParam().description.size()), GetParam().description);
            EXPECT_EQ(exception.errorNumber(), "");
        }
    }
    // The ended application end leaves no count on the plug-in end's semaphores, which would
    // acknowledge a task of the next application of the channel.
    for (const char* role : {"VCT", "CPT", "CCT"}) {
        sem_t* semaphore = sem_open(("VQX" + *channel + role).c_str(), 0);
        ASSERT_NE(semaphore, SEM_FAILED) << role;
        int count = -1;
        sem_getvalue(semaphore, &count);
        EXPECT_EQ(count, 0) << role;
        sem_close(semaphore);
    }
    peer.closeInput();
    EXPECT_EQ(peer.waitForExit(20s), std::optional<int>(0));
    EXPECT_EQ(SharedObjectsOf(*channel), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, LinkHandshakeTest,
    ::testing::Values(
        HandshakeCase{"raw-silent", "Can't connect to Plugin: no Version information sent"},
        HandshakeCase{"raw-wrongtype", "Expected dataType = \"CadHandShakeData\", received \"Wrong::type\""},
        HandshakeCase{"raw-version", "Interface version mismatch: \"0.0.42\"; expected: \"0.0.43\""},
        HandshakeCase{"raw-nopayload", "Invalid handshake: the task \"CadHandShakeData\" carries no payload"},
        HandshakeCase{"raw-shortpayload",
                      "Invalid handshake payload: Count of 3 elements exceeds the 1 bytes left in the payload"}),
    [](const auto& info) {
        std::string name = info.param.peerMode.substr(4);
        return name;
    });

// ---- a plug-in end against a misbehaving application end -----------------------------------

class LinkPluginEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_channel = ChannelOfThisProcess();
        m_link = IVistrelLink::create(&m_messages);
    }
    void startWithPeer(const std::string& mode)
    {
        m_link->startAsPlugin(m_channel, FixedHostVersionReader("TestHost", "1"));
        setenv("VISTREL_LINK_TEST_PEER_MODE", mode.c_str(), 1);
        AppExecutionHelpers::OpenVistrel(MakePeerBundle(m_folder.path()).string(), m_channel);
    }
    void TearDown() override
    {
        auto destroyed = std::async(std::launch::async, [this] { m_link.reset(); });
        EXPECT_EQ(destroyed.wait_for(10s), std::future_status::ready);
        EXPECT_TRUE(WaitUntil([this] { return SharedObjectsOf(m_channel).empty(); }, 20s))
            << ::testing::PrintToString(SharedObjectsOf(m_channel));
        RemoveSharedObjectsOf(m_channel);
    }

    std::string m_channel;
    RecordingMessages m_messages;
    std::unique_ptr<IVistrelLink> m_link;
    ProcessFolder m_folder;
};

class LinkMalformedTaskTest : public LinkPluginEndTest, public ::testing::WithParamInterface<MalformedTaskCase> {};

TEST_P(LinkMalformedTaskTest, IsRefusedWithAClearReportAndTheLinkGoesOn)
{
    bool afterBad = false;
    std::vector<std::string> received;
    m_link->registerHook([&](const std::string& type, std::unique_ptr<IPayload>&) { received.push_back(type); });
    m_link->registerConsumerMethod("Test::afterBad", [&](std::unique_ptr<IPayload>&) { afterBad = true; });
    startWithPeer(std::string("raw-bad:") + GetParam().name);
    ASSERT_TRUE(ConsumeUntil(
        *m_link, [&] { return afterBad; }, 30s));
    EXPECT_EQ(received, std::vector<std::string>{"Test::afterBad"});
    ASSERT_EQ(m_messages.warnings.size(), 1u) << ::testing::PrintToString(m_messages.warnings);
    EXPECT_EQ(m_messages.warnings[0].rfind("Receiver: ", 0), 0u);
    EXPECT_NE(m_messages.warnings[0].find(GetParam().expectedReport), std::string::npos) << m_messages.warnings[0];
    EXPECT_EQ(m_messages.criticals, std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Refusals, LinkMalformedTaskTest, ::testing::ValuesIn(MalformedTaskCases),
                         [](const auto& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != '\0'; ++c) {
                                 name += *c == '-' ? '_' : *c;
                             }
                             return name;
                         });

TEST_F(LinkPluginEndTest, APeerEndingMidTaskStopsTheSenderAndItsPayloadAreaIsRemoved)
{
    startWithPeer("raw-noack");
    m_link->addTask("Test::one", CerealSerialisable<std::string>(std::string(1 << 20, 'x')));
    m_link->addTask("Test::two");
    ASSERT_TRUE(ConsumeUntil(
        *m_link, [this] { return !m_messages.criticals.empty(); }, 30s));
    ASSERT_EQ(m_messages.criticals.size(), 1u) << ::testing::PrintToString(m_messages.criticals);
    EXPECT_NE(m_messages.criticals[0].find("Sender: "), std::string::npos);
    EXPECT_NE(m_messages.criticals[0].find("the process at the other end of the link has ended; the task \"Test::one\" "
                                           "was not acknowledged"),
              std::string::npos)
        << m_messages.criticals[0];
    EXPECT_FALSE(m_link->waitOutputQueueEmpty(-1));
    for (const std::string& name : SharedObjectsOf(m_channel)) {
        EXPECT_EQ(name.find("CNS"), std::string::npos) << name;
    }
    m_link->addTask("Test::three");
    EXPECT_FALSE(m_link->waitOutputQueueEmpty(100));
}

// No further task and no wait for the queue: the sending thread still looks after a task left in
// flight and notices that its peer has ended.
TEST_F(LinkPluginEndTest, APeerEndingWhileTheLastTaskIsInFlightIsNoticedWithoutFurtherTasks)
{
    startWithPeer("raw-noack");
    m_link->addTask("Test::only", CerealSerialisable<std::string>(std::string(1000, 'x')));
    ASSERT_TRUE(ConsumeUntil(
        *m_link, [this] { return !m_messages.criticals.empty(); }, 30s));
    ASSERT_EQ(m_messages.criticals.size(), 1u) << ::testing::PrintToString(m_messages.criticals);
    EXPECT_NE(
        m_messages.criticals[0].find("the process at the other end of the link has ended; the task \"Test::only\" "
                                     "was not acknowledged"),
        std::string::npos)
        << m_messages.criticals[0];
    EXPECT_FALSE(m_link->waitOutputQueueEmpty(-1));
    for (const std::string& name : SharedObjectsOf(m_channel)) {
        EXPECT_EQ(name.find("CNS"), std::string::npos) << name;
    }
}

TEST_F(LinkPluginEndTest, AnApplicationThatEndsIsNoticedThroughItsProcess)
{
    m_link->registerConsumerMethod("Echo::bytes", [](std::unique_ptr<IPayload>&) {});
    startWithPeer("echo");
    m_link->addTask("Control::die");
    // The end is noticed while a task waits for its acknowledgement: keep sending until then.
    ASSERT_TRUE(WaitUntil(
        [this] {
            m_link->addTask("Echo::bytes", CerealSerialisable<std::string>(std::string(4096, 'e')));
            while (m_link->consumeNextTask()) {}
            return !m_messages.criticals.empty();
        },
        30s));
    EXPECT_NE(m_messages.criticals.back().find("the process at the other end of the link has ended"),
              std::string::npos);
    EXPECT_FALSE(m_link->waitOutputQueueEmpty(-1));
}

// The application keeps one payload area between its tasks; when it ends without closing its
// link, the plug-in end removes that area with the channel's other names.
TEST_F(LinkPluginEndTest, TheAreaAnEndedApplicationKeptIsRemovedWithThePluginEnd)
{
    std::size_t echoes = 0;
    m_link->registerConsumerMethod("Echo::bytes", [&](std::unique_ptr<IPayload>&) { ++echoes; });
    startWithPeer("echo");
    m_link->addTask("Echo::bytes", CerealSerialisable<std::string>(std::string(100000, 'k')));
    ASSERT_TRUE(ConsumeUntil(
        *m_link, [&] { return echoes == 1; }, 30s));
    bool keptArea = false;
    for (const std::string& name : SharedObjectsOf(m_channel)) {
        keptArea = keptArea || name.find("VTL") != std::string::npos;
    }
    EXPECT_TRUE(keptArea) << ::testing::PrintToString(SharedObjectsOf(m_channel));
    m_link->addTask("Control::die");
    EXPECT_TRUE(m_link->waitOutputQueueEmpty(20000));
    // TearDown destroys the plug-in end and checks that no name of the channel is left.
}

TEST_F(LinkPluginEndTest, APayloadAreaOfASenderThatEndsBeforeRemovingItIsNotLeftBehind)
{
    std::string received;
    m_link->registerConsumerMethod("Test::lastWords", [&](std::unique_ptr<IPayload>& payload) {
        received.assign(payload->data(), payload->size());
    });
    startWithPeer("raw-crash-after-publish");
    ASSERT_TRUE(ConsumeUntil(
        *m_link, [&] { return !received.empty(); }, 30s));
    EXPECT_EQ(received, "bye");
    EXPECT_TRUE(WaitUntil(
        [this] {
            for (const std::string& name : SharedObjectsOf(m_channel)) {
                if (name.find("VTL") != std::string::npos) {
                    return false;
                }
            }
            return true;
        },
        10s));
}

// A peer that makes a fresh area for every task and leaves the names of the areas it reads to
// their sender: payloads cross both ways, growing and shrinking, and once the link ends no
// area of either end is left.
TEST_F(LinkPluginEndTest, APeerWithAFreshAreaPerTaskExchangesPayloadsBothWays)
{
    std::vector<std::string> echoes;
    std::vector<std::string> errors;
    m_link->registerConsumerMethod("Echo::bytes", [&](std::unique_ptr<IPayload>& payload) {
        echoes.emplace_back(payload == nullptr ? "(none)" : std::string(payload->data(), payload->size()));
    });
    m_link->registerConsumerMethod("Peer::error", [&](std::unique_ptr<IPayload>& payload) {
        errors.emplace_back(payload->data(), payload->size());
    });
    startWithPeer("raw-fresh-area-echo");
    std::vector<std::string> sent;
    for (const std::size_t size : {std::size_t{0}, std::size_t{5}, std::size_t{1} << 20, std::size_t{70000},
                                   std::size_t{3} << 20, std::size_t{12}, std::size_t{40} << 20, std::size_t{1}}) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            bytes[i] = static_cast<char>('a' + (i * 7 + sent.size()) % 26);
        }
        sent.push_back(bytes);
        m_link->addTask("Echo::bytes", RawBytes(bytes.data(), bytes.size()));
    }
    m_link->addTask("Echo::bytes");
    sent.emplace_back("(none)");
    ASSERT_TRUE(ConsumeUntil(
        *m_link, [&] { return echoes.size() + errors.size() == sent.size(); }, 60s));
    EXPECT_EQ(errors, std::vector<std::string>());
    ASSERT_EQ(echoes.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_TRUE(echoes[i] == sent[i])
            << "task " << i << " of " << sent[i].size() << " bytes came back as " << echoes[i].size() << " bytes";
    }
    // The names of the peer's areas were removed by the one end or the other; of the plug-in
    // end's only the object it keeps for its next payload remains.
    std::size_t pluginAreas = 0;
    for (const std::string& name : SharedObjectsOf(m_channel)) {
        EXPECT_EQ(name.find("VTL"), std::string::npos) << name;
        pluginAreas += name.find("CNS") != std::string::npos ? 1 : 0;
    }
    EXPECT_LE(pluginAreas, 1u) << ::testing::PrintToString(SharedObjectsOf(m_channel));
    EXPECT_EQ(m_messages.warnings, std::vector<std::string>());
    m_link->addTask("Control::quit");
    EXPECT_TRUE(m_link->waitOutputQueueEmpty(20000));
}

TEST_F(LinkPluginEndTest, APayloadAreaThatCannotBeMadeDropsOnlyItsTask)
{
    std::vector<std::string> echoes;
    m_link->registerConsumerMethod("Echo::bytes", [&](std::unique_ptr<IPayload>& payload) {
        echoes.emplace_back(payload->data(), payload->size());
    });
    startWithPeer("echo");
    ASSERT_TRUE(m_link->waitOutputQueueEmpty(20000));
    // A folder under the next payload area's name cannot be removed or opened as an area.
    const std::string taken = VistrelObjectIdHandler::GetInstance().get_NewSharedMemoryName();
    const std::string next =
        taken.substr(0, 14)
        + VistrelObjectIdHandler::ConvertToHexString(std::uint64_t{std::stoull(taken.substr(14), nullptr, 16) + 1});
    const std::filesystem::path blocker = std::filesystem::path("/dev/shm") / next;
    ASSERT_TRUE(std::filesystem::create_directory(blocker));
    m_link->addTask("Echo::bytes", CerealSerialisable<std::string>(std::string("lost")));
    m_link->addTask("Echo::bytes", CerealSerialisable<std::string>(std::string("kept")));
    m_link->addTask("Echo::bytes", CerealSerialisable<std::string>(std::string("also kept")));
    const bool bothBack = ConsumeUntil(
        *m_link, [&] { return echoes.size() == 2; }, 30s);
    std::filesystem::remove(blocker);
    ASSERT_TRUE(bothBack);
    EXPECT_EQ(echoes, (std::vector<std::string>{ArchiveText("kept"), ArchiveText("also kept")}));
    ASSERT_EQ(m_messages.warnings.size(), 1u);
    EXPECT_NE(m_messages.warnings[0].find("Sender: "), std::string::npos);
    EXPECT_NE(m_messages.warnings[0].find("CreateSharedMemory failed, with type: 1"), std::string::npos);
    EXPECT_TRUE(m_link->waitOutputQueueEmpty(20000));
    m_link->addTask("Control::quit");
    EXPECT_TRUE(m_link->waitOutputQueueEmpty(20000));
}

TEST(LinkApplicationEndTest, AKilledPluginProcessStopsTheSenderPromptly)
{
    std::string channel;
    {
        PeerProcess peer({"plugin", "echo"}, {});
        const std::optional<std::string> peerChannel = peer.readLine(20s);
        ASSERT_TRUE(peerChannel.has_value());
        channel = *peerChannel;
        RecordingMessages messages;
        std::unique_ptr<IVistrelLink> link = IVistrelLink::create(&messages);
        link->registerConsumerMethod("Echo::bytes", [](std::unique_ptr<IPayload>&) {});
        link->startAsVistrel(channel);
        for (int i = 0; i < 5000; ++i) {
            link->addTask("Echo::bytes", CerealSerialisable<std::string>(std::string(1024, 'k')));
        }
        peer.kill();
        EXPECT_EQ(peer.waitForExit(20s), std::optional<int>(128 + SIGKILL));
        ASSERT_TRUE(ConsumeUntil(
            *link, [&] { return !messages.criticals.empty(); }, 30s));
        EXPECT_NE(messages.criticals.back().find("the process at the other end of the link has ended"),
                  std::string::npos)
            << ::testing::PrintToString(messages.criticals);
        EXPECT_FALSE(link->waitOutputQueueEmpty(-1));
        auto destroyed = std::async(std::launch::async, [&link] { link.reset(); });
        EXPECT_EQ(destroyed.wait_for(10s), std::future_status::ready);
    }
    // What the killed plug-in end created stays behind; the next plug-in end of the channel
    // would remove it first.
    RemoveSharedObjectsOf(channel);
    EXPECT_EQ(SharedObjectsOf(channel), std::vector<std::string>());
}

} // namespace
} // namespace Vistrel
