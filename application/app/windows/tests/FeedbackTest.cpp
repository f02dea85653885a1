// Feedback against the stand-in service: the log files of the application's own folders are
// collected and chosen (newest three of a kind, none older than 30 days), the report's text
// fields go up first, and the archive holds exactly the chosen files.
#include <gtest/gtest.h>

#include <chrono>

#include "WindowsTestSupport.h"
#include "Utilities/Path.h"
#include "windows/feedback/FeedbackClient.h"
#include "windows/feedback/FeedbackViewModel.h"
#include "windows/feedback/SmartLogFileFilter.h"
#include "windows/feedback/VistrelLogFileCollector.h"

namespace Vistrel::panelstests {
namespace {

using Feedback::ILogFileCollector;
using Feedback::LogFileAction;
using Feedback::LogFileCategory;
using Feedback::LogFileData;
using Feedback::SmartLogFileFilter;
using Feedback::VistrelLogFileCollector;
namespace feedbackclient = Feedback::Client;
using Gui::Feedback::FeedbackViewModel;

// Collects the files that the test names, as the user's selection.
class SelectedFiles : public ILogFileCollector {
public:
    explicit SelectedFiles(std::vector<LogFileData> files)
        : m_files(std::move(files))
    {
    }
    virtual ~SelectedFiles() = default;
    // Returns a copy, so the list stays whole however often it is asked for.
    std::vector<LogFileData> GetAvailableLogFiles() override { return m_files; }

private:
    std::vector<LogFileData> m_files;
};

// Call it after the file is written, since a later write would set the time back to now. The time
// is taken from the file clock, the one last_write_time expects.
void Age(std::filesystem::path const& file, std::chrono::seconds age)
{
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - age);
}

class FeedbackTest : public StandInFixture {
protected:
    std::filesystem::path m_folder = FreshFolder("feedback");
};

// The selection passes through the model and the client to the service, and the test then reads
// back what the service holds: fields, finished ids and the uploaded bytes.
TEST_F(FeedbackTest, TwoSelectedLogsArriveAsOneArchiveOfExactlyThoseFiles)
{
    WriteFile(m_folder / "logs" / "VistrelStudio_1.log", "first log\n");
    WriteFile(m_folder / "logs" / "VistrelRenderer.log", "renderer log\n");
    // Lies beside the chosen logs but is not in the selection, so it would show up in the archive
    // if the whole folder were packed.
    WriteFile(m_folder / "logs" / "secret.txt", "not selected\n");
    std::vector<LogFileData> const selected{
        {"Vistrel", "Qt Log File", LogFileCategory::QtLog, m_folder / "logs" / "VistrelStudio_1.log"},
        {"Vistrel", "Renderer Log File", LogFileCategory::RendererLog, m_folder / "logs" / "VistrelRenderer.log"}};
    // This file can be left over from another test and would go into the report's folder too.
    // Removing it makes the result independent of the order of tests; remove does not throw when
    // the file is absent.
    std::filesystem::remove(Path::UserAppData() / "GeneralSettingsConfig.json");
    FeedbackViewModel model({std::make_shared<SelectedFiles>(selected)},
                            std::make_shared<feedbackclient::FeedbackClient>());
    model.setFolder(m_folder / "report");

    model.SendFeedbackSync(true, "Ann", "ann@example.org", "Crash", "It stopped.");

    // Must stop the test on failure, because the next line dereferences begin(), which is not
    // allowed on an empty container.
    ASSERT_EQ(m_service.feedbackFields().size(), 1U);
    auto const& [id, fields] = *m_service.feedbackFields().begin();
    EXPECT_EQ(fields["CustomerName"], "Ann");
    EXPECT_EQ(fields["CustomerEmail"], "ann@example.org");
    EXPECT_EQ(fields["Subject"], "Crash");
    EXPECT_EQ(fields["Message"], "It stopped.");
    EXPECT_EQ(fields["RendererErrorCode"], "0");
    // Pins the whole set of fields: one added or dropped fails here even if it is not compared
    // above.
    EXPECT_EQ(fields.size(), 19U);
    EXPECT_EQ(m_service.finishedFeedback(), (std::set<int>{id}));

    std::filesystem::path const arrived = m_folder / "arrived.zip";
    // The upload is keyed by the report's id, for example "feedback-7" for id 7. at() throws if
    // nothing arrived under it, which fails the test.
    WriteFile(arrived, m_service.uploads().at("feedback-" + std::to_string(id)));
    // Names are compared in order and without the "logs" folder; the selection listed the two the
    // other way round.
    EXPECT_EQ(ZipEntries(arrived), (std::vector<std::string>{"VistrelRenderer.log", "VistrelStudio_1.log"}));
}

// With no collectors the report is still announced to the service, but no upload is finished. The
// settings file is copied to the report's plain folder and does not by itself lead to an archive.
TEST_F(FeedbackTest, WithoutLogFilesOnlyTheTextFieldsGoUp)
{
    WriteFile(Path::UserAppData() / "GeneralSettingsConfig.json", "{}");
    FeedbackViewModel model({}, std::make_shared<feedbackclient::FeedbackClient>());
    model.setFolder(m_folder / "report");
    model.SendFeedbackSync(false, "", "", "", "");
    EXPECT_EQ(m_service.feedbackFields().size(), 1U);
    EXPECT_TRUE(m_service.finishedFeedback().empty());
    EXPECT_TRUE(std::filesystem::exists(m_folder / "report" / "plain" / "GeneralSettingsConfig.json"));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "report" / "plain" / "feedbackArchive.zip"));
}

