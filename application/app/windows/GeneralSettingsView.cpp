/*
 * Builds a fixed-size settings dialog in code and ties its controls to the settings object. The
 * constructor creates the list, the pages and the status line, and then initialiseControls loads
 * the stored values before connecting the signals, so that loading writes nothing back. From then
 * on the connected boxes write straight into their settings, with no apply or cancel step between.
 * The status line has two writers: languageActivated puts the restart notice there, and
 * eventFilter replaces it with a hint, or with empty text, at the next hover inside the window.
 */
#include "windows/GeneralSettingsView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkProxy>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Utilities/LanguagesProvider.h"
#include "gui/Dialogs.h"
#include "gui/StyleProperties.h"
#include "gui/StyleSheets.h"
#include "gui/SvgIcons.h"
#include "settings/Settings.h"

namespace Vistrel::Gui {

namespace {

Dependency<VistrelSettings::Localization::ILanguagesProvider> languagesProvider;

// The parent is passed separately from the layout because some callers hand in a nested layout
// that has not yet been added to its page, and such a layout cannot give the box a parent itself.
QCheckBox* box(QWidget* parent, QLayout* layout, char const* name, QString const& text, char const* style)
{
    auto* check = new QCheckBox(text, parent);
    check->setObjectName(QString::fromLatin1(name));
    check->setStyleSheet(QString::fromLatin1(style));
    layout->addWidget(check);
    return check;
}

char const* const SwitchStyle = "spacing: 5px;";

// Converts the integer carried by stateChanged into the boolean that the settings store. A
// partially checked state counts as off.
bool isChecked(int state)
{
    return state == Qt::Checked;
}

} // namespace

GeneralSettingsView::GeneralSettingsView(Settings::Settings* settings, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
{
    // The filter sits on the application so that hover events of the child widgets reach
    // eventFilter without a filter on each of them. It therefore also sees events of other windows
    // and has to sort those out. Qt drops the filter when this object is destroyed.
    qApp->installEventFilter(this);
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    SetWindowLevel(this, WindowManager::Floating);
    ApplyStyles(this, ":/Resources/classic.css");

    setObjectName(QStringLiteral("GeneralSettingsView"));
    setWindowTitle(tr("General Settings"));
    resize(762, 522);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setWindowModality(Qt::WindowModal);
    auto* top = new QVBoxLayout(this);
    top->setSpacing(4);
    top->setContentsMargins(4, 4, 4, 4);
    auto* pages = new QHBoxLayout();
    pages->setSpacing(4);
    listWidget = new QListWidget(this);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    // The row number is used directly as the tab index, so these entries must stay in the order in
    // which the pages are added below: row 1 opens tab 1, the network page.
    listWidget->addItems({tr("Rendering"), tr("Network"), tr("Preferences")});
    listWidget->setFixedWidth(213);
    listWidget->setFrameShape(QFrame::NoFrame);
    listWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    pages->addWidget(listWidget);
    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tabWidget->setStyleSheet(QStringLiteral("QTabWidget::pane { border: 0; background: white }"));
    tabWidget->setTabPosition(QTabWidget::West);
    pages->addWidget(tabWidget, 1);
    top->addLayout(pages, 1);
    // The order of these three calls sets the tab indexes 0, 1 and 2 that the list rows refer to.
    // They need tabWidget to exist already, since each ends by adding its page to it.
    buildPerformancePage();
    buildNetworkPage();
    buildPreferencesPage();
    buildStatusBar(top);
    FixWidgetSize(this, true);
    // Comes after the builders because it dereferences the controls they create.
    initialiseControls(settings);
}

GeneralSettingsView::~GeneralSettingsView() = default;

void GeneralSettingsView::buildPerformancePage()
{
    auto* performance = new QWidget();
    performance->setObjectName(QStringLiteral("performance"));
    auto* performanceLayout = new QVBoxLayout(performance);
    auto* hardware = new QGroupBox(tr("Hardware Features"), performance);
    hardware->setObjectName(QStringLiteral("hardwareFeatures"));
    auto* hardwareLayout = new QVBoxLayout(hardware);
    hardwareLayout->setSpacing(18);
    isAutoResolution = box(hardware, hardwareLayout, "isAutoResolution", tr("Auto Resolution"), SwitchStyle);
    isAutoUpsampling = box(hardware, hardwareLayout, "isAutoUpsampling", tr("Auto Upsampling"), SwitchStyle);
    performanceLayout->addWidget(hardware);
    auto* more = new QVBoxLayout();
    more->setSpacing(18);
    // A margin of -1 leaves that side to the style's default; only the left side is set here, to
    // 10 pixels.
    more->setContentsMargins(10, -1, -1, -1);
    isGrassCarpetRendering =
        box(performance, more, "isGrassCarpetRendering", tr("Grass/Carpet Rendering"), SwitchStyle);
    isRestmode = box(performance, more, "isRestmode", tr("Restmode"), SwitchStyle);
    performanceLayout->addLayout(more);
    performanceLayout->addStretch(1);
    tabWidget->addTab(performance, tr("Performance"));
}

void GeneralSettingsView::buildNetworkPage()
{
    auto* network = new QWidget();
    network->setObjectName(QStringLiteral("network"));
    auto* networkLayout = new QVBoxLayout(network);
    auto* proxy = new QGroupBox(tr("Proxy"), network);
    proxy->setObjectName(QStringLiteral("groupBox"));
    auto* proxyLayout = new QVBoxLayout(proxy);
    auto* addressRow = new QHBoxLayout();
    auto* addressLabel = new QLabel(tr("Address"), proxy);
    addressLabel->setMinimumWidth(60);
    addressRow->addWidget(addressLabel);
    address = new QLineEdit(proxy);
    address->setObjectName(QStringLiteral("address"));
    // Address and port are disabled because they merely display the proxy in effect.
    // updateProxySettingsInfoUI fills them, and nothing typed here could reach the proxy.
    address->setEnabled(false);
    addressRow->addWidget(address);
    proxyLayout->addLayout(addressRow);
    auto* portRow = new QHBoxLayout();
    auto* portLabel = new QLabel(tr("Port"), proxy);
    portLabel->setMinimumWidth(60);
    portRow->addWidget(portLabel);
    port = new QLineEdit(QStringLiteral("0"), proxy);
    port->setObjectName(QStringLiteral("port"));
    port->setEnabled(false);
    portRow->addWidget(port);
    proxyLayout->addLayout(portRow);
    auto* where =
        new QLabel(tr("Proxy can be configured in:") + "\n"
                       + tr("the system's network settings (or the http_proxy and https_proxy variables)") + "\n"
                       + tr("Any available Proxy configuration will be activated upon Application Startup."),
                   proxy);
    where->setObjectName(QStringLiteral("SystemProxyLocationText"));
    where->setWordWrap(true);
    proxyLayout->addWidget(where);
    networkLayout->addWidget(proxy);
    auto* previewRow = new QHBoxLayout();
    previewRow->setContentsMargins(10, 4, -1, -1);
    // This box is not among the hint sources, so hovering it shows no hint in the status line.
    isNotifiedOnPreviewReleases = box(network, previewRow, "isNotifiedOnPreviewReleases",
                                      tr("Get notified whenever a new preview version is released"), SwitchStyle);
    networkLayout->addLayout(previewRow);
    networkLayout->addStretch(1);
    tabWidget->addTab(network, tr("Network"));
}

void GeneralSettingsView::buildPreferencesPage()
{
    auto* preferences = new QWidget();
    preferences->setObjectName(QStringLiteral("preferences"));
    auto* preferencesLayout = new QVBoxLayout(preferences);
    preferencesLayout->setSpacing(18);
    preferencesLayout->setContentsMargins(16, 18, 16, 18);
    char const* preferenceStyle = "spacing: 5px; padding-left: 2px;";
    isShowFirstSteps = box(preferences, preferencesLayout, "isShowFirstSteps",
                           tr("Show First Steps or Latest Changes Window"), preferenceStyle);
    isSupressDriverWarnings = box(preferences, preferencesLayout, "isSupressDriverWarnings",
                                  tr("Suppress Critical Graphics Driver Warnings"), preferenceStyle);
    auto* languageRow = new QHBoxLayout();
    languageRow->setSpacing(2);
    languageRow->addWidget(new QLabel(tr("Language"), preferences));
    // The list stays empty here; initialiseControls adds the languages and selects the active one.
    languages = new QComboBox(preferences);
    languages->setObjectName(QStringLiteral("languages"));
    languages->setMinimumSize(80, 0);
    languages->setMaximumSize(440, 22);
    languageRow->addWidget(languages, 1);
    preferencesLayout->addLayout(languageRow);
    preferencesLayout->addStretch(1);
    tabWidget->addTab(preferences, tr("Preferences"));
}

void GeneralSettingsView::buildStatusBar(QVBoxLayout* top)
{
    auto* status = new QHBoxLayout();
    statusBarIcon = new QLabel(QStringLiteral("\u26a0"), this);
    statusBarIcon->setObjectName(QStringLiteral("statusBarIcon"));
    statusBarIcon->setFixedSize(20, 20);
    statusBarIcon->setProperty("class", QStringLiteral("warning"));
    // Hidden until a language change, since the sign belongs to the restart notice and not to the
    // hover hints.
    statusBarIcon->hide();
    status->addWidget(statusBarIcon);
    statusBarLabel = new QLabel(this);
    statusBarLabel->setObjectName(QStringLiteral("statusBarLabel"));
    status->addWidget(statusBarLabel, 1);
    top->addLayout(status);
}

// Values from the settings, hints, and the controls' connections to the settings.
void GeneralSettingsView::initialiseControls(Settings::Settings* settings)
{
    // The three arrays are matched by position: index 0 is automatic resolution, 1 upsampling, 2
    // grass and carpet, 3 rest mode. A new switch needs an entry in the same place in each array
    // and a higher loop bound, or hints and values end up on the wrong box.
    QString const tips[] = {
        tr("Dynamically reduces the resolution to ensure a smooth navigation and frame rate. If deactivated, the "
           "native window resolution will be used. This has no effect on VR or rendered export."),
        tr("Upsampling is automaticaly activated in case the graphics card runs out of memory during capturing. "
           "Disable in case of quality degradation."),
        tr("Enables rendering of geometric grass blades and carpet fibres on materials which contain the grass or "
           "carpet keywords or are specified as grass/carpet in the Vistrel material editor."),
        tr("Pauses animations and improves quality when movement stops.")};
    QCheckBox* const switches[] = {isAutoResolution, isAutoUpsampling, isGrassCarpetRendering, isRestmode};
    Settings::SingleValueObject<bool> const* const values[] = {&settings->AutoResolution,
                                                               &settings->AutoUpscaleDuringCapturing,
                                                               &settings->GrassRendering, &settings->RestMode};
    for (int i = 0; i < 4; ++i) {
        // Membership in this list is what makes eventFilter show a widget's tooltip as the status
        // hint.
        m_hintSources.append(switches[i]);
        // Hover events reach only widgets that ask for them.
        switches[i]->setAttribute(Qt::WA_Hover);
        // Set before stateChanged is connected further down, so that loading a stored value does
        // not trigger a write to the setting.
        switches[i]->setCheckState(values[i]->get() ? Qt::Checked : Qt::Unchecked);
        switches[i]->setToolTip(tips[i]);
    }
    // The list on the left does the navigation, so the tab widget serves as a plain stack and its
    // tab titles are not seen.
    tabWidget->tabBar()->hide();
    isNotifiedOnPreviewReleases->setCheckState(settings->IsNotifiedOnPreviewReleases.get() ? Qt::Checked
                                                                                           : Qt::Unchecked);
    updateProxySettingsInfoUI();
    // Row and page are both set to 0 by hand because the connection that keeps them together is
    // made just after.
    listWidget->setCurrentRow(0);
    tabWidget->setCurrentIndex(0);
    connect(listWidget, &QListWidget::currentRowChanged, tabWidget, &QTabWidget::setCurrentIndex);

    // The visible text is the language's name, while its code travels as item data. The later
    // lookup and languageActivated use the code, so names may change without affecting the stored
    // choice.
    for (auto const& [code, name] : languagesProvider->SuportedLanguages()) {
        languages->addItem(QString::fromStdString(name), QString::fromStdString(code));
    }
    // The match is on the whole code and its case: an active "en" selects neither "EN" nor
    // "en-US". If the active language is not in the list, findData gives -1 and the box shows no
    // selection.
    languages->setCurrentIndex(languages->findData(QString::fromStdString(languagesProvider->ActiveLanguage()),
                                                   Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // Connected after filling and selecting, because adding the first item to an empty combo box
    // already changes its index and would otherwise count as a choice by the user. The overload is
    // named because the signal also exists with a text argument.
    connect(languages, qOverload<int>(&QComboBox::currentIndexChanged), this, &GeneralSettingsView::languageActivated);
    languages->setEnabled(true);
    initComboBox(languages, m_hoverFix, defaultComboBoxCurrentColor());

    connect(isAutoResolution, &QCheckBox::stateChanged, this, &GeneralSettingsView::autoResolutionChanged);
    connect(isAutoUpsampling, &QCheckBox::stateChanged, this, &GeneralSettingsView::autoUpsamplingChanged);
    connect(isGrassCarpetRendering, &QCheckBox::stateChanged, this, &GeneralSettingsView::grassCarpetRenderingChanged);
    connect(isRestmode, &QCheckBox::stateChanged, this, &GeneralSettingsView::restModeChanged);
    connect(isNotifiedOnPreviewReleases, &QCheckBox::stateChanged, this,
            &GeneralSettingsView::isNotifiedOnPreviewReleasesChanged);

    isShowFirstSteps->setCheckState(settings->ShowFirstTips.get() ? Qt::Checked : Qt::Unchecked);
    // The lambda holds the plain settings pointer, so the settings must outlive this window.
    // Passing this as the context ends the connection when the window is destroyed.
    connect(isShowFirstSteps, &QCheckBox::stateChanged, this,
            [settings](int state) { settings->ShowFirstTips.set(isChecked(state)); });
    // The setting outlives the window: the listener stays, the window may not.
    settings->ShowFirstTips.addChangedEvent([box = QPointer<QCheckBox>(isShowFirstSteps)](bool value) {
        // The comparison ends the loop between box and setting. If the user ticks the box, the
        // setting becomes true and this listener finds both equal; if the setting changes
        // elsewhere, the box follows once and a repeated notification finds nothing left to do.
        if (box && value != (box->checkState() == Qt::Checked)) {
            box->setCheckState(value ? Qt::Checked : Qt::Unchecked);
        }
    });
}

// Reads the application-wide proxy each time it is called, so a caller can refresh the page after
// the proxy has changed. It changes no network setting itself.
void GeneralSettingsView::updateProxySettingsInfoUI()
{
    QNetworkProxy const proxy = QNetworkProxy::applicationProxy();
    // Without a proxy the fields return to their initial look, an empty address and port 0, so
    // values from an earlier call do not linger. With a proxy on port 8080 the field reads "8080".
    if (proxy.type() == QNetworkProxy::NoProxy) {
        address->setText(QString());
        port->setText(QStringLiteral("0"));
    } else {
        address->setText(proxy.hostName());
        port->setText(QString::number(proxy.port()));
    }
}

// The index is ignored, as the code is read from the current item. The signal also fires for
// changes made by the program, so setting the index in code after construction has the same effect
// as a choice by the user.
void GeneralSettingsView::languageActivated(int)
{
    languagesProvider->SetActiveLanguage(languages->currentData(Qt::UserRole).toString().toStdString());
    // The notice and its warning sign stay until the pointer enters another hover-enabled widget
    // of this window, when eventFilter clears both.
    setElidedText(statusBarLabel, tr("Language changes will be applied after restart."), 0);
    statusBarIcon->show();
}

// This slot and the four below write at once to one setting each, so closing the window does not
// undo a change.
void GeneralSettingsView::autoResolutionChanged(int state)
{
    m_settings->AutoResolution.set(isChecked(state));
}

void GeneralSettingsView::autoUpsamplingChanged(int state)
{
    m_settings->AutoUpscaleDuringCapturing.set(isChecked(state));
}

void GeneralSettingsView::grassCarpetRenderingChanged(int state)
{
    m_settings->GrassRendering.set(isChecked(state));
}

void GeneralSettingsView::restModeChanged(int state)
{
    m_settings->RestMode.set(isChecked(state));
}

void GeneralSettingsView::isNotifiedOnPreviewReleasesChanged(int state)
{
    m_settings->IsNotifiedOnPreviewReleases.set(isChecked(state));
}

bool GeneralSettingsView::eventFilter(QObject* watched, QEvent* event)
{
    // Only hovering inside this window changes the status line; the event always goes on, so
    // hover styles and tooltips of every window keep working.
    if (event->type() != QEvent::HoverEnter || !watched->isWidgetType()) {
        return false;
    }
    // The cast relies on the isWidgetType check above; the filter also receives events for objects
    // that are not widgets.
    auto* widget = static_cast<QWidget*>(watched);
    // The drop-down list of the combo box is a window of its own, so moving through the languages
    // leaves the status line as it is.
    if (widget->window() != this) {
        return false;
    }
    // The tooltip doubles as the store for the hint, so both show the same wording. Other widgets
    // of the window yield an empty string, which wipes the previous hint.
    QString const text = m_hintSources.contains(watched) ? widget->toolTip() : QString();
    setElidedText(statusBarLabel, text, 0);
    statusBarIcon->hide();
    return false;
}

} // namespace Vistrel::Gui

#include "moc_GeneralSettingsView.cpp"
