// The application end of the link for the export tests, in a process of its own, started with
// the channel identifier and a report file: it decodes every world-interface task and writes one
// line per call (WorldCallText.h), the same lines the recording world interface writes in the
// test program. It ends after "WindowManagement::close", when the plug-in's process is gone, or
// after 2 minutes. Started with "views" as third argument it also plays the views panel: it
// reports every view announced or changed ("addView <name>", "modifyView <name>") and answers
// each announced view with a request to rename it to "<name> renamed" and mark it favourite.
// Started with "requests" it plays the objects panel and the material editor instead: once
// connected it sends each of their requests once, in the order they are declared. Started with
// "materials" it plays the material editor: it asks for the list, selects the entry "Slate",
// recolours it to 10, 20, 30 and saves it, reporting what the plug-in answers. Started with
// "lights" it plays the objects panel: it reports each selected light and answers the first with
// a run of one change to luminosity 2500. Started with "packages" it plays the material editor's
// package buttons: it selects "Slate", exports it as the package "<report>.vmat" and imports that
// package again as "Slate copy", reporting what the plug-in answers.

#include "WorldCallText.h"

#include "Communication/ICommunicationMessages.h"
#include "Communication/IVistrelLink.h"
#include "Communication/PeerProcessWatch.h"
#include "Include/Shared/CerealSerialisable.h"
#include "Include/Shared/CustomObjects/CustomObject.h"
#include "Include/Shared/Materials/ImportData.h"
#include "Include/Shared/Materials/Listing/MaterialEntry.h"
#include "Include/Shared/Materials/Listing/MaterialEntryChangeEventArgs.h"
#include "Include/Shared/Materials/MaterialData.h"
#include "SharedMemoryHandlers/IPayload.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace Vistrel;
using Vistrel::ExportTesting::WorldApi;

class QuietSink final : public ICommunicationMessages {
public:
    bool infoEnabled() const override { return false; }
};

template <class T>
T decode(const std::unique_ptr<IPayload>& payload)
{
    T value{};
    if (payload) {
        char* cursor = const_cast<char*>(payload->data());
        CerealSerialisable<T>(value).deSerialise(&cursor, static_cast<unsigned long>(payload->size()));
    }
    return value;
}

template <class T>
void describing(IVistrelLink& link, std::ofstream& report, const char* method)
{
    link.registerConsumerMethod(IVistrelLink::createTaskBlockType("VistrelWorldApi", method),
                                [&report](std::unique_ptr<IPayload>& payload) {
                                    report << ExportTesting::describe(decode<T>(payload)) << '\n';
                                });
}

void plain(IVistrelLink& link, std::ofstream& report, const char* method)
{
    link.registerConsumerMethod(IVistrelLink::createTaskBlockType("VistrelWorldApi", method),
                                [&report, method](std::unique_ptr<IPayload>&) { report << method << '\n'; });
}

// The views panel's part: reports views and answers each new one with a rename.
void playViewsPanel(IVistrelLink& link, std::ofstream& report)
{
    link.registerConsumerMethod(IVistrelLink::createTaskBlockType("ViewManagementVISTREL", "addView"),
                                [&link, &report](std::unique_ptr<IPayload>& payload) {
                                    ViewManagement::View view = decode<ViewManagement::View>(payload);
                                    report << "addView " << view.Name << '\n';
                                    view.Name += " renamed";
                                    view.Favorite = true;
                                    link.addTask(
                                        IVistrelLink::createTaskBlockType("ViewManagementPLUGIN", "modifyView"),
                                        CerealSerialisable<ViewManagement::View>(view));
                                });
    link.registerConsumerMethod(IVistrelLink::createTaskBlockType("ViewManagementVISTREL", "modifyView"),
                                [&report](std::unique_ptr<IPayload>& payload) {
                                    report << "modifyView " << decode<ViewManagement::View>(payload).Name << '\n';
                                });
}

template <class T>
void request(IVistrelLink& link, const char* interfaceName, const char* method, const T& payload)
{
    link.addTask(IVistrelLink::createTaskBlockType(interfaceName, method), CerealSerialisable<T>(payload));
}