TEST_F(FeedbackTest, ARefusedReportIsThrownWithItsStatus)
{
    // 201 is a success code in HTTP, yet the client accepts it no more than an error.
    m_service.failPath("/request_upload", testsupport::HttpTestResponse{201, "Created", {}, "{}"});
    feedbackclient::FeedbackClient client;
    try {
        client.UploadMetaDataSync({});
        // FAIL records the failure and returns from the test, so the handler below does not take
        // it for the expected exception.
        FAIL() << "no exception";
    } catch (std::exception const& error) {
        EXPECT_STREQ(error.what(), "Failed to upload archive, status code 201");
    }
    // Now the status is accepted but the answer holds only an id. The expected message has no
    // space after the colon, unlike this body, so it shows the parsed JSON written out again, not
    // the raw text.
    m_service.failPath("/request_upload", testsupport::HttpTestResponse{
                                              200, "OK", {{"Content-Type", "application/json"}}, R"({"id": 7})"});
    try {
        client.UploadMetaDataSync({});
        FAIL() << "no exception";
    } catch (std::exception const& error) {
        EXPECT_STREQ(error.what(), R"(Response didn't contain all valid fields: {"id":7})");
    }
}

TEST(LogFileCollection, TakesOnlyNonEmptyFilesOfItsPrefixAndExtension)
{
    std::filesystem::path const folder = FreshFolder("collect");
    // In order: nothing between prefix and extension, which still counts; an ordinary match; an
    // extension in capitals; a rotated log whose last extension is .1; a prefix in the wrong case.
    for (char const* name : {"vistrel_.log", "vistrel_a.log", "vistrel_b.LOG", "vistrel_c.log.1", "Vistrel_d.log"}) {
        WriteFile(folder / name, "x");
    }
    WriteFile(folder / "vistrel_empty.log", "");
    // Matches by name but lies one level down: the search does not descend.
    WriteFile(folder / "sub" / "vistrel_deep.log", "x");
    std::vector<LogFileData> files;
    VistrelLogFileCollector::AddLocalDirectoryLogFiles(folder, "vistrel_", ".log", "Vistrel", "Renderer Log File",
                                                       LogFileCategory::RendererLog, files);
    // A set, because the order in which a directory lists its files is not specified.
    std::set<std::string> names;
    for (LogFileData const& file : files) {
        names.insert(std::filesystem::path(file.path).filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"vistrel_.log", "vistrel_a.log"}));
    // A missing folder adds nothing and does not throw, and the two entries already in the list
    // stay.
    VistrelLogFileCollector::AddLocalDirectoryLogFiles(folder / "missing", "vistrel_", ".log", "Vistrel", "",
                                                       LogFileCategory::RendererLog, files);
    EXPECT_EQ(files.size(), 2U);
}

TEST(LogFileSelection, KeepsTheThreeNewestOfEachKindWithinThirtyDays)
{
    using namespace std::chrono_literals;
    std::filesystem::path const folder = FreshFolder("select");
    std::vector<LogFileData> files;
    for (int i = 0; i < 5; ++i) {
        std::filesystem::path const file = folder / ("r" + std::to_string(i) + ".log");
        WriteFile(file, "x");
        // r0 is new and r4 four days old, so all five are within the age limit and only the count
        // per kind can drop any.
        Age(file, std::chrono::hours(24) * i);
        files.emplace_back("Vistrel", "", LogFileCategory::RendererLog, file);
    }
    std::filesystem::path const old = folder / "old.log";
    WriteFile(old, "x");
    // One minute beyond the limit, and the next file one minute within it: the margin keeps the
    // time the test itself takes from tipping either over.
    Age(old, std::chrono::hours(24 * 30) + 60s);
    files.emplace_back("Vistrel", "", LogFileCategory::QtLog, old);
    std::filesystem::path const qt = folder / "qt.log";
    WriteFile(qt, "x");
    Age(qt, std::chrono::hours(24 * 30) - 60s);
    files.emplace_back("Vistrel", "", LogFileCategory::QtLog, qt);

    SmartLogFileFilter::SortByDateAndRemoveTooOld(files);
    // Seven files went in and only old.log is gone; r3 and r4 are still here, as the limit of
    // three is applied in the next step.
    ASSERT_EQ(files.size(), 6U);
    EXPECT_EQ(std::filesystem::path(files.front().path).filename(), "r0.log");
    auto const actions = SmartLogFileFilter::DetermineLogFileActions(files);
    std::set<std::string> chosen;
    for (auto const& [file, action] : actions) {
        EXPECT_EQ(action, LogFileAction::AddPlain);
        chosen.insert(std::filesystem::path(file.path).filename().string());
    }
    // r3 and r4 fall out as fourth and fifth of their kind. qt.log is far older than both but is
    // counted in its own category, so it stays.
    EXPECT_EQ(chosen, (std::set<std::string>{"r0.log", "r1.log", "r2.log", "qt.log"}));
    EXPECT_TRUE(SmartLogFileFilter::DetermineLogFileActions({}).empty());
}

} // namespace
} // namespace Vistrel::panelstests
