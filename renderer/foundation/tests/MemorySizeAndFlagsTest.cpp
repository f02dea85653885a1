#include "foundation/Flags.h"
#include "foundation/MemorySize.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <type_traits>

namespace memorysize_test {

using vistrel::MemoryAmount;
using vistrel::MemoryOffset;

// Amounts and offsets are separate kinds: neither converts into the other.
static_assert(!std::is_convertible_v<MemoryAmount, MemoryOffset>);
static_assert(!std::is_convertible_v<MemoryOffset, MemoryAmount>);
static_assert(std::is_same_v<vistrel::MemorySize, MemoryAmount>);

TEST(MemorySizeTest, PrintsThroughByteSizeStringAndShowsWrappedDifferencesAsNegative)
{
    EXPECT_EQ(toString(MemoryAmount(3 * 1024 * 1024)), "3.00 MiB");
    EXPECT_EQ(toString(MemoryAmount(512)), "512 Bytes");
    const MemoryAmount budget = 1024;
    const MemoryAmount used = 2560;
    EXPECT_EQ(toString(budget - used), "-1.50 KiB");
    std::ostringstream stream;
    stream << MemoryOffset(2048);
    EXPECT_EQ(stream.str(), "2.00 KiB");
}

TEST(MemorySizeTest, ComputesAndComparesAsUnsignedCounts)
{
    MemoryAmount size = 100;
    size += 28;
    size *= 2;
    EXPECT_EQ(size.getBytes(), 256u);
    EXPECT_EQ(size / MemoryAmount(64), 4u);
    EXPECT_EQ((size / 3).getBytes(), 85u);
    EXPECT_LT(MemoryAmount(1), MemoryAmount(2));
    EXPECT_EQ(MemoryAmount(7) % MemoryAmount(4), MemoryAmount(3));
}

enum class TestBits : std::uint32_t {
    A = 1,
    B = 2,
    C = 8,
};

VISTREL_FLAGS_OPERATORS(TestBits, std::uint32_t)

TEST(FlagsTest, TwoBitsCombineIntoASetWhereTheOperatorsAreDeclared)
{
    constexpr Flags<TestBits, std::uint32_t> both = TestBits::A | TestBits::C;
    static_assert(both.getValue() == 9u);
    EXPECT_TRUE((TestBits::A & TestBits::B).isEmpty());
    EXPECT_EQ((TestBits::A ^ TestBits::A).getValue(), 0u);
}

TEST(FlagsTest, CombinesBitwiseAndComparesByValue)
{
    using TestFlags = Flags<TestBits, std::uint32_t>;
    TestFlags flags;
    EXPECT_TRUE(flags.isEmpty());
    EXPECT_FALSE(static_cast<bool>(flags));
    flags |= TestBits::A;
    flags = flags | TestBits::C;
    EXPECT_EQ(flags.getValue(), 9u);
    EXPECT_TRUE(flags.isSet(TestBits::C));
    EXPECT_FALSE(flags.isSet(TestFlags(3u)));
    EXPECT_TRUE(flags.isAnySet(TestFlags(3u)));
    EXPECT_EQ(flags & TestBits::B, TestFlags());
    EXPECT_EQ(TestBits::A | flags, flags);
    EXPECT_NE(flags, TestFlags(TestBits::A));
    flags.reset(TestBits::A);
    EXPECT_EQ(flags, TestFlags(TestBits::C));

    Flags<TestBits, int> signedFlags(TestBits::B);
    EXPECT_EQ(signedFlags.getValue(), 2);
}

} // namespace memorysize_test
