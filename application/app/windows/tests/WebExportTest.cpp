// Web exports against the stand-in service: the online provider uploads a packed folder with
// progress, lists it with its link and deletes it; the front passes calls to it while nobody is
// signed in; the command's packing and size question; the process starter opens exactly the
// given path with no shell in between.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "WindowsTestSupport.h"
#include "windows/uploads/AccountWebStandaloneProvider.h"
#include "windows/uploads/OnlineWebStandaloneProvider.h"
#include "windows/uploads/StandaloneWebExportCommand.h"
#include "windows/uploads/WebStandaloneProvider.h"
#include "windows/uploads/WebStandaloneRecords.h"
#include "windows/uploads/ZipArchiveWriter.h"

#include "UnreadableFiles.h"

namespace Vistrel::panelstests {
namespace {

using WebStandalone::AccountWebStandaloneProvider;
using WebStandalone::less_createTime_descending;
using WebStandalone::OnlineWebStandaloneProvider;
using WebStandalone::ReadRecord;
using WebStandalone::WebStandaloneData;
using WebStandalone::WebStandaloneProvider;
namespace webexport = WebStandalone::Client;
using Sketchup::Plugin::Commands::StandaloneWebExportCommand;

// A small web bundle as the export leaves it: files in sub-folders and a symbolic link.
std::filesystem::path MakeBundle(std::filesystem::path const& folder)
{
    WriteFile(folder / "index.html", "<html>model</html>");
    WriteFile(folder / "data" / "model.bin", std::string(4096, '\x7f'));
    // create_symlink throws if the link already exists, so a bundle needs an emptied folder. It
    // comes after the writes because WriteFile is what creates the folder.
    std::filesystem::create_symlink(folder / "index.html", folder / "link.html");
    return folder;
}

class WebExportTest : public StandInFixture {
protected:
    WebExportTest() { DependencyManager::RegisterShared(m_online); }
    ~WebExportTest() override { DependencyManager::Deregister<OnlineWebStandaloneProvider>(); }

