// JSON files, the filter and the JSON forms of the geometric types.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "CapturingLogger.h"
#include "QtTestLoop.h"
#include "UnreadableFiles.h"
#include "Utilities/JsonFiles.h"
#include "Utilities/Path.h"

using namespace Vistrel;

namespace {

std::filesystem::path Scratch(char const* name)
{
    static std::filesystem::path const home = testsupport::UsePrivateHome();
    return Path::UserAppData("json-tests") / name;
}

std::string ReadText(std::filesystem::path const& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

} // namespace

TEST(JsonFiles, SavedTextIsTabIndentedSortedAndUnescaped)
{
    std::filesystem::path const file = Scratch("saved.json");
    SaveJson(Json{{"b", 1}, {"a", Json::array({true})}, {"c", "grün"}}, file);
    EXPECT_EQ(ReadText(file), "{\n\t\"a\": [\n\t\ttrue\n\t],\n\t\"b\": 1,\n\t\"c\": \"grün\"\n}");
    EXPECT_EQ(LoadJson(file)["c"], "grün");
}

TEST(JsonFiles, InvalidUtf8ThrowsAndLeavesTheOldFile)
{
    std::filesystem::path const file = Scratch("kept.json");
    SaveJson(Json{{"v", 1}}, file);
    EXPECT_THROW(SaveJson(Json{{"v", std::string("\xFF")}}, file), Json::type_error);
    EXPECT_EQ(LoadJson(file)["v"], 1);
}

// A failed write used to be silent: it now reaches the log (and rejects the asynchronous form).
TEST(JsonFiles, UnwritableTargetIsReported)
{
    testsupport::LogCapture capture;
    std::filesystem::path const file = Scratch("no-such-folder") / "x.json";
    SaveJson(Json::object(), file);
    ASSERT_EQ(capture.logger().texts().size(), 1u);
    EXPECT_EQ(capture.logger().texts()[0].rfind(Format("ERROR Could not save: {}", file), 0), 0u);
}

TEST(JsonFiles, MissingAndBrokenFilesLoadAsNull)
{
    testsupport::LogCapture capture;
    std::filesystem::path const missing = Scratch("missing.json");
    EXPECT_TRUE(LoadJson(missing).is_null());
    EXPECT_TRUE(capture.logger().contains(Format("WARN Could not load: {}", missing)));
    std::filesystem::path const empty = Scratch("empty.json");
    std::ofstream(empty).close();
    EXPECT_TRUE(LoadJson(empty).is_null());
    bool reported = false;
    for (std::string const& text : capture.logger().texts()) {
        reported = reported || text.rfind(Format("ERROR Error loading: {} ", empty), 0) == 0;
    }
    EXPECT_TRUE(reported);
}

class JsonAsync : public ::testing::Test {
protected:
    testsupport::QtApplication application;
};

// What is no regular file within the bound (a FIFO would wait for a writer for ever, /dev/zero
// never end) loads as null at once, with the reason; on a worker it rejects with the reason.
TEST_F(JsonAsync, WhatIsNoRegularFileWithinTheBoundLoadsAsNullAtOnce)
{
    for (auto const& file : vistrel::testing::makeUnreadableFiles(Scratch("hostile"), "json", 256 << 20)) {
        SCOPED_TRACE(file.kind);
        testsupport::LogCapture capture;
        EXPECT_TRUE(LoadJson(file.path).is_null());
        bool reported = false;
        for (std::string const& text : capture.logger().texts()) {
            reported = reported || text.rfind(Format("ERROR Error loading: {} {}", file.path, file.path), 0) == 0;
        }
        EXPECT_TRUE(reported) << "the error names the file and the reason";

        Task<Json> loaded = LoadJsonAsync(file.path);
        std::string text;
        loaded.onReject([&](std::exception const& error) { text = error.what(); });
        ASSERT_TRUE(testsupport::ProcessUntil([&] { return !loaded.isPending(); }));
        EXPECT_NE(text.find(file.path.string()), std::string::npos) << text;
    }
}

TEST_F(JsonAsync, LoadsAndSavesOnAWorker)
{
    std::filesystem::path const file = Scratch("async.json");
    Task<void> saved = SaveJsonAsync(Json{{"n", 3}}, file);
    ASSERT_TRUE(testsupport::ProcessUntil([&] { return !saved.isPending(); }));
    ASSERT_TRUE(saved.isResolved());
    Task<Json> loaded = LoadJsonAsync(file);
    ASSERT_TRUE(testsupport::ProcessUntil([&] { return !loaded.isPending(); }));
    Json value;
    loaded.onResolve([&](Json const& json) { value = json; });
    EXPECT_EQ(value["n"], 3);
}

TEST_F(JsonAsync, MissingFileRejectsWithNotFound)
{
    std::filesystem::path const file = Scratch("absent.json");
    Task<Json> loaded = LoadJsonAsync(file);
    std::string text;
    bool notFound = false;
    loaded.onReject([&](std::exception const& error) {
        notFound = dynamic_cast<NotFound const*>(&error) != nullptr;
        text = error.what();
    });
    ASSERT_TRUE(testsupport::ProcessUntil([&] { return !loaded.isPending(); }));
    EXPECT_TRUE(notFound);
    EXPECT_EQ(text, file.string());

    Task<void> unwritable = SaveJsonAsync(Json::object(), Scratch("no-folder") / "x.json");
    ASSERT_TRUE(testsupport::ProcessUntil([&] { return !unwritable.isPending(); }));
    EXPECT_TRUE(unwritable.isRejected());
}

TEST(FilterJson, DropsByPredicateDownToTheDepth)
{
    auto dropNumbers = [](Json& value) { return !value.is_number(); };
    Json shallow = Json::parse(R"({"a": 1, "b": {"c": 2}})");
    FilterJson(shallow, dropNumbers, 0);
    EXPECT_EQ(shallow, Json::parse(R"({"b": {"c": 2}})"));
    Json deep = Json::parse(R"({"a": 1, "b": {"c": 2}, "d": [3, "x"]})");
    FilterJson(deep, dropNumbers, 1);
    EXPECT_EQ(deep, Json::parse(R"({"b": {}, "d": ["x"]})"));
    Json everywhere = Json::parse(R"({"a": 1, "b": {"c": [2, {"e": 3, "f": "y"}]}})");
    FilterJson(everywhere, dropNumbers, -1);
    EXPECT_EQ(everywhere, Json::parse(R"({"b": {"c": [{"f": "y"}]}})"));
}

TEST(JsonForms, VectorsAndViewData)
{
    EXPECT_EQ(Json::parse("[4, 5, 6]").get<Vector3>(), Vector3(4, 5, 6));
    EXPECT_EQ(Json::parse(R"({"X": 1, "y": 2})").get<Vector3>(), Vector3(1, 2, 0));
    EXPECT_THROW(Json::parse(R"({"y": 2, "z": 3})").get<Vector3>(), Json::type_error);
    EXPECT_EQ(Json::parse("[1, 2, 3, 4]").get<Vector4>(), Vector4(1, 2, 3, 4));
    EXPECT_EQ(Json(Vector4(1, 2, 3, 4)).dump(), R"({"w":4.0,"x":1.0,"y":2.0,"z":3.0})");

    ViewData view{Vector3(1, 2, 3), Vector4(0, 0, 0, 1)};
    EXPECT_EQ(Json(view).get<ViewData>(), view);
    EXPECT_THROW(Json::parse(R"({"position": [1, 2, 3]})").get<ViewData>(), Json::out_of_range);
    EXPECT_THROW(Json::parse("[1]").get<ViewData>(), Json::type_error);
}

TEST(JsonForms, StringOfAJsonValue)
{
    EXPECT_EQ(String(Json(5)), "");
    EXPECT_EQ(String(Json("5")), "5");
}
