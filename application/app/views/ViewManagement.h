#pragma once

// The views model: the application's end of the plug-in's views interface. It keeps the host's
// documents, visual presets and saved views (views filed per document identifier), follows the
// host's camera, projection and sun into the renderer (through the visual handler), applies a
// preset's settings to the visual settings, and keeps the host-sync flag and the viewport's
// aspect ratio. Identifiers are found without regard to ASCII letter case; the "already current"
// tests and the per-document filing compare them exactly. Look-ups and changes that find nothing
// (or a duplicate) throw std::out_of_range. After a change every other party is told: the views
// panel (the view handler), the visual settings panel (the presets handler), the plug-in and the
// renderer; an echo block, held by the party that makes a change, keeps that party from hearing
// it back, and a call that came from the plug-in (no block) never goes back to it.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Include/Shared/ViewManagement/Document.h"
#include "Include/Shared/ViewManagement/View.h"
#include "Include/Shared/ViewManagement/VisualPreset.h"
#include "Include/Shared/Link/IViewManagementPLUGIN.h"
#include "Include/Shared/Link/IViewManagementVISTREL.h"

#include <QObject>

#include <memory>
#include "gui/IProjectionNavigationHandler.h"
#include "views/IVisualHandler.h"

namespace Vistrel {
class ViewportInformationProvider;
namespace Settings {
class VisualSettings;
}
} // namespace Vistrel

namespace Vistrel::ViewModel {

// The views panel: it hears every change as the plug-in's interfaces describe them (presets
// changed or removed through its IViewManagementPLUGIN side, everything else through its
// IViewManagementVISTREL side).
class IViewHandler : public Vistrel::ViewManagement::IViewManagementVISTREL,
                     public Vistrel::ViewManagement::IViewManagementPLUGIN {
protected:
    ~IViewHandler() = default;
};

// The visual settings panel's list of presets.
class IPresetsHandler {
public:
    virtual void addListPreset(Vistrel::ViewManagement::VisualPreset const& preset) = 0;
    virtual void setActivePreset(std::string const& id) = 0;
    virtual void showCameraParamsByCameraProjection() = 0;
    virtual void clearPresets() = 0;
    virtual void updateOutputResolution() = 0;
    virtual void enableProjectionControl(bool enable) = 0;

protected:
    ~IPresetsHandler() = default;
};

// Who caused the change under way; None: the plug-in.
enum class HandlerType { None = 0, View = 1, Visual = 2, Presets = 3, ViewAndCommLayer = 4 };

class ViewManagement final : public QObject, public Vistrel::ViewManagement::IViewManagementVISTREL {
    Q_OBJECT
public:
    // The echo block of one change; ending it puts the block back to None (blocks do not nest).
    class ReturnHandlerCommLayer {
    public:
        explicit ReturnHandlerCommLayer(ViewManagement* model) noexcept
            : m_model(model)
        {
        }
        ~ReturnHandlerCommLayer() { m_model->m_block = HandlerType::None; }
        ReturnHandlerCommLayer(ReturnHandlerCommLayer const&) = delete;
        ReturnHandlerCommLayer& operator=(ReturnHandlerCommLayer const&) = delete;

    private:
        ViewManagement* m_model;
    };
    using Guard = std::unique_ptr<ReturnHandlerCommLayer>;

    // commLayer: none without a link; visualHandler: none without a renderer.
    ViewManagement(Vistrel::ViewManagement::IViewManagementPLUGIN* commLayer, IVisualHandler* visualHandler,
                   Settings::VisualSettings* settings, ViewportInformationProvider* viewportInfo);

    // The camera, projection and sun of the host. A value that is no camera or sun (a number
    // that is not finite, an orientation of zero length, a time beyond the calendar) is refused
    // with a warning and changes nothing.
    void syncCameraPose(Vistrel::ViewManagement::CameraPose const& pose) override;
    // A default Camera stands for the renderer's current projection.
    void syncCameraProjection(Vistrel::ViewManagement::Camera const& camera) override;
    void syncSunPosition(Vistrel::ViewManagement::SunPosition const& sun) override;
    void setSyncHostAppToVistrelRequested(bool const& requested) override;
    void setViewPortAspectRatio(Vistrel::ViewManagement::ViewAspectRatio const& ratio) override;

    void addPreset(Vistrel::ViewManagement::VisualPreset const& preset) override;
    void addView(Vistrel::ViewManagement::View const& view) override;
    void modifyView(Vistrel::ViewManagement::View const& view) override;
    void selectView(std::string const& id) override;
    void selectDocument(std::string const& id) override;
    void syncPreset(std::string const& id) override;
    void clear() override;
    void addDocument(Vistrel::ViewManagement::Document const& document) override;
    void modifyDocument(Vistrel::ViewManagement::Document const& document) override;
    void deleteDocument(std::string const& id) override;
    void deleteView(std::string const& id) override;
    void createDefaultPreset() override;

    // Changes of presets: copied over the stored one (not applied again) and removed, dropping
    // the link of every view that named it.
    void modifyPreset(Vistrel::ViewManagement::VisualPreset const& preset);
    void deletePreset(std::string const& id);

    // The projection chosen in the main window: the setting ProjectionMode becomes 0 for state
    // 0, 1 for 1 and 2 for any other; the renderer follows the setting.
    void changeProjection(int state);
    // The one handler (the main window); it is told at once, and whenever the host's camera
    // sync changes, whether the projection and navigation may be changed. Null withdraws it.
    void setProjectionNavigationHandler(IProjectionNavigationHandler* handler);
    // The views panel; null withdraws it. Nothing is replayed.
    void setViewHandler(IViewHandler* handler) noexcept { m_viewHandler = handler; }
    // The visual settings panel; told at once whether its projection control may be used.
    void setPresetsHandler(IPresetsHandler* handler);

