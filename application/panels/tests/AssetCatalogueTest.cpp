// The asset catalogue against the stand-in service: the records and their tolerant readers, the
// fetch chain with its cache files and favourites, and each asset's files (thumbnail, outline,
// render data unpacked by the zip helper), including what comes back damaged or unsafe.
#include <fstream>

#include <nlohmann/json.hpp>

#include "PanelsTestSupport.h"
#include "UnreadableFiles.h"
#include "Utilities/JsonFiles.h"
#include "assets/AssetDataImpl.h"
#include "assets/Assets.h"
#include "zip/ZipArchiveExtractor.h"

namespace PanelsTests {

using namespace Vistrel;
using Assets::CacheOnly;
using Assets::PreferCache;
using Assets::Refresh;

TEST(AssetRecords, ReadTolerantlyAndResolveOnlyThroughAProvider)
{
    Assets::CategoryData plain;
    nlohmann::json::parse(R"({"guid": "c", "name": "plain text"})").get_to(plain);
    EXPECT_EQ(plain.guid, "c");
    EXPECT_TRUE(plain.name.empty());
    Assets::TagData localised;
    nlohmann::json::parse(R"({"guid": "t", "name": {"de-DE": "Holz", "en-US": "wood"}})").get_to(localised);
    EXPECT_EQ(localised.name, "wood");

    Assets::provider = nullptr;
    Ptr<Assets::AssetData> asset;
    nlohmann::json::parse(R"({"guid": "g", "revision": "3", "categoryGuid": "c", "tagGuids": ["t"]})").get_to(asset);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->revision, 0);
    EXPECT_FALSE(asset->category);
    EXPECT_TRUE(asset->tags.empty());
    EXPECT_FALSE(asset->isFavorite());
}

TEST(AssetRecords, DISABLED_FuzzSeedsWriteTheSeedCorpus)
{
    fs::path const corpus = vistrel::testing::fuzzCorpusDir("asset_records_fuzz");
    std::vector<std::pair<char const*, char const*>> const seeds{
        {"outline.json", R"({"Points": [{"x": 0, "y": 0, "z": 0}, {"x": 1, "y": 0, "z": 0}], "Indices": [0, 1, 1]})"},
        {"asset.json", R"({"guid": "g", "revision": 3, "name": {"en-US": "Chair"}, "thumbnailUrl": "t",
                           "outlineUrl": "o", "categoryGuid": "c", "tagGuids": ["t"]})"},
        {"tag.json", R"({"guid": "t", "name": {"de-DE": "Holz", "en-US": "wood"}})"},
        {"category.json", R"({"guid": "c", "name": "plain text", "icon": {"guid": "i"}})"},
    };
    for (auto const& [name, text] : seeds) {
        std::ofstream(corpus / name, std::ios::binary) << text;
    }
}

TEST(AssetRecords, CountsAreInNameOrderAndKeepEqualNames)
{
    auto const tag = [](char const* name) {
        auto made = std::make_shared<Assets::TagData>();
        made->name = name;
        return Ptr<Assets::TagData>(made);
    };
    Ptr<Assets::TagData> const lower = tag("b"), upper = tag("B"), twin = tag("b");
    Ptr<Assets::AssetData> a = std::make_shared<Assets::AssetDataImpl>();
    Ptr<Assets::AssetData> b = std::make_shared<Assets::AssetDataImpl>();
    a->tags = {lower, upper, twin, Ptr<Assets::TagData>()};
    b->tags = {lower};
    auto const counts = Assets::TagCounts({a, b, Ptr<Assets::AssetData>()});
    std::vector<std::pair<std::string, int>> seen;
    for (auto const& [counted, count] : counts) {
        seen.emplace_back(counted ? std::string(counted->name) : std::string("<none>"), count);
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], (std::pair<std::string, int>("<none>", 1)));
    EXPECT_EQ(seen[1], (std::pair<std::string, int>("B", 1)));
    EXPECT_EQ(counts.at(lower), 2);
    EXPECT_EQ(counts.at(twin), 1);
    EXPECT_TRUE(Assets::CategoryCounts({}).empty());
}

