// The renderer bridge's long operations against a renderer in this process: captures this renderer
// refuses end their task with the refusal and give back their overrides; the variable dump is
// written into the asked file and read back into the applied values; command files and world
// files run through their console commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "HeadlessRenderer.h"
#include "windows/BatchRendering.h"
#include "windows/BatchRenderingItem.h"
#include "render/ScreenshotCommands.h"
#include "services/Dependency.h"
#include "services/DependencyManager.h"
#include "settings/Settings.h"
#include "settings/VisualSettings.h"
#include "tasks/ProgressMonitor.h"
#include "views/RendererVisualHandler.h"
#include "views/ViewManagement.h"

using namespace Vistrel;

namespace {

using RendererTasks = Vistrel::testing::HeadlessRenderer;

std::string errorOf(Task<String> const& task)
{
    return task.error() != nullptr ? task.error()->what() : std::string("(no error)");
}

TEST_F(RendererTasks, RefusedCapturesEndTheirTaskAndGiveBackTheirOverrides)
{
    Api::SetProperty("r_bloomIntensity", "0.3");
    struct Case {
        char const* name;
        std::function<Task<String>()> start;
        char const* error;
    };
    Case const cases[] = {
        {"stereo panorama", [] { return Api::CapturePanorama(String(), true); },
         "Stereo panoramas not currently supported"},
        {"relative standalone folder", [] { return Api::CaptureStandalone("relative", 1); },
         "INVALID_PARAMETER returned by Vistrel_StartCreateStandalone"},
        {"standalone of an unknown mode", [this] { return Api::CaptureStandalone(String(folder / "odd"), 3); },
         "CreateStandAlone(): Invalid Mode: 3\n"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Task<String> task = c.start();
        ASSERT_TRUE(settle(task));
        EXPECT_TRUE(task.isRejected());
        EXPECT_EQ(errorOf(task), c.error);
        EXPECT_TRUE(Api::IsReady()) << "the bridge takes the next task";
        EXPECT_EQ(Api::GetProperty("r_bloomIntensity", false), "0.3");
    }
    ASSERT_TRUE(settle(Api::SaveConfig(folder / "values.cfg")));
    ASSERT_TRUE(Api::ReadAppliedProperties(folder / "values.cfg"));
    EXPECT_EQ(std::stof(std::string(Api::GetProperty("r_bloomIntensity", true))), 0.3f) << "the renderer has it back";
}

TEST_F(RendererTasks, AWebBundleIsWrittenAndItsTaskResolves)
{
    Task<void> saved = Api::SaveVur(folder / "saved.vur");
    ASSERT_TRUE(settle(saved));
    EXPECT_TRUE(saved.isResolved());
    EXPECT_TRUE(std::filesystem::exists(folder / "saved.vur" / "systemPost.cfg"));
    EXPECT_TRUE(std::filesystem::exists(folder / "saved.vur" / "Data" / "Maps" / "model.vwf"));
    EXPECT_TRUE(Api::IsReady()) << "the bridge takes the next task";
}

TEST_F(RendererTasks, TheVariableDumpIsWrittenWhereAskedAndReadBack)
{
    EXPECT_FALSE(Api::GetProperty("g_delay", true).empty()) << "the start read every variable back";
    std::filesystem::path const before = std::filesystem::current_path();
    std::filesystem::path const file = folder / "dump.cfg";
    Task<void> saved = Api::SaveConfig(file);
    ASSERT_TRUE(saved.isResolved());
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_FALSE(std::filesystem::exists(folder / "CMDValues.txt")) << "renamed";
    std::ifstream dump(file);
    std::string const text((std::istreambuf_iterator<char>(dump)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\nr_vignette "), std::string::npos);

    // A command file changes a variable; the applied values follow it.
    std::filesystem::path const commands = folder / "commands.cfg";
    std::ofstream(commands) << "r_vignette 0.25\n";
    ASSERT_TRUE(Api::LoadConfig(commands).isResolved());
    EXPECT_EQ(std::stof(std::string(Api::GetProperty("r_vignette", true))), 0.25f);
    EXPECT_TRUE(Api::LoadConfig(folder / "missing.cfg").isRejected());

    // A dump cannot be written while a task holds the bridge: the held-back command leaves no
    // file to rename, and the working folder comes back all the same.
    Task<String> running = Api::CaptureScreenshot(String((folder / "shot.png").string()));
    Task<void> held = Api::SaveConfig(folder / "held.cfg");
    EXPECT_TRUE(held.isRejected());
    EXPECT_EQ(std::filesystem::current_path(), before);
    ASSERT_TRUE(settle(running));
}

TEST_F(RendererTasks, TheDumpReaderTakesNamesAndValuesAsTheRendererWritesThem)
{
    std::filesystem::path const file = folder / "lines.cfg";
    std::ofstream(file) << "#Vistrel - Command Variables\n"
                        << "t_alone\n"
                        << "t_spaced   a b  c\n"
                        << "t_tab\t1\n"
                        << "\tt_indented 2\n"
                        << " t_blank 3\n"
                        << "\n"
                        << "t_crlf 4\r\n";
    ASSERT_TRUE(Api::ReadAppliedProperties(file));
    std::map<String, String> const applied = Api::AppliedProperties();
    struct Case {
        char const* name;
        char const* value; // null: not taken
    };
    Case const cases[] = {{"t_alone", ""},         {"t_spaced", "a b  c"}, {"t_tab", "1"},       {"t_crlf", "4"},
                          {"t_indented", nullptr}, {"t_blank", nullptr},   {"#Vistrel", nullptr}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const found = applied.find(String(c.name));
        if (c.value == nullptr) {
            EXPECT_EQ(found, applied.end());
        } else {
            ASSERT_NE(found, applied.end());
            EXPECT_EQ(found->second, c.value);
        }
    }
    EXPECT_FALSE(Api::ReadAppliedProperties(folder / "missing.cfg"));
}

TEST_F(RendererTasks, WorldFilesAndWorldSwitchesRunAsTasks)
{
    std::filesystem::path const maps = folder / "Data" / "Maps";
    std::filesystem::create_directories(maps);
    std::filesystem::path const world = maps / "a.vwf";
    command((L"mapSave " + world.wstring()).c_str());
    ASSERT_TRUE(std::filesystem::exists(world));
    Task<void> loaded = Api::LoadVur(world);
    ASSERT_TRUE(settle(loaded));
    EXPECT_TRUE(loaded.isResolved());
    EXPECT_TRUE(settle(Api::LoadVur(folder / "missing.vwf"))) << "the map command runs and the task ends";

    Task<void> immediate = Api::UpdateWorld(true);
    EXPECT_TRUE(immediate.isResolved());
    Task<void> reported = Api::UpdateWorld(false);
    EXPECT_TRUE(Api::UpdateWorld(true).isRejected()) << "one task at a time";
    ASSERT_TRUE(settle(reported));
    EXPECT_TRUE(reported.isResolved()) << "the renderer reported the switch";

    Task<void> missingAsset = Api::CreateModelFromAssetFile(7, String((folder / "missing.gltf").string()));
    EXPECT_TRUE(missingAsset.isRejected());
    EXPECT_TRUE(Api::IsReady());
    ModelInstanceParams params{};
    Task<void> orphan = Api::AddModelInstance(99, 1, params);
    EXPECT_TRUE(orphan.isRejected()) << "no model 99";
    EXPECT_TRUE(Api::IsReady());
}

// Keeps every progress record with the values it showed.
class ProgressRecorder final : public ProgressMonitor {
public:
    void insert(std::shared_ptr<Progress> record) override
    {
        records.push_back(record);
        Progress* const shown = record.get();
        record->changed([this, shown] {
            values.push_back(shown->progress());
            if (onChange) {
                onChange(*shown);
            }
        });
    }
    void show(String const&, double) override {}

    std::vector<std::shared_ptr<Progress>> records;
    std::vector<double> values;
    std::function<void(Progress&)> onChange;
};

// Saved views of one document with poses along x, and the views model on the renderer.
class BatchScreenshots : public RendererTasks {
protected:
    void SetUp() override
    {
        RendererTasks::SetUp();
        visual = View::CreateRendererVisualHandler(renderer);
        views = std::make_shared<ViewModel::ViewManagement>(nullptr, visual.get(), &visualSettings, nullptr);
        DependencyManager::RegisterShared<ViewModel::ViewManagement>(views);
        DependencyManager::RegisterShared<ProgressMonitor>(monitor);
        Settings::Settings& settings = *Dependency<Settings::Settings>();
        settings.ScreenshotDefaultExtension.set("png");
        views->addDocument({"doc", "Model", "", false});
        views->addPreset({"p-0", "Before", ""});
        views->addPreset({"p-1", "Linked", ""});
        views->syncPreset("p-0");
        for (int i = 0; i < 3; ++i) {
            ViewManagement::View view;
            view.Id = "v-" + std::to_string(i);
            view.Name = i == 1 ? "upstairs/hall" : "view " + std::to_string(i);
            view.DocumentId = "doc";
            view.CameraPose.Position = {double(i) * 10.0, -5.0, 1.5};
            view.CameraPose.Orientation = {0.0, 0.0, 0.0, 1.0};
            view.VisualParams.camera.FieldOfView.Angle = 1.0f;
            view.VisualPresetId = i == 1 ? std::optional<std::string>("p-1") : std::nullopt;
            views->addView(view);
        }
        ViewManagement::CameraPose start;
        start.Position = {3.0, 4.0, 5.0};
        start.Orientation = {0.0, 0.0, 0.0, 1.0};
        visual->setCameraPose(start, false);
        before = visual->getCameraPose();
        viewsHolders = views.use_count();
    }

    std::vector<std::string> filesInFolder() const
    {
        std::vector<std::string> names;
        for (auto const& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    void expectTheStateGivenBack()
    {
        ViewManagement::CameraPose const after = visual->getCameraPose();
        EXPECT_NEAR(after.Position.x, before.Position.x, 1e-4);
        EXPECT_NEAR(after.Position.y, before.Position.y, 1e-4);
        EXPECT_NEAR(after.Position.z, before.Position.z, 1e-4);
        EXPECT_EQ(views->currentPreset().id, "p-0");
        ASSERT_EQ(monitor->records.size(), 1u);
        EXPECT_FALSE(monitor->records.front()->isActive());
        EXPECT_EQ(views.use_count(), viewsHolders) << "an ended batch frees itself, and its hold on the views";
    }

    std::shared_ptr<View::IRendererVisualHandler> visual;
    Settings::VisualSettings visualSettings;
    std::shared_ptr<ViewModel::ViewManagement> views;
    std::shared_ptr<ProgressRecorder> monitor = std::make_shared<ProgressRecorder>();
    ViewManagement::CameraPose before;
    long viewsHolders = 0;
};

TEST_F(BatchScreenshots, EachViewIsCapturedUnderItsNameAndTheStateIsGivenBack)
{
    Task<void> batch = Commands::batchScreenshotsInto(folder, {"v-0", "v-1", "v-2"});
    ASSERT_TRUE(settle(batch));
    ASSERT_TRUE(batch.isResolved());
    std::vector<std::string> const files = filesInFolder();
    ASSERT_EQ(files.size(), 3u);
    std::string const prefix = files.front().substr(0, std::string("Vistrel_2026-12-17_21-30-00_").size());
    EXPECT_EQ(files,
              (std::vector<std::string>{prefix + "upstairs_hall.png", prefix + "view 0.png", prefix + "view 2.png"}))
        << "a separator in a view's name stays inside the folder";
    // Each view starts at (i + 0.0001) / 3 of the whole.
    for (double const start : {0.0001 / 3.0, 1.0001 / 3.0, 2.0001 / 3.0}) {
        EXPECT_NE(std::find_if(monitor->values.begin(), monitor->values.end(),
                               [&](double value) { return std::abs(value - start) < 1e-9; }),
                  monitor->values.end())
            << start;
    }
    expectTheStateGivenBack();
}

TEST_F(BatchScreenshots, CancellingStopsTheRestAndAFailureEndsTheBatch)
{
    monitor->onChange = [](Progress& progress) {
        if (progress.text() == "upstairs/hall" && progress.isActive()) {
            progress.cancel();
        }
    };
    Task<void> cancelled = Commands::batchScreenshotsInto(folder, {"v-0", "v-1", "v-2"});
    ASSERT_TRUE(settle(cancelled));
    EXPECT_TRUE(cancelled.isRejected());
    ASSERT_EQ(filesInFolder().size(), 1u) << "only the first view was captured";
    expectTheStateGivenBack();

    // An unknown view ends the batch before anything is captured.
    monitor->onChange = nullptr;
    monitor->records.clear();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Task<void> failed = Commands::batchScreenshotsInto(folder, {"missing", "v-0"});
    ASSERT_TRUE(settle(failed));
    EXPECT_TRUE(failed.isRejected());
    EXPECT_TRUE(filesInFolder().empty());
    expectTheStateGivenBack();

    // No views: the batch ends at once with the state as it was.
    monitor->records.clear();
    Task<void> empty = Commands::batchScreenshotsInto(folder, {});
    ASSERT_TRUE(settle(empty));
    EXPECT_TRUE(empty.isResolved());
    expectTheStateGivenBack();
}

// A person ticks views in the batch rendering dialog and renders them: each picture is taken
// from its own view's camera, a view of a very long name gets a picture under a name that fits,
// and a render that fails says so.
TEST_F(BatchScreenshots, TheViewsTickedInTheDialogAreRenderedFromTheirOwnCameras)
{
    // Three more views of the document: one looks up into the sky, one down at the ground below
    // the horizon, one (looking up too) has a name longer than a file name may be.
    auto const looking = [](std::string id, std::string name, double pitch) {
        ViewManagement::View view;
        view.Id = std::move(id);
        view.Name = std::move(name);
        view.DocumentId = "doc";
        view.CameraPose.Position = {0.0, 1.5, 0.0};
        // A turn by the pitch about the x axis (up from the horizon for a positive pitch).
        view.CameraPose.Orientation = {std::sin(pitch / 2.0), 0.0, 0.0, std::cos(pitch / 2.0)};
        view.VisualParams.camera.FieldOfView.Angle = 1.0f;
        return view;
    };
    std::string longName;
    while (longName.size() < 300) {
        longName += "Fa\xC3\xA7"
                    "ade "; // a two-byte letter, so that a cut could split one
    }
    views->addView(looking("v-sky", "Sky", 1.2));
    views->addView(looking("v-ground", "Ground", -1.2));
    views->addView(looking("v-long", longName, 1.2));
    views->selectDocument("doc");

    Task<void> batch;
    std::filesystem::path into = folder;
    Gui::BatchRendering dialog(views.get(), nullptr, [&batch, &into](QWidget*, std::vector<std::string> const& ids) {
        batch = Commands::batchScreenshotsInto(into, ids);
    });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto const tick = [&dialog](std::string const& id) {
        for (Gui::BatchRenderingItem* row : dialog.rows()) {
            if (row->guid() == id) {
                QTest::mouseClick(row->nameLabel(), Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "no row for " << id;
    };
    for (char const* id : {"v-sky", "v-ground", "v-long"}) {
        tick(id);
    }
    ASSERT_TRUE(dialog.renderButton()->isEnabled());
    QTest::mouseClick(dialog.renderButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_TRUE(settle(batch));
    ASSERT_TRUE(batch.isResolved()) << (batch.error() != nullptr ? batch.error()->what() : "");

    std::map<std::string, QImage> pictures;
    for (std::string const& name : filesInFolder()) {
        EXPECT_LE(name.size(), 255u) << name;
        std::string const view = name.substr(std::string("Vistrel_2026-12-17_21-30-00_").size());
        pictures[view] = QImage(QString::fromStdString((folder / name).string())).convertToFormat(QImage::Format_RGB32);
    }
    ASSERT_EQ(pictures.size(), 3u);
    ASSERT_TRUE(pictures.count("Sky.png") == 1 && pictures.count("Ground.png") == 1);
    std::string shortened;
    for (auto const& [name, picture] : pictures) {
        if (name != "Sky.png" && name != "Ground.png") {
            shortened = name;
        }
    }
    ASSERT_GT(shortened.size(), 100u) << "the long name's picture keeps the start of its name";
    EXPECT_EQ(longName.compare(0, shortened.size() - 4, shortened, 0, shortened.size() - 4), 0) << shortened;
    EXPECT_EQ(QString::fromUtf8(shortened.c_str()).toUtf8().toStdString(), shortened) << "no letter was cut in half";
    // Blue sky above (paled by the high clouds the application asks for), the green-grey ground
    // below: each picture shows its own view's camera.
    auto const blueness = [](QImage const& picture) {
        double sum = 0.0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                QColor const c = picture.pixelColor(x, y);
                sum += c.blue() - c.red();
            }
        }
        return sum / (picture.width() * picture.height());
    };
    EXPECT_GT(blueness(pictures["Sky.png"]), blueness(pictures["Ground.png"]) + 10.0);
    EXPECT_NEAR(blueness(pictures[shortened]), blueness(pictures["Sky.png"]), 10.0);
    expectTheStateGivenBack();

    // Into a folder that cannot be made, the first render fails and a message says so.
    std::ofstream(folder / "a-file") << "not a folder";
    into = folder / "a-file" / "inside";
    monitor->records.clear();
    dialog.show();
    tick("v-sky");
    QTest::mouseClick(dialog.renderButton(), Qt::LeftButton);
    ASSERT_TRUE(settle(batch));
    EXPECT_TRUE(batch.isRejected());
    QMessageBox* said = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) {
            said = box;
        }
    }
    ASSERT_NE(said, nullptr) << "no message";
    EXPECT_NE(said->text().indexOf(QStringLiteral("\"Sky\"")), -1) << said->text().toStdString();
    said->close();
    expectTheStateGivenBack();
}

} // namespace
