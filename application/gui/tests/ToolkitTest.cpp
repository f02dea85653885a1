// The toolkit's small pieces: SVG icons recoloured and painted, colours as text, style
// properties and hover as the style sheets see them, style sheets joined from resources, the
// hover-aware widget wrapper.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "GuiTestSupport.h"
#include "gui/StyleProperties.h"
#include "gui/StyleSheets.h"
#include "gui/SvgIcons.h"
#include "gui/ToolbarIcons.h"
#include "gui/Widget.h"

using namespace Vistrel;

namespace Vistrel::guitests::toolkit {

// Writes the given markup to a file, because svgLoad takes a path. The file goes with the object's
// temporary directory, so the object has to stay in scope for as long as its path is used.
class SvgFile {
public:
    explicit SvgFile(QString const& body)
    {
        m_path = m_dir.filePath(QStringLiteral("icon.svg"));
        QFile file(m_path);
        file.open(QIODevice::WriteOnly);
        file.write(body.toUtf8());
    }
    QString const& path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// Despite its name it is 24 wide and 16 high, so swapped sides would show in the painted size.
// Fill and stroke start with the same colour, so a recolouring that touched both would show too.
QString const square =
    QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"16\" viewBox=\"0 0 24 16\">"
                   "<path fill=\"#000000\" stroke=\"#000000\" d=\"M0 0 H24 V16 H0 Z\"/></svg>");

// svgChangeColor alters the document it is given, and the same document is then painted. The green
// of 8 has to be written as "08", which gives "#ff0800".
TEST(Svg, RecolouringChangesTheFillOnlyAndPaintsAtTheAttributesSize)
{
    SvgFile const file(square);
    QDomDocument document = svgLoad(file.path());
    svgChangeColor(document, QColor(255, 8, 0));
    QDomElement const path = document.documentElement().firstChildElement(QStringLiteral("path"));
    EXPECT_EQ(path.attribute(QStringLiteral("fill")), "#ff0800");
    EXPECT_EQ(path.attribute(QStringLiteral("stroke")), "#000000");
    QImage const image = svgPaint(document).toImage();
    ASSERT_EQ(image.size(), QSize(24, 16));
    // The point (12, 8) is the middle of the shape, away from the stroke along its edges, so it
    // shows the fill alone.
    EXPECT_EQ(QColor(image.pixel(12, 8)).red(), 255);
    EXPECT_EQ(QColor(image.pixel(12, 8)).green(), 8);
}

// Each row goes either to svgChangeColor, which must leave the document as it was, or to svgPaint,
// which must return a null picture. Both must also give the row's warning.
TEST(Svg, BadFilesGiveWarningsAndNothingPainted)
{
    struct Case {
        QString body;
        bool recolour;
        QString warning;
    };
    // In the first row the path sits inside a <g>, where the recolouring does not find it. The
    // others have a height of 0, no width, and a width of "24px", which is refused because of its
    // unit.
    std::vector<Case> const cases = {
        {QStringLiteral("<svg width=\"24\" height=\"24\"><g><path fill=\"#000\" d=\"M0 0\"/></g></svg>"), true,
         QStringLiteral("Can't found <path> or <rect> node in XML file")},
        {QStringLiteral("<svg width=\"24\" height=\"0\"><path fill=\"#000\" d=\"M0 0\"/></svg>"), false,
         QStringLiteral("<svg> node has wrong height attribute")},
        {QStringLiteral("<svg height=\"24\"><path fill=\"#000\" d=\"M0 0\"/></svg>"), false,
         QStringLiteral("<svg> node has no width attribute")},
        {QStringLiteral("<svg width=\"24px\" height=\"24\"><path fill=\"#000\" d=\"M0 0\"/></svg>"), false,
         QStringLiteral("<svg> node has wrong width attribute")},
    };
    static QStringList warnings;
    for (Case const& c : cases) {
        warnings.clear();
        // Installed before the file is loaded, so warnings from svgLoad land in the list as well;
        // the check therefore asks whether the expected one is among them.
        QtMessageHandler const previous =
            qInstallMessageHandler([](QtMsgType, QMessageLogContext const&, QString const& text) { warnings << text; });
        SvgFile const file(c.body);
        QDomDocument document = svgLoad(file.path());
        // The document is compared as text, so a change to any attribute would be noticed.
        QString const before = document.toString();
        if (c.recolour) {
            svgChangeColor(document, Qt::red);
            EXPECT_EQ(document.toString(), before);
        } else {
            EXPECT_TRUE(svgPaint(document).isNull());
        }
        qInstallMessageHandler(previous);
        EXPECT_TRUE(warnings.contains(c.warning))
            << c.warning.toStdString() << " in " << warnings.join(QStringLiteral("|")).toStdString();
    }
    warnings.clear();
    QtMessageHandler const previous =
        qInstallMessageHandler([](QtMsgType, QMessageLogContext const&, QString const& text) { warnings << text; });
    // A file that cannot be opened gives a null document, and the warning names its path.
    EXPECT_TRUE(svgLoad(QStringLiteral("/no/such/icon.svg")).isNull());
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.contains(QStringLiteral("Can't open file to read: /no/such/icon.svg")));
}

