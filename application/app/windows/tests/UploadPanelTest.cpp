// The upload panel and the feedback form used as a person uses them, against the stand-in
// service: a captured panorama is listed, selected, uploaded with a progress record, saved under
// a new name and deleted on the panorama page; a web export is uploaded and its link shown and
// opened on the web exports page; the feedback form refuses empty fields and sends two selected
// logs as one archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <QComboBox>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QTranslator>
#include <QTest>

#include "GuiTestSupport.h"
#include "WindowsTestSupport.h"
#include "Utilities/Path.h"
#include "login/ExtendedLoginDialogViewModel.h"
#include "windows/UploadsAndHelp.h"
#include "windows/feedback/Feedback.h"
#include "windows/feedback/FeedbackClient.h"
#include "windows/feedback/FeedbackViewModel.h"
#include "windows/uploads/OnlineWebStandaloneProvider.h"
#include "windows/uploads/AccountWebStandaloneProvider.h"
#include "windows/uploads/PanoramaProviderImpl.h"
#include "windows/uploads/PanoramaWidgets.h"
#include "windows/uploads/StandaloneWebExportCommand.h"
#include "windows/uploads/UploadManagementPanoramaView.h"
#include "windows/uploads/UploadManagementStandaloneView.h"
#include "windows/uploads/UploadManagementView.h"
#include "windows/uploads/WebStandaloneProvider.h"

namespace Vistrel::panelstests {
namespace {

using Panorama::PanoramaData;

class UploadPanelTest : public StandInFixture {
protected:
    // The capture is written and the providers are registered before a test body can create a
    // panel, which needs them. The panorama provider is registered under its interface, and the
    // tests keep the concrete type in m_panoramas.
    UploadPanelTest()
    {
        QImage image(64, 32, QImage::Format_RGB32);
        image.fill(Qt::darkYellow);
        image.save(QString::fromStdString(m_capture.string()), "JPG");
        DependencyManager::RegisterShared<Panorama::PanoramaProvider>(m_panoramas);
        DependencyManager::RegisterShared(m_online);
        DependencyManager::RegisterShared(std::make_shared<WebStandalone::AccountWebStandaloneProvider>());
    }
    // The providers are deregistered in the reverse order of their registration. The fixture's own
    // pointers keep two of them alive until the members are destroyed after this body.
    ~UploadPanelTest() override
    {
        DependencyManager::Deregister<WebStandalone::AccountWebStandaloneProvider>();
        DependencyManager::Deregister<WebStandalone::OnlineWebStandaloneProvider>();
        DependencyManager::Deregister<Panorama::PanoramaProvider>();
    }

    std::shared_ptr<WebStandalone::OnlineWebStandaloneProvider> m_online =
        std::make_shared<WebStandalone::OnlineWebStandaloneProvider>();

