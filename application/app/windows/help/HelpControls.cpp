/*
 * Builds the key table of the help panel from small label factories and lists of rows. The
 * factories create labels without a parent and mark some with dynamic properties; AddRow
 * translates the action, sets it beside its keys and hands the finished line to a layout. Qt gives
 * the labels their parent at that point, provided the layout passed in is already installed on a
 * widget. The properties take effect through the sheet of HelpKeyCapStyle, which has to be set on
 * the panel or a parent of it.
 */
#include "windows/help/HelpControls.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "gui/Spoiler.h"

#include <variant>
#include <vector>

namespace Vistrel {

namespace {

// kind names the dynamic property that a selector of HelpKeyCapStyle matches. With null no such
// rule applies, and the cap keeps the plain box frame.
QLabel* Cap(QString const& text, char const* kind)
{
    auto* label = new QLabel(text);
    label->setFrameShape(QFrame::Box);
    label->setAlignment(Qt::AlignCenter);
    if (kind != nullptr) {
        label->setProperty(kind, true);
    }
    return label;
}

// A single key such as W, 20 by 20.
QLabel* Square(char const* key)
{
    QLabel* label = Cap(QStringLiteral("<b>%1</b>").arg(QLatin1String(key)), "helpPanelButtonInfoSquare");
    label->setFixedSize(20, 20);
    return label;
}

// A named key (Esc, Ctrl), its name as the keyboards of the person's language print it, or the
// shift key's picture; 20 high, exactly 40 wide unless told.
QLabel* Wide(char const* key, bool exact = true)
{
    QLabel* label = Cap(QString(), "helpPanelButtonInfo");
    if (QLatin1String(key) == QLatin1String("shift")) {
        label->setPixmap(QPixmap(QStringLiteral(":/Resources/icons/help/shift.png")));
    } else {
        // The lookup text includes the bold tags, so the catalogue has to hold the name inside
        // them, not the bare name. The temporary bytes live until the end of the statement, long
        // enough for the call.
        label->setText(HelpTr(QStringLiteral("<b>%1</b>").arg(QLatin1String(key)).toUtf8().constData()));
    }
    if (exact) {
        label->setFixedSize(40, 20);
    } else {
        label->setMinimumWidth(40);
        label->setMaximumHeight(20);
    }
    return label;
}

// A key of the numeric keypad over the picture of the standard view it selects.
QLabel* ViewKey(char const* key, char const* picture, Qt::Alignment alignment)
{
    auto* label = new QLabel(QStringLiteral("<b>%1</b>").arg(QLatin1String(key)));
    label->setProperty("helpPanelButtonInfoImage", true);
    label->setAlignment(alignment);
    label->setFixedSize(24, 24);
    // A sheet without a selector holds for this label itself. Its image is painted behind the
    // digit, whereas setPixmap would have replaced the text.
    label->setStyleSheet(QStringLiteral("image: url(%1);").arg(QLatin1String(picture)));
    return label;
}

QLabel* Picture(char const* name, char const* sheet = nullptr)
{
    auto* label = new QLabel;
    label->setPixmap(QPixmap(QLatin1String(name)));
    if (sheet != nullptr) {
        label->setStyleSheet(QLatin1String(sheet));
    }
    return label;
}

QLabel* Arrow(char const* name)
{
    QLabel* label = Picture(name);
    label->setMaximumWidth(16);
    label->setProperty("helpPanelButtonArrow", true);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A page key's picture, framed as a key.
QLabel* PageKey(char const* name, int height)
{
    QLabel* label = Picture(name);
    label->setFrameShape(QFrame::Box);
    label->setAlignment(Qt::AlignCenter);
    label->setMaximumHeight(height);
    return label;
}

QLabel* Joiner(char const* text, char const* sheet = nullptr)
{
    auto* label = new QLabel(QLatin1String(text));
    label->setTextFormat(Qt::RichText);
    label->setAlignment(Qt::AlignCenter);
    if (sheet != nullptr) {
        label->setStyleSheet(QLatin1String(sheet));
    }
    return label;
}

QLabel* Text(char const* text)
{
    auto* label = new QLabel(QLatin1String(text));
    label->setTextFormat(Qt::RichText);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A layout of keys, taken as one item of a row.
QLayout* Grid(std::initializer_list<std::tuple<QWidget*, int, int>> keys)
{
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    // Each entry is widget, row, column: W at 0, 1 stands above S at 1, 1, with A and D on either
    // side of S.
    for (auto const& key : keys) {
        grid->addWidget(std::get<0>(key), std::get<1>(key), std::get<2>(key));
    }
    auto* alone = new QVBoxLayout;
    alone->setSpacing(2);
    alone->addLayout(grid);
    return alone;
}

// Gives one widget margins of its own inside a row. A margin of -1 means unset, which counts as 0
// in a nested layout, so QMargins(0, 2, -1, -1) adds just 2 pixels above the widget.
QLayout* Alone(QWidget* widget, QMargins margins)
{
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(margins);
    layout->addWidget(widget);
    return layout;
}

using Key = std::variant<QWidget*, QLayout*>;

// One line of the table. The key pointers are only carried here; AddRow puts them into a layout,
// so a row is to be added once. A negative top or bottom leaves that margin as the layout has it.
struct Row {
    char const* action;
    std::vector<Key> keys;
    int spacing;
    int top;
    int bottom = -1;
    bool wraps = false;
};

void AddRow(QVBoxLayout* into, Row const& row, int actionStretch)
{
    auto* line = new QHBoxLayout;
    // The line has no parent yet, so Qt reports its unset margins as 0. The Move row, with top 2
    // and no bottom, ends with 0, 2, 0, 0 (left, top, right, bottom).
    QMargins margins = line->contentsMargins();
    if (row.top >= 0) {
        margins.setTop(row.top);
    }
    if (row.bottom >= 0) {
        margins.setBottom(row.bottom);
    }
    line->setContentsMargins(margins);
    auto* action = new QLabel(HelpTr(row.action));
    action->setProperty("helpPanelAction", true);
    if (row.wraps) {
        action->setWordWrap(true);
        action->setMaximumWidth(120);
        auto* alone = new QVBoxLayout;
        alone->setSpacing(1);
        alone->addWidget(action);
        line->addLayout(alone, actionStretch);
    } else {
        line->addWidget(action, actionStretch);
    }
    auto* keys = new QHBoxLayout;
    keys->setSpacing(row.spacing);
    // Equal stretches before and after the keys centre them in their part of the line.
    keys->addStretch(1);
    for (Key const& key : row.keys) {
        if (auto const* widget = std::get_if<QWidget*>(&key)) {
            keys->addWidget(*widget);
        } else {
            keys->addLayout(std::get<QLayout*>(key));
        }
    }
    keys->addStretch(1);
    // An action stretch of 60 against 50 gives the action 60 / 110 of the width, about 55 %, as
    // far as the size limits of the labels allow.
    line->addLayout(keys, 50);
    into->addLayout(line);
}

} // namespace

QString HelpTr(char const* text)
{
    return QCoreApplication::translate("MainViewHelp", text);
}

QLabel* HelpHeading(QWidget* parent, char const* text)
{
    auto* label = new QLabel(HelpTr(text), parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The property names here and in the factories have to agree letter for letter. A mismatch raises
// no error; the cap just loses its look.
char const* HelpKeyCapStyle()
{
    // The sizes are set on the caps themselves: a sheet's sizes would leave out padding and border.
    return "QLabel[helpPanelButtonInfoSquare=\"true\"] { padding: 2px 0 0 1px; margin: 0; border: 1px solid #9A9A9A; "
           "border-radius: 2px; background-color: #F4F4F4; }\n"
           "QLabel[helpPanelButtonInfo=\"true\"] { padding: 2px 6px 0 6px; border: 1px solid #9A9A9A; "
           "border-radius: 2px; background-color: #F4F4F4; }\n"
           "QLabel[helpPanelButtonInfoImage=\"true\"] { padding: 0; margin: 0; }\n"
           "QLabel[helpPanelButtonArrow=\"true\"] { margin: 0; }\n";
}

// The same action as in the basic list, but with pictures at most 32 high, default margins and a
// slightly larger share of the width for the action.
void AddFavoriteViewKeys(QVBoxLayout* into)
{
    AddRow(into,
           {"Previous / Next Favorite View",
            {PageKey(":/Resources/icons/help/pageUp.png", 32), PageKey(":/Resources/icons/help/pageDown.png", 32)},
            2,
            -1,
            -1,
            true},
           65);
}

// The actions and headings are translated once, here; of these labels the form's retranslateUi
// sets only labelSpace again. The returned pointers do not pass ownership: the widgets belong to
// the container.
HelpControls AddHelpControls(QWidget* container, QVBoxLayout* layout)
{
    layout->addWidget(HelpHeading(container, "Basic"));
    // Created ahead of the table because it is returned. Its text stays empty here and is set by
    // the form, with bold tags, hence the rich text.
    auto* space = Cap(QString(), nullptr);
    space->setObjectName(QStringLiteral("labelSpace"));
    space->setTextFormat(Qt::RichText);
    space->setMinimumSize(72, 27);
    // The whole list, labels included, is built before the first row is laid out. The numbers
    // after the keys are spacing, top margin and, where given, bottom margin: the last row has 2,
    // 4 and 17.
    for (Row const& row : std::initializer_list<Row>{
             {"Move",
              {Grid({{Square("W"), 0, 1}, {Square("A"), 1, 0}, {Square("S"), 1, 1}, {Square("D"), 1, 2}})},
              2,
              2},
             {"Fly Up / Down",
              {Arrow(":/Resources/icons/help/up.svg"), Square("E"), Square("Q"),
               Arrow(":/Resources/icons/help/down.svg")},
              2,
              14},
             {"Walk / Fly", {space}, 2, 23},
             {"Rotate", {Picture(":/Resources/icons/help/rotate.svg")}, 2, 14},
             {"Orbit", {Picture(":/Resources/icons/help/orbit.svg")}, 2, 3},
             {"Pan", {Picture(":/Resources/icons/help/pan.svg")}, 2, 9},
             {"Teleport", {Picture(":/Resources/icons/help/leftClick.svg", "padding-bottom: 2px"), Text("x 2")}, 4, 12},
             {"Time of Day",
              {Wide("shift", false), Alone(Joiner("+", "margin-top: 2px"), QMargins(0, 2, -1, -1)),
               Picture(":/Resources/icons/help/orbit.svg", "padding-bottom: 2px")},
              2,
              3},
             {"Previous / Next Favorite View",
              {PageKey(":/Resources/icons/help/pageUp.png", 35), PageKey(":/Resources/icons/help/pageDown.png", 35)},
              2,
              4,
              17,
              true}}) {
        AddRow(layout, row, 60);
    }

    auto* line = new QFrame(container);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setMaximumHeight(1);
    line->setStyleSheet(QStringLiteral("margin: 0 8px 0 8px; color: #c4c4c4;"));
    layout->addWidget(line);
    auto* advanced = new QVBoxLayout;
    advanced->setContentsMargins(-1, 12, -1, -1);
    advanced->addWidget(HelpHeading(container, "Advanced"));
    layout->addLayout(advanced);

    // Returns the label so that a cap can be restyled inside the braces of the table below.
    auto withSheet = [](QLabel* label, char const* sheet) {
        label->setStyleSheet(QLatin1String(sheet));
        return label;
    };
    auto* home = Cap(HelpTr("<b>Home</b>"), nullptr);
    home->setMinimumSize(46, 28);
    auto* menu = Picture(":/Resources/icons/help/rightClick.svg");
    for (Row const& row : std::initializer_list<Row>{
             {"Close Window", {Wide("Esc")}, 2, 13},
             {"Move Fast", {Wide("shift")}, 2, 23},
             {"Move Faster", {Wide("Ctrl")}, 2, 23},
             {"Standard Views",
              {Grid({{ViewKey("8", ":/Resources/icons/help/backView.svg", Qt::AlignBottom | Qt::AlignHCenter), 0, 1},
                     {ViewKey("4", ":/Resources/icons/help/leftView.svg", Qt::AlignCenter), 1, 0},
                     {ViewKey("5", ":/Resources/icons/help/topView.svg", Qt::AlignCenter), 1, 1},
                     {ViewKey("6", ":/Resources/icons/help/rightView.svg", Qt::AlignCenter), 1, 2},
                     {ViewKey("2", ":/Resources/icons/help/frontView.svg", Qt::AlignCenter), 2, 1}})},
              2,
              12},
             {"Time of Day", {Square("U"), Joiner("/"), Square("I")}, 3, 13},
             {"Solar Angle",
              {withSheet(Wide("shift"), "margin-bottom: 3px"), Joiner("+"), Square("U"), Joiner("/"), Square("I")},
              3,
              23},
             {"Solar Rotation",
              {withSheet(Wide("Ctrl"), "margin-bottom: 3px"), Joiner("+"), Square("U"), Joiner("/"), Square("I")},
              3,
              20},
             {"Reset Sun", {home}, 2, 20},
             {"Context Menu", {menu}, 2, 16}}) {
        AddRow(layout, row, 60);
    }
    return {space, line};
}

} // namespace Vistrel