// The alpha is dropped: fully transparent black is still "#000000". In the second colour 171, 205
// and 239 are ab, cd and ef.
TEST(Svg, ColoursAreWrittenAsSixLowerCaseDigits)
{
    EXPECT_EQ(colorToString(QColor(0, 0, 0, 0)), "#000000");
    EXPECT_EQ(colorToString(QColor(171, 205, 239)), "#abcdef");
}

// The colours are handed over as pointers, and a null one means that its set has no colour of its
// own. Without a checked colour the icon holds no picture for the On state.
TEST(ToolbarIcon, HasAnImagePerColourSetAndPaintsTheArrowShort)
{
    QIcon const plain = icon(":/Resources/icons/toolbar/home.svg", IconColors(), 28);
    EXPECT_TRUE(plain.availableSizes(QIcon::Normal, QIcon::On).isEmpty()) << "no checked image without its colour";
    EXPECT_EQ(plain.availableSizes(QIcon::Normal, QIcon::Off).value(0), QSize(28, 28));
    QColor const* const white = &colorOfActiveIcon;
    QColor const* const orange = &colorOfActiveMenuIcon;
    QIcon const checked = icon(":/Resources/icons/toolbar/home.svg", IconColors(nullptr, nullptr, white, orange), 28);
    // The shape's centre: white while hovered, orange while checked.
    QImage const active = checked.pixmap(28, 28, QIcon::Active, QIcon::Off).toImage();
    QImage const on = checked.pixmap(28, 28, QIcon::Normal, QIcon::On).toImage();
    EXPECT_EQ(QColor(active.pixel(8, 20)).rgb(), QColor(255, 255, 255).rgb());
    EXPECT_EQ(QColor(on.pixel(8, 20)).rgb(), QColor(255, 120, 0).rgb());
    // The height is three quarters of the size asked for: 12 gives 12 by 9. It holds even for
    // markup that draws nothing.
    EXPECT_EQ(paintSvg("<svg/>", 12).size(), QSize(12, 9));
}

// The width is 28 + 28 for the two icons and 6 + 2 for the spacing, 64 in all.
TEST(ToolbarIcon, CombinedIconsSitSideBySideWithTheirGap)
{
    QIcon const tick = icon(":/Resources/icons/toolbar/arrow/check.svg", IconColors(), 28);
    QIcon const entry = icon(":/Resources/icons/toolbar/navigation/fly.svg", IconColors(), 28);
    EXPECT_EQ(combine(tick, entry, QIcon::Normal, QIcon::Off, 6, 2).width(), 64);
    // An empty icon keeps its place, so entries with and without a tick line up. Columns 0 to 33
    // are the 28 of the missing tick and the gap of 6, looked at along the middle row.
    QImage const blank = combine(QIcon(), entry, QIcon::Normal, QIcon::Off, 6, 2).toImage();
    ASSERT_EQ(blank.width(), 64);
    for (int x = 0; x < 34; ++x) {
        ASSERT_EQ(qAlpha(blank.pixel(x, 14)), 0) << "blank left of the entry at " << x;
    }
}

// Setting the flag to false makes the property invalid instead of storing false, so it is gone
// from the widget. applyProperty stores the value as it is given.
TEST(StyleProperty, SetsAndRemovesTheProperty)
{
    QWidget widget;
    Gui::SetStyleProperty(&widget, "empty", true);
    EXPECT_EQ(widget.property("empty"), QVariant(true));
    Gui::SetStyleProperty(&widget, "empty", false);
    EXPECT_FALSE(widget.property("empty").isValid());
    applyProperty(&widget, "class", QStringLiteral("hover"));
    EXPECT_EQ(widget.property("class").toString(), "hover");
}

// Qt does not look at a sheet's property selectors again when a property changes on a widget that
// is already polished. The label is polished first, so the red can only come from SetHoverState
// refreshing the style.
TEST(StyleProperty, RulesOnThePropertyApplyAtOnce)
{
    QLabel label(QStringLiteral("text"));
    label.setStyleSheet(QStringLiteral("QLabel { color: black; } QLabel[hover=\"true\"] { color: #ff0000; }"));
    label.ensurePolished();
    Gui::SetHoverState(&label, true);
    EXPECT_EQ(label.property("hover"), QVariant(true));
    EXPECT_TRUE(label.testAttribute(Qt::WA_UnderMouse));
    label.setAttribute(Qt::WA_Hover);
    Gui::SetHoverState(&label, false);
    Gui::SetHoverState(&label, true);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(255, 0, 0));
    Gui::SetHoverState(&label, false);
    // Leaving removes the property, and the label falls back to the plain rule's black.
    EXPECT_FALSE(label.property("hover").isValid());
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0, 0, 0));
}

