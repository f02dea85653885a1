// The views side panel across processes: the peer program plays the plug-in and sends the host's
// document and scenes; this process is the application, with its views model and panel. What
// the user adds and renames in the panel arrives at the plug-in as its tasks, and a scene that
// the host adds or deletes shows in the panel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <tuple>

#include "ChildProcess.h"
#include "RecordingApplication.h"
#include "TaskSamples.h"
#include "TestEnvironment.h"
#include "ApplicationEnd/VistrelLink_VISTREL.h"
#include "gui/NegativeSlider.h"
#include "gui/Value.h"
#include "windows/ObjectsView.h"
#include "gui/SearchBox.h"
#include "windows/ViewManagementItem.h"
#include "windows/ViewManagementView.h"
#include "settings/Settings.h"
#include "views/Objects.h"
#include "views/IVisualHandler.h"
#include "views/ViewManagement.h"

using namespace std::chrono_literals;
using namespace Vistrel;

namespace ViewsPanelTests {

// The application end: the recording application's, with the views model for the views tasks.
class PanelApplication final : public IVistrelApplication {
public:
    void info(std::string const& text) override { recording.info(text); }
    void warning(std::string const& text) override { recording.warning(text); }
    void critical(std::string const& text) override { recording.critical(text); }
    IWindowManagement* WindowManagement() override { return recording.WindowManagement(); }
    Vistrel::ViewManagement::IViewManagementVISTREL* ViewManagementVISTREL() override { return views; }
    CustomObjects::ICustomObjectsVISTREL* CustomObjectsVISTREL() override
    {
        return objects != nullptr ? objects : recording.CustomObjectsVISTREL();
    }
    RendererApi::IVistrelSettingsApi* VistrelSettingsApi() override { return recording.VistrelSettingsApi(); }
    RendererApi::IVistrelWorldApi* VistrelWorldApi() override { return recording.VistrelWorldApi(); }
    Materials::IMaterialsVISTREL* MaterialsVISTREL() override { return recording.MaterialsVISTREL(); }
    Gui::IProgressInfo* ProgressInfo() override { return recording.ProgressInfo(); }

    Vistrel::testing::RecordingApplication recording;
    Vistrel::ViewManagement::IViewManagementVISTREL* views = nullptr;
    CustomObjects::ICustomObjectsVISTREL* objects = nullptr;
};

// The renderer's camera as the views model moves it: the poses it was given, the last first.
class RecordingCamera final : public ViewModel::IVisualHandler {
public:
    Vistrel::ViewManagement::CameraPose getCameraPose() override { return pose; }
    void setCameraPose(Vistrel::ViewManagement::CameraPose const& to, bool) override
    {
        pose = to;
        ++moves;
    }
    Vistrel::ViewManagement::Camera getCameraProjection() override { return {}; }
    void setCameraProjection(Vistrel::ViewManagement::Camera const&) override {}
    Vistrel::ViewManagement::SunPosition getSunPosition() override { return {}; }
    void setSunPosition(Vistrel::ViewManagement::SunPosition const&) override {}
    void projection(ViewModel::ProjectionState) override {}
    void clear() override {}