    std::shared_ptr<OnlineWebStandaloneProvider> m_online = std::make_shared<OnlineWebStandaloneProvider>();
    // Emptied and created anew for each test. The path is the same for the whole fixture, so two
    // of its tests must not run at once under one HOME.
    std::filesystem::path m_folder = FreshFolder("webexport");
};

TEST_F(WebExportTest, APackedFolderIsUploadedWithProgressAndListedWithItsLink)
{
    std::filesystem::path const archive = StandaloneWebExportCommand::Executor::PackFolder(MakeBundle(m_folder / "b"));
    // link.html is absent because symbolic links are left out of the archive, and the data folder
    // gets no entry of its own. ZipEntries sorts the names, so the expected list must be sorted
    // too.
    EXPECT_EQ(ZipEntries(archive), (std::vector<std::string>{"data/model.bin", "index.html"}));

    int changes = 0;
    m_online->changed([&] { ++changes; });
    std::vector<double> progress;
    Task<webexport::UploadResult> added = m_online->add({archive, "Villa", "1.2.3"});
    // Attached before ResultOf starts waiting. ResultOf takes its task by value, so the copy has
    // to share its state with the one that carries this callback.
    added.onProgress([&](double value) { progress.push_back(value); });
    webexport::UploadResult const result = ResultOf(added);
    EXPECT_EQ(result.viewLink, m_service.origin(MakerServiceStandIn::WebStandalone) + "/view/" + result.uploadId);
    // ASSERT stops the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(progress.empty());
    EXPECT_LE(progress.back(), 1.0);
    EXPECT_EQ(m_service.uploads().at(result.uploadId), ReadFile(archive));
    auto const finish = m_service.requestsTo("/api/finish_upload/" + result.uploadId);
    ASSERT_EQ(finish.size(), 1U);
    EXPECT_EQ(MakerServiceStandIn::queryOf(finish[0].http).queryItemValue("userId", QUrl::FullyDecoded).toStdString(),
              UserDataProvider().getUserIdForWebExport());

    // The notice may come after the upload task has settled, so it is waited for instead of being
    // read at once.
    EXPECT_TRUE(ProcessUntil([&] { return changes == 1; }));
    std::list<WebStandaloneData> const listed = ResultOf(m_online->allItems());
    ASSERT_EQ(listed.size(), 1U);
    EXPECT_EQ(listed.front().projectName, "Villa");
    EXPECT_EQ(listed.front().viewLink, result.viewLink);
    EXPECT_EQ(listed.front().createTime, 1709647620);

    Wait(m_online->remove(listed.front()));
    EXPECT_TRUE(ResultOf(m_online->allItems()).empty());
    // One notice from the upload and one from the delete; the two allItems() calls add none.
    EXPECT_EQ(changes, 2);
}

TEST_F(WebExportTest, TheFrontUsesTheOnlineProviderWhileNobodyIsSignedIn)
{
    DependencyManager::RegisterShared(std::make_shared<AccountWebStandaloneProvider>());
    std::shared_ptr<WebStandaloneProvider> const front = Dependency<WebStandaloneProvider>().lock(false);
    // Both lookups must give the same object, or a listener attached through one would miss
    // changes made through another.
    EXPECT_EQ(front.get(), Dependency<WebStandaloneProvider>().lock(false).get());
    int changes = 0;
    front->changed([&] { ++changes; });
    Wait(front->refresh());
    EXPECT_EQ(m_service.requestsTo("/api/list").size(), 1U);
    // The listener sits on the front, so the one notice from the refresh has to be passed on, and
    // by the time the task settles.
    EXPECT_EQ(changes, 1);
}

// Someone whose login or host name holds "&", "#" or "/" still lists and deletes their own
// exports: the names reach the service as their whole query values.
class AwkwardUser : public IUserDataProvider {
public:
    std::string getCustomerId() override { return "licence&x=1"; }
    std::string getUserIdForPanorama() override { return "a&b//host"; }
    // Put into a query unescaped, this would read as userId "a", a second userId "b", and a
    // fragment from the "#" on.
    std::string getUserIdForWebExport() override { return "a&userId=b#c@host/x"; }
};

TEST_F(WebExportTest, NamesWithQueryCharactersReachTheServiceWhole)
{
    // The fixture has already registered the ordinary identity under this interface, so it is
    // taken out first. The fixture's destructor deregisters by interface and so removes the
    // replacement as well.
    DependencyManager::Deregister<IUserDataProvider>();
    DependencyManager::RegisterShared<IUserDataProvider>(std::make_shared<AwkwardUser>());
    // The provider was built before the swap, so it must look the identity up when it sends the
    // request and not keep an earlier one.
    Wait(m_online->refresh());
    auto const lists = m_service.requestsTo("/api/list");
    ASSERT_EQ(lists.size(), 1U);
    QUrlQuery const query = MakerServiceStandIn::queryOf(lists[0].http);
    EXPECT_EQ(query.queryItemValue("userId", QUrl::FullyDecoded).toStdString(), "a&userId=b#c@host/x");
    EXPECT_EQ(query.queryItemValue("licenseId", QUrl::FullyDecoded).toStdString(), "licence&x=1");
    // Catches a split value: an unescaped "&userId=b" would make this two.
    EXPECT_EQ(query.allQueryItemValues("userId").size(), 1);
}

TEST_F(WebExportTest, AFailedUploadSaysWhyAndTheArchiveStays)
{
    std::filesystem::path const archive = StandaloneWebExportCommand::Executor::PackFolder(MakeBundle(m_folder / "b"));
    std::string const bytes = ReadFile(archive);
    m_service.failPath("/upload/", testsupport::HttpTestResponse{500, "Internal Server Error", {}, "down"});
    // RejectionOf gives "(resolved)" when there is no error, so an upload that wrongly succeeds
    // fails here too.
    EXPECT_THAT(RejectionOf(m_online->add({archive, "Villa", "1"})), ::testing::HasSubstr("Internal Server Error"));
    // ReadFile returns an empty string for a missing file, so this catches a deleted archive as
    // well as a changed one.
    EXPECT_EQ(ReadFile(archive), bytes);
    EXPECT_TRUE(m_service.requestsTo("/api/list").empty());
}

TEST_F(WebExportTest, RecordsAreReadLeniently)
{
    struct Case {
        char const* json;
        std::string id;
        std::string link;
        std::int64_t time;
    };
    // One minute and 40 seconds past the epoch is 100; a time without a zone counts as UTC and
    // fractions are dropped. A field of the wrong type reads as empty, an unreadable time as 0,
    // and null as an empty record.
    for (Case const& c : {Case{R"({"id": "a", "viewLink": "l", "createTime": "1970-01-01T00:01:40"})", "a", "l", 100},
                          Case{R"({"id": 5, "createTime": "1970-01-01T00:01:40.123Z"})", "", "", 100},
                          Case{R"({"viewLink": 3, "createTime": "yesterday"})", "", "", 0}, Case{"null", "", "", 0}}) {
        WebStandaloneData const entry = ReadRecord(nlohmann::json::parse(c.json), "me@host");
        EXPECT_EQ(entry.id, c.id) << c.json;
        EXPECT_EQ(entry.viewLink, c.link) << c.json;
        EXPECT_EQ(entry.createTime, c.time) << c.json;
        EXPECT_EQ(entry.userId, "me@host");
    }
    // Leniency ends at the top level: null is accepted, but a bare number throws.
    EXPECT_THROW(ReadRecord(nlohmann::json(7), "me"), std::exception);

    // The comparator looks at the time alone, so the set treats equal times as duplicates: 30, 10,
    // 0 remain, and "same" is dropped because "first" already holds 10.
    std::set<WebStandaloneData, less_createTime_descending> const ordered{
        {"first", "", "", "", 10}, {"second", "", "", "", 30}, {"same", "", "", "", 10}, {"undated", "", "", "", 0}};
    std::vector<std::string> ids;
    for (WebStandaloneData const& entry : ordered) {
        ids.push_back(entry.id);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"second", "first", "undated"}));
}

