// Shared-memory areas and named semaphores of the link, byte by byte.

#include "Communication/VistrelLinkException.h"
#include "Communication/VistrelObjectIdHandler.h"
#include "LinkRawProtocol.h"
#include "LinkTestSupport.h"
#include "SharedMemoryHandlers/MemoryHandler_Payload.h"
#include "SharedMemoryHandlers/SharedMemory.h"
#include "SharedMemoryHandlers/SharedMemoryHandler_IPC_TaskBlock.h"
#include "SharedMemoryHandlers/SharedMemoryHandler_Payload.h"
#include "Utilities/Semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace Vistrel {
namespace {

using namespace Vistrel::testing;

// Gives each test this process's channel and checks afterwards that nothing of it is left in the
// system.
class LinkSharedMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_channel = ChannelOfThisProcess();
        // The id handler is a singleton, so this setting holds for the whole process and is made
        // again before each test.
        VistrelObjectIdHandler::GetInstance().setCADChannelId(m_channel, true);
    }
    void TearDown() override
    {
        // Objects local to the test body are already destroyed here, so a remaining name is a
        // leak. The removal after the check keeps one failing test from disturbing the next.
        EXPECT_TRUE(SharedObjectsOf(m_channel).empty());
        RemoveSharedObjectsOf(m_channel);
    }
    // A 30-character area name of this test's channel.
    std::string areaName(const char* role) const { return raw::TaskAreaName(m_channel, role); }
    // Linux shows POSIX shared memory as files under /dev/shm, and a named semaphore there as
    // "sem." plus its name.
    static bool exists(const std::string& name) { return std::filesystem::exists("/dev/shm/" + name); }
    static std::uint64_t objectSize(const std::string& name) { return std::filesystem::file_size("/dev/shm/" + name); }

    std::string m_channel;
};

// The explicit length keeps zero bytes in the result, so padding can be compared too.
std::string bytesAt(const raw::Area& area, std::size_t offset, std::size_t length)
{
    return std::string(area.bytes() + offset, length);
}

TEST_F(LinkSharedMemoryTest, TaskAreaHasTheWireLayout)
{
    const std::string name = areaName("VSM");
    SharedMemoryHandler_IPC_TaskBlock area(true, name, SharedMemoryHandler_IPC_TaskBlock::GetFullSharedMemorySize());
    // A second mapping of the same object shows at once what the library writes through its own.
    const raw::Area view = raw::Area::open(name, 207);
    EXPECT_EQ(objectSize(name), 207u);
    // The 30-character name and its terminator fill the 31-byte field; the area's size follows at
    // 31 and the body at 39, 168 bytes up to 207.
    EXPECT_EQ(bytesAt(view, 0, 31), name + std::string(1, '\0'));
    EXPECT_EQ(view.readNumber(31), 207u);
    EXPECT_EQ(bytesAt(view, 39, 168), std::string(168, '\0'));

    std::string payloadName = raw::PayloadAreaName(m_channel, "CNS", 5);
    // The terminator brings the name to the 31 bytes of the field, the length passed to
    // setSharedDataPath.
    payloadName.push_back('\0');
    area.setType("WindowManagement::openMainView");
    area.setHasSharedData(true);
    area.setSharedDataPath(payloadName.data(), 31);
    area.setSharedDataSize(1234);

    EXPECT_EQ(bytesAt(view, 39, 31), "WindowManagement::openMainView" + std::string(1, '\0'));
    // Byte 166 is the last of the 128-byte type field and the flag comes right after it, so this
    // pair would show a type field of the wrong length.
    EXPECT_EQ(view.bytes()[166], '\0');
    EXPECT_EQ(view.bytes()[167], 1);
    EXPECT_EQ(bytesAt(view, 168, 31), payloadName);
    EXPECT_EQ(view.readNumber(199), 1234u);
    EXPECT_EQ(area.getType(), "WindowManagement::openMainView");
    EXPECT_EQ(area.getSharedDataSize(), 1234u);

    area.reset();
    // A reset clears the body but must keep the header, whose size is checked next.
    EXPECT_EQ(bytesAt(view, 39, 168), std::string(168, '\0'));
    EXPECT_EQ(view.readNumber(31), 207u);
}