    // The three members below depend on their order: the capture's path and the provider's state
    // folder are both built from m_folder.
    std::filesystem::path m_folder = FreshFolder("panel");
    std::filesystem::path m_capture = m_folder / "capture.jpg";
    std::shared_ptr<Panorama::PanoramaProviderImpl> m_panoramas =
        std::make_shared<Panorama::PanoramaProviderImpl>(m_folder / "state");
};

TEST_F(UploadPanelTest, APanoramaIsListedUploadedWithProgressSavedAndDeleted)
{
    PanoramaData entry = ResultOf(m_panoramas->add(m_capture.string()));
    entry.projectName = "Villa";
    // update() finds the entry by its identifiers and stores the project name, which the page then
    // uses as the label of the group.
    m_panoramas->update(entry);

    UploadManagementView panel;
    panel.show();
    UploadManagementPanoramaView* page = panel.panoramaPage();
    ASSERT_TRUE(ProcessUntil([&] { return page->allItems().size() == 1; }));
    EXPECT_EQ(page->groups().front().label, "Villa");
    Ui_UploadManagementView* ui = panel.uiPtr();
    EXPECT_FALSE(ui->selectionButtonsWidget->isVisible());

    QTest::mouseClick(page->allItems().front(), Qt::LeftButton);
    // The upload and open buttons exclude each other: an entry with no view link can be uploaded,
    // and one that has a link can be opened. The same pair is checked the other way round after
    // the upload.
    ASSERT_EQ(page->selectedItems().size(), 1U);
    EXPECT_TRUE(ui->cloudUploadButton->isVisible());
    EXPECT_FALSE(ui->cloudOpenButton->isVisible());
    EXPECT_TRUE(ui->previewMessage->text().startsWith("<b>Villa</b>"));
    EXPECT_TRUE(ui->previewMessage->text().contains("64 x 32"));

    QTest::mouseClick(ui->cloudUploadButton, Qt::LeftButton);
    // The anonymous copy's view key names the entry from now on: the list is rebuilt without the
    // old selection.
    ASSERT_TRUE(ProcessUntil(
        [&] { return page->allItems().size() == 1 && !page->allItems().front()->panorama()->viewLink.empty(); }));
    QTest::mouseClick(page->allItems().front(), Qt::LeftButton);
    EXPECT_TRUE(ui->cloudOpenButton->isVisible());
    EXPECT_FALSE(ui->cloudUploadButton->isVisible());
    ASSERT_EQ(page->selectedItems().size(), 1U);
    // The link is copied as a string, because the entry and its item are gone by the time the
    // delete request is checked.
    std::string const link = page->selectedItems().front()->viewLink;
    EXPECT_EQ(link.rfind(m_service.origin(MakerServiceStandIn::Panorama) + "/view/key-", 0), 0U);

    QString const tip = page->qrToolTip("View panorama in browser");
    EXPECT_TRUE(tip.startsWith("<qt>View panorama in browser<br>\n<img src='")) << tip.toStdString();
    // The tool tip shows the QR code as an image file whose path stands between single quotes;
    // section() takes the text between the first and the second quote. Loading that file proves
    // that it was really written.
    std::string const qrFile = tip.section('\'', 1, 1).toStdString();
    EXPECT_FALSE(QImage(QString::fromStdString(qrFile)).isNull());

    std::filesystem::path const chosen = m_folder / "renamed panorama.jpg";
    QString proposed;
    // The replaced chooser answers without a dialog and records the name that the page proposes.
    // It is a static setting and refers to locals of this test, so it is reset right after
    // onSave().
    UploadManagementPanoramaView::SetSaveFileChooser(
        [&](QWidget*, QString const&, QString const& name, QString const&) {
            proposed = name;
            return QString::fromStdString(chosen.string());
        });
    page->onSave();
    UploadManagementPanoramaView::SetSaveFileChooser(nullptr);
    EXPECT_TRUE(proposed.startsWith("Panorama_Villa_"));
    EXPECT_EQ(QImage(QString::fromStdString(chosen.string())).size(), QSize(64, 32));

    guitests::ModalTimeout bound;
    // The answer is arranged before onDelete(), which asks its question in a modal box and would
    // otherwise wait for a click. Both helpers are named variables so that they stay in force
    // until the test ends.
    auto const yes = guitests::PressInNextBox([](QMessageBox& box) { return box.button(QMessageBox::Yes); });
    // A click with Ctrl toggles an item: the first one deselects the selected entry and the second
    // selects it again, which leaves one selected.
    QTest::mouseClick(page->allItems().front(), Qt::LeftButton, Qt::ControlModifier);
    QTest::mouseClick(page->allItems().front(), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(page->selectedItems().size(), 1U);
    page->onDelete();
    ASSERT_TRUE(ProcessUntil([&] { return page->allItems().empty(); }));
    // The key is whatever follows the last slash of the link, so a link ending in "/view/key-1"
    // must lead to one request for "/delete/key-1".
    EXPECT_EQ(m_service.requestsTo("/delete/" + link.substr(link.rfind('/') + 1)).size(), 1U);
    EXPECT_FALSE(ui->selectionButtonsWidget->isVisible());
    EXPECT_TRUE(std::filesystem::exists(entry.filepath));
}

TEST_F(UploadPanelTest, GroupsByDateAndKeepsTheSelectionAcrossRegrouping)
{
    // B is added before A, so the order A, B expected below can come only from sorting and not
    // from the order of adding.
    for (char const* project : {"B", "A"}) {
        PanoramaData entry = ResultOf(m_panoramas->add(m_capture.string()));
        entry.projectName = project;
        m_panoramas->update(entry);
    }
    // The third entry keeps its empty project name and gets a fixed date in the past. It forms the
    // group with the empty label, and later the one dated group beside "Today".
    PanoramaData old = ResultOf(m_panoramas->add(m_capture.string()));
    old.date = 1675296000;
    m_panoramas->update(old);

    UploadManagementView panel;
    panel.show();
    UploadManagementPanoramaView* page = panel.panoramaPage();
    ASSERT_TRUE(ProcessUntil([&] { return page->allItems().size() == 3; }));
    std::vector<std::string> labels;
    for (auto const& group : page->groups()) {
        labels.push_back(group.label);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"", "A", "B"}));