    // Echo blocks: the views panel, the visual settings panel, the renderer following a view,
    // the renderer's own change (the person moved its camera or sun).
    Guard blockViewHandler() { return handlerBlockEcho(HandlerType::View); }
    Guard blockVisualHandler() { return handlerBlockEcho(HandlerType::Visual); }
    Guard blockPresetsHandler() { return handlerBlockEcho(HandlerType::Presets); }
    Guard blockViewAndCommLayerHandler() { return handlerBlockEcho(HandlerType::ViewAndCommLayer); }
    HandlerType block() const noexcept { return m_block; }
    // A preset's settings are being assigned one by one: what the bound controls see meanwhile
    // is half the preset, not a change to store.
    bool applyingPreset() const noexcept { return m_applyingPreset; }
    // Whom to tell now, by the echo block; null for nobody.
    IViewHandler* handleView() const noexcept;
    IPresetsHandler* handlePresets() const noexcept;
    Vistrel::ViewManagement::IViewManagementPLUGIN* handleCommLayer() const noexcept;

    // Queries.
    bool hasCurrentDocument() const noexcept { return m_currentDocument.has_value(); }
    bool hasCurrentPreset() const noexcept { return m_currentPreset.has_value(); }
    bool hasCurrentView() const noexcept { return m_currentView.has_value(); }
    Vistrel::ViewManagement::Document const& currentDocument() const;
    Vistrel::ViewManagement::VisualPreset const& currentPreset() const;
    Vistrel::ViewManagement::View const& currentView() const;
    Vistrel::ViewManagement::Document const& document(std::string const& id) const;
    Vistrel::ViewManagement::VisualPreset const& preset(std::string const& id) const;
    // The first match in the order of the documents' identifiers.
    Vistrel::ViewManagement::View const& view(std::string const& id) const;
    bool hasDocument(std::string const& id) const;
    bool hasPreset(std::string const& id) const;
    // Views are filed under exactly this identifier (perhaps none any more).
    bool hasViews(std::string const& documentId) const;
    // ... under the current document's.
    bool hasViews() const;
    bool hasViewAndDocument(std::string const& viewId) const;
    std::vector<Vistrel::ViewManagement::View> currentViews() const;
    bool isViewNameExist(std::string const& name) const;
    std::vector<Vistrel::ViewManagement::VisualPreset> const& presets() const noexcept { return m_presets; }
    // The host's camera follows the renderer only while asked to and the host shows a window;
    // the host's window is not visible to this application, so this is the flag.
    bool isCameraSyncOn() const noexcept { return m_hostSync; }
    // Moves the renderer to the current view: its linked preset, its pose (when asked, with a
    // transition unless instant) and, when instant, its sun.
    void applyCurrentView(bool withCamera, bool instant);

    // Asked from the renderer; the defaults without a visual handler.
    Vistrel::ViewManagement::CameraPose currentCameraPose() const;
    Vistrel::ViewManagement::Camera currentCameraProjection() const;
    // The visual handler, for those that read and restore the renderer's state; none without one.
    IVisualHandler* handleVisual() const noexcept { return m_block == HandlerType::Visual ? nullptr : m_visual; }
    bool hostSyncRequested() const noexcept { return m_hostSync; }
    ViewportInformationProvider* viewportInformationProvider() const noexcept { return m_viewport; }
    // Called with the current document's name whenever another document becomes current, or
    // the current one is renamed or removed (then with an empty name).
    void setCurrentDocumentHandler(std::function<void(std::string const& name)> handler)
    {
        m_currentDocumentHandler = std::move(handler);
    }

signals:
    // Whether the current document has views, after every change of documents or views.
    void sigHasViews(bool hasViews);

private:
    Guard handlerBlockEcho(HandlerType type)
    {
        m_block = type;
        return std::make_unique<ReturnHandlerCommLayer>(this);
    }
    // The views panel's two sides.
    Vistrel::ViewManagement::IViewManagementVISTREL* viewSide() const noexcept { return handleView(); }
    Vistrel::ViewManagement::IViewManagementPLUGIN* viewPresetSide() const noexcept { return handleView(); }
    Vistrel::ViewManagement::View const* findView(std::string const& id) const;
    void checkViewLinks(Vistrel::ViewManagement::View const& view, char const* operation) const;
    // Logs what the renderer reports after a change.
    void logRendererCamera(char const* operation) const;
    void reportCurrentDocument() const;

    Vistrel::ViewManagement::IViewManagementPLUGIN* m_plugin;
    IVisualHandler* m_visual;
    Settings::VisualSettings* m_settings;
    ViewportInformationProvider* m_viewport;
    std::vector<Vistrel::ViewManagement::Document> m_documents;
    std::vector<Vistrel::ViewManagement::VisualPreset> m_presets;
    // Keyed by the document identifier exactly as the views carried it.
    std::map<std::string, std::vector<Vistrel::ViewManagement::View>> m_views;
    // The stored identifiers of the current records (looked up again on use, so that a change
    // of the record is seen and a removed one is not kept).
    std::optional<std::string> m_currentDocument;
    std::optional<std::string> m_currentPreset;
    std::optional<std::string> m_currentView;
    bool m_presetApplied = false;
    IProjectionNavigationHandler* m_projectionHandler = nullptr;
    IViewHandler* m_viewHandler = nullptr;
    IPresetsHandler* m_presetsHandler = nullptr;
    HandlerType m_block = HandlerType::None;
    bool m_applyingPreset = false;
    bool m_hostSync = false;
    std::function<void(std::string const&)> m_currentDocumentHandler;
};

} // namespace Vistrel::ViewModel