using AssetCatalogue = CatalogueFixture;

TEST_F(AssetCatalogue, FetchesInOrderWritesTheCachesAndAnswersAgainFromThem)
{
    fetch();
    std::vector<std::string> const expected{"GET /v5/v1/icons", "GET /v5/v1/categories", "GET /v5/v1/tags",
                                            "POST /v5/v1/assets/query", "POST /v5/v1/assets/query"};
    EXPECT_EQ(service->requestLines(), expected);
    EXPECT_EQ(nlohmann::json::parse(service->requests()[3].body), (nlohmann::json{{"pageSize", 1}}));
    EXPECT_EQ(nlohmann::json::parse(service->requests()[4].body), (nlohmann::json{{"pageSize", 3}}));
    ASSERT_EQ(provider->getAssets().size(), 3u);
    Ptr<Assets::AssetData> const chair = asset("Chair");
    ASSERT_TRUE(chair);
    ASSERT_TRUE(chair->category);
    EXPECT_EQ(chair->category->name, "Furniture");
    ASSERT_TRUE(chair->category->icon);
    EXPECT_EQ(chair->tags.size(), 2u);
    EXPECT_EQ(chair->description, "A Chair of our own");
    EXPECT_EQ(chair->revision, 1);
    EXPECT_EQ(&provider->fetch(PreferCache).data(), &provider->fetch(CacheOnly).data());

    // A favourite survives the next fetch through the favourites file; every record is new.
    chair->setFavorite(true);
    provider->save();
    ASSERT_TRUE(testsupport::ProcessUntil([&] { return fs::exists(folder / "assets/favorites.json"); }));
    ASSERT_TRUE(testsupport::ProcessUntil([&] { return LoadJson(folder / "assets/favorites.json").size() == 1; }));
    // The cache files are written without waiting: a forced fetch finds them once they are there.
    ASSERT_TRUE(testsupport::ProcessUntil([&] {
        return fs::exists(folder / "assets/icons.json") && fs::exists(folder / "assets/categories.json")
               && fs::exists(folder / "assets/tags.json") && fs::exists(folder / "assets/index.json");
    }));
    std::size_t const before = service->requests().size();
    Task<void> const again = provider->fetch(Refresh);
    ASSERT_TRUE(Settle(again));
    EXPECT_EQ(service->requests().size(), before);
    Ptr<Assets::AssetData> const reread = asset("Chair");
    EXPECT_NE(reread.get(), chair.get());
    EXPECT_TRUE(reread->isFavorite());
    EXPECT_FALSE(asset("Tree")->isFavorite());
}

TEST_F(AssetCatalogue, AFailedRequestRejectsTheFetchAndWritesNoCache)
{
    service->failPath("/v5/v1/tags", testsupport::HttpTestResponse{500, "Internal Server Error", {}, "broken"});
    Task<void> const fetched = provider->fetch(PreferCache);
    ASSERT_TRUE(Settle(fetched));
    EXPECT_TRUE(fetched.isRejected());
    // The stage before the failed one wrote its cache file without waiting.
    EXPECT_TRUE(testsupport::ProcessUntil([&] { return fs::exists(folder / "assets/categories.json"); }));
    EXPECT_FALSE(fs::exists(folder / "assets/tags.json"));
    EXPECT_FALSE(fs::exists(folder / "assets/index.json"));
    EXPECT_EQ(provider->getCategories().size(), 2u);
    EXPECT_TRUE(provider->getAssets().empty());
}