    QTest::mouseClick(page->allItems()[1], Qt::LeftButton);
    // The identifier is remembered, not the item, because regrouping may build new items. The
    // selection has to be carried over by identity and not by position.
    std::string const selected = page->selectedItems().front()->viewId;
    // The second choice of the box groups by date. The two entries just added fall together under
    // "Today", so three groups become two.
    panel.uiPtr()->panoramasGrouping->setCurrentIndex(1);
    labels.clear();
    for (auto const& group : page->groups()) {
        labels.push_back(group.label);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"2 February 2023", "Today"}));
    ASSERT_EQ(page->selectedItems().size(), 1U);
    EXPECT_EQ(page->selectedItems().front()->viewId, selected);

    QTest::mouseClick(page->allItems()[2], Qt::LeftButton, Qt::ShiftModifier);
    // A click with Shift on the last item extends the selection to all three entries. The preview
    // then shows their number in place of a single panorama.
    EXPECT_EQ(page->selectedItems().size(), 3U);
    EXPECT_EQ(panel.uiPtr()->previewBaseText->text(), "3");
    EXPECT_TRUE(panel.uiPtr()->deleteButton->isVisible());
}

// A picture whose every column has its own colour, none of them black, so that a turned
// window shows other columns and a gap in the wrap-around shows as black.
std::filesystem::path WriteStripedPanorama(std::filesystem::path const& folder)
{
    // The hue runs from 0 in column 0 to 357 in column 255, at full saturation and brightness. PNG
    // is used because it is lossless: JPEG would blend neighbouring columns.
    QImage image(256, 128, QImage::Format_RGB32);
    for (int x = 0; x < image.width(); ++x) {
        QColor const column = QColor::fromHsv(x * 359 / image.width(), 255, 255);
        for (int y = 0; y < image.height(); ++y) {
            image.setPixelColor(x, y, column);
        }
    }
    std::filesystem::path const path = folder / "striped.png";
    image.save(QString::fromStdString(path.string()), "PNG");
    return path;
}

// The darkest colour in the striped picture is pure blue, whose qGray is 255 * 5 / 32 = 39, well
// above the limit of 8. Every column is examined, since a gap in the wrap-around is a vertical
// band, while every fourth row is enough to meet it.
bool AnyBlack(QImage const& image)
{
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 8) {
                return true;
            }
        }
    }
    return false;
}

// Shows the panel raised and waits until it is on the screen (this program's own X server, see
// testsupport/OwnDisplay.h, so no window of another test covers it).
void ShowAloneOnTheScreen(QWidget& panel)
{
    // The process number shifts the window by 0 to 499 pixels, so its left edge lies between 700
    // and 1199.
    panel.move(700 + static_cast<int>(QCoreApplication::applicationPid() % 500), 200);
    panel.show();
    panel.raise();
    panel.activateWindow();
    // A fatal assertion needs a function that returns void, and it leaves only this helper: the
    // calling test goes on after a failure here.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
}

// Puts the pointer at a point of the widget, again on every call, as the widget may still be
// settling into place. Always true, to be chained before a condition.
bool PointAt(QWidget* widget, QPoint point)
{
    // The global position is worked out anew on each call, so a widget that has moved since the
    // last one is followed. The cursor is set only when it is not there yet.
    QPoint const global = widget->mapToGlobal(point);
    if (QCursor::pos() != global) {
        QCursor::setPos(global);
    }
    return true;
}