TEST(HoverWidget, ReportsHoverChangesAndTakesLeftClicksWhenSubscribed)
{
    Gui::Button button(QStringLiteral("press"));
    std::vector<bool> changes;
    button.onHoverChanged([&](bool hovered) { changes.push_back(hovered); });
    // A change of some other property must not reach the hover subscriber, so the list below holds
    // exactly the two hover changes.
    button.setProperty("other", 1);
    Gui::SetHoverState(&button, true);
    Gui::SetHoverState(&button, false);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

    QSignalSpy clicked(&button, &QPushButton::clicked);
    button.show();
    // This click has to come before onClicked: once there is a subscriber, left clicks go to it
    // and the button's own clicked signal stays at its count of 1.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1) << "without a subscriber it is a plain button";
    int taken = 0;
    button.onClicked([&] { ++taken; });
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(button.isFlat());
}

// The capture is made first so that it sees the error about the missing file. That file adds
// nothing, not even a separator, so the result is exactly the two other sheets one after the
// other.
TEST(StyleSheets, JoinsTheFilesInOrderAndSkipsOneThatIsMissing)
{
    testsupport::LogCapture capture;
    QString const main = Gui::JoinStyleSheets({":/Resources/vistrel.css"});
    QString const base = Gui::JoinStyleSheets({":/Resources/application.css"});
    // The expected text comes from JoinStyleSheets too; this check keeps the comparison below from
    // passing on two empty strings.
    EXPECT_TRUE(main.contains(QStringLiteral("#mainToolBar")));
    QWidget widget;
    Gui::ApplyStyles(&widget, ":/Resources/application.css", "/no/such.css", ":/Resources/vistrel.css");
    EXPECT_EQ(widget.styleSheet(), base + main);
    EXPECT_TRUE(Logged(capture.logger(), Log::Level::Error, "Failed to load: /no/such.css"));
}

} // namespace Vistrel::guitests::toolkit

namespace Vistrel::guitests::texts {

// The 80 letters split into 36 + 36 + 8 with a zero-width space, written as an HTML entity, at
// each break. The count belongs to the word and not to the text, so the "a " before it does not
// shift the breaks.
TEST(LongWords, AreBrokenEveryLengthUnitsAndShortOnesPass)
{
    QString const word(80, QLatin1Char('w'));
    QString const broken = breakLongWords(QStringLiteral("a ") + word, 36);
    EXPECT_EQ(broken, QStringLiteral("a ") + QString(36, QLatin1Char('w')) + QStringLiteral("&#8203;")
                          + QString(36, QLatin1Char('w')) + QStringLiteral("&#8203;") + QString(8, QLatin1Char('w')));
    EXPECT_EQ(breakLongWords(QStringLiteral("short words only"), 36), "short words only");
}

// The label has a maximum width of 100 and gets 94 pixels of text. Until the event loop has run, a
// caller that reads the text still sees the old one.
TEST(ElidedText, FollowsTheMaximumWidthAfterTheEventLoopRan)
{
    QLabel label;
    label.setMaximumWidth(100);
    QString const text(QStringLiteral("A rather long name of a saved view in the host's model"));
    setElidedText(&label, text, 0);
    EXPECT_EQ(label.text(), "") << "not before the event loop ran";
    QTest::qWait(0);
    EXPECT_EQ(label.text(), label.fontMetrics().elidedText(text, Qt::ElideRight, 94));
    EXPECT_TRUE(label.text().endsWith(QChar(0x2026)));

    // With no maximum width set, the button's present width counts: 120 - 6 = 114.
    QPushButton button;
    button.resize(120, 30);
    setElidedText(&button, text);
    QTest::qWait(0);
    EXPECT_EQ(button.text(), button.fontMetrics().elidedText(text, Qt::ElideRight, 114));
}

// The caller passes no size: SetButtonIcon sets the button's icon size itself, along with the
// icon.
TEST(ButtonIcon, HasTheStandardSize)
{
    QPushButton button;
    Gui::SetButtonIcon(&button, ":/Resources/icons/toolbar/home.svg");
    EXPECT_EQ(button.iconSize(), QSize(34, 34));
    EXPECT_FALSE(button.icon().isNull());
}

} // namespace Vistrel::guitests::texts