TEST_F(LinkSharedMemoryTest, TypeIsCutTo127BytesAndAShorterOneLeavesNoOldBytes)
{
    SharedMemoryHandler_IPC_TaskBlock area(true, areaName("VSM"), 207);
    area.setType(std::string(200, 'a'));
    // Of the field's 128 bytes the last stays zero as a terminator, so 127 of the 200 characters
    // remain.
    EXPECT_EQ(area.getType(), std::string(127, 'a'));
    area.setType("b");
    EXPECT_EQ(area.getType(), "b");
    const raw::Area view = raw::Area::open(areaName("VSM"), 207);
    // The "b" is at byte 39; the 127 bytes from 40 to 166 held the long type before and must be
    // zero again.
    EXPECT_EQ(bytesAt(view, 40, 127), std::string(127, '\0'));
}

TEST_F(LinkSharedMemoryTest, PayloadNameLongerThanTheFieldIsRefused)
{
    SharedMemoryHandler_IPC_TaskBlock area(true, areaName("VSM"), 207);
    const std::string name(40, 'x');
    try {
        area.setSharedDataPath(name.data(), name.size());
        FAIL();
    } catch (const VistrelLinkExceptionWarning& exception) {
        EXPECT_EQ(
            exception.description(),
            "SharedMemoryHandler_IPC_TaskBlock::setSharedDataPath: Path Length is bigger than the allowed 31 bytes");
    }
}

TEST_F(LinkSharedMemoryTest, PayloadAreaHoldsItsSizeAndBytesAndIsRemovedByItsMaker)
{
    MemoryHandler_Payload source(5);
    std::memcpy(source.byteStream(), "hello", 5);
    std::string name;
    {
        // The inner scope ends the maker's life before the name is looked for again.
        SharedMemoryHandler_Payload area(source);
        name = area.getSharedMemoryPath();
        EXPECT_EQ(name.substr(0, 14), "VQX" + m_channel + "CNS");
        // The payload header is 47 bytes, the 39 common ones and an 8-byte payload size, so five
        // bytes of payload make 52.
        EXPECT_EQ(area.getSharedMemorySize(), 52u);
        EXPECT_EQ(objectSize(name), 52u);
        const raw::Area view = raw::Area::open(name, 52);
        EXPECT_EQ(view.readNumber(39), 5u);
        EXPECT_EQ(bytesAt(view, 47, 5), "hello");

        // Opened with a payload size of 0, yet the copy below has 5 bytes: an opener takes the
        // size from the area itself.
        const SharedMemoryHandler_Payload opened(false, name, 52, 0);
        const MemoryHandler_Payload copy(opened);
        ASSERT_EQ(copy.size(), 5u);
        EXPECT_EQ(std::string(copy.data(), 5), "hello");
    }
    EXPECT_FALSE(exists(name));
}

// Buffers below, at and across the size from which the pool maps them on their own: each holds
// every byte asked for, and one given back is handed out again for the same size.
TEST(LinkPayloadBufferPool, BuffersHoldTheirSizeAndComeBackForTheNextPayload)
{
    PayloadBufferPool& pool = PayloadBufferPool::instance();
    constexpr std::uint64_t Mapped = PayloadBufferPool::MappedFrom;
    // The sizes lie on both sides of each limit, where an off-by-one would pick the wrong kind of
    // buffer; the last one is also not a multiple of the mapping limit.
    for (const std::uint64_t size :
         {std::uint64_t{1000}, PayloadBufferPool::PooledFrom, Mapped - 1, Mapped, Mapped + 1, 3 * Mapped + 4097}) {
        SCOPED_TRACE(size);
        PayloadBufferPool::Buffer buffer = pool.take(size);
        ASSERT_NE(buffer.bytes, nullptr);
        ASSERT_GE(buffer.capacity, size);
        // Writing the full length proves that the capacity is really usable and marks the buffer
        // for the check after reuse.
        std::memset(buffer.bytes.get(), 0x5a, size);
        EXPECT_EQ(buffer.bytes.get()[size - 1], 0x5a);
        // The address is noted before the buffer is moved into the pool.
        const char* const address = buffer.bytes.get();
        pool.giveBack(std::move(buffer));
        PayloadBufferPool::Buffer again = pool.take(size);
        // Reuse is required just from PooledFrom upwards. The old mark must still be there, so a
        // returned buffer is neither cleared nor replaced; whoever takes one must not expect
        // zeros.
        if (size >= PayloadBufferPool::PooledFrom) {
            EXPECT_EQ(again.bytes.get(), address);
            EXPECT_EQ(again.bytes.get()[size - 1], 0x5a);
        }
    }
}

