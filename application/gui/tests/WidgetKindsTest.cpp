// The ready-made kinds of the hover-aware widget (the line edit that marks itself empty, the
// dialog that tells when it is shown and hidden), the application-wide hover refresh, and the
// seven style sheets with the hooks the panels rely on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QTest>

#include <string>
#include <vector>

#include "gui/HoverRefreshFilter.h"
#include "gui/StyleSheets.h"
#include "gui/Widget.h"

namespace Vistrel::guitests::kinds {

TEST(LineEditKind, MarksItselfEmptyAtOnceAndOnEveryChangeFromCodeOrKeys)
{
    Gui::LineEdit edit(nullptr);
    EXPECT_TRUE(edit.property("empty").toBool()) << "set on construction";
    edit.setText(QStringLiteral("house"));
    EXPECT_FALSE(edit.property("empty").isValid());
    edit.clear();
    EXPECT_TRUE(edit.property("empty").toBool());
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    QTest::keyClicks(&edit, QStringLiteral("a"));
    EXPECT_FALSE(edit.property("empty").isValid());
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_TRUE(edit.property("empty").toBool());
}

TEST(DialogKind, TellsWhenItIsShownAndHidden)
{
    Gui::Dialog dialog(nullptr);
    std::vector<std::string> seen;
    dialog.onShown([&] { seen.push_back(dialog.isVisible() ? "shown" : "shown before visible"); });
    dialog.onHidden([&] { seen.push_back("hidden"); });
    dialog.show();
    dialog.hide();
    dialog.show();
    dialog.close();
    EXPECT_EQ(seen, (std::vector<std::string>{"shown", "hidden", "shown", "hidden"}));
    EXPECT_EQ(dialog.windowFlags() & Qt::WindowType_Mask, Qt::Dialog) << "no flags of its own";
}

// The cursor moved there and the move delivered to the window, as the window system does.
void moveMouse(QWidget& window, QPoint position)
{
    QTest::mouseMove(&window, position);
    QTest::mouseMove(window.windowHandle(), position);
}

TEST(HoverRefresh, FollowsTheMouseOverAButtonOnceInstalled)
{
    Gui::HoverRefreshFilter* const filter = Gui::HoverRefreshFilter::Install();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(Gui::HoverRefreshFilter::Install(), filter) << "one filter only";
    QWidget window;
    window.resize(200, 60);
    auto* button = new Gui::Button(QStringLiteral("Help"), &window);
    button->setGeometry(10, 10, 80, 30);
    std::vector<bool> changes;
    button->onHoverChanged([&changes](bool hovered) { changes.push_back(hovered); });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    moveMouse(window, QPoint(50, 25));
    EXPECT_TRUE(QTest::qWaitFor([&] { return button->isHovered(); }, 2000));
    moveMouse(window, QPoint(150, 50));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button->isHovered(); }, 2000));
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST(StyleSheets, EachOfTheSevenHoldsItsFontAndTheHooksThePanelsUse)
{
    struct Case {
        char const* resource;
        std::vector<char const*> hooks;
    };
    std::vector<Case> const cases{
        {":/Resources/application.css", {"\"Roboto\"", "#LineEditSearch[empty]", "#DebugConsole", "QToolTip"}},
        {":/Resources/vistrel.css", {"#mainToolBar", "#fileLinkButton", "#FF7800", "#valueInfo"}},
        {":/Resources/classic.css",
         {"\"Open Sans\"", "#valueEditor", "#OSVersionCheckExitButton", ".warning", "objectsSpot",
          "[compactStyle=\"true\"]"}},
        {":/Resources/dialogs.css", {"\"Open Sans\"", "#sendButton", "#0066BF", ".link"}},
        {":/Resources/materials.css",
         {"\"Roboto\"", "#FirstTips #howToGetStartedLabel", "#MaterialsItem", ".viewSearchEditInactive",
          "#fileRemoveButton"}},
        {":/Resources/uploads.css", {"\"Open Sans\"", "#EF9604", "#previewBaseText", ".little"}},
        {":/Resources/AssetLibraryWindow.css", {"#AssetItem", "#AssetPopup", "#searchEdit[empty]", "#folderText"}},
    };
    for (Case const& entry : cases) {
        QString const text = Gui::JoinStyleSheets({entry.resource});
        ASSERT_FALSE(text.isEmpty()) << entry.resource;
        for (char const* hook : entry.hooks) {
            EXPECT_TRUE(text.contains(QString::fromLatin1(hook))) << entry.resource << " lacks " << hook;
        }
    }
}

TEST(StyleSheets, TakeHoldOfTheWidgetsTheyName)
{
    QWidget legacy;
    Gui::ApplyStyles(&legacy, ":/Resources/classic.css");
    auto* editor = new QLabel(QStringLiteral("12"), &legacy);
    editor->setObjectName(QStringLiteral("valueEditor"));
    editor->ensurePolished();
    EXPECT_EQ(editor->minimumWidth(), 56);
    EXPECT_EQ(editor->maximumWidth(), 56);

    QWidget tips;
    tips.setObjectName(QStringLiteral("FirstTips"));
    Gui::ApplyStyles(&tips, ":/Resources/vistrel.css", ":/Resources/materials.css");
    EXPECT_EQ(tips.styleSheet(),
              Gui::JoinStyleSheets({":/Resources/vistrel.css"}) + Gui::JoinStyleSheets({":/Resources/materials.css"}));
    auto* remove = new QLabel(&tips);
    remove->setObjectName(QStringLiteral("fileRemoveButton"));
    remove->show();
    tips.resize(200, 100);
    tips.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tips));
    QImage const shown = remove->grab().toImage();
    EXPECT_EQ(shown.size(), remove->size());
    EXPECT_GE(remove->minimumWidth(), 16) << "the materials sheet's rule, the later one, holds";
}

} // namespace Vistrel::guitests::kinds