    Vistrel::ViewManagement::CameraPose pose;
    int moves = 0;
};

class ViewsPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        peer = std::make_unique<Vistrel::testing::ChildProcess>(
            (vistrel::testing::binaryDir() / "tests" / "app_plugin_peer").string(), std::vector<std::string>{"serve"});
        auto const channel = peer->readLineStartingWith("CHANNEL ", 10s);
        ASSERT_TRUE(channel);
        link = std::make_unique<VistrelLink_VISTREL>(channel->substr(8), &application);
        model = std::make_unique<ViewModel::ViewManagement>(link->ViewManagementPLUGIN(), &camera,
                                                            &*Dependency<Settings::Settings>(), nullptr);
        application.views = model.get();
        panel = std::make_unique<Gui::ViewManagementView>(nullptr, nullptr);
        panel->setViewModel(model.get());
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }
    void TearDown() override
    {
        panel.reset();
        model.reset();
        link.reset();
        if (peer) {
            peer->writeLine("quit");
            EXPECT_EQ(peer->waitForExit(10s), 0);
        }
    }

    // The host sends a task of the views interface.
    template <class T>
    void hostSends(std::string const& method, T const& value)
    {
        sendTask("ViewManagementVISTREL::" + method, value);
    }
    template <class T>
    void sendTask(std::string const& type, T const& value)
    {
        peer->writeLine("send " + type + " " + Vistrel::testing::Hex(Vistrel::testing::ArchiveOf(value)));
        ASSERT_TRUE(peer->readLineStartingWith("SENT ", 10s));
        takeTask();
    }
    void takeTask()
    {
        auto const deadline = std::chrono::steady_clock::now() + 10s;
        while (!link->consumeNextTask() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
        QApplication::processEvents();
    }
    // The payload of the next task of `type` that the plug-in receives.
    std::string pluginReceives(std::string const& type)
    {
        auto const line = peer->readLineStartingWith("GOT " + type + " ", 10s);
        return line ? line->substr(5 + type.size()) : std::string("(none)");
    }
    std::vector<std::string> rowNames(QListView* list) const
    {
        std::vector<std::string> names;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            names.push_back(
                ListViewHelper::getItem<Gui::ViewManagementItem>(list->model()->index(row, 0))->view()->Name);
        }
        return names;
    }
    // The part of a picture of the panel where the row's favourite mark lies; none while the mark
    // is hidden.
    QImage favouriteMark(int row) const
    {
        auto* item = ListViewHelper::getItem<Gui::ViewManagementItem>(panel->list->model()->index(row, 0));
        auto const* mark = item->findChild<QLabel*>(QStringLiteral("viewsFavorite"));
        if (!mark->isVisible()) {
            return QImage();
        }
        QRect const place(mark->mapTo(panel.get(), QPoint(0, 0)), mark->size());
        return panel->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(place);
    }
    // Whether the pixel is the star's grey.
    static bool starGrey(QImage const& image, int x, int y)
    {
        QColor const pixel = image.pixelColor(x, y);
        return qAbs(pixel.red() - 0xA3) < 20 && qAbs(pixel.green() - 0xA3) < 20 && qAbs(pixel.blue() - 0xA3) < 20;
    }
    static std::string hexOf(std::string const& text)
    {
        return Vistrel::testing::Hex(Vistrel::testing::Bytes(text.begin(), text.end()));
    }

    // Where a person's click on the row lands: the row's name, or the row's empty middle; the
    // widget under that point takes the press, as under a real pointer.
    enum class On { Name, Row };
    void clickRow(QListView* list, int row, On on, bool twice = false) const
    {
        QWidget* viewport = list->viewport();
        QRect const area = list->visualRect(list->model()->index(row, 0));
        ASSERT_FALSE(area.isEmpty()) << "row " << row << " is not shown";
        auto* item = ListViewHelper::getItem<Gui::ViewManagementItem>(list->model()->index(row, 0));
        auto* name = item->findChild<QLabel*>(QStringLiteral("viewsText"));
        QPoint const point = on == On::Name ? name->mapTo(viewport, name->rect().center())
                                            : QPoint(area.center().x() + 40, area.center().y());
        QWidget* target = viewport->childAt(point);
        target = target != nullptr ? target : viewport;
        QPoint const at = target->mapFrom(viewport, point);
        if (twice) {
            QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, at);
        } else {
            QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
        }
    }
    // The view the plug-in is told to select next, or "(none)".
    std::string pluginSelects() { return pluginReceives("ViewManagementPLUGIN::selectView"); }
    static std::string selecting(std::string const& id)
    {
        return Vistrel::testing::Hex(Vistrel::testing::ArchiveOf(id));
    }

    RecordingCamera camera;
    PanelApplication application;
    std::unique_ptr<Vistrel::testing::ChildProcess> peer;
    std::unique_ptr<VistrelLink_VISTREL> link;
    std::unique_ptr<ViewModel::ViewManagement> model;
    std::unique_ptr<Gui::ViewManagementView> panel;
};

Vistrel::ViewManagement::View scene(std::string id, std::string name, bool favorite)
{
    Vistrel::ViewManagement::View view;
    view.Id = std::move(id);
    view.Name = std::move(name);
    view.DocumentId = "doc-1";
    view.Favorite = favorite;
    view.CameraPose.Orientation.w = 1.0;
    return view;
}

