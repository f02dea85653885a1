/*
 * Builds the lights dialog and passes edits of the selected light to its view model. setObject
 * keeps a copy of the object in m_object and a working copy of its light in m_spot or m_rect, then
 * fills the controls while m_filling suppresses their change handlers. A user's edit goes the
 * other way: the control writes one field of the working copy, and send puts that copy into
 * m_object and emits the entire object. Begin and end signals bracket the edits, and bind forwards
 * these signals to the model. Without an object the edits go nowhere and only the hint group
 * shows.
 */
#include "windows/ObjectsView.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/Dialogs.h"
#include "gui/StyleSheets.h"
#include "gui/SvgIcons.h"
#include "gui/Value.h"
#include "views/Objects.h"

namespace Vistrel::Gui {

using CustomObjects::CustomObject;

namespace {

// Creates one labelled slider row. The stretches 25, 55 and 20 share out the row's width as
// percentages, and the range is set here, before setObject supplies a value.
Value* valueRow(QWidget* parent, QLayout* layout, char const* name, QString const& text, QString const& units,
                Value::TDecimals decimals, float minimum, float maximum, bool logScale)
{
    auto* value = new Value(parent);
    value->setObjectName(QString::fromLatin1(name));
    value->setCompactStyle(false);
    value->setStretchLeft(25);
    value->setStretchCenter(55);
    value->setStretchRight(20);
    value->setDecimals(decimals);
    value->setLogScale(logScale);
    value->setMinimum(minimum);
    value->setMaximum(maximum);
    value->setText(text);
    value->setUnits(units);
    layout->addWidget(value);
    return value;
}

QPushButton* moveButton(QWidget* parent, QLayout* layout, char const* name)
{
    auto* button = new QPushButton(QObject::tr("Move Light"), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("class", QStringLiteral("objectsMove"));
    button->setMinimumSize(465, 20);
    layout->addWidget(button);
    return button;
}

} // namespace

ObjectsView::ObjectsView(QWidget* parent)
    : QDialog(parent)
{
    ApplyStyles(this, ":/Resources/classic.css");
    setObjectName(QStringLiteral("ObjectsView"));
    setWindowTitle(tr("Vistrel Lights"));
    resize(516, 447);
    setMaximumSize(518, 16777215);
    auto* top = new QVBoxLayout(this);
    top->setSpacing(0);
    // This constraint ties the dialog to its layout's size hint, so it shrinks and grows as the
    // groups below are hidden and shown. Without it, hiding a group would leave empty space.
    top->setSizeConstraint(QLayout::SetFixedSize);
    top->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(6, 1, -1, 0);
    btnSpot = new QPushButton(QIcon(QStringLiteral(":/Resources/icons/objects/spotlight.png")), tr("Spot"), this);
    btnSpot->setObjectName(QStringLiteral("btnSpot"));
    btnSpot->setToolTip(tr("Add a spotlight to the model."));
    btnSpot->setProperty("class", QStringLiteral("objects singleLineToolTip large"));
    btnRect =
        new QPushButton(QIcon(QStringLiteral(":/Resources/icons/objects/rectangularlight.png")), tr("Rect"), this);
    btnRect->setObjectName(QStringLiteral("btnRect"));
    btnRect->setToolTip(tr("Add a rectangular area light to the model."));
    btnRect->setProperty("class", QStringLiteral("objects singleLineToolTip large"));
    buttons->addWidget(btnSpot);
    buttons->addWidget(btnRect);
    buttons->addStretch(1);
    top->addLayout(buttons);
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("widget"));
    // Since the dialog takes its size from the layout, the fixed width of the page keeps it
    // equally wide whichever group is visible.
    page->setFixedWidth(516);
    page->setProperty("light", true);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(6, 0, 6, 11);

    groupNone = new QGroupBox(tr("Select object"), page);
    groupNone->setObjectName(QStringLiteral("groupNone"));
    groupNone->setFixedHeight(44);
    groupNone->setProperty("class", QStringLiteral("objectsSelect"));
    auto* noneLayout = new QVBoxLayout(groupNone);
    auto* hint = new QLabel(tr("Select a light, sound source or linked model to edit its properties."), groupNone);
    hint->setMinimumWidth(489);
    noneLayout->addWidget(hint);
    pageLayout->addWidget(groupNone);

