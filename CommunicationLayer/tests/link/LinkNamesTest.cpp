// Object names of a channel, the process-wide name maker and the link's exception texts.

#include "Communication/VistrelLinkException.h"
#include "Communication/VistrelObjectIdHandler.h"

#include <gtest/gtest.h>

#include <set>

namespace Vistrel {
namespace {

struct NameCase {
    bool pluginEnd;
    std::string taskAreaForward;
    std::string taskAreaBackward;
    std::string consumeForward;
    std::string consumeBackward;
    std::string produceForward;
    std::string produceBackward;
    std::string wakeUp;
    std::string firstPayloadArea;
};

void PrintTo(const NameCase& nameCase, std::ostream* stream)
{
    *stream << (nameCase.pluginEnd ? "plug-in end" : "application end");
}

class LinkObjectNamesTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(LinkObjectNamesTest, ChannelIdentifierGivesTheNamesBothEndsShare)
{
    const NameCase& expected = GetParam();
    VistrelObjectIdHandler& handler = VistrelObjectIdHandler::GetInstance();
    handler.setCADChannelId("0000ABCD", expected.pluginEnd);

    EXPECT_EQ(handler.get_IPC_SharedMemoryName(true), expected.taskAreaForward);
    EXPECT_EQ(handler.get_IPC_SharedMemoryName(false), expected.taskAreaBackward);
    EXPECT_EQ(handler.get_IPC_Consume_SemaphoreName(true), expected.consumeForward);
    EXPECT_EQ(handler.get_IPC_Consume_SemaphoreName(false), expected.consumeBackward);
    EXPECT_EQ(handler.get_IPC_Produce_SemaphoreName(true), expected.produceForward);
    EXPECT_EQ(handler.get_IPC_Produce_SemaphoreName(false), expected.produceBackward);
    EXPECT_EQ(handler.get_Internal_Communication_SemaphoreName(), expected.wakeUp);
    const std::string payloadName = handler.get_NewSharedMemoryName();
    EXPECT_EQ(payloadName.substr(0, 14), expected.firstPayloadArea.substr(0, 14));
    EXPECT_EQ(payloadName.size(), 30u);
}

INSTANTIATE_TEST_SUITE_P(
    BothEnds, LinkObjectNamesTest,
    ::testing::Values(NameCase{true, "VQX0000ABCDVSM________________", "VQX0000ABCDCSM________________",
                               "VQX0000ABCDVCT", "VQX0000ABCDCCT", "VQX0000ABCDVPT", "VQX0000ABCDCPT", "VQX0000ABCDVIC",
                               "VQX0000ABCDCNS0000000000000000"},
                      NameCase{false, "VQX0000ABCDVSM________________", "VQX0000ABCDCSM________________",
                               "VQX0000ABCDVCT", "VQX0000ABCDCCT", "VQX0000ABCDVPT", "VQX0000ABCDCPT", "VQX0000ABCDCIC",
                               "VQX0000ABCDVTL0000000000000000"}),
    [](const auto& info) { return info.param.pluginEnd ? "PluginEnd" : "ApplicationEnd"; });

TEST(LinkObjectIdHandlerTest, PayloadAreaNamesCountUpAndNeverRepeat)
{
    VistrelObjectIdHandler& handler = VistrelObjectIdHandler::GetInstance();
    handler.setCADChannelId("0000ABCD", true);
    std::set<std::string> names;
    const std::string first = handler.get_NewSharedMemoryName();
    names.insert(first);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_TRUE(names.insert(handler.get_NewSharedMemoryName()).second);
    }
    const std::uint64_t firstNumber = std::stoull(first.substr(14), nullptr, 16);
    EXPECT_EQ(handler.get_NewSharedMemoryName(),
              "VQX0000ABCDCNS" + VistrelObjectIdHandler::ConvertToHexString(std::uint64_t{firstNumber + 1001}));
}

TEST(LinkObjectIdHandlerTest, HexTextsArePaddedUpperCase)
{
    EXPECT_EQ(VistrelObjectIdHandler::ConvertToHexString(std::uint32_t{43981}), "0000ABCD");
    EXPECT_EQ(VistrelObjectIdHandler::ConvertToHexString(std::uint64_t{255}), "00000000000000FF");
    EXPECT_EQ(VistrelObjectIdHandler::ConvertToHexString(std::uint32_t{0xFFFFFFFF}), "FFFFFFFF");
}

TEST(LinkObjectIdHandlerTest, ChannelIdentifierOfOtherLengthIsRefusedAndTheOldOneStays)
{
    VistrelObjectIdHandler& handler = VistrelObjectIdHandler::GetInstance();
    handler.setCADChannelId("0000ABCD", true);
    for (const std::string& wrong : {std::string("0000ABC"), std::string("0000ABCDE")}) {
        try {
            handler.setCADChannelId(wrong, false);
            FAIL() << "accepted " << wrong;
        } catch (const VistrelLinkExceptionWarning& exception) {
            EXPECT_EQ(exception.description(),
                      "VistrelObjectIdHandler::setCADChannelId: channelId string needs to be 8 characters long. "
                      "Current lenght of the \""
                          + wrong + "\" string is " + std::to_string(wrong.size()));
            EXPECT_FALSE(exception.isCritical());
        }
    }
    EXPECT_EQ(handler.channelId(), "0000ABCD");
    EXPECT_TRUE(handler.isPluginEnd());
}

TEST(LinkObjectIdHandlerTest, OnlyThePeersPayloadAreaNamesAreAccepted)
{
    VistrelObjectIdHandler& handler = VistrelObjectIdHandler::GetInstance();
    handler.setCADChannelId("0000ABCD", true);
    const auto accepts = [&](std::string name) {
        name.resize(31, '\0');
        return handler.isPeerPayloadAreaName(name.data(), name.size());
    };
    // The plug-in end receives the application's payload areas, named with "VTL".
    EXPECT_TRUE(accepts("VQX0000ABCDVTL00000000000000A1"));
    EXPECT_FALSE(accepts("VQX0000ABCDCNS00000000000000A1"));
    EXPECT_FALSE(accepts("VQX0000ABCEVTL00000000000000A1"));
    EXPECT_FALSE(accepts("VQX0000ABCDVTL00000000000000a1"));
    EXPECT_FALSE(accepts("VQX0000ABCDVTL0000000000000/A1"));
    EXPECT_FALSE(accepts("VQX0000ABCDVTL00000000000000A"));
    std::string unterminated(31, 'A');
    EXPECT_FALSE(handler.isPeerPayloadAreaName(unterminated.data(), unterminated.size()));
    handler.setCADChannelId("0000ABCD", false);
    EXPECT_TRUE(accepts("VQX0000ABCDCNS0000000000000000"));
}

struct MessageCase {
    std::string name;
    VistrelLinkException exception;
    std::string expected;
};

TEST(LinkExceptionTest, MessagesAreBuiltFromTheirParts)
{
    const std::vector<MessageCase> cases = {
        {"everything", VistrelLinkExceptionWarning("Semaphore", 45, "Semaphore::Semaphore: sem_open failed", "2"),
         "In Semaphore @45 exception thrown. With description: Semaphore::Semaphore: sem_open failed. With error "
         "number: 2."},
        {"wrong executable", VistrelLinkExceptionWrongExe("/Applications/VistrelStudio.app"),
         "In VistrelLink exception thrown. With description: Can't open VistrelStudio at path: "
         "/Applications/VistrelStudio.app."},
        {"bare", VistrelLinkException(false, "Client", 0, "", ""), "In Client exception thrown."},
        {"full stop kept", VistrelLinkExceptionCritical("Client", 3, "Done.", ""),
         "In Client @3 exception thrown. With description: Done.."},
    };
    for (const MessageCase& messageCase : cases) {
        EXPECT_EQ(messageCase.exception.what(), messageCase.expected) << messageCase.name;
    }
}

TEST(LinkExceptionTest, RecordedCopiesKeepTheirSeverity)
{
    std::vector<VistrelLinkException> recorded;
    recorded.push_back(VistrelLinkExceptionCritical("Client", 1, "stopped", ""));
    recorded.push_back(VistrelLinkExceptionWarning("Client", 2, "dropped", ""));
    EXPECT_TRUE(recorded[0].isCritical());
    EXPECT_FALSE(recorded[1].isCritical());
    const VistrelLinkExceptionCritical raised(recorded[1]);
    EXPECT_TRUE(raised.isCritical());
    EXPECT_STREQ(raised.what(), recorded[1].what());
}

} // namespace
} // namespace Vistrel