TEST_F(ViewsPanel, AddedAndRenamedViewsReachThePluginAndTheHostsScenesShow)
{
    hostSends("addDocument", Vistrel::ViewManagement::Document{"doc-1", "House", "/models/house.skp", true});
    hostSends("selectDocument", std::string("doc-1"));
    EXPECT_TRUE(panel->list->isHidden()) << "no views yet";
    EXPECT_FALSE(panel->noList->isHidden());
    hostSends("addView", scene("view-1", "Kitchen", true));
    hostSends("addView", scene("view-2", "Vistrel scene 3", false));
    EXPECT_EQ(rowNames(panel->list), (std::vector<std::string>{"Kitchen", "Vistrel scene 3"}));
    EXPECT_EQ(rowNames(panel->favorites), (std::vector<std::string>{"Kitchen"}));
    EXPECT_TRUE(panel->noList->isHidden());
    // The favourite's row shows the star: grey in its middle and points, the corners between the
    // points empty. The other row shows no mark.
    QApplication::processEvents();
    QImage const star = favouriteMark(0);
    ASSERT_GE(star.width(), 16);
    ASSERT_GE(star.height(), 16);
    int const left = 0; // the label draws its picture at the left, in the middle of its height
    int const top = (star.height() - 16) / 2;
    EXPECT_TRUE(starGrey(star, left + 8, top + 8)) << "the middle";
    EXPECT_TRUE(starGrey(star, left + 8, top + 4)) << "the top point";
    EXPECT_TRUE(starGrey(star, left + 3, top + 7)) << "the left point";
    for (auto [x, y] : {std::pair{0, 0}, std::pair{15, 0}, std::pair{8, 15}}) {
        EXPECT_FALSE(starGrey(star, left + x, top + y)) << "between the points at " << x << ", " << y;
    }
    EXPECT_TRUE(favouriteMark(1).isNull()) << "Vistrel scene 3 is no favourite";

    // The user creates a view: the proposed name follows the numbered ones.
    QTest::mouseClick(panel->createView, Qt::LeftButton);
    ASSERT_EQ(panel->mode(), Gui::ViewManagementView::Mode::Create);
    EXPECT_EQ(panel->viewsNameEdit->text(), "Vistrel scene 4");
    panel->viewsNameEdit->clear();
    QTest::keyClicks(panel->viewsNameEdit, "Kitchen");
    EXPECT_FALSE(panel->nameStatusMessage->isHidden()) << "a name in use";
    EXPECT_FALSE(panel->create->isEnabled());
    panel->viewsNameEdit->clear();
    QTest::keyClicks(panel->viewsNameEdit, "Terrace");
    EXPECT_TRUE(panel->create->isEnabled());
    QTest::mouseClick(panel->create, Qt::LeftButton);
    EXPECT_EQ(panel->mode(), Gui::ViewManagementView::Mode::Management);
    EXPECT_NE(pluginReceives("ViewManagementPLUGIN::addView").find(hexOf("Terrace")), std::string::npos);
    ASSERT_TRUE(model->hasCurrentView());
    EXPECT_EQ(model->currentView().Name, "Terrace") << "the new view is the current one";
    EXPECT_EQ(rowNames(panel->list), (std::vector<std::string>{"Kitchen", "Terrace", "Vistrel scene 3"}));

    // The user renames Kitchen with its edit button.
    auto* kitchen = ListViewHelper::getItem<Gui::ViewManagementItem>(panel->list->model()->index(0, 0));
    QTest::mouseClick(kitchen->editButton(), Qt::LeftButton);
    ASSERT_EQ(panel->mode(), Gui::ViewManagementView::Mode::Edit);
    EXPECT_FALSE(panel->save->isEnabled());
    panel->viewsNameEdit->selectAll();
    QTest::keyClicks(panel->viewsNameEdit, "Dining");
    EXPECT_TRUE(panel->save->isEnabled());
    QTest::mouseClick(panel->save, Qt::LeftButton);
    std::string const modified = pluginReceives("ViewManagementPLUGIN::modifyView");
    EXPECT_NE(modified.find(hexOf("Dining")), std::string::npos);
    EXPECT_NE(modified.find(hexOf("view-1")), std::string::npos);
    EXPECT_EQ(model->view("view-1").Name, "Dining");

    // The host deletes a scene and renames another: the panel follows and sends nothing back.
    hostSends("deleteView", std::string("view-2"));
    hostSends("modifyView", scene("view-1", "Dining Room", true));
    EXPECT_EQ(rowNames(panel->list), (std::vector<std::string>{"Dining Room", "Terrace"}));
    EXPECT_EQ(rowNames(panel->favorites), (std::vector<std::string>{"Dining Room"}));
    EXPECT_FALSE(peer->readLineStartingWith("GOT ViewManagementPLUGIN::modifyView", 300ms))
        << "a change from the host is not sent back to it";

    // The search keeps the rows whose names hold the text, whatever its case.
    auto* search = panel->searchBox()->findChild<QLineEdit*>();
    ASSERT_NE(search, nullptr);
    QTest::keyClicks(search, "DIN");
    EXPECT_FALSE(panel->list->isRowHidden(0));
    EXPECT_TRUE(panel->list->isRowHidden(1)) << "Terrace";
    QTest::keyClicks(search, "x");
    EXPECT_TRUE(panel->list->isHidden()) << "nothing found";
    EXPECT_FALSE(panel->noList->isHidden());
}