    // A plain widget wraps the group box, and the show methods switch this wrapper, so its margins
    // disappear together with the box.
    groupRect = new QWidget(page);
    groupRect->setObjectName(QStringLiteral("groupRect"));
    auto* rectOuter = new QHBoxLayout(groupRect);
    rectOuter->setContentsMargins(0, 0, 2, 0);
    auto* rectBox = new QGroupBox(tr("Rect"), groupRect);
    rectBox->setObjectName(QStringLiteral("groupRectLight"));
    rectBox->setCheckable(true);
    rectBox->setProperty("class", QStringLiteral("objectsRect"));
    auto* rectLayout = new QVBoxLayout(rectBox);
    rectLayout->setContentsMargins(7, 11, 7, 8);
    // The range of 1 to 300000 covers more than five powers of ten, so a linear slider would
    // squeeze the low values into a tiny stretch. A logarithmic scale needs a minimum above zero.
    rectLuminous = valueRow(rectBox, rectLayout, "rectLuminous", tr("Luminous Power"), QStringLiteral("lm"),
                            Value::Integer, 1, 300000, true);
    // With two decimals the lower limit of 0.01 m is the smallest size above zero that the row can
    // show, which keeps the light from having no extent.
    rectWidth = valueRow(rectBox, rectLayout, "rectWidth", tr("Width"), QStringLiteral("m"), Value::Decimals2, 0.01f,
                         3.0f, false);
    rectLength = valueRow(rectBox, rectLayout, "rectLength", tr("Length"), QStringLiteral("m"), Value::Decimals2, 0.01f,
                          3.0f, false);
    rectMove = moveButton(rectBox, rectLayout, "rectMove");
    rectOuter->addWidget(rectBox);
    pageLayout->addWidget(groupRect);

    groupSpot = new QWidget(page);
    groupSpot->setObjectName(QStringLiteral("groupSpot"));
    auto* spotOuter = new QHBoxLayout(groupSpot);
    spotOuter->setContentsMargins(0, 0, 2, 0);
    auto* spotBox = new QGroupBox(tr("Spot"), groupSpot);
    spotBox->setObjectName(QStringLiteral("groupSpotLight"));
    spotBox->setCheckable(true);
    spotBox->setProperty("class", QStringLiteral("objectsSpot"));
    auto* spotLayout = new QVBoxLayout(spotBox);
    spotLayout->setContentsMargins(7, 11, 7, 8);
    spotLuminous = valueRow(spotBox, spotLayout, "spotLuminous", tr("Luminous Intensity"), QStringLiteral("cd"),
                            Value::Integer, 1, 1000000, true);
    spotAngle = valueRow(spotBox, spotLayout, "spotAngle", tr("Beam Angle"), QStringLiteral("\u00b0"), Value::Decimals1,
                         18.0f, 90.0f, false);
    auto* iesRow = new QHBoxLayout();
    iesRow->setSpacing(14);
    spotIesUse = new QCheckBox(tr("Load IES Profile"), spotBox);
    spotIesUse->setObjectName(QStringLiteral("spotIesUse"));
    iesRow->addWidget(spotIesUse);
    spotIesOpen = new QPushButton(QIcon(QStringLiteral(":/Resources/icons/fileDialog.png")), QString(), spotBox);
    spotIesOpen->setObjectName(QStringLiteral("spotIesOpen"));
    // Push buttons in a dialog react to Enter by default; with this off, Enter on the focused
    // button does not open the file dialog.
    spotIesOpen->setAutoDefault(false);
    spotIesOpen->setProperty("class", QStringLiteral("objects small"));
    iesRow->addWidget(spotIesOpen);
    iesRow->addStretch(1);
    spotLayout->addLayout(iesRow);
    // Label and file name share one widget so that showIesFile can hide the entire row in one
    // call.
    spotIesFileWidget = new QWidget(spotBox);
    spotIesFileWidget->setObjectName(QStringLiteral("spotIesFileWidget"));
    auto* fileRow = new QHBoxLayout(spotIesFileWidget);
    fileRow->setSpacing(0);
    fileRow->setContentsMargins(0, 0, 0, 0);
    auto* fileLabel = new QLabel(tr("IES Profile"), spotIesFileWidget);
    fileLabel->setFixedHeight(22);
    fileRow->addWidget(fileLabel, 25);
    spotIesFileName = new QLabel(spotIesFileWidget);
    spotIesFileName->setObjectName(QStringLiteral("spotIesFileName"));
    spotIesFileName->setMaximumWidth(349);
    fileRow->addWidget(spotIesFileName, 75);
    spotLayout->addWidget(spotIesFileWidget);
    spotMove = moveButton(spotBox, spotLayout, "spotMove");
    spotOuter->addWidget(spotBox);
    pageLayout->addWidget(groupSpot);
    top->addWidget(page);
    // The group boxes are checkable for their look only: they stay checked.
    connect(rectBox, &QGroupBox::toggled, this, &ObjectsView::repairCheckbox);
    connect(spotBox, &QGroupBox::toggled, this, &ObjectsView::repairCheckbox);