TEST_F(UploadPanelTest, AThumbnailTurnsWhileThePointerRestsNearItsEdgesAndStopsWhenItLeaves)
{
    ResultOf(m_panoramas->add(WriteStripedPanorama(m_folder).string()));
    UploadManagementView panel;
    ShowAloneOnTheScreen(panel);
    UploadManagementPanoramaView* page = panel.panoramaPage();
    ASSERT_TRUE(ProcessUntil([&] { return page->allItems().size() == 1 && page->allItems().front()->isVisible(); }));
    PanoramaView* view = page->allItems().front()->view();
    // These are the dimensions of the picture, not of the thumbnail widget, which shows it scaled.
    ASSERT_EQ(view->dimensions(), QSize(256, 128));
    // Taken before the pointer is brought in: this is the unturned picture that the later grabs
    // are compared with.
    QImage const still = view->grab().toImage();
    EXPECT_FALSE(AnyBlack(still));

    // In the middle half the image stays where it is; in the right quarter it turns rightwards,
    // the columns moving left under the pointer.
    ASSERT_TRUE(ProcessUntil(
        [&] { return PointAt(view, QPoint(view->width() / 2, view->height() / 2)) && view->isRotating(); }));
    // isRotating() becomes true as soon as the pointer is over the view, even in the middle where
    // nothing moves. It therefore says that the view follows the pointer, and only the offset
    // tells whether the picture has turned.
    EXPECT_EQ(view->rotationOffset(), 0.0);
    // Three pixels from the right edge lies inside the right quarter. The wait is for a minimum
    // offset and not for a time, so a slow machine only takes longer. PointAt() is repeated in the
    // condition to hold the pointer there.
    ASSERT_TRUE(ProcessUntil([&] {
        return PointAt(view, QPoint(view->width() - 3, view->height() / 2)) && view->rotationOffset() >= 10.0 / 150.0;
    }));
    QImage const turned = view->grab().toImage();
    EXPECT_NE(turned, still);
    int const row = still.height() / 2;
    EXPECT_NE(turned.pixel(0, row), still.pixel(0, row));
    // The colour that was at the left edge has left the view; one from further right has come in.
    QRgb const fromRight = still.pixel(still.width() / 2, row);
    // A colour from the middle of the unturned picture must now appear in the left half. Each
    // channel may differ by up to 15, as scaling blends neighbouring columns and the offset need
    // not fall on a whole pixel.
    bool found = false;
    for (int x = 0; x < turned.width() / 2 && !found; ++x) {
        found = qAbs(qRed(turned.pixel(x, row)) - qRed(fromRight)) < 16
                && qAbs(qGreen(turned.pixel(x, row)) - qGreen(fromRight)) < 16
                && qAbs(qBlue(turned.pixel(x, row)) - qBlue(fromRight)) < 16;
    }
    EXPECT_TRUE(found);

    // In the left quarter it turns back past the picture's start and wraps around without a gap.
    ASSERT_TRUE(ProcessUntil(
        [&] { return PointAt(view, QPoint(2, view->height() / 2)) && view->rotationOffset() <= -5.0 / 150.0; }));
    // The offset went from positive to negative, so the view now spans the seam between the
    // picture's last column and its first. A missing piece there would be painted black.
    EXPECT_FALSE(AnyBlack(view->grab().toImage()));

    // The point lies 40 pixels beyond the panel's lower right corner, outside every widget in it,
    // so the view has to see the pointer leave.
    ASSERT_TRUE(ProcessUntil(
        [&] { return PointAt(&panel, QPoint(panel.width() + 40, panel.height() + 40)) && !view->isRotating(); }));
}

// A panorama of the capture's usual size, kept beside the stills: the page tells its full size
// and where it is kept, and its thumbnail and preview show it.
TEST_F(UploadPanelTest, ALargePanoramaShowsItsSizeAndWhereItIsKept)
{
    QImage image(8192, 4096, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    std::filesystem::path const capture = m_folder / "large.jpg";
    ASSERT_TRUE(image.save(QString::fromStdString(capture.string()), "JPG"));
    std::filesystem::path const kept = m_folder / "stills" / "Panorama_Villa_2026-12-31_22-00-00.jpg";
    ResultOf(m_panoramas->keep(capture.string(), kept));

    UploadManagementView panel;
    ShowAloneOnTheScreen(panel);
    UploadManagementPanoramaView* page = panel.panoramaPage();
    ASSERT_TRUE(ProcessUntil([&] { return page->allItems().size() == 1 && page->allItems().front()->isVisible(); }));
    EXPECT_EQ(page->allItems().front()->view()->dimensions(), QSize(8192, 4096));
    QTest::mouseClick(page->allItems().front(), Qt::LeftButton);
    QString const message = panel.uiPtr()->previewMessage->text();
    // The message is rich text, so the quotation marks around the file name are looked for in
    // their escaped form.
    EXPECT_TRUE(message.contains("8192 x 4096 pixels")) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromStdString("Saved as &quot;" + kept.filename().string()
                                                        + "&quot; in the folder " + kept.parent_path().string())))
        << message.toStdString();
    // The thumbnail and the large preview are both checked at their centre. JPEG and scaling may
    // shift the colour a little, so the differences in blue and green together may reach 23.
    for (PanoramaView* shown : {page->allItems().front()->view(), page->preview()}) {
        QImage const picture = shown->grab().toImage();
        QColor const middle = picture.pixelColor(picture.width() / 2, picture.height() / 2);
        EXPECT_LT(qAbs(middle.blue() - 200) + qAbs(middle.green() - 120), 24) << middle.name().toStdString();
    }
}

// Whether two colours are the same but for rounding and smoothing.
bool Near(QColor const& a, QColor const& b)
{
    // The comparison is strict and made for each channel: a difference of 11 still counts as near,
    // one of 12 does not.
    return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 && qAbs(a.blue() - b.blue()) < 12;
}