// A person visits the saved views with the mouse and the keyboard: each view reached is selected
// on the link (the host's scene follows) and the renderer's camera moves to the view's pose.
TEST_F(ViewsPanel, AViewClickedDoubleClickedOrReachedWithTheArrowKeysIsSelectedAndMovesTheCamera)
{
    hostSends("addDocument", Vistrel::ViewManagement::Document{"doc-1", "House", "/models/house.skp", true});
    hostSends("selectDocument", std::string("doc-1"));
    // Listed by name: Garden, Kitchen, Terrace; each stands somewhere else.
    std::map<std::string, double> const standsAt{{"view-g", 3.0}, {"view-k", 1.0}, {"view-t", 2.0}};
    for (auto const& [id, name, favorite] :
         {std::tuple{"view-k", "Kitchen", true}, std::tuple{"view-t", "Terrace", false},
          std::tuple{"view-g", "Garden", true}}) {
        Vistrel::ViewManagement::View view = scene(id, name, favorite);
        view.CameraPose.Position.x = standsAt.at(id);
        hostSends("addView", view);
    }
    ASSERT_EQ(rowNames(panel->list), (std::vector<std::string>{"Garden", "Kitchen", "Terrace"}));
    QApplication::processEvents();
    auto const cameraAt = [this](std::string const& id) {
        return camera.pose.Position.x == (id == "view-g" ? 3.0 : id == "view-k" ? 1.0 : 2.0);
    };

    struct Step {
        char const* what;
        std::function<void()> act;
        char const* selected;
    };
    std::vector<Step> const steps{
        {"a click on Kitchen's name", [this] { clickRow(panel->list, 1, On::Name); }, "view-k"},
        {"the down arrow", [this] { QTest::keyClick(panel->list, Qt::Key_Down); }, "view-t"},
        {"the up arrow twice",
         [this] {
             QTest::keyClick(panel->list, Qt::Key_Up);
             ASSERT_EQ(pluginSelects(), selecting("view-k"));
             QTest::keyClick(panel->list, Qt::Key_Up);
         },
         "view-g"},
        {"a double click on Terrace's row", [this] { clickRow(panel->list, 2, On::Row, true); }, "view-t"},
        {"a click on Kitchen among the favourites", [this] { clickRow(panel->favorites, 1, On::Name); }, "view-k"},
    };
    for (Step const& step : steps) {
        step.act();
        EXPECT_EQ(pluginSelects(), selecting(step.selected)) << step.what;
        ASSERT_TRUE(model->hasCurrentView()) << step.what;
        EXPECT_EQ(model->currentView().Id, step.selected) << step.what;
        EXPECT_TRUE(cameraAt(step.selected)) << step.what << ": the camera stands at " << camera.pose.Position.x;
        QModelIndexList const shown = panel->list->selectionModel()->selectedIndexes();
        ASSERT_EQ(shown.size(), 1) << step.what;
        EXPECT_EQ(ListViewHelper::getItem<Gui::ViewManagementItem>(shown.front())->view()->Id, step.selected)
            << step.what << ": the row shows as selected";
    }
    // Clicking the current view again selects nothing new and leaves the camera.
    int const moves = camera.moves;
    clickRow(panel->list, 1, On::Name);
    EXPECT_FALSE(peer->readLineStartingWith("GOT ViewManagementPLUGIN::selectView", 300ms));
    EXPECT_EQ(camera.moves, moves);
    // Once the person has moved the camera away in the render view, a click on the current view,
    // in either list, takes it back there, still selecting nothing new.
    for (QListView* clicked : {panel->list, panel->favorites}) {
        camera.pose.Position.x = 7.0;
        clickRow(clicked, 1, On::Name);
        EXPECT_TRUE(cameraAt("view-k")) << "the camera stands at " << camera.pose.Position.x;
        EXPECT_EQ(model->currentView().Id, "view-k");
    }
    EXPECT_FALSE(peer->readLineStartingWith("GOT ViewManagementPLUGIN::selectView", 300ms));
}

