// The link object on its own: names of tasks, log lines, and what one end does without a peer.

#include "Communication/Client.h"
#include "Communication/VistrelLinkException.h"
#include "Communication/VistrelLink_Impl.h"
#include "Include/Shared/CerealSerialisable.h"
#include "LinkRawProtocol.h"
#include "LinkTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>

namespace Vistrel {
namespace {

using namespace Vistrel::testing;

TEST(LinkTaskNamesTest, TaskTypeJoinsInterfaceAndMethod)
{
    EXPECT_EQ(IVistrelLink::createTaskBlockType("WindowManagement", "openMainView"), "WindowManagement::openMainView");
}

TEST(LinkLogTest, LogLinesNameTheTaskAndCompleteTheJson)
{
    EXPECT_EQ(VistrelLink_Impl::log("A", "b", "T", ""), "A::b(T)");
    EXPECT_EQ(VistrelLink_Impl::log("A", "b", nullptr, nullptr), "A::b()");
    const std::string json = CerealSerialisable<bool>(true).json();
    EXPECT_EQ(VistrelLink_Impl::log("A", "b", "bool", json.c_str()), "A::b(bool)\n{\n    \"value0\": true\n}");

    RecordingMessages messages;
    const std::unique_ptr<IVistrelLink> link = IVistrelLink::create(&messages);
    EXPECT_TRUE(link->needLog());
    link->logSend("A", "b", "T", "");
    link->logReceive("A", "b", nullptr, nullptr);
    EXPECT_EQ(messages.infos, (std::vector<std::string>{"Send: A::b(T)", "Received: A::b()"}));
    messages.wantInfo = false;
    EXPECT_FALSE(link->needLog());
    EXPECT_FALSE(IVistrelLink::create(nullptr)->needLog());
}

class LinkSingleEndTest : public ::testing::Test {
protected:
    void SetUp() override { m_channel = ChannelOfThisProcess(); }
    void TearDown() override
    {
        m_link.reset();
        EXPECT_EQ(SharedObjectsOf(m_channel), std::vector<std::string>());
        RemoveSharedObjectsOf(m_channel);
    }

