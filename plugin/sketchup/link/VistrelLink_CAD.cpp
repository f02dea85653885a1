#include "link/VistrelLink_CAD.h"

#include "Communication/IHostVersionReader.h"
#include "Communication/IVistrelLink.h"
#include "Include/Shared/CerealSerialisable.h"
#include "Include/Shared/ViewManagement/SunPosition.h"

namespace Vistrel {

namespace PluginLinkSenders {

// Sends one task of an interface, with or without payload.
class Sender {
public:
    Sender(IVistrelLink& link, const char* interfaceName)
        : m_link(link)
        , m_interface(interfaceName)
    {
    }

    void send(const char* method) { m_link.addTask(IVistrelLink::createTaskBlockType(m_interface, method)); }
    template <class T>
    void send(const char* method, const T& payload)
    {
        m_link.addTask(IVistrelLink::createTaskBlockType(m_interface, method), CerealSerialisable<T>(payload));
    }

private:
    IVistrelLink& m_link;
    const char* m_interface;
};

class WindowManagementSender final : public IWindowManagement, Sender {
public:
    explicit WindowManagementSender(IVistrelLink& link)
        : Sender(link, "WindowManagement")
    {
    }
    void openMainView() override { send("openMainView"); }
    void closeMainView() override { send("closeMainView"); }
    void openGeneralSettings() override { send("openGeneralSettings"); }
    void openAssetLibrary() override { send("openAssetLibrary"); }
    void openMaterials() override { send("openMaterials"); }
    void openCustomObjects() override { send("openCustomObjects"); }
    void openUploadManagement() override { send("openUploadManagement"); }
    void openFeedback() override { send("openFeedback"); }
    void openAbout() override { send("openAbout"); }
    void showErrorMessage(const std::string& text) override { send("showErrorMessage", text); }
    void close() override { send("close"); }
};

class ViewManagementSender final : public ViewManagement::IViewManagementVISTREL, Sender {
public:
    explicit ViewManagementSender(IVistrelLink& link)
        : Sender(link, "ViewManagementVISTREL")
    {
    }
    void addPreset(const ViewManagement::VisualPreset& preset) override { send("addPreset", preset); }
    void addView(const ViewManagement::View& view) override { send("addView", view); }
    void modifyView(const ViewManagement::View& view) override { send("modifyView", view); }
    void selectView(const std::string& id) override { send("selectView", id); }
    void selectDocument(const std::string& id) override { send("selectDocument", id); }
    void syncCameraPose(const ViewManagement::CameraPose& pose) override { send("syncCameraPose", pose); }
    void syncCameraProjection(const ViewManagement::Camera& camera) override { send("syncCameraProjection", camera); }
    void syncSunPosition(const ViewManagement::ExplicitSunPosition& position) override
    {
        send("syncSunPosition", ViewManagement::SunPosition(position));
    }
    void syncSunPosition(const ViewManagement::PlaceAndTimeSunPosition& position) override
    {
        send("syncSunPosition", ViewManagement::SunPosition(position));
    }
    void syncPreset(const std::string& id) override { send("syncPreset", id); }
    void clear() override { send("clear"); }
    void addDocument(const ViewManagement::Document& document) override { send("addDocument", document); }
    void modifyDocument(const ViewManagement::Document& document) override { send("modifyDocument", document); }
    void deleteDocument(const std::string& id) override { send("deleteDocument", id); }
    void deleteView(const std::string& id) override { send("deleteView", id); }
    void createDefaultPreset() override { send("createDefaultPreset"); }
    void setSyncHostAppToVistrelRequested(bool requested) override
    {
        send("setSyncHostAppToVistrelRequested", requested);
    }
    void setViewPortAspectRatio(const ViewManagement::ViewAspectRatio& ratio) override
    {
        send("setViewPortAspectRatio", ratio);
    }
};

class CustomObjectsSender final : public CustomObjects::ICustomObjectsVISTREL, Sender {
public:
    explicit CustomObjectsSender(IVistrelLink& link)
        : Sender(link, "CustomObjectsVISTREL")
    {
    }
    void clearSelection() override { send("clearSelection"); }
    void select(const CustomObjects::CustomObject& object) override { send("select", object); }
    void moveSelected() override { send("moveSelected"); }
};

class MaterialsSender final : public Materials::IMaterialsVISTREL, Sender {
public:
    explicit MaterialsSender(IVistrelLink& link)
        : Sender(link, "MaterialsVISTREL")
    {
    }
    void RetrieveEntries(const std::vector<Materials::Listing::MaterialEntry>& entries) override
    {
        send("RetrieveEntries", entries);
    }
    void MaterialEntryCollectionChanged() override { send("MaterialEntryCollectionChanged"); }
    void MaterialEntryChanged(const Materials::Listing::MaterialEntryChangeEventArgs& change) override
    {
        send("MaterialEntryChanged", change);
    }
    void UpdateSelected(const Materials::MaterialData& data) override { send("UpdateSelected", data); }
    void ImportFinished() override { send("ImportFinished"); }
    void ImportRequestOverwrite(const std::string& name) override { send("ImportRequestOverwrite", name); }
};

class ProgressSender final : public Gui::IProgressInfo, Sender {
public:
    explicit ProgressSender(IVistrelLink& link)
        : Sender(link, "ProgressInfo")
    {
    }
    void SetProgress(const SetProgressData& data) override { send("SetProgress", data); }
    void Complete() override { send("Complete"); }
};

class SettingsSender final : public RendererApi::IVistrelSettingsApi, Sender {
public:
    explicit SettingsSender(IVistrelLink& link)
        : Sender(link, "VistrelSettingsApi")
    {
    }
    void SetSettingsValue(const SetSettingsValueData& data) override { send("SetSettingsValue", data); }
};

class WorldSender final : public RendererApi::IVistrelWorldApi, Sender {
public:
    using Api = RendererApi::IVistrelWorldApi;
    explicit WorldSender(IVistrelLink& link)
        : Sender(link, "VistrelWorldApi")
    {
    }
    void BeginUpdateWorld() override { send("BeginUpdateWorld"); }
    void EndUpdateWorld() override { send("EndUpdateWorld"); }
    void UpdateWorld() override { send("UpdateWorld"); }
    void ClearWorld() override { send("ClearWorld"); }
    void CreateModelFromAssetFile(const Api::CreateModelFromAssetFileData& data) override
    {
        send("CreateModelFromAssetFile", data);
    }
    void CreateModelFromGeometry(const Api::CreateModelFromGeometryData& data) override
    {
        send("CreateModelFromGeometry", data);
    }
    void RemoveModel(const Api::RemoveModelData& data) override { send("RemoveModel", data); }
    void AddModelInstance(const Api::AddModelInstanceData& data) override { send("AddModelInstance", data); }
    void RemoveModelInstance(const Api::RemoveModelInstanceData& data) override { send("RemoveModelInstance", data); }
    void AddMaterial(const Api::AddMaterialData& data) override { send("AddMaterial", data); }
    void RemoveMaterial(const Api::RemoveMaterialData& data) override { send("RemoveMaterial", data); }
    void AddLight(const Api::AddLightData& data) override { send("AddLight", data); }
    void RemoveLight(const Api::RemoveLightData& data) override { send("RemoveLight", data); }
    // Only sends the count: any waiting happens at the application end.
    void WaitForNumFramesRendered(const unsigned long long& numFrames) override
    {
        send("WaitForNumFramesRendered", numFrames);
    }
};

} // namespace PluginLinkSenders

using namespace PluginLinkSenders;

class VistrelLink_CAD::Senders {
public:
    explicit Senders(IVistrelLink& link)
        : windowManagement(link)
        , viewManagement(link)
        , customObjects(link)
        , materials(link)
        , progress(link)
        , settings(link)
        , world(link)
    {
    }
    WindowManagementSender windowManagement;
    ViewManagementSender viewManagement;
    CustomObjectsSender customObjects;
    MaterialsSender materials;
    ProgressSender progress;
    SettingsSender settings;
    WorldSender world;
};

VistrelLink_CAD::VistrelLink_CAD(const std::string& channelId, IPlugin* plugin, const IHostVersionReader& hostVersion)
    : m_link(IVistrelLink::create(plugin))
    , m_senders(std::make_unique<Senders>(*m_link))
{
    registerHandlers(plugin);
    m_link->startAsPlugin(channelId, hostVersion);
}

VistrelLink_CAD::~VistrelLink_CAD() = default;

namespace {

// Decodes a task's payload as one value of T; a task without payload gives the default value.
template <class T>
T load(std::unique_ptr<IPayload>& payload)
{
    T value{};
    if (payload && payload->size() > 0) {
        char* cursor = const_cast<char*>(payload->data());
        CerealSerialisable<T>(value).deSerialise(&cursor, payload->size());
    }
    return value;
}

// Registers one request of the application: its payload decoded and handed to the plug-in's
// handler of that interface, when the plug-in has one.
template <class Handler, class T>
void onRequest(IVistrelLink& link, IPlugin* plugin, const char* interfaceName, Handler* (IPlugin::*handlerOf)(),
               const char* method, void (Handler::*operation)(const T&))
{
    link.registerConsumerMethod(IVistrelLink::createTaskBlockType(interfaceName, method),
                                [plugin, handlerOf, operation](std::unique_ptr<IPayload>& payload) {
                                    const T value = load<T>(payload);
                                    if (Handler* handler = (plugin->*handlerOf)()) {
                                        (handler->*operation)(value);
                                    }
                                });
}

// The same for a request without payload.
template <class Handler>
void onRequest(IVistrelLink& link, IPlugin* plugin, const char* interfaceName, Handler* (IPlugin::*handlerOf)(),
               const char* method, void (Handler::*operation)())
{
    link.registerConsumerMethod(IVistrelLink::createTaskBlockType(interfaceName, method),
                                [plugin, handlerOf, operation](std::unique_ptr<IPayload>&) {
                                    if (Handler* handler = (plugin->*handlerOf)()) {
                                        (handler->*operation)();
                                    }
                                });
}

template <class T>
void onViewRequest(IVistrelLink& link, IPlugin* plugin, const char* method,
                   void (ViewManagement::IViewManagementPLUGIN::*operation)(const T&))
{
    onRequest(link, plugin, "ViewManagementPLUGIN", &IPlugin::ViewManagementPLUGIN, method, operation);
}

} // namespace

void VistrelLink_CAD::registerHandlers(IPlugin* plugin)
{
    using Views = ViewManagement::IViewManagementPLUGIN;
    onViewRequest(*m_link, plugin, "addPreset", &Views::addPreset);
    onViewRequest(*m_link, plugin, "addView", &Views::addView);
    onViewRequest(*m_link, plugin, "modifyView", &Views::modifyView);
    onViewRequest(*m_link, plugin, "selectView", &Views::selectView);
    onViewRequest(*m_link, plugin, "selectDocument", &Views::selectDocument);
    onViewRequest(*m_link, plugin, "syncCameraPose", &Views::syncCameraPose);
    onViewRequest(*m_link, plugin, "syncCameraProjection", &Views::syncCameraProjection);
    onViewRequest(*m_link, plugin, "syncSunPosition", &Views::syncSunPosition);
    onViewRequest(*m_link, plugin, "syncPreset", &Views::syncPreset);
    onViewRequest(*m_link, plugin, "modifyPreset", &Views::modifyPreset);
    onViewRequest(*m_link, plugin, "deletePreset", &Views::deletePreset);
    onRequest(*m_link, plugin, "AssetsPLUGIN", &IPlugin::AssetsPLUGIN, "BeginAssetPlacement",
              &Assets::IAssetsPLUGIN::BeginAssetPlacement);
    using Objects = CustomObjects::ICustomObjectsPLUGIN;
    const char* objects = "CustomObjectsPLUGIN";
    onRequest(*m_link, plugin, objects, &IPlugin::CustomObjectsPLUGIN, "create", &Objects::create);
    onRequest(*m_link, plugin, objects, &IPlugin::CustomObjectsPLUGIN, "update", &Objects::update);
    onRequest(*m_link, plugin, objects, &IPlugin::CustomObjectsPLUGIN, "beginUpdate", &Objects::beginUpdate);
    onRequest(*m_link, plugin, objects, &IPlugin::CustomObjectsPLUGIN, "endUpdate", &Objects::endUpdate);
    onRequest(*m_link, plugin, objects, &IPlugin::CustomObjectsPLUGIN, "move", &Objects::move);
    using Editor = Materials::IMaterialsPLUGIN;
    const char* materials = "MaterialsPLUGIN";
    onRequest(*m_link, plugin, materials, &IPlugin::MaterialsPLUGIN, "UpdateSelection", &Editor::UpdateSelection);
    onRequest(*m_link, plugin, materials, &IPlugin::MaterialsPLUGIN, "SaveSelected", &Editor::SaveSelected);
    onRequest(*m_link, plugin, materials, &IPlugin::MaterialsPLUGIN, "GetEntriesAsync", &Editor::GetEntriesAsync);
    onRequest(*m_link, plugin, materials, &IPlugin::MaterialsPLUGIN, "ModifySelected", &Editor::ModifySelected);
    onRequest(*m_link, plugin, materials, &IPlugin::MaterialsPLUGIN, "UpdateEntry", &Editor::UpdateEntry);
    onRequest(*m_link, plugin, materials, &IPlugin::MaterialsPLUGIN, "ImportMaterialAsync",
              &Editor::ImportMaterialAsync);
    onRequest(*m_link, plugin, materials, &IPlugin::MaterialsPLUGIN, "ExportMaterialAsync",
              &Editor::ExportMaterialAsync);
    onRequest(*m_link, plugin, materials, &IPlugin::MaterialsPLUGIN, "SetImportedTexturesPath",
              &Editor::SetImportedTexturesPath);
    m_link->registerConsumerMethod(IVistrelLink::createTaskBlockType("WindowManagementPLUGIN", "onCloseMainView"),
                                   [plugin](std::unique_ptr<IPayload>&) {
                                       if (IWindowManagementPLUGIN* handler = plugin->WindowManagementPLUGIN()) {
                                           handler->onCloseMainView();
                                       }
                                   });
}

IWindowManagement* VistrelLink_CAD::WindowManagement()
{
    return &m_senders->windowManagement;
}
ViewManagement::IViewManagementVISTREL* VistrelLink_CAD::ViewManagementVISTREL()
{
    return &m_senders->viewManagement;
}
CustomObjects::ICustomObjectsVISTREL* VistrelLink_CAD::CustomObjectsVISTREL()
{
    return &m_senders->customObjects;
}
RendererApi::IVistrelSettingsApi* VistrelLink_CAD::VistrelSettingsApi()
{
    return &m_senders->settings;
}
RendererApi::IVistrelWorldApi* VistrelLink_CAD::VistrelWorldApi()
{
    return &m_senders->world;
}
Materials::IMaterialsVISTREL* VistrelLink_CAD::MaterialsVISTREL()
{
    return &m_senders->materials;
}
Gui::IProgressInfo* VistrelLink_CAD::ProgressInfo()
{
    return &m_senders->progress;
}

} // namespace Vistrel
