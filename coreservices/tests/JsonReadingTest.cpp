// Tolerant JSON reading, JSON caches in front of producers, and the collection helpers.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <limits>
#include <list>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "CapturingLogger.h"
#include "ServicesTestSupport.h"
#include "QtTestLoop.h"
#include "collections/Collections.h"
#include "json/CacheJson.h"
#include "json/SafeJsonRead.h"
#include "tasks/Dispatch.h"
#include "text/NullOrWhiteSpace.h"

namespace Vistrel {
namespace {

using nlohmann::json;

class SafeReading : public ::testing::Test {
protected:
    testsupport::LogCapture m_log;
};

TEST_F(SafeReading, ReadsAMemberOfTheRightKind)
{
    json const document = {{"n", 3}};
    int target = 7;
    EXPECT_TRUE(SafeJsonRead(document)["n"] >> target);
    EXPECT_EQ(target, 3);
    EXPECT_TRUE(m_log.logger().lines().empty());
}

TEST_F(SafeReading, AMissingMemberKeepsTheTargetQuietly)
{
    json const document = json::object();
    int target = 7;
    EXPECT_FALSE(SafeJsonRead(document)["n"] >> target);
    EXPECT_EQ(target, 7);
    EXPECT_TRUE(m_log.logger().lines().empty());
}

TEST_F(SafeReading, AMemberOfTheWrongKindKeepsTheTargetAndLogsOnce)
{
    json const document = {{"n", "3"}};
    int target = 7;
    EXPECT_FALSE(SafeJsonRead(document)["n"] >> target);
    EXPECT_EQ(target, 7);
    auto const lines = m_log.logger().lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Log::Level::Error);
    EXPECT_NE(lines[0].text.find("type_error"), std::string::npos) << lines[0].text;
}

TEST_F(SafeReading, BooleansReadAsNumbers)
{
    json const document = {{"b", true}};
    int target = 7;
    EXPECT_TRUE(SafeJsonRead(document)["b"] >> target);
    EXPECT_EQ(target, 1);
}

TEST_F(SafeReading, IndexingPastAValueStaysUndefined)
{
    json const document = {{"n", 3}};
    SafeJsonRead const deeper = SafeJsonRead(document)["n"]["m"]["k"];
    EXPECT_TRUE(deeper.isUndefined());
    int target = 7;
    EXPECT_FALSE(deeper >> target);
    EXPECT_TRUE(m_log.logger().lines().empty());
    for (json const& value : {json::array({1}), json(5), json(nullptr)}) {
        SafeJsonRead const member = SafeJsonRead(value)["x"];
        EXPECT_TRUE(member.isUndefined());
        EXPECT_EQ(member.get<int>(), 0);
        EXPECT_EQ(member.get<String>(), "");
    }
}

TEST_F(SafeReading, GetAndConversionGiveDefaultsOnFailure)
{
    json const document = {{"d", 2.5}, {"s", "text"}, {"l", {"a", "b"}}};
    SafeJsonRead const read(document);
    double const d = read["d"];
    int const wrong = read["s"];
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(read["s"].get<String>(), "text");
    std::list<String> texts;
    EXPECT_TRUE(read["l"] >> texts);
    EXPECT_EQ(texts, (std::list<String>{"a", "b"}));
    json const& raw = read["d"];
    EXPECT_EQ(raw, json(2.5));
    EXPECT_TRUE(m_log.logger().lines().empty());
}

struct Component {
    friend void PrintTo(Component const& c, std::ostream* os) { *os << c.name; }
    char const* name;
    json value;
    std::optional<int> expected;
};

class SafeReadingKeysOrPosition : public SafeReading, public ::testing::WithParamInterface<Component> {};

TEST_P(SafeReadingKeysOrPosition, TakesTheFirstKeyThenThePosition)
{
    SafeJsonRead const component = SafeJsonRead(GetParam().value)("x", "X", 0);
    if (GetParam().expected) {
        EXPECT_EQ(component.get<int>(), *GetParam().expected);
    } else {
        EXPECT_TRUE(component.isUndefined());
    }
}

INSTANTIATE_TEST_SUITE_P(Vectors, SafeReadingKeysOrPosition,
                         ::testing::Values(Component{"Array", json::array({1, 2, 3}), 1},
                                           Component{"UpperKey", json{{"X", 4}}, 4},
                                           Component{"BothKeys", json{{"x", 1}, {"X", 2}}, 1},
                                           Component{"EmptyArray", json::array(), std::nullopt},
                                           Component{"Null", json(nullptr), std::nullopt}),
                         [](auto const& info) { return info.param.name; });

TEST_F(SafeReading, PositionOnAnObjectWithoutTheKeysThrowsTheTypeError)
{
    json const document = {{"other", 1}};
    SafeJsonRead const read(document);
    EXPECT_THROW(read("x", "X", 0), json::type_error);
    EXPECT_TRUE(read().isUndefined());
}

struct Record {
    int id = 0;
};

void from_json(json const& value, Record& record)
{
    record.id = value.at("id").get<int>();
}

TEST_F(SafeReading, SetsOfPtrRecordsKeepEveryElement)
{
    json const document = {{"items", {{{"id", 1}}, {{"id", 1}}}}};
    std::set<Ptr<Record>> records;
    EXPECT_TRUE(SafeJsonRead(document)["items"] >> records);
    EXPECT_EQ(records.size(), 2u);
    EXPECT_TRUE(SafeJsonRead(json::object()).get<std::set<Ptr<Record>>>().empty());
    EXPECT_TRUE(SafeJsonRead(json(nullptr)).get<std::set<Ptr<Record>>>().empty());
    EXPECT_TRUE(m_log.logger().lines().empty());
}

TEST_F(SafeReading, WritingThroughTheIndexMakesAnObject)
{
    json value;
    EXPECT_TRUE(value["flag"] << true);
    EXPECT_EQ(value, (json{{"flag", true}}));
    json const translations = {{"en-US", "Chair"}};
    EXPECT_EQ(translations % "en-US", json("Chair"));
    EXPECT_EQ(&(translations % "de-DE"), &json_undefined);
    EXPECT_EQ(&(json::array() % "x"), &json_undefined);
}

// Numbers from outside JSON through the one checked read: what each type holds reads (a fraction
// cut toward zero for integers), anything else throws the library's error with its id.
struct NumberCase {
    char const* name;
    json value;
    std::function<std::string(json const&)> read;
    char const* expected; // the value read, or the id of the error: "302" or "406"
};

void PrintTo(NumberCase const& c, std::ostream* os)
{
    *os << c.name;
}

template <class T>
std::function<std::string(json const&)> As()
{
    return [](json const& value) {
        std::ostringstream text;
        text << std::setprecision(17) << +jsonNumber<T>(value);
        return text.str();
    };
}

class CheckedNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(CheckedNumbers, ReadWhatTheTypeHoldsAndRefuseTheRest)
{
    std::string outcome;
    try {
        outcome = GetParam().read(GetParam().value);
    } catch (json::exception const& error) {
        outcome = std::to_string(error.id);
        if (error.id == 406) {
            EXPECT_NE(std::string(error.what()).find("is outside the range of a"), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(outcome, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckedNumbers,
    ::testing::Values(
        NumberCase{"Int", 3, As<std::int32_t>(), "3"},
        NumberCase{"FractionCutTowardZero", 2.9, As<std::int32_t>(), "2"},
        NumberCase{"NegativeFractionCutTowardZero", -2.9, As<std::int32_t>(), "-2"},
        NumberCase{"TrueAsOne", true, As<std::int32_t>(), "1"},
        NumberCase{"LargestInt", 2147483647, As<std::int32_t>(), "2147483647"},
        NumberCase{"LargestIntWithAFraction", 2147483647.5, As<std::int32_t>(), "2147483647"},
        NumberCase{"LowestInt", -2147483648LL, As<std::int32_t>(), "-2147483648"},
        NumberCase{"AboveInt", 2147483648LL, As<std::int32_t>(), "406"},
        NumberCase{"AboveIntAsFraction", 2147483648.0, As<std::int32_t>(), "406"},
        NumberCase{"BelowInt", -2147483649LL, As<std::int32_t>(), "406"},
        NumberCase{"HugeForInt", 4.4e90, As<std::int32_t>(), "406"},
        NumberCase{"TextForInt", "3", As<std::int32_t>(), "302"},
        NumberCase{"NullForInt", nullptr, As<std::int32_t>(), "302"},
        NumberCase{"ArrayForInt", json::array({1}), As<std::int32_t>(), "302"},
        NumberCase{"NegativeForUnsigned", -1, As<std::uint32_t>(), "406"},
        NumberCase{"SmallNegativeFractionForUnsigned", -0.5, As<std::uint32_t>(), "0"},
        NumberCase{"LargestUnsigned", 4294967295U, As<std::uint32_t>(), "4294967295"},
        NumberCase{"LargestInt64", 9223372036854775807LL, As<std::int64_t>(), "9223372036854775807"},
        NumberCase{"AboveInt64", 9223372036854775808ULL, As<std::int64_t>(), "406"},
        NumberCase{"AboveInt64AsFraction", 9223372036854775808.0, As<std::int64_t>(), "406"},
        NumberCase{"LargestUint64", 18446744073709551615ULL, As<std::uint64_t>(), "18446744073709551615"},
        NumberCase{"AboveUint64AsFraction", 18446744073709551616.0, As<std::uint64_t>(), "406"},
        NumberCase{"NegativeForUint64", -1, As<std::uint64_t>(), "406"},
        NumberCase{"SmallByte", 127, As<std::int8_t>(), "127"}, NumberCase{"AboveByte", 128, As<std::int8_t>(), "406"},
        NumberCase{"LargestFloat", 3.4028234663852886e38, As<float>(), "3.4028234663852886e+38"},
        NumberCase{"AboveFloat", 1e39, As<float>(), "406"}, NumberCase{"BelowFloat", -1e39, As<float>(), "406"},
        NumberCase{"TinyForFloat", 1e-50, As<float>(), "0"},
        NumberCase{"LargestUint64ForFloat", 18446744073709551615ULL, As<float>(), "1.8446744073709552e+19"},
        NumberCase{"LargeDouble", 1e308, As<double>(), "1e+308"},
        NumberCase{"InfinityForDouble", std::numeric_limits<double>::infinity(), As<double>(), "406"},
        NumberCase{"NotANumberForInt", std::numeric_limits<double>::quiet_NaN(), As<std::int32_t>(), "406"},
        NumberCase{"TextForDouble", "1.5", As<double>(), "302"}, NumberCase{"Boolean", true, As<bool>(), "1"},
        NumberCase{"NumberForBoolean", 1, As<bool>(), "302"}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(SafeReading, ANumberOutsideTheTargetsRangeIsAMemberOfTheWrongKind)
{
    json const document = {{"n", 4.4e90}, {"u", -1}, {"l", {1, 2.5, true}}, {"bad", {1, 1e12}}};
    SafeJsonRead const read(document);
    int target = 7;
    EXPECT_FALSE(read["n"] >> target);
    EXPECT_EQ(target, 7);
    unsigned int positive = 7;
    EXPECT_FALSE(read["u"] >> positive);
    EXPECT_EQ(positive, 7u);
    EXPECT_EQ(read["n"].get<int>(), 0);
    int const converted = read["n"];
    EXPECT_EQ(converted, 0);
    std::vector<int> numbers{9};
    EXPECT_TRUE(read["l"] >> numbers);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 1}));
    EXPECT_FALSE(read["bad"] >> numbers);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 1}));
    auto const lines = m_log.logger().lines();
    ASSERT_EQ(lines.size(), 3u);
    for (auto const& line : lines) {
        EXPECT_EQ(line.level, Log::Level::Error);
        EXPECT_NE(line.text.find("out_of_range"), std::string::npos) << line.text;
    }
}

class JsonCache : public ::testing::Test {
protected:
    JsonCache()
        : m_file(testsupport::UsePrivateHome() / "index.json")
    {
    }