    std::string m_channel;
    RecordingMessages m_messages;
    std::unique_ptr<IVistrelLink> m_link = IVistrelLink::create(&m_messages);
};

TEST_F(LinkSingleEndTest, BeforeStartingNothingIsTakenOrSent)
{
    EXPECT_FALSE(m_link->consumeNextTask());
    EXPECT_FALSE(m_link->waitOutputQueueEmpty(0));
    m_link->addTask("A::b");
    EXPECT_EQ(m_link->getCompileVersion(), "0.0.43");
}

TEST_F(LinkSingleEndTest, ApplicationEndWithoutAPluginEndFailsToOpenItsObjects)
{
    try {
        m_link->startAsVistrel(m_channel);
        FAIL();
    } catch (const VistrelLinkExceptionWarning& exception) {
        EXPECT_EQ(exception.description(), "SharedMemoryHandler::SharedMemoryHandler: AcquireSharedMemory VQX"
                                               + m_channel + "VSM________________ failed, with type: 1");
        EXPECT_EQ(exception.errorNumber(), "2");
    }
}

TEST_F(LinkSingleEndTest, PluginEndCreatesEveryObjectOfTheChannelAndRemovesThemAgain)
{
    m_link->startAsPlugin(m_channel, FixedHostVersionReader("Host", "1"));
    std::vector<std::string> objects = SharedObjectsOf(m_channel);
    // The handshake's payload area comes and goes with the handshake.
    std::erase_if(objects, [](const std::string& name) { return name.find("CNS") != std::string::npos; });
    std::sort(objects.begin(), objects.end());
    const std::string p = "VQX" + m_channel;
    EXPECT_EQ(objects, (std::vector<std::string>{p + "CSM________________", p + "VSM________________",
                                                 "sem." + p + "CCT", "sem." + p + "CPT", "sem." + p + "VCT",
                                                 "sem." + p + "VIC", "sem." + p + "VPT"}));
    EXPECT_EQ(m_link->getHostVersionReader().HostName(), "");
    EXPECT_EQ(m_link->getHostVersionReader().ReadHostVersion(), "");
}

TEST_F(LinkSingleEndTest, PluginEndPublishesTheHandshakeAtOnce)
{
    m_link->startAsPlugin(m_channel, FixedHostVersionReader("SketchUp", "23.1"));
    raw::Area taskArea = raw::Area::open(raw::TaskAreaName(m_channel, "VSM"), raw::TaskAreaSize);
    raw::Sem published(raw::SemaphoreName(m_channel, "VCT"), false);
    ASSERT_TRUE(published.waitFor(5s));
    EXPECT_EQ(raw::ReadTaskType(taskArea), "CadHandShakeData");
    ASSERT_EQ(taskArea.bytes()[167], 1);
    const std::string payloadName(taskArea.bytes() + 168);
    EXPECT_EQ(payloadName, "VQX" + m_channel + "CNS" + payloadName.substr(14));
    const std::uint64_t fullSize = taskArea.readNumber(199);
    const std::string expected = std::string("\x06\0\0\0\0\0\0\0", 8) + "0.0.43" + std::string("\x08\0\0\0\0\0\0\0", 8)
                                 + "SketchUp" + std::string("\x04\0\0\0\0\0\0\0", 8) + "23.1";
    ASSERT_EQ(fullSize, 47 + expected.size());
    const raw::Area payload = raw::Area::open(payloadName, fullSize);
    EXPECT_EQ(payload.readNumber(39), expected.size());
    EXPECT_EQ(std::string(payload.bytes() + 47, expected.size()), expected);
}

TEST_F(LinkSingleEndTest, ATaskWithoutPayloadLeavesThePayloadFieldsZero)
{
    m_link->startAsPlugin(m_channel, FixedHostVersionReader("Host", "1"));
    raw::Area taskArea = raw::Area::open(raw::TaskAreaName(m_channel, "VSM"), raw::TaskAreaSize);
    raw::Sem published(raw::SemaphoreName(m_channel, "VCT"), false);
    raw::Sem acknowledged(raw::SemaphoreName(m_channel, "VPT"), false);
    ASSERT_TRUE(published.waitFor(5s));
    raw::ClearTask(taskArea);
    acknowledged.post();

    m_link->addTask("WindowManagement::openAbout");
    ASSERT_TRUE(published.waitFor(5s));
    EXPECT_EQ(raw::ReadTaskType(taskArea), "WindowManagement::openAbout");
    EXPECT_EQ(std::string(taskArea.bytes() + 167, 40), std::string(40, '\0'));
    raw::ClearTask(taskArea);
    acknowledged.post();
    EXPECT_TRUE(m_link->waitOutputQueueEmpty(5000));
}

// A task's acknowledgement is taken by whoever looks next, without waiting for the sending
// thread: once the peer has acknowledged, the queue is empty at once and the name of the task's
// payload area is gone.
TEST_F(LinkSingleEndTest, AnArrivedAcknowledgementEmptiesTheQueueAtOnceAndRemovesThePayloadAreaName)
{
    m_link->startAsPlugin(m_channel, FixedHostVersionReader("Host", "1"));
    raw::Area taskArea = raw::Area::open(raw::TaskAreaName(m_channel, "VSM"), raw::TaskAreaSize);
    raw::Sem published(raw::SemaphoreName(m_channel, "VCT"), false);
    raw::Sem acknowledged(raw::SemaphoreName(m_channel, "VPT"), false);
    for (const char* type : {"CadHandShakeData", "A::withPayload"}) {
        if (std::string(type) != "CadHandShakeData") {
            m_link->addTask(type, CerealSerialisable<std::string>(std::string("bytes")));
        }
        ASSERT_TRUE(published.waitFor(5s));
        EXPECT_EQ(raw::ReadTaskType(taskArea), type);
        const std::string payloadName(taskArea.bytes() + 168);
        ASSERT_TRUE(std::filesystem::exists("/dev/shm/" + payloadName));
        EXPECT_FALSE(m_link->waitOutputQueueEmpty(0));
        raw::ClearTask(taskArea);
        acknowledged.post();
        EXPECT_TRUE(m_link->waitOutputQueueEmpty(0)) << type;
        EXPECT_FALSE(std::filesystem::exists("/dev/shm/" + payloadName)) << type;
    }
}

TEST_F(LinkSingleEndTest, UnacknowledgedTasksKeepTheQueueBusyUntilTheTimeOut)
{
    m_link->startAsPlugin(m_channel, FixedHostVersionReader("Host", "1"));
    EXPECT_FALSE(m_link->waitOutputQueueEmpty(0));
    EXPECT_FALSE(m_link->waitOutputQueueEmpty(50));
}

TEST_F(LinkSingleEndTest, DestroyingAnEndWhoseSenderWaitsForAnAcknowledgementReturns)
{
    m_link->startAsPlugin(m_channel, FixedHostVersionReader("Host", "1"));
    m_link->addTask("A::b", CerealSerialisable<std::string>(std::string(1 << 20, 'x')));
    auto destroyed = std::async(std::launch::async, [this] { m_link.reset(); });
    EXPECT_EQ(destroyed.wait_for(10s), std::future_status::ready);
}

TEST_F(LinkSingleEndTest, TooLargeAPayloadIsRefusedWithoutBeingQueued)
{
    class Huge final : public ISerialisable {
    public:
        std::size_t getSizeOfAllContents() const override { return (std::size_t{4} << 30) + 1; }
        void serialise(char**) const override { ADD_FAILURE() << "serialised"; }
        void deSerialise(char**, unsigned long) override {}
    };
    m_link->startAsPlugin(m_channel, FixedHostVersionReader("Host", "1"));
    m_link->addTask("A::huge", Huge());
    m_link->consumeNextTask();
    ASSERT_EQ(m_messages.warnings.size(), 1u);
    EXPECT_NE(m_messages.warnings[0].find("Sender: In Client.cpp"), std::string::npos);
    EXPECT_NE(
        m_messages.warnings[0].find("the payload of the task \"A::huge\" has 4294967297 bytes, more than the link "
                                    "carries (4294967296)"),
        std::string::npos);
}

} // namespace
} // namespace Vistrel