TEST_F(LinkSharedMemoryTest, EmptyPayloadStillGetsAnArea)
{
    const MemoryHandler_Payload source(0);
    const SharedMemoryHandler_Payload area(source);
    // With no payload the area is its 47-byte header alone.
    EXPECT_EQ(area.getSharedMemorySize(), 47u);
    EXPECT_EQ(area.size(), 0u);
}

TEST_F(LinkSharedMemoryTest, CreatingOverALeftOverObjectGivesAFreshAreaOfTheRequestedSize)
{
    const std::string name = areaName("VSM");
    {
        // Stands in for an object that an ended process left behind: closing the descriptor does
        // not remove the name. Its 4096 bytes differ from the 207 requested, so reuse at the old
        // size would show.
        const int fd = shm_open(name.c_str(), O_CREAT | O_RDWR, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, 4096), 0);
        ASSERT_EQ(write(fd, "left over", 9), 9);
        close(fd);
    }
    SharedMemoryHandler_IPC_TaskBlock area(true, name, 207);
    EXPECT_EQ(objectSize(name), 207u);
    EXPECT_EQ(area.getType(), "");
}

// A receiver looks a task's payload area up by name to see whether it is the object it already
// maps: the look-up gives the object's size, names and identity, follows no symbolic link and
// refuses what is not an area it could read.
TEST_F(LinkSharedMemoryTest, LookingANameUpFollowsNoLinkAndRefusesWhatCannotBeRead)
{
    const std::string area = raw::PayloadAreaName(m_channel, "CNS", 1);
    const std::string secondName = raw::PayloadAreaName(m_channel, "CNS", 2);
    const std::string symbolicLink = raw::PayloadAreaName(m_channel, "CNS", 3);
    const std::string folder = raw::PayloadAreaName(m_channel, "CNS", 4);
    const std::string missing = raw::PayloadAreaName(m_channel, "CNS", 5);
    const raw::Area made = raw::Area::create(area, 100);
    // A second name for the same object, which makes the link count 2 below.
    ASSERT_EQ(LinkSharedMemory(area.c_str(), secondName.c_str()), 0);
    // The link's target is relative and so resolves to the area inside /dev/shm; a look-up that
    // followed it would succeed.
    std::filesystem::create_symlink(area, "/dev/shm/" + symbolicLink);
    std::filesystem::create_directory("/dev/shm/" + folder);

    SharedMemoryObject object;
    ASSERT_EQ(LookUpSharedMemory(area.c_str(), 100, object), 0);
    EXPECT_EQ(object.size, 100u);
    EXPECT_EQ(object.links, 2u);
    // The look-up hands out no open descriptor, so the caller has none to close.
    EXPECT_EQ(object.descriptor, -1);
    SharedMemoryObject sameObject;
    ASSERT_EQ(LookUpSharedMemory(secondName.c_str(), 47, sameObject), 0);
    // Inode and device together identify an object, whichever of its names was used.
    EXPECT_EQ(sameObject.inode, object.inode);
    EXPECT_EQ(sameObject.device, object.device);
    // The size is the least the caller needs: 100 was accepted for this 100-byte object, 101 is
    // not. Only the missing name gives ENOENT.
    const struct {
        const std::string& name;
        std::uint64_t size;
        int error;
    } refusals[] = {{area, 101, EINVAL}, {symbolicLink, 1, EINVAL}, {folder, 1, EINVAL}, {missing, 1, ENOENT}};
    for (const auto& refusal : refusals) {
        EXPECT_EQ(LookUpSharedMemory(refusal.name.c_str(), refusal.size, object), refusal.error) << refusal.name;
        // The same variable held a successful result before, so a refusal must wipe it; a stale
        // inode could be taken for a match.
        EXPECT_EQ(object.inode, 0u) << refusal.name;
    }

    EXPECT_EQ(UnlinkSharedMemory(secondName.c_str()), 0);
    // Removing one name leaves the object under its first, and a repeated removal reports ENOENT
    // as its return value.
    EXPECT_EQ(UnlinkSharedMemory(secondName.c_str()), ENOENT);
    // Removed by hand because the fixture expects no objects of the channel at the end.
    std::filesystem::remove("/dev/shm/" + symbolicLink);
    std::filesystem::remove("/dev/shm/" + folder);
}

