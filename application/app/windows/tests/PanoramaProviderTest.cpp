// The panorama entry's JSON form and the panorama provider: the list file, captured images kept
// in the panorama folder, anonymous uploads with progress against the stand-in service, listing,
// saving under a new name, removal and the failures that leave the local copy untouched.
#include <gtest/gtest.h>

#include <QImage>

#include <nlohmann/json.hpp>

#include "CapturingLogger.h"
#include "WindowsTestSupport.h"
#include "Utilities/JsonFiles.h"
#include "windows/uploads/PanoramaProviderImpl.h"

namespace Vistrel::panelstests {
namespace {

using Panorama::PanoramaData;
using Panorama::PanoramaProviderImpl;

struct EntryCase {
    char const* name;
    char const* json;
    std::string viewId;
    Vector3 position;
    Vector4 orientation;
    std::int64_t date;
    int errors;
};

void PrintTo(EntryCase const& c, std::ostream* out)
{
    *out << c.name;
}

class PanoramaEntryJson : public ::testing::TestWithParam<EntryCase> {};

// Reading must not throw on a field of the wrong type: the field keeps its default, an error is
// logged and the other fields are still read. The log capture therefore has to exist before the
// parse.
TEST_P(PanoramaEntryJson, IsReadLenientlyField_by_field)
{
    EntryCase const& c = GetParam();
    testsupport::LogCapture capture;
    PanoramaData const entry = nlohmann::json::parse(c.json).get<PanoramaData>();
    EXPECT_EQ(entry.viewId, c.viewId);
    EXPECT_EQ(entry.view.position, c.position);
    EXPECT_EQ(entry.view.orientation, c.orientation);
    EXPECT_EQ(entry.date, c.date);
    int errors = 0;
    for (auto const& line : capture.logger().lines()) {
        errors += line.level == Log::Level::Error ? 1 : 0;
    }
    EXPECT_EQ(errors, c.errors);
    // Every case is also written out as a complete list file for the fuzz corpus, so a new row
    // becomes a new seed. The case "empty" gives FuzzSeeds_empty.json with one empty entry in its
    // "panoramas" array. Case names thus serve as file names as well as test names.
    WriteFile(vistrel::testing::fuzzCorpusDir("panorama_list_fuzz") / (std::string("FuzzSeeds_") + c.name + ".json"),
              std::string(R"({"panoramas": [)") + c.json + "]}");
}

// An absent field is silent, while an unusable one counts as one error and leaves the default,
// such as 0 for the date or (0, 0, 0, 1) for the orientation. A fractional date is cut, 12.7 to
// 12, without an error, but 1e30 does not fit into 64 bits and is refused. An entry that is not an
// object gives all defaults and no error.
INSTANTIATE_TEST_SUITE_P(
    FuzzSeeds, PanoramaEntryJson,
    ::testing::Values(
        EntryCase{"empty", "{}", "", Vector3(), Vector4(0, 0, 0, 1), 0, 0},
        EntryCase{"numericId", R"({"viewId": 5})", "", Vector3(), Vector4(0, 0, 0, 1), 0, 1},
        EntryCase{
            "arrayPosition",
            R"({"viewId": "a", "view": {"position": [1, 2, 3], "orientation": {"x": 0, "y": 0, "z": 0, "w": 1}}})", "a",
            Vector3(1, 2, 3), Vector4(0, 0, 0, 1), 0, 0},
        EntryCase{"viewWithoutOrientation", R"({"view": {"position": {}}})", "", Vector3(), Vector4(0, 0, 0, 1), 0, 1},
        EntryCase{"fractionalDate", R"({"date": 12.7})", "", Vector3(), Vector4(0, 0, 0, 1), 12, 0},
        EntryCase{"dateBeyondItsRange", R"({"date": 1e30})", "", Vector3(), Vector4(0, 0, 0, 1), 0, 1},
        EntryCase{"dateAsText", R"({"date": "12"})", "", Vector3(), Vector4(0, 0, 0, 1), 0, 1},
        EntryCase{"notAnObject", R"([1, 2])", "", Vector3(), Vector4(0, 0, 0, 1), 0, 0}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(PanoramaEntry, RoundTripsItsStoredFieldsAndIsEqualByItsTwoIdentifiers)
{
    PanoramaData entry;
    entry.viewId = "v";
    entry.deleteLink = "d";
    entry.accountPanoramaGuid = "g";
    entry.accountViewLink = "al";
    entry.viewLink = "vl";
    entry.projectName = "House";
    entry.view.position = Vector3(1, 2, 3);
    // The two download addresses are filled in to show that they are not stored: both come back
    // empty below.
    entry.thumbnailDownloadUrl = "t";
    entry.imageDownloadUrl = "i";
    entry.filepath = "/x.jpg";
    entry.date = 77;
    entry.toDelete = true;
    PanoramaData const back = nlohmann::json(entry).get<PanoramaData>();
    EXPECT_EQ(back.deleteLink, "d");
    EXPECT_EQ(back.accountViewLink, "al");
    EXPECT_EQ(back.viewLink, "vl");
    EXPECT_EQ(back.projectName, "House");
    EXPECT_EQ(back.view, entry.view);
    EXPECT_EQ(back.filepath, "/x.jpg");
    EXPECT_EQ(back.date, 77);
    EXPECT_TRUE(back.toDelete);
    EXPECT_TRUE(back.thumbnailDownloadUrl.empty());
    EXPECT_TRUE(back.imageDownloadUrl.empty());
    // The ten keys are the two identifiers, the delete link, the two view links, the project name,
    // the view, the file path, the date and the deletion mark. A newly stored field changes this
    // count and belongs in the checks above as well.
    EXPECT_EQ(nlohmann::json(entry).size(), 10U);

    // Only the two identifiers are set, so the equality holds although the links, the path and the
    // date all differ. Changing one of the two is enough to break it.
    PanoramaData other;
    other.viewId = "v";
    other.accountPanoramaGuid = "g";
    EXPECT_EQ(other, entry);
    other.accountPanoramaGuid = "h";
    EXPECT_FALSE(other == entry);
    PanoramaData copied = entry;
    EXPECT_EQ(copied.filepath, "/x.jpg");
    // The filepath of an entry and its local.filepath are one value under two names. A copy must
    // tie the name to its own local part; if it kept the tie to the source, this assignment would
    // change the original entry too.
    copied.filepath = "/y.jpg";
    EXPECT_EQ(copied.local.filepath, "/y.jpg");
    EXPECT_EQ(entry.filepath, "/x.jpg");
}

class PanoramaProviderTest : public StandInFixture {
protected:
    // The member initialisers have run by now, so the folder exists and m_capture names a file in
    // it. The picture is written anew for each test, as keep() moves it away.
    PanoramaProviderTest()
    {
        QImage image(64, 32, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(QString::fromStdString(m_capture.string()), "JPG");
    }

    std::filesystem::path m_folder = FreshFolder("provider");
    // Built from m_folder, so it has to be declared after it.
    std::filesystem::path m_capture = m_folder / "capture.jpg";
};

TEST_F(PanoramaProviderTest, KeepsCapturedImagesAsEntriesOfTheListFile)
{
    PanoramaProviderImpl provider(m_folder / "state");
    int changes = 0;
    provider.changedEvent([&] { ++changes; });
    PanoramaData const first = ResultOf(provider.add(m_capture.string()));
    PanoramaData const second = ResultOf(provider.add(m_capture.string()));
    EXPECT_NE(first.viewId, second.viewId);
    // A GUID written as text: 32 hexadecimal digits and four hyphens.
    EXPECT_EQ(first.viewId.size(), 36U);
    EXPECT_EQ(std::filesystem::path(first.filepath), provider.imageFolder() / (first.viewId + ".jpg"));
    EXPECT_TRUE(std::filesystem::exists(first.filepath));
    EXPECT_TRUE(std::filesystem::exists(m_capture));
    EXPECT_EQ(changes, 2);

    Json const state = LoadJson(provider.statePath());
    ASSERT_EQ(state["panoramas"].size(), 2U);
    EXPECT_EQ(state["panoramas"][0]["viewId"], first.viewId);

    // A second provider on the same folder knows nothing of the first one's memory, so the two
    // entries it lists must come from the file.
    PanoramaProviderImpl reread(m_folder / "state");
    EXPECT_EQ(ResultOf(reread.allItems()).size(), 2U);
}

TEST_F(PanoramaProviderTest, RefusesAMissingImageAndStoresNothing)
{
    PanoramaProviderImpl provider(m_folder / "state");
    std::string const rejection = RejectionOf(provider.add((m_folder / "missing.jpg").string()));
    EXPECT_EQ(rejection.rfind("Failed to copy " + (m_folder / "missing.jpg").string() + " to ", 0), 0U) << rejection;
    // The list file is not even created: a failed copy must be noticed before anything is stored.
    EXPECT_FALSE(std::filesystem::exists(provider.statePath()));
    EXPECT_TRUE(ResultOf(provider.allItems()).empty());
}

// A capture kept under a person's file name: moved there (the capture's own file goes), never
// over a file already there, and a capture that is missing stores nothing.
TEST_F(PanoramaProviderTest, KeepsACaptureUnderItsNameWithoutReplacingAFileThere)
{
    PanoramaProviderImpl provider(m_folder / "state");
    // Neither of these two folders exists yet, so keep() has to create them before it moves the
    // capture.
    std::filesystem::path const stills = m_folder / "Pictures" / "stills";
    std::filesystem::path const name = stills / "Panorama_Hall_2026-12-31_21-00-00.jpg";
    PanoramaData const first = ResultOf(provider.keep(m_capture.string(), name));
    EXPECT_EQ(std::filesystem::path(first.filepath), name);
    EXPECT_EQ(first.viewId.size(), 36U);
    EXPECT_FALSE(std::filesystem::exists(m_capture)) << "the capture's own file is moved, not copied";

    QImage image(64, 32, QImage::Format_RGB32);
    // The first call took the capture away, so another is made. It has a different colour, and so
    // different bytes, which lets the comparison below notice an overwritten first file.
    image.fill(Qt::darkRed);
    ASSERT_TRUE(image.save(QString::fromStdString(m_capture.string()), "JPG"));
    std::string const before = ReadFile(name);
    PanoramaData const second = ResultOf(provider.keep(m_capture.string(), name));
    // The number goes before the extension, so the file remains a .jpg.
    EXPECT_EQ(std::filesystem::path(second.filepath), stills / "Panorama_Hall_2026-12-31_21-00-00 (2).jpg");
    EXPECT_EQ(ReadFile(name), before) << "the first panorama stays as it was";
    EXPECT_NE(second.viewId, first.viewId);

    std::string const rejection = RejectionOf(provider.keep((m_folder / "missing.jpg").string(), name));
    EXPECT_EQ(rejection.rfind("Failed to copy " + (m_folder / "missing.jpg").string() + " to ", 0), 0U) << rejection;
    // A fresh provider reads the list from the file: the two kept images in the order they were
    // added, and nothing from the rejected third call.
    std::list<PanoramaData> const listed = ResultOf(PanoramaProviderImpl(m_folder / "state").allItems());
    ASSERT_EQ(listed.size(), 2U);
    EXPECT_EQ(listed.front().filepath, name.string());
}

TEST_F(PanoramaProviderTest, UploadsAnonymouslyWithProgressListsSavesAndRemoves)
{
    PanoramaProviderImpl provider(m_folder / "state");
    PanoramaData const local = ResultOf(provider.add(m_capture.string()));
    std::vector<double> progress;
    Task<PanoramaData> upload = provider.upload(local);
    // The handler is attached before the result is waited for, so that it sees the progress of the
    // transfer.
    upload.onProgress([&](double value) { progress.push_back(value); });
    PanoramaData const online = ResultOf(upload);

    // The upload replaces the local GUID with the key given by the service, so an entry saved
    // before the upload no longer equals the online one. The path still points at the same local
    // image.
    EXPECT_EQ(online.viewId.rfind("key-", 0), 0U);
    EXPECT_TRUE(provider.isOnline(online));
    EXPECT_EQ(provider.getViewLink(online), online.viewLink);
    EXPECT_EQ(online.filepath, local.filepath);
    EXPECT_FALSE(progress.empty());
    EXPECT_EQ(m_service.uploads().begin()->second, ReadFile(m_capture));

    std::list<PanoramaData> const listed = ResultOf(provider.allItems());
    ASSERT_EQ(listed.size(), 1U);
    EXPECT_EQ(listed.front().viewLink, online.viewLink);
    EXPECT_FALSE(Panorama::GetQrCode(&listed.front()).isNull());
    // The variable local is a copy from before the upload and has no view link, hence no code to
    // draw.
    EXPECT_TRUE(Panorama::GetQrCode(&local).isNull());

    std::filesystem::path const saved = m_folder / "Villa panorama.jpg";
    provider.save(saved.string(), listed.front());
    EXPECT_EQ(ReadFile(saved), ReadFile(local.filepath));

    // Removing an online entry deletes the copy at the service but keeps the record in the list
    // file, with its view link cleared and toDelete set. allItems() leaves such records out, which
    // is why the list is empty while the file still holds one. The local image is not deleted.
    Wait(provider.remove(listed.front()));
    EXPECT_EQ(m_service.requestsTo("/delete/" + online.viewId).size(), 1U);
    EXPECT_TRUE(ResultOf(provider.allItems()).empty());
    Json const state = LoadJson(provider.statePath());
    EXPECT_TRUE(state["panoramas"][0]["toDelete"].get<bool>());
    EXPECT_TRUE(state["panoramas"][0]["viewLink"].get<std::string>().empty());
    EXPECT_TRUE(std::filesystem::exists(local.filepath));
}

TEST_F(PanoramaProviderTest, AFailedUploadSaysWhyAndLeavesTheLocalCopyAsItWas)
{
    PanoramaProviderImpl provider(m_folder / "state");
    PanoramaData const local = ResultOf(provider.add(m_capture.string()));
    std::string const before = ReadFile(provider.statePath());
    m_service.failPath("/pano-upload/", testsupport::HttpTestResponse{507, "Insufficient Storage", {}, "full"});
    std::string const rejection = RejectionOf(provider.upload(local));
    // The text "(resolved)" is ruled out on its own, because a check for a non-empty text would
    // accept it as a reason.
    EXPECT_NE(rejection, "(resolved)");
    EXPECT_FALSE(rejection.empty());
    // The list file is compared byte for byte, so a failed upload may not leave even a changed
    // date or a half-filled link behind.
    EXPECT_EQ(ReadFile(provider.statePath()), before);
    std::list<PanoramaData> const listed = ResultOf(provider.allItems());
    ASSERT_EQ(listed.size(), 1U);
    EXPECT_FALSE(provider.isOnline(listed.front()));
    EXPECT_EQ(ReadFile(listed.front().filepath), ReadFile(m_capture));
}

TEST_F(PanoramaProviderTest, RemovingAnOnlineEntryWithoutDeleteLinkIsRefusedAndTheEntryStays)
{
    PanoramaProviderImpl provider(m_folder / "state");
    PanoramaData entry = ResultOf(provider.add(m_capture.string()));
    // The view link alone makes the entry count as online. Without a delete link the service
    // cannot be asked to drop its copy, so remove() must reject before it touches the list.
    entry.viewLink = "https://example.invalid/view/1";
    provider.update(entry);
    EXPECT_EQ(RejectionOf(provider.remove(entry)), "Can't delete online panorama.");
    EXPECT_EQ(ResultOf(provider.allItems()).size(), 1U);
}

} // namespace
} // namespace Vistrel::panelstests
