/*
 * Builds the welcome window, with its getting-started steps and a panel of navigation keys, and
 * keeps the user's choice not to see it again. setupUi lays out the widgets and ends with
 * retranslateUi, which fills in the fixed texts; the constructor then adds the headline, which
 * needs the product version. The tick box is the inverse of the ShowFirstTips setting and writes
 * it at each change, so closing the window has nothing left to save.
 */
#include "windows/help/FirstTips.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/Dialogs.h"
#include "gui/StyleSheets.h"
#include "settings/Settings.h"
#include "text/Format.h"
#include "versioning/VersionReader.h"

namespace Vistrel::Gui {

namespace {

// Held at file level, so the tick box's handler can reach the settings without capturing anything.
Dependency<VersionReader> s_firstTipsVersions;
Dependency<Settings::Settings> s_firstTipsSettings;

QLabel* TipLabel(QWidget* parent, char const* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

// Draws a key as a framed label. Rich text is forced so that the bold markup in the captions is
// rendered instead of shown, and the fixed size keeps keys equal whatever their letter.
QLabel* Key(QWidget* parent, QString const& text, QSize size)
{
    auto* key = new QLabel(text, parent);
    key->setFrameShape(QFrame::Box);
    key->setTextFormat(Qt::RichText);
    key->setAlignment(Qt::AlignCenter);
    key->setFixedSize(size);
    return key;
}

// Two equal expanding spacers share the free width, which holds the item in the middle. The row
// has no parent until the caller adds it to a layout, which then owns it.
QHBoxLayout* Centred(QWidget* item)
{
    auto* row = new QHBoxLayout();
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(item);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

// A resource that cannot be loaded gives a null pixmap, so the label stays empty and nothing is
// thrown.
QLabel* Picture(QWidget* parent, char const* resource)
{
    auto* label = new QLabel(parent);
    label->setPixmap(QPixmap(resource));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// The outer grid has five rows, each spanning both columns: headline, first steps, body, separator
// line, and the bottom row with the tick box and the close button. The fields filled here are what
// retranslateUi and the constructor write to.
void Ui_FirstTips::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty()) {
        dialog->setObjectName("FirstTips");
    }
    // The window's role on the desktop (WM_WINDOW_ROLE), the same in every language: how a script
    // finds the window, whose title is translated.
    dialog->setWindowRole(QStringLiteral("FirstTips"));
    dialog->resize(744, 690);
    dialog->setProperty("light", true);
    auto* grid = new QGridLayout(dialog);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    howToGetStartedLabel = TipLabel(dialog, "howToGetStartedLabel");
    howToGetStartedLabel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    // With the maximum set to 300 as well, the headline keeps exactly that height and can grow
    // only in width.
    howToGetStartedLabel->setMinimumSize(744, 300);
    howToGetStartedLabel->setMaximumHeight(300);
    howToGetStartedLabel->setAlignment(Qt::AlignBottom | Qt::AlignLeft);
    grid->addWidget(howToGetStartedLabel, 0, 0, 1, 2);

    auto* firstStepsRow = new QHBoxLayout();
    firstStepsRow->setSpacing(0);
    firstStepsRow->setContentsMargins(16, 16, 4, 16);
    firstStepsLabel = TipLabel(dialog, "firstStepsLabel");
    firstStepsLabel->setMaximumHeight(20);
    firstStepsRow->addWidget(firstStepsLabel);
    grid->addLayout(firstStepsRow, 1, 0, 1, 2);

    auto* body = new QHBoxLayout();
    auto* steps = new QVBoxLayout();
    steps->setSpacing(0);
    steps->setContentsMargins(16, 0, 4, 16);
    // Makes a heading with its hint and stores both through the references, so the fields are set
    // before retranslateUi uses them. Without a picture the hint goes straight under the heading;
    // with one, it sits to the right of a 32 pixel wide icon.
    auto section = [&](QLabel*& heading, char const* headingName, QLabel*& hint, char const* hintName,
                       char const* picture) {
        heading = TipLabel(dialog, headingName);
        heading->setMaximumHeight(40);
        hint = TipLabel(dialog, hintName);
        hint->setMinimumHeight(90);
        hint->setWordWrap(true);
        steps->addWidget(heading);
        if (picture == nullptr) {
            steps->addWidget(hint);
            return;
        }
        auto* row = new QHBoxLayout();
        auto* column = new QVBoxLayout();
        QLabel* icon = Picture(dialog, picture);
        icon->setFixedWidth(32);
        icon->setMinimumHeight(32);
        column->addWidget(icon);
        // Takes up the spare height below the icon, which keeps the icon at the top beside a
        // longer hint.
        column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        row->addLayout(column);
        row->addWidget(hint);
        steps->addLayout(row);
    };
    section(openVistrelToolbarLabel, "openVistrelToolbarLabel", openVistrelHintLabel, "openVistrelHintLabel", nullptr);
    section(startVistrelGroupLabel, "startVistrelGroupLabel", startVistrelHintLabel, "startVistrelHintLabel",
            ":/Resources/start.png");
    section(startingPointGroupLabel, "startingPointGroupLabel", startingPointHintLabel, "startingPointHintLabel",
            ":/Resources/FirstSteps.svg");
    // The stretch factors 13 and 7 split the body 65 to 35: of 744 pixels about 484 go to the
    // steps and 260 to the navigation, as far as margins and minimum widths allow.
    body->addLayout(steps, 13);

    auto* navigation = new QGridLayout();
    navigationLabel = TipLabel(dialog, "navigationLabel");
    navigation->addWidget(navigationLabel, 0, 0);
    moveLabel = TipLabel(dialog, "moveLabel");
    navigation->addWidget(moveLabel, 1, 0);
    auto* keys = new QGridLayout();
    keys->setSpacing(2);
    // The keys lie as on a keyboard: W in column 2 of the upper row, and A, S and D in columns 1
    // to 3 below it. The expanding spacers in columns 0 and 4 centre the block.
    keys->addWidget(Key(dialog, "<b>W</b>", QSize(27, 27)), 0, 2);
    keys->addWidget(Key(dialog, "<b>A</b>", QSize(27, 27)), 1, 1);
    keys->addWidget(Key(dialog, "<b>S</b>", QSize(27, 27)), 1, 2);
    keys->addWidget(Key(dialog, "<b>D</b>", QSize(27, 27)), 1, 3);
    keys->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    keys->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 4);
    navigation->addLayout(keys, 1, 1);
    walkFlyLabel = TipLabel(dialog, "walkFlyLabel");
    navigation->addWidget(walkFlyLabel, 2, 0);
    // Created empty because its caption is a word to be translated, which retranslateUi sets; the
    // letter keys get theirs at once.
    spacebarLabel = Key(dialog, QString(), QSize(84, 28));
    spacebarLabel->setObjectName("spacebarLabel");
    navigation->addLayout(Centred(spacebarLabel), 2, 1);
    rotateLabel = TipLabel(dialog, "rotateLabel");
    navigation->addWidget(rotateLabel, 3, 0);
    navigation->addLayout(Centred(Picture(dialog, ":/Resources/icons/help/rotate.svg")), 3, 1);
    orbitLabel = TipLabel(dialog, "orbitLabel");
    navigation->addWidget(orbitLabel, 4, 0);
    navigation->addLayout(Centred(Picture(dialog, ":/Resources/icons/help/orbit.svg")), 4, 1);
    timeOfDayLabel = TipLabel(dialog, "timeOfDayLabel");
    navigation->addWidget(timeOfDayLabel, 5, 0);
    auto* shiftRow = new QHBoxLayout();
    QLabel* shift = Picture(dialog, ":/Resources/icons/help/shift.png");
    shift->setObjectName("shiftkeyLabel");
    shift->setFrameShape(QFrame::Box);
    shift->setMinimumSize(40, 20);
    shift->setMaximumHeight(20);
    shift->setProperty("helpPanelButtonInfo", true);
    shiftRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    shiftRow->addWidget(shift);
    QLabel* plus = Key(dialog, "+", QSize(15, 20));
    // Key draws a box around its text, but the plus sign only joins the two pictures, so its frame
    // is taken off again.
    plus->setFrameShape(QFrame::NoFrame);
    shiftRow->addWidget(plus);
    shiftRow->addWidget(Picture(dialog, ":/Resources/icons/help/orbit.svg"));
    shiftRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    navigation->addLayout(shiftRow, 5, 1);
    auto* navigationBox = new QHBoxLayout();
    navigationBox->addLayout(navigation);
    body->addLayout(navigationBox, 7);
    grid->addLayout(body, 2, 0, 1, 2);

    auto* line = new QFrame(dialog);
    line->setObjectName("splitterLine");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 3, 0, 1, 2);

