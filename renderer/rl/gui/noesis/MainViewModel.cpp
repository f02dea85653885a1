/*
 * Feeds the main GUI screen by turning console variables, capture state and the input device into
 * bindable properties, and by writing the user's choices back to those variables. The constructor
 * settles the fly mode and the control-hint picture first and connects the observers afterwards. A
 * change made in the GUI goes through a setter to the variable; a change made elsewhere enters
 * through the lambdas of connectSignals; both end in raise, which tells the bindings to read the
 * getter again. The value setters return early when nothing changed, and that ends the loop
 * between the two sides. The functions in detail choose the hint variant and find its picture.
 */
#include "rl/gui/noesis/MainViewModel.h"

#include "rl/gui/noesis/GuiServices.h"
#include "rl/gui/noesis/Localization.h"
#include "rl/gui/noesis/NoesisGuiLayer.h"
#include "rl/gui/noesis/MiniMapViewModel.h"
#include "rl/gui/noesis/SettingsMenuViewModel.h"
#include "rl/gui/noesis/ViewExpanderViewModel.h"

#include "control/spectator/ISpectator.h"
#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/system/HostApp.h"
#include "input/InputBase.h"

#include <map>
#include <string>

namespace vistrel::renderer::rl::gui::noesis {

using Variant = MainViewModel::ControlsHelpVariant;

// The type is built on the first call and shared afterwards through the local static. The quoted
// names are the ones passed to raise as well, so renaming a property means changing both places.
// An entry with only a getter gives bindings nothing to write to.
const Noesis::TypeClass* MainViewModel::StaticGetClassType()
{
    using VM = MainViewModel;
    static const Noesis::TypeClass* type =
        Noesis::TypeBuilder<VM>("MainDataContext", Noesis::BaseComponent::StaticGetClassType())
            .Prop("FlyModeEnabled", &VM::getFlyModeEnabled, &VM::setFlyModeEnabled)
            .Prop("ViewSyncEnabled", &VM::getViewSyncEnabled)
            .Prop("NavigationModeTooltip", &VM::getNavigationModeTooltip)
            .Prop("OrthographicProjectionTooltip", &VM::getOrthographicProjectionTooltip)
            .Prop("IsLoadingScreenVisible", &VM::getIsLoadingScreenVisible)
            .Prop("IsCapturingActive", &VM::getIsCapturingActive)
            .Prop("ProjectionVariant", &VM::getProjectionVariant, &VM::setProjectionVariant)
            .Prop("IsOrthographicAvailable", &VM::getIsOrthographicAvailable)
            .Prop("ControlsHelpVariant", &VM::getControlsHelpVariant, &VM::setControlsHelpVariant)
            .Prop("ControlsHelpImageUri", &VM::getControlsHelpImageUri)
            .Prop("IconsVisibility", &VM::getIconsVisibility)
            .Prop("ControlsHelpVisibility", &VM::getControlsHelpVisibility)
            .Prop("MiniMapVisibility", &VM::getMiniMapVisibility, &VM::setMiniMapVisibility)
            .Prop("SettingsMenuViewModel", &VM::getSettingsMenuViewModel)
            .Prop("ViewExpanderViewModel", &VM::getViewExpanderViewModel)
            .Prop("MinimapViewModel", &VM::getMinimapViewModel)
            .Prop("PerspectiveText", &VM::getPerspectiveText)
            .Prop("TwoPointText", &VM::getTwoPointText)
            .Prop("OrthographicText", &VM::getOrthographicText)
            .Prop("CadViewSyncText", &VM::getCadViewSyncText)
            .Prop("CadLockedOrthoText", &VM::getCadLockedOrthoText)
            .Prop("NavigationModeSwitchText", &VM::getNavigationModeSwitchText)
            .Prop("SettingsButtonToolTip", &VM::getSettingsButtonToolTip)
            .Build();
    return type;
}

// The registry, filesystem, localization and capture controller are kept as references and the
// spectator as a plain pointer, so their owners must keep them alive for as long as this object is
// in use. The input is shared and therefore held.
MainViewModel::MainViewModel(CVarRegistry& registry, const FilesystemBase& filesystem,
                             const ui::Localization& localization, std::shared_ptr<input::InputBase> input,
                             GuiCaptureState& captureController, world::ISpectator* spectator,
                             SettingsMenuViewModel* settingsMenuViewModel)
    : m_registry(registry)
    , m_filesystem(filesystem)
    , m_localization(localization)
    , m_input(std::move(input))
    , m_captureController(captureController)
    , m_spectator(spectator)
    , m_settingsMenuViewModel(settingsMenuViewModel)
{
    // Where walking is not allowed, flying is forced: with sp_fly false and a spectator that
    // refuses walk mode, wanted is true and the variable is changed to match. This object has
    // connected no observer yet, so the set cannot come back here.
    const bool wanted = m_registry.sp_fly.value || !walkAllowed();
    if (wanted != m_flyModeEnabled) {
        m_flyModeEnabled = wanted;
        m_registry.sp_fly.set(wanted, SignalingMode::Emit);
        configureNavigationModeTooltip();
        raise("FlyModeEnabled");
    }
    // The variant field already starts as PC_FULL, so setControlsHelpVariant returns early for
    // that variant and would leave the picture path empty. Filling it in first covers that case;
    // for another variant the next call replaces it.
    m_controlsHelpImageUri = detail::getControlsHelpImageFromControlsHelpVariant(m_filesystem, Variant::PC_FULL);
    setControlsHelpVariant(detail::decideOnControlsHelpVariant(m_input.get(), m_registry));
    connectSignals();
    // Needed in spite of the call in the branch above: when walking is the starting mode that
    // branch is skipped, and the tooltip would stay empty.
    configureNavigationModeTooltip();
    configureOrthographicProjectionAvailability();
}

MainViewModel::~MainViewModel()
{
    m_settingsMenuViewModel.Reset();
    m_miniMapViewModel.Reset();
    m_viewExpanderViewModel.Reset();
    // The connected lambdas hold a bare this. m_signals is the first member declared and so the
    // last one destroyed; without this call a signal could still reach a lambda after the other
    // members are gone.
    m_signals.clearSlots();
}

void MainViewModel::raise(const char* property)
{
    // A handler may read the property during this call, so callers update the backing field or
    // variable before they raise.
    m_propertyChanged(this, Noesis::PropertyChangedEventArgs{PropertySymbol(property)});
}

bool MainViewModel::walkAllowed() const
{
    return m_spectator == nullptr || m_spectator->getIsWalkModeAllowed();
}

void MainViewModel::setFlyModeEnabled(bool enabled)
{
    // A request to fly passes in every case; a request to walk passes only when walkAllowed
    // agrees.
    const bool wanted = enabled || !walkAllowed();
    if (wanted == m_flyModeEnabled) {
        return;
    }
    // The field first: the variable's own observer then finds nothing to do.
    m_flyModeEnabled = wanted;
    m_registry.sp_fly.set(wanted, SignalingMode::Emit);
    configureNavigationModeTooltip();
    raise("FlyModeEnabled");
}

bool MainViewModel::getViewSyncEnabled() const
{
    return m_registry.sp_viewSync.value;
}

bool MainViewModel::getIsLoadingScreenVisible() const
{
    return m_registry.g_displayLoadingScreen.value;
}

bool MainViewModel::getIsCapturingActive() const
{
    return m_captureController.isCaptureActive();
}

// Folds two variables into one number: 0 for perspective, 1 for two-point, 2 for orthographic. The
// projection type is tested first, so r_projectionType 1 gives 2 even while r_twoPointProj is
// true.
int MainViewModel::getProjectionVariant() const
{
    if (m_registry.r_projectionType.value == 1) {
        return 2;
    }
    return m_registry.r_twoPointProj.value ? 1 : 0;
}

void MainViewModel::setProjectionVariant(int variant)
{
    if (variant == getProjectionVariant()) {
        return;
    }
    int projection = 0;
    if (variant == 2) {
        // A headset rules out the orthographic projection, in step with
        // getIsOrthographicAvailable. The return comes before any variable is touched, so a
        // refused request leaves no half-made change.
        if (m_registry.vr_hmd.value) {
            return;
        }
        // Cleared so that a later return to projection type 0 reads as variant 0 and not as 1.
        m_registry.r_twoPointProj.set(false, SignalingMode::Emit);
        // Orthographic projection switches walking off. The field is set before the variable here
        // too, so the sp_fly observer finds the value in place and returns, and the tooltip and
        // the notification are left to this branch.
        if (!m_flyModeEnabled) {
            m_flyModeEnabled = true;
            m_registry.sp_fly.set(true, SignalingMode::Emit);
            configureNavigationModeTooltip();
            raise("FlyModeEnabled");
        }
        projection = 1;
    } else if (variant == 1) {
        // Coming from orthographic, this runs while r_projectionType is still 1, so
        // getProjectionVariant keeps answering 2 until the set further down makes the type 0; from
        // then on it answers 1.
        m_registry.r_twoPointProj.set(true, SignalingMode::Emit);
    } else if (variant == 0) {
        m_registry.r_twoPointProj.set(false, SignalingMode::Emit);
    } else {
        // Any other number is ignored, with the variables left as they were.
        return;
    }
    // Variants 0 and 1 both arrive here with projection 0 and differ only in r_twoPointProj. The
    // observer of this variable refreshes the control hints, the tooltip and the ProjectionVariant
    // binding.
    m_registry.r_projectionType.set(projection, SignalingMode::Emit);
    if (m_spectator != nullptr) {
        m_spectator->setDefaultPositionIfNecessary(static_cast<std::uint8_t>(projection));
    }
}

bool MainViewModel::getIsOrthographicAvailable() const
{
    return !m_registry.vr_hmd.value;
}

void MainViewModel::setControlsHelpVariant(ControlsHelpVariant variant)
{
    if (variant == m_controlsHelpVariant) {
        return;
    }
    m_controlsHelpVariant = variant;
    // The picture follows the variant before either notification, so a handler that reads both
    // properties gets a matching pair.
    m_controlsHelpImageUri = detail::getControlsHelpImageFromControlsHelpVariant(m_filesystem, variant);
    raise("ControlsHelpVariant");
    raise("ControlsHelpImageUri");
}

// The headset hides the icons but plays no part in getControlsHelpVisibility, which is why the
// vr_hmd observer raises IconsVisibility alone, while the showIcons observer raises both.
Noesis::Visibility MainViewModel::getIconsVisibility() const
{
    return m_registry.showIcons.value && !m_registry.vr_hmd.value && util::RunsOutsideCadContext()
               ? Noesis::Visibility::Visible
               : Noesis::Visibility::Collapsed;
}

Noesis::Visibility MainViewModel::getControlsHelpVisibility() const
{
    return m_registry.showIcons.value && util::RunsOutsideCadContext() ? Noesis::Visibility::Visible
                                                                       : Noesis::Visibility::Collapsed;
}

MiniMapViewModel* MainViewModel::getMinimapViewModel() const
{
    return m_miniMapViewModel.GetPtr();
}

void MainViewModel::setMinimapViewModel(MiniMapViewModel* miniMap)
{
    // The outgoing model is deactivated while it is still held, so a replaced mini map does not
    // stay active. Passing null just detaches the current one.
    if (m_miniMapViewModel) {
        m_miniMapViewModel->setIsInstanceActive(false);
    }
    m_miniMapViewModel = Noesis::Ptr<MiniMapViewModel>(miniMap);
    raise("MinimapViewModel");
    // With r_miniMap off the new model is not activated here; the r_miniMap observer does that
    // when the variable is switched on.
    if (m_miniMapViewModel && m_registry.r_miniMap.value) {
        m_miniMapViewModel->setIsInstanceActive(true);
    }
}

ViewExpanderViewModel* MainViewModel::getViewExpanderViewModel() const
{
    return m_viewExpanderViewModel.GetPtr();
}

void MainViewModel::setViewExpanderViewModel(ViewExpanderViewModel* viewList)
{
    m_viewExpanderViewModel = Noesis::Ptr<ViewExpanderViewModel>(viewList);
    raise("ViewExpanderViewModel");
}

// Visibility and instance state change together here, whereas setMiniMapVisibility, the setter
// bindings use, changes the visibility alone. Hidden, unlike Collapsed, keeps the map's place in
// the layout.
void MainViewModel::setIsMinimapEnabled(bool enabled)
{
    setMiniMapVisibility(enabled ? Noesis::Visibility::Visible : Noesis::Visibility::Hidden);
    if (m_miniMapViewModel) {
        m_miniMapViewModel->setIsInstanceActive(enabled);
    }
}

void MainViewModel::setMiniMapVisibility(Noesis::Visibility visibility)
{
    if (visibility != m_miniMapVisibility) {
        m_miniMapVisibility = visibility;
        raise("MiniMapVisibility");
    }
}

SettingsMenuViewModel* MainViewModel::getSettingsMenuViewModel() const
{
    return m_settingsMenuViewModel;
}

// This text and the ones below are looked up at each read. The navigation tooltip differs: it is a
// stored value that configureNavigationModeTooltip must refresh after each change of mode.
const Noesis::String& MainViewModel::getPerspectiveText() const
{
    return m_localization.getValue("renderer.navigation.perspective");
}
const Noesis::String& MainViewModel::getTwoPointText() const
{
    return m_localization.getValue("renderer.navigation.twopoint");
}
const Noesis::String& MainViewModel::getOrthographicText() const
{
    return m_localization.getValue("renderer.navigation.orthographic");
}
const Noesis::String& MainViewModel::getCadViewSyncText() const
{
    return m_localization.getValue("renderer.navigation.cadviewsync");
}
const Noesis::String& MainViewModel::getCadLockedOrthoText() const
{
    return m_localization.getValue("renderer.navigation.locked_ortho");
}
const Noesis::String& MainViewModel::getNavigationModeSwitchText() const
{
    return m_localization.getValue("renderer.navigation.modeswitch");
}
const Noesis::String& MainViewModel::getSettingsButtonToolTip() const
{
    return m_localization.getValue("renderer.settings.title");
}

void MainViewModel::configureNavigationModeTooltip()
{
    m_navigationModeTooltip =
        m_localization.getValue(m_flyModeEnabled ? "renderer.navigation.flymode" : "renderer.navigation.walkmode");
    raise("NavigationModeTooltip");
}

// The tooltip is emptied whatever the headset state. The availability is worked out in its getter,
// so a notification is all it needs.
void MainViewModel::configureOrthographicProjectionAvailability()
{
    m_orthographicProjectionTooltip.clear();
    raise("OrthographicProjectionTooltip");
    raise("IsOrthographicAvailable");
}

// Each connection takes a slot from m_signals, so that the destructor can drop them all with one
// call. A new observer that captures this needs a slot from there too.
void MainViewModel::connectSignals()
{
    m_registry.sp_fly.valueChangedSignal.create_connection([this](bool, bool now) { setFlyModeEnabled(now); },
                                                           m_signals.obtainSlot());
    m_registry.sp_viewSync.getChangedSignal().create_connection(
        [this] {
            raise("ViewSyncEnabled");
            configureNavigationModeTooltip();
        },
        m_signals.obtainSlot());
    m_registry.showIcons.getChangedSignal().create_connection(
        [this] {
            raise("IconsVisibility");
            raise("ControlsHelpVisibility");
        },
        m_signals.obtainSlot());
    m_registry.r_miniMap.valueChangedSignal.create_connection([this](bool, bool on) { setIsMinimapEnabled(on); },
                                                              m_signals.obtainSlot());
    m_registry.g_displayLoadingScreen.getChangedSignal().create_connection([this] { raise("IsLoadingScreenVisible"); },
                                                                           m_signals.obtainSlot());
    m_registry.vr_hmd.valueChangedSignal.create_connection(
        [this](bool, bool on) {
            // Outside a CAD host, switching the headset on turns the mini map off through its
            // variable, so the r_miniMap observer hides it and deactivates its instance. Switching
            // the headset off does not bring the map back.
            if (util::RunsOutsideCadContext() && on) {
                m_registry.r_miniMap.set(false, SignalingMode::Emit);
            }
            configureOrthographicProjectionAvailability();
            raise("IconsVisibility");
        },
        m_signals.obtainSlot());
    m_registry.r_twoPointProj.getChangedSignal().create_connection([this] { raise("ProjectionVariant"); },
                                                                   m_signals.obtainSlot());
    m_registry.r_projectionType.valueChangedSignal.create_connection(
        [this](int, int projection) {
            // A non-zero projection type turns the mini map off in the same way, and going back to
            // 0 leaves it off.
            if (util::RunsOutsideCadContext() && projection != 0) {
                m_registry.r_miniMap.set(false, SignalingMode::Emit);
            }
            // The hint depends on the projection: with a controller connected, going from type 0
            // to type 1 replaces GAMEPAD with an orthographic variant.
            setControlsHelpVariant(detail::decideOnControlsHelpVariant(m_input.get(), m_registry));
            configureNavigationModeTooltip();
            raise("ProjectionVariant");
        },
        m_signals.obtainSlot());
    if (m_input) {
        // The flag that comes with the signal is ignored. The decision asks the input again, so
        // connecting and disconnecting follow the same rule as the constructor.
        m_input->getOnGameControllerConnectedChanged().create_connection(
            [this](bool) { setControlsHelpVariant(detail::decideOnControlsHelpVariant(m_input.get(), m_registry)); },
            m_signals.obtainSlot());
    }
    // Start and finish raise the same property, because its getter asks the capture controller for
    // the state at that moment.
    m_captureController.getOnCaptureStarted().create_connection([this] { raise("IsCapturingActive"); },
                                                                m_signals.obtainSlot());
    m_captureController.getOnCaptureFinished().create_connection([this] { raise("IsCapturingActive"); },
                                                                 m_signals.obtainSlot());
}

namespace detail {

// Orthographic projection outranks a connected controller, and a controller outranks the host. In
// perspective without a controller, host 8 gives index 3 and so WEB, while host 4 is outside the
// tables and gives PC_FULL.
Variant decideOnControlsHelpVariant(const input::InputBase* input, const CVarRegistry& registry)
{
    const bool orthographic = registry.r_projectionType.value == 1;
    const bool gamepad = !orthographic && input != nullptr && input->isGameControllerConnected();
    if (gamepad) {
        return Variant::GAMEPAD;
    }
    const int host = util::GetHostApp();
    // This test guards the table index: both tables have four entries, for hosts 5 to 8, so a
    // wider range needs new entries in each of them.
    if (host >= 5 && host <= 8) {
        static constexpr Variant orthographicByHost[] = {Variant::PC_ORTHOGRAPHIC_STANDALONE,
                                                         Variant::PC_ORTHOGRAPHIC_STANDALONE, Variant::PC_ORTHOGRAPHIC,
                                                         Variant::WEB_ORTHOGRAPHIC};
        static constexpr Variant perspectiveByHost[] = {Variant::PC_STANDALONE, Variant::PC_STANDALONE,
                                                        Variant::PC_FULL, Variant::WEB};
        return orthographic ? orthographicByHost[host - 5] : perspectiveByHost[host - 5];
    }
    return orthographic ? Variant::PC_ORTHOGRAPHIC : Variant::PC_FULL;
}

// Only builds a path and does not touch the disk. A value outside the enumeration leaves the
// switch and gives an empty path.
std::filesystem::path getPathForControlsVariant(const std::filesystem::path& base, Variant variant)
{
    const std::filesystem::path vistrel = base / "Vistrel";
    switch (variant) {
    case Variant::PC_FULL:
        return vistrel / "Standard" / "ControlsOSD.png";
    case Variant::PC_STANDALONE:
        return vistrel / "Common" / "ControlsOSD_standalone.png";
    case Variant::PC_ORTHOGRAPHIC:
        return vistrel / "Standard" / "ControlsOSD_orthographic.png";
    case Variant::PC_ORTHOGRAPHIC_STANDALONE:
        return vistrel / "Common" / "ControlsOSD_orthographic_standalone.png";
    case Variant::GAMEPAD:
        return vistrel / "Standard" / "ControlsOSD_xbox.png";
    case Variant::WEB:
        // Appending an absolute path replaces everything before it, so the leading dot-dot counts
        // only when base is relative.
        return std::filesystem::path("..") / base / "Vistrel" / "Web" / "ControlsOSD_web.png";
    case Variant::WEB_ORTHOGRAPHIC:
        return std::filesystem::path("..") / base / "Vistrel" / "Web" / "ControlsOSD_orthographic_web.png";
    }
    return {};
}

// Tries the directory that suits the configuration, falls back to the read-only one, and returns
// the picture's path relative to the UI directory. With textures in /data/tex and the UI in
// /data/ui, PC_FULL becomes ../tex/Vistrel/Standard/ControlsOSD.png.
Noesis::String getControlsHelpImageFromControlsHelpVariant(const FilesystemBase& filesystem, Variant variant)
{
    const int config = filesystem.getConfig();
    const DirType kind = (config == 1 || config == 2) ? DirType::Writable : DirType::ReadOnly;
    std::filesystem::path base = filesystem.getDirectory(FileType::Texture, kind);
    std::filesystem::path image = getPathForControlsVariant(base, variant);
    std::error_code error;
    // The overload with an error code does not throw for a file system error; a failed check
    // counts as not found and leads to the read-only directory.
    if (!std::filesystem::exists(image, error)) {
        base = filesystem.getDirectory(FileType::Texture, DirType::ReadOnly);
        image = getPathForControlsVariant(base, variant);
    }
    const std::filesystem::path ui = filesystem.getDirectory(FileType::UI, DirType::ReadOnly);
    // lexically_relative compares the text of the paths only, so both are made canonical first to
    // resolve links and dot-dot parts. Where no relative path exists, as between two Windows
    // drives, the result is empty.
    return std::filesystem::weakly_canonical(image, error)
        .lexically_relative(std::filesystem::weakly_canonical(ui, error))
        .string();
}

} // namespace detail

} // namespace vistrel::renderer::rl::gui::noesis