TEST_F(LinkSharedMemoryTest, OpeningAMissingAreaReportsTheOpeningFailure)
{
    const std::string name = areaName("CSM");
    try {
        SharedMemoryHandler_IPC_TaskBlock area(false, name, 207);
        FAIL();
    } catch (const VistrelLinkExceptionWarning& exception) {
        EXPECT_EQ(exception.description(),
                  "SharedMemoryHandler::SharedMemoryHandler: AcquireSharedMemory " + name + " failed, with type: 1");
        // Error 2 is ENOENT on Linux. The type number tells which step failed: 1 here, 3 for an
        // object that is too small.
        EXPECT_EQ(exception.errorNumber(), "2");
    }
}

TEST_F(LinkSharedMemoryTest, OpeningAnObjectSmallerThanTheAreaIsRefusedBeforeItIsTouched)
{
    const std::string name = areaName("CSM");
    // The object exists but has 100 of the 207 bytes asked for, so the refusal is EINVAL, 22,
    // instead of a missing name.
    const raw::Area small = raw::Area::create(name, 100);
    try {
        SharedMemoryHandler_IPC_TaskBlock area(false, name, 207);
        FAIL();
    } catch (const VistrelLinkExceptionWarning& exception) {
        EXPECT_EQ(exception.description(),
                  "SharedMemoryHandler::SharedMemoryHandler: AcquireSharedMemory " + name + " failed, with type: 3");
        EXPECT_EQ(exception.errorNumber(), "22");
    }
}

TEST_F(LinkSharedMemoryTest, OnlyTheCreatorRemovesTheName)
{
    const std::string name = areaName("VSM");
    {
        SharedMemoryHandler_IPC_TaskBlock creator(true, name, 207);
        {
            // The opener ends first and must leave the name in place for the creator, who removes
            // it at the end of the outer scope.
            SharedMemoryHandler_IPC_TaskBlock opener(false, name, 207);
        }
        EXPECT_TRUE(exists(name));
    }
    EXPECT_FALSE(exists(name));
}

TEST_F(LinkSharedMemoryTest, PayloadAreasWhoseSizesDoNotHoldUpAreRefused)
{
    VistrelObjectIdHandler::GetInstance().setCADChannelId(m_channel, false);
    const std::string name = raw::PayloadAreaName(m_channel, "CNS", 1);
    // An area of 51 bytes has room for 51 - 47 = 4 payload bytes, while its size field says 1000.
    const SharedMemoryHandler_Payload claimsTooMuch(true, name, 51, 1000);
    struct SizeCase {
        std::uint64_t fullSize;
        std::string report;
    };
    // The other two sizes lie just outside the valid range: 46 is one less than the header, and
    // the last is one byte more than a 4 GiB payload with its header.
    for (const SizeCase& sizeCase : {SizeCase{51, "claims 1000 payload bytes but holds only 4"},
                                     SizeCase{46, "of 46 bytes is not a valid payload area size"},
                                     SizeCase{47 + (std::uint64_t{4} << 30) + 1, "is not a valid payload area size"}}) {
        try {
            SharedMemoryHandler_Payload opened(false, name, sizeCase.fullSize, 0);
            ADD_FAILURE() << sizeCase.fullSize;
        } catch (const VistrelLinkExceptionWarning& exception) {
            EXPECT_NE(exception.description().find(sizeCase.report), std::string::npos) << exception.what();
        }
    }
}

TEST_F(LinkSharedMemoryTest, AnAreaThatCannotBeSizedLeavesNothingBehind)
{
    const std::string name = areaName("VSM");
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    // Growing a file past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the call fail with EFBIG.
    const sighandler_t previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Lowers the soft limit alone, so the process may raise it again afterwards. The 1 MiB request
    // exceeds these 4096 bytes.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    int descriptor = -1;
    int resultCode = 0;
    int errorNumber = 0;
    void* address = CreateSharedMemory(name.c_str(), 1 << 20, descriptor, resultCode, errorNumber);
    // The limit goes back before the signal handler, so there is no moment in which a large write
    // could end the process, and both are restored before the checks.
    setrlimit(RLIMIT_FSIZE, &previous);
    signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(address, nullptr);
    EXPECT_EQ(resultCode, 2);
    EXPECT_EQ(errorNumber, EFBIG);
    // Creating the name succeeded before sizing failed, so the library has to take the name back
    // itself.
    EXPECT_FALSE(exists(name));
}