    auto* bottom = new QHBoxLayout();
    bottom->setSpacing(0);
    bottom->setContentsMargins(16, 0, 4, 4);
    dontShow = new QCheckBox(dialog);
    dontShow->setObjectName("dontShow");
    bottom->addWidget(dontShow);
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    closeButton = new QPushButton(dialog);
    closeButton->setObjectName("closeButton");
    closeButton->setProperty("class", "flatButton");
    bottom->addWidget(closeButton);
    grid->addLayout(bottom, 4, 0, 1, 2);

    retranslateUi(dialog);
    QMetaObject::connectSlotsByName(dialog);
}

// Leaves out howToGetStartedLabel, whose text the constructor composes with the version, so a
// repeated call does not renew the headline.
void Ui_FirstTips::retranslateUi(QDialog* dialog)
{
    auto tr = [](char const* text) { return QCoreApplication::translate("FirstTips", text); };
    dialog->setWindowTitle(tr("How To Get Started"));
    firstStepsLabel->setText(tr("First Steps"));
    openVistrelToolbarLabel->setText(tr("Open the Vistrel toolbar"));
    // The host here is the stand-in host: its window holds the Vistrel toolbar and the Extensions
    // menu; there is no tool area to right-click.
    openVistrelHintLabel->setText(
        tr("In the host's window, the Vistrel toolbar lies below the menu bar; its commands are also in the "
           "Extensions menu, under Vistrel."));
    startVistrelGroupLabel->setText(tr("Start Vistrel"));
    startVistrelHintLabel->setText(tr("Click the Start button to open the Vistrel Render Window."));
    startingPointGroupLabel->setText(tr("Starting point"));
    startingPointHintLabel->setText(
        tr("In the Renderer Window you will start in the Home Mode. The toolbar can be collapsed."));
    navigationLabel->setText(tr("Navigation"));
    moveLabel->setText(tr("Move"));
    walkFlyLabel->setText(tr("Walk / Fly"));
    spacebarLabel->setText(tr("<b>Space</b>"));
    rotateLabel->setText(tr("Rotate"));
    orbitLabel->setText(tr("Orbit"));
    timeOfDayLabel->setText(tr("Time of Day"));
    dontShow->setText(tr("Don't show again"));
    closeButton->setText(tr("Close"));
}

FirstTips::FirstTips(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui_FirstTips>())
{
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    SetWindowLevel(this, WindowManager::ModalPanel);
    ApplyStyles(this, ":/Resources/vistrel.css", ":/Resources/materials.css");
    m_ui->setupUi(this);
    FixWidgetSize(this, true);
    // The edition's name is this platform's.
    m_ui->howToGetStartedLabel->setText(QString::fromStdString(
        Format(tr("Welcome to Vistrel {0}").toStdString(), "Linux " + s_firstTipsVersions->ReadProductVersion())));
    // Set before the handler is connected, so showing the stored value does not write it back. A
    // ShowFirstTips of true leaves the box clear, and false ticks it.
    m_ui->dontShow->setChecked(!s_firstTipsSettings->ShowFirstTips.get());
    // Accepting only closes the dialog. The choice is already stored by then, so it holds just as
    // well when the window is closed from its title bar.
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->dontShow, &QCheckBox::stateChanged,
            [](int state) { s_firstTipsSettings->ShowFirstTips.set(state != Qt::Checked); });
}

// The child widgets are deleted by the QDialog base, after the members have gone.
FirstTips::~FirstTips() = default;

} // namespace Vistrel::Gui

#include "moc_FirstTips.cpp"