TEST_F(AssetCatalogue, TheRenderDataIsDownloadedUnpackedAndThenTakenFromDisk)
{
    fetch();
    Ptr<Assets::AssetData> const chair = asset("Chair");
    EXPECT_FALSE(chair->availableOffline());
    Task<fs::path> const missing = chair->getGltf(CacheOnly);
    ASSERT_TRUE(Settle(missing));
    ASSERT_TRUE(missing.isRejected());
    EXPECT_STREQ(missing.error()->what(), "Not Found");

    Task<fs::path> const gltf = chair->getGltf(PreferCache);
    ASSERT_TRUE(Settle(gltf));
    ASSERT_FALSE(gltf.isRejected()) << gltf.error()->what();
    fs::path const expected = folder / "assets" / chair->guid / "r1/renderdata" / (chair->guid + ".gltf");
    EXPECT_EQ(ValueOf(gltf), expected);
    EXPECT_TRUE(fs::exists(expected));
    EXPECT_TRUE(chair->availableOffline());
    EXPECT_TRUE(fs::exists(folder / "assets" / chair->guid / "r1/renderdata.zip"));

    std::size_t const before = service->requests().size();
    ASSERT_TRUE(Settle(chair->getRenderData(PreferCache)));
    Task<void> const offline = chair->makeAvailableOffline();
    ASSERT_TRUE(Settle(offline));
    EXPECT_FALSE(offline.isRejected());
    // The thumbnail and the outline were fetched; the render data was on disk.
    EXPECT_EQ(service->requests().size(), before + 2);
    Task<Ptr<Assets::OutlineData>> const outline = chair->getOutline(CacheOnly);
    ASSERT_TRUE(Settle(outline));
    ASSERT_FALSE(outline.isRejected());
    EXPECT_EQ(ValueOf(outline)->indices, (std::vector<std::int32_t>{0, 1, 2}));

    provider->setAssetFolder(folder / "elsewhere");
    EXPECT_FALSE(chair->availableOffline());
}

// A render-data folder without its model, as an unpacking that ended half way leaves it, is not
// taken as the asset's render data: it is downloaded and unpacked again, and the model is there.
TEST_F(AssetCatalogue, AFolderWithoutItsModelIsUnpackedAgain)
{
    fetch();
    Ptr<Assets::AssetData> const chair = asset("Chair");
    fs::path const renderData = folder / "assets" / chair->guid / "r1/renderdata";
    fs::create_directories(renderData);
    std::size_t const before = service->requests().size();
    Task<fs::path> const gltf = chair->getGltf(PreferCache);
    ASSERT_TRUE(Settle(gltf));
    ASSERT_FALSE(gltf.isRejected()) << gltf.error()->what();
    EXPECT_TRUE(fs::exists(ValueOf(gltf)));
    EXPECT_GT(service->requests().size(), before);
    EXPECT_FALSE(fs::exists(fs::path(renderData).concat(".unpacking")));
}

// A refresh whose archive cannot be unpacked (damaged here, as a full disk leaves the unpacking
// short) is refused and leaves the render data unpacked before it whole.
TEST_F(AssetCatalogue, ARefreshThatCannotBeUnpackedKeepsTheEarlierRenderData)
{
    fetch();
    Ptr<Assets::AssetData> const chair = asset("Chair");
    Task<fs::path> const first = chair->getGltf(PreferCache);
    ASSERT_TRUE(Settle(first));
    ASSERT_FALSE(first.isRejected()) << first.error()->what();
    std::ifstream before(ValueOf(first), std::ios::binary);
    std::string const model((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());

    service->setFile("/files/" + chair->guid + ".zip", std::string("PK\x03\x04 damaged"));
    // The catalogue read again gives the asset afresh, whose render data has not been asked yet.
    ASSERT_TRUE(Settle(provider->fetch(Refresh)));
    Ptr<Assets::AssetData> const reread = asset("Chair");
    Task<fs::path> const refreshed = reread->getGltf(Refresh);
    ASSERT_TRUE(Settle(refreshed));
    EXPECT_TRUE(refreshed.isRejected());
    EXPECT_TRUE(reread->availableOffline());
    std::ifstream after(ValueOf(first), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), model);
}