TEST_F(UploadPanelTest, AThumbnailWearsTheCloudBadgeWhileItHasACloudCopyAndTheBackgroundWithoutAPicture)
{
    struct Case {
        char const* what;
        bool panorama;
        bool local;
        bool online;
    };
    // The local file decides which picture is shown and the view link decides whether the badge
    // is. The last row passes a null panorama, which must look like a panorama with no local file.
    Case const cases[] = {
        {"a local panorama", true, true, false},
        {"a local panorama with a cloud copy", true, true, true},
        {"a panorama in the cloud only", true, false, true},
        {"no panorama", false, false, false},
    };
    QWidget window;
    window.resize(180, 110);
    PanoramaView view(&window);
    // The view gets a fixed size of 140 x 70 outside any layout, so the pixel positions used below
    // are known.
    view.setGeometry(10, 10, 140, 70);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The expected background is scaled just as the view should do it, stretched to its size
    // without keeping the proportions, and brought to the same pixel format as the grabs.
    QImage const background = QImage(":/Resources/loadingscreen_background.png")
                                  .scaled(view.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(background.isNull());
    for (Case const& c : cases) {
        std::shared_ptr<PanoramaData> panorama;
        if (c.panorama) {
            panorama = std::make_shared<PanoramaData>();
            panorama->filepath = c.local ? m_capture.string() : std::string();
            panorama->viewLink = c.online ? "https://view.example/p/1" : "";
        }
        // One view serves all cases in turn, so the checks also show that the picture and the
        // badge of the previous case are gone.
        view.setPanorama(panorama);
        QImage const shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(view.cloudBadge()->isVisible(), c.online) << c.what;
        // The badge's cloud, white, 8 pixels in from the bottom left corner.
        QPoint const cloud(8 + 16, view.height() - 40 + 16);
        // The point is (24, 46), the centre of the badge. Without a badge it must not be near
        // white, so the check works in both directions.
        EXPECT_EQ(Near(shown.pixelColor(cloud), Qt::white), c.online) << c.what;
        if (c.online) {
            // With a height of 70 the badge spans 30 to 62, which leaves 8 pixels below it, the
            // same as at its left.
            EXPECT_EQ(view.cloudBadge()->geometry(), QRect(8, view.height() - 40, 32, 32)) << c.what;
        }
        // Away from the badge: the panorama's own colour, or the background picture.
        for (QPoint const at : {QPoint(100, 8), QPoint(100, 64)}) {
            // Both points lie at x = 100, to the right of the badge's edge at 40, so the badge
            // cannot disturb them. One is near the top and one near the bottom, where the
            // background picture differs in brightness.
            QColor const expected = c.local ? QColor(Qt::darkYellow) : background.pixelColor(at);
            EXPECT_TRUE(Near(shown.pixelColor(at), expected))
                << c.what << ": " << shown.pixelColor(at).name().toStdString() << " at " << at.y();
        }
    }
    // The background is a picture, lighter at its top than at its bottom, not a flat colour.
    EXPECT_GT(qGray(background.pixel(100, 8)), qGray(background.pixel(100, 64)) + 20);
}

// The room a label's rich text takes in its font: on one line each, or wrapped at `width`.
QSizeF TextSize(QLabel const& label, qreal width = -1)
{
    // The text is laid out in a document of its own, independent of the label's current size. The
    // document margin is set to 0 because the default one would be added to the result. A width of
    // -1 means no wrapping.
    QTextDocument text;
    text.setDefaultFont(label.font());
    text.setDocumentMargin(0);
    text.setHtml(label.text());
    text.setTextWidth(width);
    return text.size();
}

TEST_F(UploadPanelTest, TheEmptyPreviewShowsAllOfItsPlaceholderAndMessageInEveryLanguage)
{
    // No panorama yet, the window at its own size: the preview's placeholder "NO PANORAMA
    // SELECTED" (written large, longer in Spanish, Italian and Portuguese than the preview's
    // narrowest) and the message beside it are written whole inside the window, not cut at a side,
    // and the header above them can be read.
    for (char const* code : {"en-US", "de", "es", "fr", "it", "nl", "pl", "pt-BR"}) {
        // The translator is installed before the panel is made, since the panel takes its texts
        // while it is built. It is also declared first, so in each round the panel is destroyed
        // before it. English is the language of the source texts and loads no file.
        QTranslator translator;
        if (std::string(code) != "en-US") {
            ASSERT_TRUE(translator.load(QStringLiteral(":/tr/Vistrel.QtApplication.%1.qm").arg(code))) << code;
            QCoreApplication::installTranslator(&translator);
        }
        UploadManagementView panel;
        ShowAloneOnTheScreen(panel);
        Ui_UploadManagementView* ui = panel.uiPtr();
        QLabel const& placeholder = *ui->previewBaseText;
        QLabel const& message = *ui->previewMessage;
        ASSERT_TRUE(ProcessUntil([&] { return placeholder.isVisible() && message.isVisible(); })) << code;
        // The window keeps its own size in every language: longer texts have to fit into it and
        // must not widen it.
        EXPECT_EQ(panel.size(), QSize(666, 560)) << code;
        QImage const shown = panel.grab().toImage();
        // When the variable names a folder, the picture of each language is saved there for a
        // person to look at. Unset, it changes nothing.
        if (char const* keep = std::getenv("VISTREL_KEEP_PICTURES")) {
            shown.save(QString::fromLocal8Bit(keep) + QStringLiteral("/uploads-empty-%1.png").arg(code));
        }
        // The header's "Preview" and "Group by" are written white on its dark ground.
        for (QLabel const* label : {ui->label, ui->label_2}) {
            // The label's area in panel coordinates is used directly on the grabbed picture, which
            // relies on one image pixel for each widget pixel.
            QRect const area(label->mapTo(&panel, QPoint(0, 0)), label->size());
            int brightest = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    brightest = std::max(brightest, qGray(shown.pixel(x, y)));
                }
            }
            // The top left pixel of the label stands for the ground and the brightest pixel for
            // the letters. A dark ground alone would also pass with dark letters, so a difference
            // of more than 120 is required as well.
            int const ground = qGray(shown.pixel(area.topLeft()));
            EXPECT_LT(ground, 80) << code << ": the ground";
            EXPECT_GT(brightest, ground + 120) << code << ": " << label->text().toStdString();
        }
        // The placeholder is measured unwrapped and the message wrapped at the width it really
        // has. The wrapped width is still compared, because a single word longer than the line
        // makes the document wider than asked.
        QSizeF const large = TextSize(placeholder);
        EXPECT_LE(large.width(), placeholder.contentsRect().width()) << code;
        EXPECT_LE(large.height(), placeholder.contentsRect().height()) << code;
        QSizeF const wrapped = TextSize(message, message.contentsRect().width());
        EXPECT_LE(wrapped.width(), message.contentsRect().width()) << code;
        EXPECT_LE(wrapped.height(), message.contentsRect().height()) << code;
        for (QLabel const* label : {&placeholder, &message}) {
            QRect const onWindow(label->mapTo(&panel, QPoint(0, 0)), label->size());
            EXPECT_TRUE(panel.rect().contains(onWindow)) << code << ": " << label->objectName().toStdString();
        }
        // Taken out again so that the next language, and the tests that follow, do not find this
        // one still installed.
        QCoreApplication::removeTranslator(&translator);
    }
}