    Task<Json> cache(std::function<Task<Json>()> producer)
    {
        return CacheJson(
            m_file,
            [this, producer] {
                ++m_calls;
                return producer();
            },
            1);
    }

    // Waits for the task, and for the file work it started, to finish.
    template <class T>
    void settle(Task<T> const& task)
    {
        ASSERT_TRUE(testsupport::ProcessUntil([&] { return !task.isPending(); }));
        Task<void> const drained = DispatchTask();
        ASSERT_TRUE(testsupport::ProcessUntil([&] { return !drained.isPending(); }));
    }

    std::string fileText() const
    {
        std::ifstream stream(m_file);
        return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }

    testsupport::QtApplication m_application;
    testsupport::LogCapture m_log;
    std::filesystem::path m_file;
    int m_calls = 0;
};

TEST_F(JsonCache, WithoutAFileTheProducerRunsOnceAndFillsIt)
{
    Task<Json> const first = cache([] { return Task<Json>(Json{1, 2}); });
    settle(first);
    ASSERT_TRUE(first.isResolved());
    EXPECT_EQ(m_calls, 1);
    ASSERT_TRUE(testsupport::ProcessUntil([&] { return std::filesystem::exists(m_file); }));
    Task<Json> second = cache([] { return Task<Json>(Json("other")); });
    settle(second);
    Json value;
    second.onResolve([&](Json const& v) { value = v; });
    EXPECT_EQ(value, (Json{1, 2}));
    EXPECT_EQ(m_calls, 1);
}

TEST_F(JsonCache, AValidFileAnswersWithoutProducerOrRewrite)
{
    std::ofstream(m_file) << "{\"kept\": null}";
    auto const written = std::filesystem::last_write_time(m_file);
    Task<Json> task = cache([] { return Task<Json>(Json(1)); });
    settle(task);
    Json value;
    task.onResolve([&](Json const& v) { value = v; });
    EXPECT_EQ(value, (Json{{"kept", nullptr}}));
    EXPECT_EQ(m_calls, 0);
    EXPECT_EQ(std::filesystem::last_write_time(m_file), written);
}

TEST_F(JsonCache, BrokenOrEmptyFilesAreReplaced)
{
    for (std::string const content : {"", "{broken"}) {
        std::ofstream(m_file) << content;
        Task<Json> const task = cache([] { return Task<Json>(Json{{"fresh", true}}); });
        settle(task);
        EXPECT_TRUE(task.isResolved());
        ASSERT_TRUE(testsupport::ProcessUntil([&] { return LoadJson(m_file) == Json{{"fresh", true}}; }));
    }
    EXPECT_EQ(m_calls, 2);
}

TEST_F(JsonCache, AFailedProducerRejectsAndWritesNothing)
{
    Task<Json> const task = cache([] { return Task<Json>(Exception("offline")); });
    settle(task);
    ASSERT_TRUE(task.isRejected());
    EXPECT_STREQ(task.error()->what(), "offline");
    EXPECT_FALSE(std::filesystem::exists(m_file));
}

TEST_F(JsonCache, AProducerMayReturnAPlainValue)
{
    Task<Json> const task = CacheJson(
        m_file, [] { return Json(42); }, 0);
    settle(task);
    EXPECT_TRUE(task.isResolved());
}

TEST(Collections, FilterMapAnyIndex)
{
    std::vector<int> const numbers{1, 2, 3, 4};
    EXPECT_EQ(Filter(numbers, [](int n) { return n % 2 == 0; }), (std::vector<int>{2, 4}));
    EXPECT_EQ(Filter(std::set<int>{1, 2, 3}, [](int n) { return n > 1; }), (std::set<int>{2, 3}));
    EXPECT_TRUE(Filter(std::vector<int>(), [](int) { return true; }).empty());
    EXPECT_EQ(Map(numbers, [](int n) { return n * 10; }), (std::list<int>{10, 20, 30, 40}));
    EXPECT_TRUE(Map(std::vector<int>(), [](int n) { return n; }).empty());

    int visited = 0;
    EXPECT_TRUE(Any(std::vector<int>{5, 6, 7}, [&](int n) {
        ++visited;
        return n == 5;
    }));
    EXPECT_EQ(visited, 1);
    visited = 0;
    EXPECT_FALSE(Any(std::vector<int>(), [&](int) {
        ++visited;
        return true;
    }));
    EXPECT_EQ(visited, 0);

    std::vector<std::pair<String, int>> const records{{"a", 1}, {"b", 2}, {"a", 3}};
    auto const index = Index(records, [](std::pair<String, int> const& r) { return r.first; });
    EXPECT_EQ(index.size(), 2u);
    EXPECT_EQ(index.at("a").second, 3);

    auto const shared = SharedCopy(std::string("x"));
    EXPECT_EQ(*shared, "x");
}

TEST(Collections, JoinPutsTheSeparatorBetween)
{
    EXPECT_EQ(Join(std::list<char const*>{"one"}, "\n"), "one");
    EXPECT_EQ(Join(std::list<char const*>{"a", "b", "c"}, "\n"), "a\nb\nc");
    EXPECT_EQ(Join(std::vector<String>(), ", "), "");
}

TEST(Collections, NullOrWhiteSpace)
{
    EXPECT_TRUE(IsNullOrEmpty(std::nullopt));
    EXPECT_TRUE(IsNullOrEmpty(std::string()));
    EXPECT_FALSE(IsNullOrEmpty(std::string(" ")));
    EXPECT_TRUE(IsNullOrWhiteSpace(std::nullopt));
    EXPECT_TRUE(IsNullOrWhiteSpace(std::string("\t \n\v\f\r")));
    EXPECT_FALSE(IsNullOrWhiteSpace(std::string("  a  ")));
}

} // namespace
} // namespace Vistrel