// Archives from the service that the zip helper refuses: the download rejects, nothing is
// unpacked and the asset stays unavailable; the next try downloads again.
TEST_F(AssetCatalogue, ADamagedOrEscapingArchiveIsRefusedAndNothingIsUnpacked)
{
    fetch();
    Ptr<Assets::AssetData> const tree = asset("Tree");
    fs::path const work = folder / "evil";
    fs::create_directories(work / "inner");
    std::ofstream(work / "escape.txt") << "escape";
    ZipArchiveExtractor().compressAll({work / "escape.txt"}, work / "inner", "evil.zip");
    std::ifstream in(work / "inner/evil.zip", std::ios::binary);
    std::string const evil((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::string const& bytes : {evil, std::string("PK\x03\x04 damaged")}) {
        service->setFile("/files/" + tree->guid + ".zip", bytes);
        Task<fs::path> const gltf = tree->getGltf(Refresh);
        ASSERT_TRUE(Settle(gltf));
        EXPECT_TRUE(gltf.isRejected());
        EXPECT_FALSE(tree->availableOffline());
        EXPECT_FALSE(fs::exists(folder / "assets" / tree->guid / "r1/renderdata"));
        EXPECT_FALSE(fs::exists(folder / "assets" / tree->guid / "escape.txt"));
    }
}

// A cached outline that is no regular file within the bound (a FIFO would wait for a writer for
// ever, /dev/zero never end) is refused at once with the reason.
TEST_F(AssetCatalogue, ACachedOutlineThatIsNoRegularFileIsRefusedUnread)
{
    fetch();
    Ptr<Assets::AssetData> const chair = asset("Chair");
    fs::path const outline = folder / "assets" / chair->guid / "r1" / "outline.json";
    fs::create_directories(outline.parent_path());
    for (auto const& file : vistrel::testing::makeUnreadableFiles(folder / "hostile", "outline", 64 << 20)) {
        SCOPED_TRACE(file.kind);
        fs::remove(outline);
        fs::create_symlink(file.path, outline);
        // A fresh record: the asset's own keeps the outline it answered once.
        ASSERT_TRUE(Settle(provider->fetch(Refresh)));
        Task<Ptr<Assets::OutlineData>> const read = asset("Chair")->getOutline(CacheOnly);
        ASSERT_TRUE(Settle(read));
        ASSERT_TRUE(read.isRejected());
        EXPECT_NE(std::string(read.error()->what()).find("The asset's outline is not read: "), std::string::npos)
            << read.error()->what();
    }
}

TEST_F(AssetCatalogue, AGuidThatCannotNameAFolderGetsNoStorage)
{
    service->addAsset({"../../escaped", "Escaper", "c-plants", {}, QColor(0, 0, 0), 1.0});
    fetch();
    Ptr<Assets::AssetData> const escaper = asset("Escaper");
    ASSERT_TRUE(escaper);
    Task<fs::path> const thumbnail = escaper->getThumbnail(PreferCache);
    ASSERT_TRUE(Settle(thumbnail));
    EXPECT_TRUE(thumbnail.isRejected());
    EXPECT_THROW(escaper->getRenderData(PreferCache), Exception);
    EXPECT_FALSE(fs::exists(folder / "escaped"));
    EXPECT_FALSE(fs::exists(folder / "assets" / ".." / ".." / "escaped"));
}

TEST_F(AssetCatalogue, IsUpToDateComparesTheKeyAndTheRevision)
{
    fetch();
    Ptr<Assets::AssetData> const lamp = asset("Lamp");
    lamp->revision = 5;
    EXPECT_TRUE(lamp->isUpToDate(3, ""));
    EXPECT_FALSE(lamp->isUpToDate(6, ""));
    EXPECT_FALSE(lamp->isUpToDate(3, "key"));
}

} // namespace PanelsTests