TEST_F(UploadPanelTest, AGroupHeaderShowsItsChevronByStateAndPointer)
{
    ResultOf(m_panoramas->add(m_capture.string()));
    UploadManagementView panel;
    ShowAloneOnTheScreen(panel);
    UploadManagementPanoramaView* page = panel.panoramaPage();
    ASSERT_TRUE(ProcessUntil([&] { return page->allItems().size() == 1; }));
    QList<PanoramaGroup*> const groups = panel.findChildren<PanoramaGroup*>();
    ASSERT_EQ(groups.size(), 1);
    PanoramaGroup* group = groups.front();
    // The chevron is recognised by comparing pictures. Index 0 is collapsed, 1 collapsed under the
    // pointer, 2 expanded and 3 expanded under the pointer.
    auto shows = [&](int picture) {
        QPixmap const shown = group->stateImage()->pixmap(Qt::ReturnByValue);
        return !shown.isNull() && shown.toImage() == pixmaps()[picture].toImage();
    };
    for (int picture = 0; picture < 4; ++picture) {
        EXPECT_FALSE(pixmaps()[picture].isNull()) << picture;
    }
    // If the collapsed and expanded pictures were the same, the checks below could not tell the
    // states apart.
    EXPECT_NE(pixmaps()[0].toImage(), pixmaps()[2].toImage());
    ASSERT_TRUE(ProcessUntil([&] { return !group->isCollapsed(); }));
    // Expanded, the pointer away from the panel (wherever the screen's pointer started).
    QPoint const away(panel.width() + 40, panel.height() + 40);
    EXPECT_TRUE(ProcessUntil([&] { return PointAt(&panel, away) && shows(2); }));

    ASSERT_TRUE(ProcessUntil([&] { return PointAt(group->header(), QPoint(4, 4)) && shows(3); }));
    // The click goes to the chevron, a child of the group, and has to toggle it just as a click on
    // the header does. The state and the picture change within the click, so nothing is waited
    // for.
    QTest::mouseClick(group->stateImage(), Qt::LeftButton);
    EXPECT_TRUE(group->isCollapsed());
    EXPECT_TRUE(shows(1));
    ASSERT_TRUE(ProcessUntil([&] { return PointAt(&panel, away) && shows(0); }));
    // The click itself may bring the pointer back over the header.
    QTest::mouseClick(group->header(), Qt::LeftButton);
    EXPECT_FALSE(group->isCollapsed());
    // Either expanded picture is accepted, because the pointer's place after the click is not
    // fixed.
    EXPECT_TRUE(shows(2) || shows(3));
}

