#pragma once

// The render window's input settings ("Vistrel Window Settings"): mouse, gamepad, movement and
// spectator settings bound to the settings model, and the screenshot hot key, recorded after a
// left click on its field (Escape cancels, the keypad Enter is ignored, a key without a
// modifier is asked about) and announced with screenshotHotkeyChanged. Main thread.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace Vistrel {
class Value;
}

namespace Vistrel::Gui {

class RendererSettingsView : public QDialog {
    Q_OBJECT
public:
    explicit RendererSettingsView(QWidget* parent);
    ~RendererSettingsView() override;

    // The stored hot key; a preview of modifiers and key.
    void showKeys();
    void showKeys(Qt::KeyboardModifiers modifiers, Qt::Key key);
    // One key event while a capture may run; true when the panel took it.
    bool process(Qt::KeyboardModifiers modifiers, Qt::Key key);
    bool capturing() const noexcept { return m_capturingHotkey; }

    Value* mouseSpeed;
    Value* mouseSmoothing;
    QCheckBox* invertMouseX;
    QCheckBox* invertMouseY;
    QCheckBox* invertGamepadY;
    QCheckBox* invertSpaceMouse;
    Value* movementSpeed;
    Value* movementSmoothing;
    Value* spectatorHeight;
    Value* spectatorWidth;
    QLabel* hotkeyName;
    QLabel* hotkey;
    QPushButton* hotkeyClear;

signals:
    void screenshotHotkeyChanged();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void clearHotkey();

    bool m_capturingHotkey = false;
};

} // namespace Vistrel::Gui