    // The handlers keep these field addresses for as long as the dialog lives. That works because
    // m_rect and m_spot are members which setObject overwrites in place, so they do not move when
    // another object is selected.
    connectValue(rectLuminous, &m_rect.luminosity);
    connectValue(rectWidth, &m_rect.width);
    connectValue(rectLength, &m_rect.length);
    connectValue(spotLuminous, &m_spot.luminosity);
    connectValue(spotAngle, &m_spot.beamAngle);
    connect(btnSpot, &QPushButton::clicked, this, [this] { emit createRequest(CustomObject::Type::Spot); });
    connect(btnRect, &QPushButton::clicked, this, [this] { emit createRequest(CustomObject::Type::Rectangular); });
    connect(rectMove, &QPushButton::clicked, this, &ObjectsView::moveRequest);
    connect(spotMove, &QPushButton::clicked, this, &ObjectsView::moveRequest);
    connect(spotIesOpen, &QPushButton::clicked, this, &ObjectsView::openSpotIesFile);
    // Ticking the box asks for a file, and unticking it removes the profile. The m_filling check
    // skips ticks that showIesFile sets itself, which would otherwise open a file dialog on
    // selecting a light that has a profile.
    connect(spotIesUse, &QCheckBox::toggled, this, [this](bool on) {
        if (m_filling) {
            return;
        }
        if (on) {
            openSpotIesFile();
            if (!m_spot.iesFile) {
                // If the file dialog was cancelled there is still no profile, so the tick is taken
                // back. The blocker keeps this from running the handler again, whose off branch
                // would send a needless update.
                QSignalBlocker const blocker(spotIesUse);
                spotIesUse->setChecked(false);
            }
        } else {
            resetSpotIesFile();
        }
    });
    // Puts the new dialog into the state with no selection; until here all three groups count as
    // visible.
    resetObject();
}

ObjectsView::~ObjectsView() = default;

// To be called once for a model: a second call would add another set of connections, and an edit
// would then arrive twice. The model is the context of the connections, so they end when either
// side is destroyed.
void ObjectsView::bind(ViewModel::Objects* model)
{
    model->bind(this);
    connect(this, &ObjectsView::updateObjectParamsBegin, model, [model] { model->onUpdateObjectParamsBegin(); });
    connect(this, &ObjectsView::updateObjectParams, model,
            [model](CustomObject const& object) { model->onUpdateObjectParams(object); });
    connect(this, &ObjectsView::updateObjectParamsEnd, model, [model] { model->onUpdateObjectParamsEnd(); });
    connect(this, &ObjectsView::createRequest, model,
            [model](CustomObject::Type type) { model->onCreateRequest(type); });
    connect(this, &ObjectsView::moveRequest, model, [model] { model->onMoveRequest(); });
}

// Ties one slider to one field of a working copy. Begin and end are passed on so that the receiver
// can treat the changes between them, such as one drag, as a single edit.
void ObjectsView::connectValue(Value* value, float* field)
{
    connect(value, &Value::valueChangingBegin, this, [this] {
        if (m_object) {
            emit updateObjectParamsBegin();
        }
    });
    connect(value, &Value::valueChanged, this, [this, field](float changed) {
        // Changes raised while setObject fills the controls are values coming from the model;
        // sending them back would report an edit that the user did not make.
        if (m_filling || !m_object) {
            return;
        }
        *field = changed;
        // Must follow the assignment, since send copies the entire working light and would
        // otherwise emit the old value.
        send();
    });
    connect(value, &Value::valueChangingEnd, this, [this] {
        if (m_object) {
            emit updateObjectParamsEnd();
        }
    });
}

void ObjectsView::send()
{
    if (!m_object) {
        return;
    }
    updateObjectByModel();
    emit updateObjectParams(*m_object);
}

void ObjectsView::updateObjectByModel()
{
    if (!m_object) {
        return;
    }
    // The working copy is chosen by the object's type: a spot takes m_spot and anything else takes
    // m_rect, in line with the two cases in setObject.
    if (m_object->type() == CustomObject::Type::Spot) {
        m_object->object = m_spot;
    } else {
        m_object->object = m_rect;
    }
}

void ObjectsView::resetObject()
{
    // Clearing m_object is what stops the slider handlers and send. The working copies keep their
    // last values, which setObject overwrites before they are shown again.
    m_object.reset();
    groupNone->show();
    groupRect->hide();
    groupSpot->hide();
}

// The object must hold a spot or a rectangular light; std::get throws for another alternative. The
// working copy is assigned before the show method runs, because that method reads its values from
// there.
void ObjectsView::setObject(CustomObject const& object)
{
    m_object = object;
    m_filling = true;
    if (auto const* spot = std::get_if<CustomObjects::Light::Spot>(&object.object)) {
        m_spot = *spot;
        showSpotLight();
    } else {
        m_rect = std::get<CustomObjects::Light::Rectangular>(object.object);
        showRectangularLight();
    }
    m_filling = false;
}

// The other groups are hidden before this one is shown, so the dialog does not briefly have to fit
// two of them.
void ObjectsView::showSpotLight()
{
    groupNone->hide();
    groupRect->hide();
    groupSpot->show();
    spotLuminous->setValue(m_spot.luminosity);
    spotAngle->setValue(m_spot.beamAngle);
    showIesFile();
}

void ObjectsView::showRectangularLight()
{
    groupNone->hide();
    groupSpot->hide();
    groupRect->show();
    rectLuminous->setValue(m_rect.luminosity);
    rectWidth->setValue(m_rect.width);
    rectLength->setValue(m_rect.length);
}

// Brings the tick, the file row and the name into line with the working copy. A missing path and
// an empty one are both shown as no profile.
void ObjectsView::showIesFile()
{
    bool const has = m_spot.iesFile.has_value() && !m_spot.iesFile->empty();
    // The flag is restored rather than cleared because there are two kinds of caller: setObject
    // has already set it and still needs it afterwards, while setSpotIesFile arrives with it off.
    bool const filling = m_filling;
    m_filling = true;
    spotIesUse->setChecked(has);
    m_filling = filling;
    spotIesFileWidget->setVisible(has);
    setElidedText(spotIesFileName, has ? QString::fromStdString(*m_spot.iesFile) : QString(), 0);
}

void ObjectsView::moveObject()
{
    activateWindow();
}

// Works through sender(), so it has an effect only when called by a signal. Ticking the box again
// also re-enables the controls inside, which a group box disables when unticked; the blocker
// avoids a second toggled signal.
void ObjectsView::repairCheckbox(bool checked)
{
    if (!checked) {
        if (auto* box = qobject_cast<QGroupBox*>(sender())) {
            QSignalBlocker const blocker(box);
            box->setChecked(true);
        }
    }
}

void ObjectsView::openSpotIesFile()
{
    QString const path =
        QFileDialog::getOpenFileName(this, tr("Load IES Profile"), QString(), tr("IES Profiles") + " (*.ies)");
    // A cancelled dialog gives an empty path, and the profile chosen earlier then stays in place.
    if (!path.isEmpty()) {
        setSpotIesFile(path);
    }
}

// Stores the path without opening the file. The display is updated first, and then begin, one
// update and end are emitted, so the choice reaches the model in the same form as a complete
// slider drag.
void ObjectsView::setSpotIesFile(QString const& path)
{
    m_spot.iesFile = path.toStdString();
    showIesFile();
    emit updateObjectParamsBegin();
    send();
    emit updateObjectParamsEnd();
}

void ObjectsView::resetSpotIesFile()
{
    // Leaves the optional without a value, so the update that follows carries a spot with no
    // profile, and showIesFile hides the file row.
    m_spot.iesFile.reset();
    showIesFile();
    emit updateObjectParamsBegin();
    send();
    emit updateObjectParamsEnd();
}

} // namespace Vistrel::Gui

#include "moc_ObjectsView.cpp"
