/*
 * Builds the dialog's rows in code, binds the numbers and checkboxes to the settings service and
 * records the screenshot hot key. A left click on the hot key label, caught by an application-wide
 * event filter, starts a capture. From then on key presses and releases go through process(),
 * which previews, ignores, cancels or stores them. The stored key and modifiers live only in the
 * settings, so whatever ends a capture also calls showKeys() to redraw the label from there.
 * Losing window activation ends a capture too.
 */
#include "windows/RendererSettingsView.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/Dialogs.h"
#include "gui/StyleSheets.h"
#include "gui/SvgIcons.h"
#include "gui/Value.h"
#include "windows/ValueBindings.h"
#include "services/Dependency.h"
#include "settings/Bind.h"
#include "settings/Settings.h"

namespace Vistrel::Gui {

namespace {

// Shared by the constructor and the hot key methods, which dereference it directly, so the
// settings service must exist before the dialog is built and for as long as it handles keys.
Dependency<Settings::Settings> inputSettings;

// Minimum, maximum and default are whole numbers counted in the last decimal: with Decimals2 a
// spectator height of 168 reads as 1.68 m. A new range has to be scaled by the decimals chosen for
// its row.
Value* numberRow(QWidget* parent, QVBoxLayout* layout, char const* name, QString const& text, QString const& tip,
                 Value::TDecimals decimals, int minimum, int maximum, int standard, QString const& units = QString())
{
    auto* value = new Value(parent);
    value->setObjectName(QString::fromLatin1(name));
    value->setText(text);
    value->setToolTip(tip);
    value->setUnits(units);
    value->setDecimals(decimals);
    value->isetMinimum(minimum);
    value->isetMaximum(maximum);
    value->isetDefaultValue(standard);
    layout->addWidget(value);
    return value;
}

QCheckBox* checkRow(QWidget* parent, QVBoxLayout* layout, char const* name, QString const& text, QString const& tip)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(tip);
    layout->addWidget(box);
    return box;
}

QLabel* heading(QWidget* parent, QVBoxLayout* layout, QString const& text)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    return label;
}

// Key_unknown counts as a modifier so that a key Qt cannot name only refreshes the preview in
// process() and is never stored as the hot key.
bool isModifierOnly(Qt::Key key)
{
    return key == Qt::Key_unknown || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Shift
           || key == Qt::Key_Meta;
}

} // namespace

