// The pictures of the side panels' small buttons and marks, as drawn on screen with the main
// look's style sheet: the views editor's favourite toggle and unlink button, a views row's edit
// button (only while the row is hovered), a batch rendering row's favourite and linked-preset
// marks and its header's menu chevron, and a path field's open button. Each is read back from
// the pixels where it is drawn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "gui/StyleProperties.h"
#include "gui/StyleSheets.h"
#include "windows/BatchRenderingItem.h"
#include "gui/File.h"
#include "windows/ViewManagementItem.h"
#include "windows/ViewManagementView.h"
#include "views/ViewManagement.h"

using namespace Vistrel;

namespace PanelIconsTests {

// The widget as it is drawn now.
QImage drawn(QWidget* widget)
{
    QApplication::processEvents();
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// How many pixels are within a small distance of the colour.
int pixelsNear(QImage const& image, QColor const& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QColor const pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - colour.red()) < 14 && qAbs(pixel.green() - colour.green()) < 14
                && qAbs(pixel.blue() - colour.blue()) < 14) {
                ++count;
            }
        }
    }
    return count;
}

QColor pixelAtCentre(QImage const& image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

QColor const OutlineGrey(0x78, 0x78, 0x78);
QColor const StarGrey(0xA3, 0xA3, 0xA3);
QColor const DisabledGrey(0xC4, 0xC4, 0xC4);
QColor const Orange(0xFF, 0x78, 0x00);
QColor const PencilGrey(0x4D, 0x4D, 0x4D);

// A window with the main look, as the main window gives it to the panels in it.
class PanelIcons : public ::testing::Test {
protected:
    void SetUp() override { freshWindow(); }
    void freshWindow()
    {
        window = std::make_unique<QWidget>();
        Gui::ApplyStyles(window.get(), ":/Resources/vistrel.css");
        layout = new QVBoxLayout(window.get());
    }
    void showWindow()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    std::unique_ptr<QWidget> window;
    QVBoxLayout* layout = nullptr;
};

TEST_F(PanelIcons, TheViewEditorsFavouriteToggleShowsAnOutlineOrAFilledStar)
{
    auto* panel = new Gui::ViewManagementView(nullptr, window.get());
    layout->addWidget(panel);
    showWindow();
    QTest::mouseClick(panel->createView, Qt::LeftButton);
    QPushButton* const favourite = panel->viewsFavoriteButton;
    ASSERT_TRUE(favourite->isVisible());
    EXPECT_TRUE(favourite->text().isEmpty());

    QImage const off = drawn(favourite);
    EXPECT_GT(pixelsNear(off, OutlineGrey), 8) << "the star's outline";
    EXPECT_NE(pixelAtCentre(off).rgb(), StarGrey.rgb()) << "an outline only, no filled star";

    QTest::mouseClick(favourite, Qt::LeftButton);
    ASSERT_TRUE(favourite->isChecked());
    QImage const on = drawn(favourite);
    EXPECT_GT(pixelsNear(on, StarGrey), 40) << "the filled star";
    EXPECT_EQ(pixelAtCentre(on).rgb(), StarGrey.rgb());
    EXPECT_EQ(pixelsNear(on, OutlineGrey), 0);

    favourite->setEnabled(false);
    EXPECT_GT(pixelsNear(drawn(favourite), DisabledGrey), 8);
}

TEST_F(PanelIcons, TheUnlinkButtonShowsTheBrokenLink)
{
    auto* panel = new Gui::ViewManagementView(nullptr, window.get());
    layout->addWidget(panel);
    showWindow();
    QTest::mouseClick(panel->createView, Qt::LeftButton);
    // As the editor shows it for a view that has a preset linked.
    panel->viewsUnlinkButton->show();
    EXPECT_TRUE(panel->viewsUnlinkButton->text().isEmpty());
    EXPECT_GT(pixelsNear(drawn(panel->viewsUnlinkButton), OutlineGrey), 10);
}

TEST_F(PanelIcons, AViewRowsEditButtonShowsThePencilOnlyWhileTheRowIsHovered)
{
    Vistrel::ViewManagement::View view;
    view.Id = "v1";
    view.Name = "North facade";
    auto* row = new Gui::ViewManagementItem(QPixmap(), QPixmap(), window.get(), false);
    row->setView(nullptr, &view);
    layout->addWidget(row);
    showWindow();
    QPushButton* const edit = row->editButton();
    EXPECT_TRUE(edit->text().isEmpty());

    QImage const idle = drawn(edit);
    EXPECT_EQ(pixelsNear(idle, PencilGrey), 0) << "no picture without the pointer over the row";
    EXPECT_EQ(pixelsNear(idle, Orange), 0);

    Gui::SetHoverState(row, true);
    QImage const hovered = drawn(edit);
    EXPECT_GT(pixelsNear(hovered, PencilGrey), 20) << "the pencil";
    EXPECT_GT(pixelsNear(hovered, Orange), 40) << "the orange border";
    EXPECT_EQ(hovered.pixelColor(3, 3), QColor(Qt::white));

    Gui::SetHoverState(row, false);
    EXPECT_EQ(pixelsNear(drawn(edit), PencilGrey), 0);
}

TEST_F(PanelIcons, ABatchRowShowsItsFavouriteAndLinkedPresetMarksAsPictures)
{
    struct Case {
        bool favourite;
        bool linked;
    };
    for (Case const c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(::testing::Message() << "favourite " << c.favourite << ", linked " << c.linked);
        Vistrel::ViewManagement::View view;
        view.Id = "v1";
        view.Name = "Atrium";
        view.Favorite = c.favourite;
        if (c.linked) {
            view.VisualPresetId = "preset-1";
        }
        freshWindow();
        auto* row = new Gui::BatchRenderingItem(window.get());
        row->init(view);
        layout->addWidget(row);
        showWindow();
        EXPECT_EQ(row->favoriteMark()->isVisible(), c.favourite);
        EXPECT_EQ(row->presetLink()->isVisible(), c.linked);
        if (c.favourite) {
            QImage const mark = drawn(row->favoriteMark());
            EXPECT_TRUE(row->favoriteMark()->text().isEmpty());
            EXPECT_EQ(mark.width(), 16);
            EXPECT_GT(pixelsNear(mark, StarGrey), 30) << "the star";
            EXPECT_NE(mark.pixelColor(8, 2), StarGrey) << "the margin above the star";
        }
        if (c.linked) {
            QImage const mark = drawn(row->presetLink());
            EXPECT_TRUE(row->presetLink()->text().isEmpty());
            EXPECT_EQ(mark.width(), 16);
            QImage const drawing = QImage(QStringLiteral(":/Resources/icons/views/linked.png"));
            int opaque = 0;
            for (int y = 0; y < drawing.height(); ++y) {
                for (int x = 0; x < drawing.width(); ++x) {
                    opaque += qAlpha(drawing.pixel(x, y)) > 200 ? 1 : 0;
                }
            }
            ASSERT_GT(opaque, 0);
            // The picture stretched over the 16 x 16 under the margins: its drawn pixels differ
            // from the row's background.
            QColor const background = mark.pixelColor(0, 0);
            int marked = 0;
            for (int y = 8; y < mark.height() - 8; ++y) {
                for (int x = 0; x < mark.width(); ++x) {
                    marked += mark.pixelColor(x, y) != background ? 1 : 0;
                }
            }
            EXPECT_GT(marked, opaque / 2);
        }
    }
}

TEST_F(PanelIcons, TheBatchHeadersMenuButtonShowsTheChevron)
{
    auto* header = new Gui::BatchRenderingItem(window.get());
    header->initHeader(QStringLiteral("All Views"));
    layout->addWidget(header);
    showWindow();
    auto* menu = header->findChild<QToolButton*>(QStringLiteral("batchMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_GT(pixelsNear(drawn(menu), PencilGrey), 8);
}

TEST_F(PanelIcons, AFileFieldsOpenButtonShowsTheFolder)
{
    auto* field = new File(window.get());
    layout->addWidget(field);
    showWindow();
    auto* open = field->findChild<QPushButton*>(QStringLiteral("fileOpenButton"));
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->text().isEmpty());
    QImage const image = drawn(open);
    EXPECT_GT(pixelsNear(image, OutlineGrey), 40) << "the folder";
    EXPECT_EQ(pixelAtCentre(image).rgb(), OutlineGrey.rgb());
}

} // namespace PanelIconsTests