// A file to pack that is no regular file within the bound (a FIFO would wait for a writer for
// ever, /dev/zero never end) is refused unread, naming it, and an earlier archive stays.
TEST_F(WebExportTest, APackedFileThatIsNoRegularFileIsRefusedAndTheEarlierArchiveStays)
{
    std::filesystem::path const bundle = MakeBundle(m_folder / "b");
    std::filesystem::path const archive = StandaloneWebExportCommand::Executor::PackFolder(bundle);
    std::string const earlier = ReadFile(archive);
    // The ULL suffix matters: 4 << 30 does not fit a 32-bit int.
    for (auto const& file : vistrel::testing::makeUnreadableFiles(m_folder / "hostile", "packed", 4ULL << 30)) {
        SCOPED_TRACE(file.kind);
        try {
            // A readable file goes first, so the refusal comes with one good entry already in the
            // list.
            ZipArchiveWriter().compressAll({bundle / "index.html", file.path}, bundle, "model.zip");
            ADD_FAILURE() << "packed";
        } catch (std::runtime_error const& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr("Cannot read: " + file.path.string())) << error.what();
        }
        EXPECT_EQ(ReadFile(archive), earlier);
    }
}

TEST(WebExportCommand, AsksOnlyAboveTheRecommendedSize)
{
    // All three constructor arguments are null, so both answers must come without them. Exactly
    // 500000000 is still accepted.
    StandaloneWebExportCommand::Executor executor(nullptr, nullptr, nullptr);
    EXPECT_TRUE(executor.confirmUploadSize(500000000));
    EXPECT_TRUE(executor.confirmUploadSize(12));
}

TEST(ProcessStarter, OpensExactlyTheGivenPathAndNothingElseRuns)
{
    std::filesystem::path const folder = FreshFolder("opener");
    // Points the process-wide opener at the recording script; its destructor restores xdg-open,
    // also after the override further down.
    RecordingOpener const opener(folder);
    Execution::ProcessProvider processes;
    // A shell would split this at the blanks, run "touch pwned" after the semicolon and expand
    // $(id).
    std::string const tricky = (folder / "a b; touch pwned 'q' \"$(id)\".html").string();
    EXPECT_EQ(processes.Start(tricky), 0);
    // The script writes one line per argument, so a split path would show up as several entries.
    // Reading it right away relies on Start returning only after the script has run.
    EXPECT_EQ(opener.opened(), (std::vector<std::string>{tricky}));
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));
    // The relative name covers the working directory, where a stray touch would leave its file.
    EXPECT_FALSE(std::filesystem::exists("pwned"));

    // SetOpener is static, so it also changes what the existing processes object starts.
    Execution::ProcessProvider::SetOpener(folder / "no-such-opener");
    EXPECT_NE(processes.Start(tricky), 0);
    EXPECT_EQ(processes.GetCurrentProcess(), static_cast<int>(::getpid()));
}

} // namespace
} // namespace Vistrel::panelstests
