#pragma once

// The general settings window: the rendering switches (automatic resolution, automatic
// upsampling, grass and carpet, rest mode), the network page with the proxy in effect and the
// preview-release notices, and the preferences page with the first-steps window and the
// interface language (applied at the next start). A status line shows the hint of the rendering
// switch under the mouse and the restart notice. Main thread.

#include <QDialog>
#include <QVector>

#include "gui/ComboBoxHoverFix.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QVBoxLayout;

namespace Vistrel::Settings {
class Settings;
}

namespace Vistrel::Gui {

class GeneralSettingsView : public QDialog {
    Q_OBJECT
public:
    GeneralSettingsView(Settings::Settings* settings, QWidget* parent);
    ~GeneralSettingsView() override;

    void updateProxySettingsInfoUI();

    QListWidget* listWidget;
    QTabWidget* tabWidget;
    QCheckBox* isAutoResolution;
    QCheckBox* isAutoUpsampling;
    QCheckBox* isGrassCarpetRendering;
    QCheckBox* isRestmode;
    QLineEdit* address;
    QLineEdit* port;
    QCheckBox* isNotifiedOnPreviewReleases;
    QCheckBox* isShowFirstSteps;
    QCheckBox* isSupressDriverWarnings;
    QComboBox* languages;
    QLabel* statusBarIcon;
    QLabel* statusBarLabel;

public slots:
    void languageActivated(int);
    void autoResolutionChanged(int state);
    void autoUpsamplingChanged(int state);
    void grassCarpetRenderingChanged(int state);
    void restModeChanged(int state);
    void isNotifiedOnPreviewReleasesChanged(int state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPerformancePage();
    void buildNetworkPage();
    void buildPreferencesPage();
    void buildStatusBar(QVBoxLayout* top);
    void initialiseControls(Settings::Settings* settings);

    Settings::Settings* m_settings;
    QVector<QObject*> m_hintSources;
    ComboBoxHoverFix m_hoverFix;
};

} // namespace Vistrel::Gui