// The objects panel's and the material editor's requests, each once.
void sendEditorRequests(IVistrelLink& link)
{
    const char* objects = "CustomObjectsPLUGIN";
    request(link, objects, "create", CustomObjects::CustomObject::Type::Spot);
    CustomObjects::CustomObject light;
    light.id = 12;
    light.object = CustomObjects::Light::Rectangular{};
    request(link, objects, "update", light);
    for (const char* method : {"beginUpdate", "endUpdate", "move"}) {
        link.addTask(IVistrelLink::createTaskBlockType(objects, method));
    }
    const char* materials = "MaterialsPLUGIN";
    request(link, materials, "UpdateSelection", Materials::Listing::MaterialEntryId{31});
    link.addTask(IVistrelLink::createTaskBlockType(materials, "SaveSelected"));
    link.addTask(IVistrelLink::createTaskBlockType(materials, "GetEntriesAsync"));
    request(link, materials, "ModifySelected", Materials::MaterialData{});
    Materials::Listing::MaterialEntry entry;
    entry.id.id = 31;
    entry.name = "Slate";
    entry.color = {255, 128, 0, 255};
    request(link, materials, "UpdateEntry", entry);
    Materials::ImportData import;
    import.packageFile = "/packages/slate.vmat";
    request(link, materials, "ImportMaterialAsync", import);
    request(link, materials, "ExportMaterialAsync", std::string("/packages/out.vmat"));
    request(link, materials, "SetImportedTexturesPath", std::string("/textures/imported"));
}

std::string materialsTask(const char* method)
{
    return IVistrelLink::createTaskBlockType("MaterialsVISTREL", method);
}

// The editor's list: reported, and its entry "Slate" selected.
void selectSlateWhenListed(IVistrelLink& link, std::ofstream& report)
{
    link.registerConsumerMethod(materialsTask("RetrieveEntries"), [&link, &report](std::unique_ptr<IPayload>& payload) {
        const auto entries = decode<std::vector<Materials::Listing::MaterialEntry>>(payload);
        report << "RetrieveEntries " << entries.size() << '\n';
        for (const auto& entry : entries) {
            if (entry.name == "Slate") {
                request(link, "MaterialsPLUGIN", "UpdateSelection", entry.id);
            }
        }
    });
}

// The material editor's part: list, select "Slate", recolour and save it.
void playMaterialEditor(IVistrelLink& link, std::ofstream& report)
{
    const auto task = materialsTask;
    selectSlateWhenListed(link, report);
    link.registerConsumerMethod(task("UpdateSelected"), [&link, &report](std::unique_ptr<IPayload>& payload) {
        Materials::MaterialData data = decode<Materials::MaterialData>(payload);
        const RGBA colour = data.albedoProperties.DiffuseColor;
        report << "UpdateSelected " << int(colour.r) << ',' << int(colour.g) << ',' << int(colour.b) << '\n';
        if (colour.r != 10) {
            data.albedoProperties.DiffuseColor = {10, 20, 30, 255};
            request(link, "MaterialsPLUGIN", "ModifySelected", data);
            link.addTask(IVistrelLink::createTaskBlockType("MaterialsPLUGIN", "SaveSelected"));
        }
    });
    link.registerConsumerMethod(task("MaterialEntryChanged"), [&report](std::unique_ptr<IPayload>& payload) {
        const auto change = decode<Materials::Listing::MaterialEntryChangeEventArgs>(payload);
        report << "MaterialEntryChanged " << static_cast<int>(change.action) << '\n';
    });
}

// The package buttons: the selected "Slate" exported, the package imported again under a new name.
void playMaterialPackages(IVistrelLink& link, std::ofstream& report, const std::string& package)
{
    selectSlateWhenListed(link, report);
    link.registerConsumerMethod(materialsTask("UpdateSelected"),
                                [&link, &report, package, sent = false](std::unique_ptr<IPayload>& payload) mutable {
                                    const auto data = decode<Materials::MaterialData>(payload);
                                    const RGBA colour = data.albedoProperties.DiffuseColor;
                                    report << "UpdateSelected " << int(colour.r) << ',' << int(colour.g) << ','
                                           << int(colour.b) << '\n';
                                    if (!sent) {
                                        sent = true;
                                        request(link, "MaterialsPLUGIN", "ExportMaterialAsync", package);
                                        Materials::ImportData import;
                                        import.packageFile = package;
                                        import.materialName = "Slate copy";
                                        request(link, "MaterialsPLUGIN", "ImportMaterialAsync", import);
                                    }
                                });
    link.registerConsumerMethod(materialsTask("ImportFinished"),
                                [&report](std::unique_ptr<IPayload>&) { report << "ImportFinished\n"; });
    link.registerConsumerMethod(materialsTask("ImportRequestOverwrite"), [&report](std::unique_ptr<IPayload>& payload) {
        report << "ImportRequestOverwrite " << decode<std::string>(payload) << '\n';
    });
    link.registerConsumerMethod(IVistrelLink::createTaskBlockType("WindowManagement", "showErrorMessage"),
                                [&report](std::unique_ptr<IPayload>& payload) {
                                    report << "showErrorMessage " << decode<std::string>(payload) << '\n';
                                });
}