TEST_F(LinkSharedMemoryTest, AHeaderRewrittenByThePeerChangesNeitherWhatIsUnmappedNorWhatIsRemoved)
{
    const std::string name = areaName("VSM");
    const std::string decoy = areaName("CSM");
    // The decoy really exists, so removing the wrong name would be noticed.
    const raw::Area decoyArea = raw::Area::create(decoy, 207);
    {
        SharedMemoryHandler_IPC_TaskBlock area(true, name, 207);
        raw::Area view = raw::Area::open(name, 207);
        std::memcpy(view.bytes(), decoy.c_str(), 31);
        // Claims 1 TiB. An end that unmapped by this number would lose memory that does not belong
        // to the area, so both ends must rely on the size and name they were given.
        view.writeNumber(31, std::uint64_t{1} << 40);
        SharedMemoryHandler_IPC_TaskBlock opener(false, name, 207);
    }
    EXPECT_FALSE(exists(name));
    EXPECT_TRUE(exists(decoy));
}

TEST_F(LinkSharedMemoryTest, ASemaphoreCreatedOverALeftOverOneStartsAtZero)
{
    const std::string name = raw::SemaphoreName(m_channel, "VCT");
    // Closing a semaphore does not remove it, so its count of 3 stays behind under the name.
    sem_t* leftOver = sem_open(name.c_str(), O_CREAT, 0600, 3);
    ASSERT_NE(leftOver, SEM_FAILED);
    sem_close(leftOver);
    Semaphore semaphore(name, true, 0);
    // A count taken over from the old semaphore would let this succeed.
    EXPECT_FALSE(semaphore.tryWait());
    semaphore.post();
    EXPECT_TRUE(semaphore.tryWait());
}

TEST_F(LinkSharedMemoryTest, OnlyTheCreatingEndRemovesASemaphore)
{
    const std::string name = raw::SemaphoreName(m_channel, "VPT");
    {
        Semaphore creator(name, true, 0);
        {
            Semaphore opener(name, false, 0);
            // The post is made by an end that is gone before the creator waits; the count belongs
            // to the semaphore and must outlast it.
            opener.post();
        }
        EXPECT_TRUE(exists("sem." + name));
        // The mode is compared exactly: the owner may read and write, and nobody else has access.
        EXPECT_EQ(std::filesystem::status("/dev/shm/sem." + name).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        EXPECT_TRUE(creator.timedWait(1s));
    }
    EXPECT_FALSE(exists("sem." + name));
}

TEST_F(LinkSharedMemoryTest, OpeningAMissingSemaphoreFails)
{
    try {
        Semaphore semaphore(raw::SemaphoreName(m_channel, "CCT"), false, 0);
        FAIL();
    } catch (const VistrelLinkExceptionWarning& exception) {
        EXPECT_EQ(exception.description(), "Semaphore::Semaphore: sem_open failed");
        EXPECT_EQ(exception.errorNumber(), "2");
    }
}

// A signal handler cannot capture state, so the count is global, and atomic because the test
// thread reads it while the waiter's handler changes it.
std::atomic<int> interruptions{0};
void countInterruption(int)
{
    ++interruptions;
}

TEST_F(LinkSharedMemoryTest, ASignalDoesNotEndASemaphoreWait)
{
    struct sigaction action {};
    action.sa_handler = countInterruption;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: sem_wait answers EINTR
    struct sigaction previous {};
    sigaction(SIGUSR1, &action, &previous);

    Semaphore semaphore(raw::SemaphoreName(m_channel, "VIC"), true, 0);
    std::atomic<bool> waiting = false;
    std::atomic<bool> returned = false;
    std::string failure;
    std::thread waiter([&] {
        // Set just before the wait, so the test thread knows the waiter has started.
        waiting = true;
        try {
            semaphore.wait();
        } catch (const std::exception& exception) {
            // An exception that left the thread function would end the process; its text is kept
            // and checked after the join.
            failure = exception.what();
        }
        returned = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return waiting.load(); }, 5s));
    interruptions = 0;
    // Signals go to the waiting thread itself. Each round waits until the handler has run, then
    // pauses 2 ms so that the thread can return to its wait before the next signal.
    for (int i = 0; i < 5; ++i) {
        pthread_kill(waiter.native_handle(), SIGUSR1);
        ASSERT_TRUE(WaitUntil([&] { return interruptions.load() > i; }, 5s));
        std::this_thread::sleep_for(2ms);
    }
    // Five interruptions without a post must not have released the waiter; the single post that
    // follows must.
    EXPECT_FALSE(returned.load());
    semaphore.post();
    waiter.join();
    // Read after the join, so the other thread can no longer be writing it.
    EXPECT_EQ(failure, "");
    sigaction(SIGUSR1, &previous, nullptr);
}

} // namespace
} // namespace Vistrel