TEST_F(ViewsPanel, ALightEditedInTheObjectsPanelReachesThePluginInOneBracket)
{
    ViewModel::Objects objects;
    Gui::ObjectsView lights(nullptr);
    lights.bind(&objects);
    objects.setPlugin(link->CustomObjectsPLUGIN());
    application.objects = &objects;
    lights.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&lights));
    EXPECT_FALSE(lights.groupNone->isHidden()) << "nothing selected";

    // The host selects a spot light: the panel shows it and sends nothing.
    CustomObjects::CustomObject spot;
    spot.id = 42;
    spot.object = CustomObjects::Light::Spot{1200.0f, 45.0f, std::nullopt};
    sendTask("CustomObjectsVISTREL::select", spot);
    ASSERT_FALSE(lights.groupSpot->isHidden());
    EXPECT_FLOAT_EQ(lights.spotLuminous->value(), 1200.0f);
    EXPECT_FLOAT_EQ(lights.spotAngle->value(), 45.0f);
    EXPECT_FALSE(peer->readLineStartingWith("GOT CustomObjectsPLUGIN::", 200ms));

    // The user moves the beam angle slider by a page: one bracket with the changed light.
    NegativeSlider* slider = lights.spotAngle->slider();
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_PageUp);
    float const angle = lights.spotAngle->value();
    EXPECT_GT(angle, 45.0f);
    EXPECT_TRUE(peer->readLineStartingWith("GOT CustomObjectsPLUGIN::beginUpdate", 10s));
    auto const update = peer->readLineStartingWith("GOT CustomObjectsPLUGIN::update ", 10s);
    ASSERT_TRUE(update);
    CustomObjects::CustomObject expected = spot;
    std::get<CustomObjects::Light::Spot>(expected.object).beamAngle = angle;
    EXPECT_EQ(update->substr(std::string("GOT CustomObjectsPLUGIN::update ").size()),
              Vistrel::testing::Hex(Vistrel::testing::ArchiveOf(expected)));
    EXPECT_TRUE(peer->readLineStartingWith("GOT CustomObjectsPLUGIN::endUpdate", 10s));

    // Placing a rectangular light and moving the selected one are the plug-in's.
    QTest::mouseClick(lights.btnRect, Qt::LeftButton);
    EXPECT_TRUE(peer->readLineStartingWith("GOT CustomObjectsPLUGIN::create", 10s));
    QTest::mouseClick(lights.spotMove, Qt::LeftButton);
    EXPECT_TRUE(peer->readLineStartingWith("GOT CustomObjectsPLUGIN::move", 10s));
    peer->writeLine("send CustomObjectsVISTREL::clearSelection -");
    ASSERT_TRUE(peer->readLineStartingWith("SENT ", 10s));
    takeTask();
    EXPECT_FALSE(lights.groupNone->isHidden());
    application.objects = nullptr;
}

} // namespace ViewsPanelTests