TEST_F(UploadPanelTest, AWebExportIsUploadedAndItsLinkShownAndOpened)
{
    std::shared_ptr<WebStandalone::OnlineWebStandaloneProvider> const online = m_online;
    WriteFile(m_folder / "bundle" / "index.html", "<html/>");
    // The export command's own packing is used, so the uploaded archive is made the way a real
    // export makes it.
    std::filesystem::path const archive =
        Sketchup::Plugin::Commands::StandaloneWebExportCommand::Executor::PackFolder(m_folder / "bundle");
    WebStandalone::Client::UploadResult const result = ResultOf(online->add({archive, "Harbour Hall", "1"}));

    UploadManagementView panel;
    panel.show();
    panel.uiPtr()->tabWidget->setCurrentIndex(1);
    ASSERT_TRUE(ProcessUntil([&] { return panel.webExportsPage()->entries().size() == 1; }));
    QListView* list = panel.uiPtr()->webStandalonesList;
    // The page's entries and the rows of the list view are awaited separately, because the item is
    // fetched through the view's model and needs its row to exist.
    ASSERT_TRUE(ProcessUntil([&] { return list->model()->rowCount() == 1; }));
    // The cast is unchecked and relies on this list holding StandaloneItem widgets; the assertion
    // after it catches only a missing item.
    auto* item = static_cast<StandaloneItem*>(ListViewHelper::getItem(list->model()->index(0, 0)));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->uiPtr()->link->text(), "Harbour Hall");
    // The day is a fixed one, so the label must take it from the upload's record and not from the
    // clock.
    EXPECT_TRUE(item->uiPtr()->date->text().startsWith("Uploaded: Tuesday, March 5, 2024"));
    EXPECT_EQ(panel.webExportsPage()->entries().front().viewLink, result.viewLink);

    guitests::ModalTimeout bound;
    // The answer to the confirmation has to be ready before the remove button is clicked, as the
    // box is modal.
    auto const yes = guitests::PressInNextBox([](QMessageBox& box) { return box.button(QMessageBox::Yes); });
    QTest::mouseClick(item->uiPtr()->removeButton, Qt::LeftButton);
    ASSERT_TRUE(ProcessUntil([&] { return panel.webExportsPage()->entries().empty(); }));
    // The export has to be gone at the service too, not just from the page.
    EXPECT_TRUE(m_service.webExports().empty());
}

TEST_F(UploadPanelTest, EachWindowIsMadeOnceAndBroughtBackOnTheNextRequest)
{
    UploadsAndHelp core(std::make_shared<ExtendedLoginDialogViewModel>());
    core.openUploadManagement(nullptr);
    QDialog* const panel = core.uploadManagement();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowTitle(), "Manage Uploads");
    panel->hide();
    core.openUploadManagement(nullptr);
    // The same pointer after hiding proves that the window was shown again and not rebuilt, which
    // would lose its state.
    EXPECT_EQ(core.uploadManagement(), panel);
    EXPECT_TRUE(panel->isVisible());
    core.openFeedback();
    core.openFeedback();
    ASSERT_NE(core.feedback(), nullptr);
    EXPECT_TRUE(core.feedback()->isVisible());
    core.openAbout();
    QDialog* const about = core.about();
    core.openAbout();
    EXPECT_EQ(core.about(), about);
    EXPECT_EQ(about->windowTitle(), "About Vistrel");
}

// The user's selection of log files, as the collector hands it over.
class TwoLogs : public Feedback::ILogFileCollector {
public:
    // The files are written before they are recorded, so each path handed out leads to a real file
    // with known content.
    explicit TwoLogs(std::filesystem::path const& folder)
    {
        WriteFile(folder / "VistrelStudio_7.log", "application log");
        WriteFile(folder / "VistrelRenderer.log", "renderer log");
        m_files.emplace_back("Vistrel", "Qt Log File", Feedback::LogFileCategory::QtLog,
                             folder / "VistrelStudio_7.log");
        m_files.emplace_back("Vistrel", "Renderer Log File", Feedback::LogFileCategory::RendererLog,
                             folder / "VistrelRenderer.log");
    }
    virtual ~TwoLogs() = default;
    std::vector<Feedback::LogFileData> GetAvailableLogFiles() override { return m_files; }

private:
    std::vector<Feedback::LogFileData> m_files;
};