RendererSettingsView::RendererSettingsView(QWidget* parent)
    : QDialog(parent)
{
    // Installed on the application, so eventFilter() sees the events of every object in it and has
    // to compare the watched object first. Qt drops the filter when the dialog is destroyed, so
    // the destructor has nothing to undo.
    qApp->installEventFilter(this);
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    SetWindowLevel(this, WindowManager::Floating);
    ApplyStyles(this, ":/Resources/vistrel.css");
    setObjectName(QStringLiteral("RendererSettingsView"));
    setWindowTitle(tr("Vistrel Window Settings"));
    resize(520, 660);
    auto* outer = new QHBoxLayout(this);
    outer->setSpacing(4);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("widget"));
    page->setProperty("light", true);
    outer->addWidget(page);
    auto* rows = new QVBoxLayout(page);
    rows->setSpacing(8);
    rows->setContentsMargins(10, 10, 10, 10);
    heading(page, rows, tr("Mouse Settings"));
    mouseSpeed = numberRow(page, rows, "mouseSpeed", tr("Mouse Speed"), tr("Adjusts the speed of the mouse movement."),
                           Value::Decimals3, 300, 3000, 1000);
    mouseSmoothing = numberRow(page, rows, "mouseSmoothing", tr("Mouse Smoothing"),
                               tr("Adjusts the smoothing of mouse-controlled camera rotation."), Value::Decimals3, 1000,
                               10000, 1500);
    invertMouseX = checkRow(page, rows, "invertMouseX", tr("Invert Mouse X-Axis"),
                            tr("Inverts left/right movement when you look around with the mouse."));
    invertMouseY = checkRow(page, rows, "invertMouseY", tr("Invert Mouse Y-Axis"),
                            tr("Inverts up/down movement when you look around with the mouse."));
    invertGamepadY = checkRow(page, rows, "invertGamepadY", tr("Invert Gamepad Y-Axis"),
                              tr("Inverts up/down when you look around with the gamepad."));
    invertSpaceMouse = checkRow(page, rows, "invertSpaceMouse", tr("Invert SpaceMouse"), QString());
    invertSpaceMouse->setEnabled(false);
    movementSpeed = numberRow(page, rows, "movementSpeed", tr("Movement Speed"),
                              tr("Adjusts the movement speed of the camera."), Value::Decimals3, 100, 3000, 1000);
    movementSmoothing = numberRow(page, rows, "movementSmoothing", tr("Movement Smoothing"),
                                  tr("Adjusts the smoothing of camera movement (translation) during Fly mode."),
                                  Value::Decimals3, 0, 7000, 0);
    heading(page, rows, tr("Height Reference"));
    spectatorHeight =
        numberRow(page, rows, "spectatorHeight", tr("Spectator Height"),
                  tr("Changes the virtual viewer's height. The average US woman is 1.63m tall. The average "
                     "US man is 1.76m tall."),
                  Value::Decimals2, 100, 210, 168, QStringLiteral("m"));
    spectatorWidth =
        numberRow(page, rows, "spectatorWidth", tr("Spectator Width"),
                  tr("Changes the virtual viewer's width. Reduce the value if you need to walk though tight "
                     "spots."),
                  Value::Decimals2, 20, 100, 50, QStringLiteral("m"));
    heading(page, rows, tr("Hotkeys"));
    auto* hotkeyRow = new QHBoxLayout();
    hotkeyRow->setSpacing(10);
    hotkeyRow->setContentsMargins(0, 0, 0, 0);
    hotkeyName = new QLabel(tr("Screenshot Hotkey"), page);
    hotkeyName->setObjectName(QStringLiteral("hotkeyName"));
    hotkey = new QLabel(tr("[None]"), page);
    hotkey->setObjectName(QStringLiteral("hotkey"));
    hotkey->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    hotkey->setMinimumSize(115, 30);
    hotkey->setMaximumWidth(215);
    hotkey->setFrameShape(QFrame::Box);
    hotkey->setCursor(Qt::IBeamCursor);
    // The click that starts a capture also moves the focus here, away from any input field. A
    // plain label leaves key events unhandled, so they travel up to the dialog's keyPressEvent()
    // and keyReleaseEvent().
    hotkey->setFocusPolicy(Qt::ClickFocus);
    hotkeyClear = new QPushButton(tr("Clear"), page);
    hotkeyClear->setObjectName(QStringLiteral("hotkeyClear"));
    hotkeyRow->addWidget(hotkeyName);
    hotkeyRow->addWidget(hotkey);
    hotkeyRow->addWidget(hotkeyClear);
    rows->addLayout(hotkeyRow);
    rows->addStretch(1);

    FixWidgetSize(this, true);
    setElidedText(hotkeyName, hotkeyName->text(), 0);
    QString const tip =
        tr("Choose a hotkey which triggers a rendering of an image when you press it. Combinations like "
           "CTRL + ALT + S are possible. To disable the hotkey, press Clear.");
    for (QWidget* widget :
         {static_cast<QWidget*>(hotkeyName), static_cast<QWidget*>(hotkey), static_cast<QWidget*>(hotkeyClear)}) {
        widget->setToolTip(tip);
    }
    // The hot key is the one setting shown here without a binding: showKeys() reads it, and
    // process() and clearHotkey() write it.
    Settings::Settings& s = *inputSettings;
    Settings::bind(mouseSpeed, &s.MouseSpeedMultiplier);
    Settings::bind(mouseSmoothing, &s.MouseSmoothing);
    Settings::bind(invertMouseX, &s.MouseInvertX);
    Settings::bind(invertMouseY, &s.MouseInvertY);
    Settings::bind(invertGamepadY, &s.GamepadInvertY);
    Settings::bind(movementSpeed, &s.MoveSpeedMultiplier);
    Settings::bind(movementSmoothing, &s.CameraMovementSmoothing);
    Settings::bind(spectatorHeight, &s.SpectatorHeight);
    Settings::bind(spectatorWidth, &s.SpectatorWidth);
    showKeys();
    connect(hotkeyClear, &QPushButton::clicked, this, &RendererSettingsView::clearHotkey);
}

RendererSettingsView::~RendererSettingsView() = default;

void RendererSettingsView::showKeys()
{
    // Key 0 means that no hot key is set; the stored modifiers are then not looked at.
    unsigned const key = inputSettings->ScreenshotHotKeyPureKey.get();
    if (key == 0) {
        hotkey->setText(tr("[None]"));
        return;
    }
    // Qt keeps modifiers in high bits and the key in the low ones, so OR joins them without
    // overlap: Ctrl 0x04000000 and S 0x53 give 0x04000053, shown as "Ctrl+S".
    hotkey->setText(QKeySequence(static_cast<int>(inputSettings->ScreenshotHotKeyModifierKeys.get() | key))
                        .toString(QKeySequence::PortableText));
}

void RendererSettingsView::showKeys(Qt::KeyboardModifiers modifiers, Qt::Key key)
{
    if (key == Qt::Key_unknown || key == 0) {
        // A key sequence of modifiers alone reads empty: the modifiers of one with a key, without it.
        QString const text = QKeySequence(static_cast<int>(modifiers) | Qt::Key_A).toString(QKeySequence::PortableText);
        // Cuts the helper letter off again: Ctrl and Shift give "Ctrl+Shift+A", shown as
        // "Ctrl+Shift+". With no modifier held, "A" becomes an empty text.
        hotkey->setText(text.left(text.size() - 1));
        return;
    }
    hotkey->setText(
        QKeySequence(static_cast<int>(modifiers) | static_cast<int>(key)).toString(QKeySequence::PortableText));
}