// The objects panel's part: the first selected light gets a run of one change.
void playObjectsPanel(IVistrelLink& link, std::ofstream& report)
{
    const auto task = [](const char* method) {
        return IVistrelLink::createTaskBlockType("CustomObjectsVISTREL", method);
    };
    link.registerConsumerMethod(task("select"), [&link, &report](std::unique_ptr<IPayload>& payload) {
        CustomObjects::CustomObject light = decode<CustomObjects::CustomObject>(payload);
        auto* spot = std::get_if<CustomObjects::Light::Spot>(&light.object);
        report << "select " << light.id << ' ' << (spot ? spot->luminosity : -1.0f) << '\n';
        if (spot && spot->luminosity != 2500.0f) {
            spot->luminosity = 2500.0f;
            link.addTask(IVistrelLink::createTaskBlockType("CustomObjectsPLUGIN", "beginUpdate"));
            request(link, "CustomObjectsPLUGIN", "update", light);
            link.addTask(IVistrelLink::createTaskBlockType("CustomObjectsPLUGIN", "endUpdate"));
        }
    });
    for (const char* method : {"clearSelection", "moveSelected"}) {
        link.registerConsumerMethod(task(method),
                                    [&report, method](std::unique_ptr<IPayload>&) { report << method << '\n'; });
    }
}

} // namespace

int main(int argc, char** argv)
{
    using namespace std::chrono_literals;
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s <channel> <report> [views|requests|materials|lights|packages]\n", argv[0]);
        return 1;
    }
    std::ofstream report(argv[2]);
    QuietSink sink;
    std::unique_ptr<IVistrelLink> link = IVistrelLink::create(&sink);
    bool done = false;
    for (const char* method : {"BeginUpdateWorld", "EndUpdateWorld", "UpdateWorld", "ClearWorld"}) {
        plain(*link, report, method);
    }
    describing<WorldApi::CreateModelFromAssetFileData>(*link, report, "CreateModelFromAssetFile");
    describing<WorldApi::CreateModelFromGeometryData>(*link, report, "CreateModelFromGeometry");
    describing<WorldApi::RemoveModelData>(*link, report, "RemoveModel");
    describing<WorldApi::AddModelInstanceData>(*link, report, "AddModelInstance");
    describing<WorldApi::RemoveModelInstanceData>(*link, report, "RemoveModelInstance");
    describing<WorldApi::AddMaterialData>(*link, report, "AddMaterial");
    describing<WorldApi::RemoveMaterialData>(*link, report, "RemoveMaterial");
    describing<WorldApi::AddLightData>(*link, report, "AddLight");
    describing<WorldApi::RemoveLightData>(*link, report, "RemoveLight");
    const std::string role = argc == 4 ? argv[3] : "";
    if (role == "views") {
        playViewsPanel(*link, report);
    } else if (role == "materials") {
        playMaterialEditor(*link, report);
    } else if (role == "packages") {
        playMaterialPackages(*link, report, std::string(argv[2]) + ".vmat");
    } else if (role == "lights") {
        playObjectsPanel(*link, report);
    }
    link->registerConsumerMethod(IVistrelLink::createTaskBlockType("WindowManagement", "close"),
                                 [&done](std::unique_ptr<IPayload>&) { done = true; });
    try {
        link->startAsVistrel(argv[1]);
    } catch (const std::exception& error) {
        report << "start failed " << error.what() << '\n';
        return 2;
    }
    if (role == "requests") {
        sendEditorRequests(*link);
    } else if (role == "materials" || role == "packages") {
        link->addTask(IVistrelLink::createTaskBlockType("MaterialsPLUGIN", "GetEntriesAsync"));
    }
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (!done) {
        if (link->consumeNextTask()) {
            continue;
        }
        if (PeerProcessWatch::peerHasEnded() || std::chrono::steady_clock::now() > deadline) {
            return 3;
        }
        std::this_thread::sleep_for(1ms);
    }
    report << "closed" << std::endl;
    return 0;
}