TEST_F(UploadPanelTest, TheFeedbackFormRefusesEmptyFieldsAndSendsTwoLogsAsOneArchive)
{
    // Removed before the model is made, so that nothing stored there by an earlier run can affect
    // a form that has to start empty.
    std::filesystem::remove(Path::UserAppData() / "GeneralSettingsConfig.json");
    auto model = std::make_shared<Gui::Feedback::FeedbackViewModel>(
        std::vector<std::shared_ptr<Feedback::ILogFileCollector>>{std::make_shared<TwoLogs>(m_folder / "logs")},
        std::make_shared<Feedback::Client::FeedbackClient>());
    model->setFolder(m_folder / "report");
    Gui::Feedback::Feedback form(model);
    form.show();
    Gui::Feedback::Ui_Feedback* ui = form.uiPtr();

    // The empty form is refused on the spot: each of the three required fields shows its own error
    // and no request reaches the service. The description is not among them.
    QTest::mouseClick(ui->sendButton, Qt::LeftButton);
    EXPECT_TRUE(ui->name_error_label->isVisible());
    EXPECT_TRUE(ui->from_error_label->isVisible());
    EXPECT_TRUE(ui->subject_error_label->isVisible());
    EXPECT_TRUE(m_service.feedbackFields().empty());

    QTest::keyClicks(ui->name, "Ann Lee");
    // Typed key by key, so that the field's filtering of input is exercised: the space is dropped
    // and "ann lee@" becomes "annlee@".
    QTest::keyClicks(ui->from, "ann lee@example.org");
    EXPECT_EQ(ui->from->text(), "annlee@example.org");
    QTest::keyClicks(ui->subject, "Crash");
    QTest::keyClicks(ui->description, "It stopped.");
    // The error goes away once the field is filled in, without waiting for the next attempt to
    // send.
    EXPECT_FALSE(ui->name_error_label->isVisible());
    ui->includeLogfiles->setChecked(true);
    QTest::mouseClick(ui->sendButton, Qt::LeftButton);

    // The success block is checked right after the click with no waiting, so sending has to be
    // finished when the click returns.
    EXPECT_TRUE(ui->FormSuccessBlock->isVisible());
    ASSERT_EQ(m_service.feedbackFields().size(), 1U);
    auto const& [id, fields] = *m_service.feedbackFields().begin();
    EXPECT_EQ(fields["CustomerEmail"], "annlee@example.org");
    std::filesystem::path const arrived = m_folder / "arrived.zip";
    // The service keeps the archive under "feedback-" and the number of the report. It is written
    // to a file because ZipEntries() reads its entries from a path.
    WriteFile(arrived, m_service.uploads().at("feedback-" + std::to_string(id)));
    // The names are expected in alphabetical order, although the collector lists the application
    // log first.
    EXPECT_EQ(ZipEntries(arrived), (std::vector<std::string>{"VistrelRenderer.log", "VistrelStudio_7.log"}));
}

TEST_F(UploadPanelTest, AFailedFeedbackSendShowsOneErrorAndKeepsTheTexts)
{
    // The request for an upload place is the one that fails. The form has no log collectors here,
    // so the failure does not depend on any attached file.
    m_service.failPath("/request_upload", testsupport::HttpTestResponse{503, "Service Unavailable", {}, ""});
    auto model =
        std::make_shared<Gui::Feedback::FeedbackViewModel>(std::vector<std::shared_ptr<Feedback::ILogFileCollector>>{},
                                                           std::make_shared<Feedback::Client::FeedbackClient>());
    model->setFolder(m_folder / "report");
    Gui::Feedback::Feedback form(model);
    form.show();
    Gui::Feedback::Ui_Feedback* ui = form.uiPtr();
    ui->name->setText("Ann");
    ui->from->setText("ann@example.org");
    ui->subject->setText("Crash");
    guitests::ModalTimeout bound;
    QString shown;
    // The box closes as soon as its button is pressed, so its text is copied inside the callback.
    // This is set up before the click, because the modal box opens while the click is being
    // handled.
    auto const ok = guitests::PressInNextBox([&](QMessageBox& box) {
        shown = box.text();
        return box.button(QMessageBox::Ok);
    });
    QTest::mouseClick(ui->sendButton, Qt::LeftButton);
    EXPECT_TRUE(shown.startsWith("An error occurred while trying to send your feedback."));
    // After the error the form is still on its input page, enabled and with its texts, so a person
    // can send again without retyping.
    EXPECT_TRUE(ui->FormABlock->isVisible());
    EXPECT_EQ(ui->name->text(), "Ann");
    EXPECT_TRUE(form.isEnabled());
}

} // namespace
} // namespace Vistrel::panelstests