// Called for presses and releases alike. The order of the tests matters: Enter, bare modifiers and
// Escape are dealt with before the modifier question, so none of them can be stored, not even
// Escape with Ctrl held.
bool RendererSettingsView::process(Qt::KeyboardModifiers modifiers, Qt::Key key)
{
    if (!m_capturingHotkey) {
        return false;
    }
    // Taken without effect: the capture goes on, and the dialog does not get to treat the key as a
    // press of its default button.
    if (key == Qt::Key_Enter) {
        return true;
    }
    if (isModifierOnly(key)) {
        showKeys(modifiers, Qt::Key_unknown);
        return true;
    }
    // Returning true also keeps Escape from QDialog, which would close the window. The next
    // Escape, with no capture running, does close it.
    if (key == Qt::Key_Escape) {
        m_capturingHotkey = false;
        showKeys();
        return true;
    }
    if (modifiers == Qt::NoModifier) {
        QMessageBox question(
            QMessageBox::Question, tr("Register Hotkey Without Modifier"),
            tr("You did not choose a modifier key.\n\nModifier Keys include: Ctrl, Alt, Shift etc. and "
               "combinations thereof. Not using a modifier key might prevent you from using your "
               "keyboard in a normal way.\n\nIt's recommended to choose a hot key with a modifier, "
               "e.g. SHIFT + F11. Also Special characters like ENTER, ESCAPE etc. can't be selected "
               "without modifier characters.\n\nDo you want to proceed anyway?"),
            QMessageBox::Yes | QMessageBox::No);
        question.setDefaultButton(QMessageBox::Yes);
        // Any answer but Yes leaves the stored hot key as it was. Opening the box can deactivate
        // this window, and event() then clears the capture flag; the code below does not test the
        // flag again, so Yes still stores the key.
        if (ExecModal(question) != QMessageBox::Yes) {
            m_capturingHotkey = false;
            showKeys();
            return true;
        }
    }
    // Key and modifiers are stored separately and both before showKeys(), which reads them back,
    // and before the signal, so that a receiver finds the new pair in the settings.
    inputSettings->ScreenshotHotKeyPureKey.set(static_cast<unsigned>(key));
    inputSettings->ScreenshotHotKeyModifierKeys.set(static_cast<unsigned>(modifiers));
    m_capturingHotkey = false;
    showKeys();
    emit screenshotHotkeyChanged();
    return true;
}

void RendererSettingsView::clearHotkey()
{
    // Clear also works in the middle of a capture, which it ends. The signal goes out even when no
    // hot key was stored.
    m_capturingHotkey = false;
    inputSettings->ScreenshotHotKeyPureKey.set(0u);
    inputSettings->ScreenshotHotKeyModifierKeys.set(0u);
    showKeys();
    emit screenshotHotkeyChanged();
}

void RendererSettingsView::keyPressEvent(QKeyEvent* event)
{
    // Keys go on to QDialog only when no capture takes them, so Escape and Enter keep their usual
    // dialog meaning outside a capture.
    if (!process(event->modifiers(), static_cast<Qt::Key>(event->key()))) {
        QDialog::keyPressEvent(event);
    }
}

void RendererSettingsView::keyReleaseEvent(QKeyEvent* event)
{
    // Releases are needed for the preview: letting go of Shift while Ctrl is held turns
    // "Ctrl+Shift+" back into "Ctrl+". Once a key is stored, the releases that follow find no
    // capture and pass on.
    if (!process(event->modifiers(), static_cast<Qt::Key>(event->key()))) {
        QWidget::keyReleaseEvent(event);
    }
}

bool RendererSettingsView::eventFilter(QObject* watched, QEvent* event)
{
    // Starts on the button's release and only when no capture runs, so another click during a
    // capture does not reset the preview.
    if (watched == hotkey && !m_capturingHotkey && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        m_capturingHotkey = true;
        hotkey->setText(tr("[Press a key]"));
    }
    // The click is only observed, not swallowed: the label still receives it.
    return QDialog::eventFilter(watched, event);
}

bool RendererSettingsView::event(QEvent* event)
{
    // Without this a capture would survive a switch to another window and take the first key typed
    // after coming back. Outside a capture it only redraws the stored hot key.
    if (event->type() == QEvent::WindowDeactivate) {
        m_capturingHotkey = false;
        showKeys();
    }
    return QWidget::event(event);
}

} // namespace Vistrel::Gui

#include "moc_RendererSettingsView.cpp"
