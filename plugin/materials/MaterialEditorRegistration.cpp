// Gives every open model its material editor when the module is loaded: the entry list and
// selection over the model's materials, the host writes, the eight aspects and the editor that
// answers the application; a model that becomes the active one sends its list again. Models that
// do not follow the host get none.
#include "CompanyDirectoryProvider.h"
#include "CustomMaterialsViewModel.h"

#include "io/NativeFileSystemProvider.h"

#include "RenderModel.h"

namespace Vistrel::Sketchup::Plugin::CustomMaterials {

namespace {

using Observers::RenderModel;

// Everything one model's editor is made of, in the order it is built.
struct ModelMaterialEditor {
    ModelMaterialEditor(RenderModel& entry, IMaterialSource& source)
        : provider(entry.Model(), entry.MaterialParser(), entry.MaterialAttributes(), entry.Logger())
        , selection(entry.Model(), entry.Logger(), provider)
        , worker(entry.Instance(), entry.View(), entry.Tree(), entry.ExportedMaterials(), entry.MaterialParser(),
                 entry.MaterialAttributes(), entry.TextureParser(), entry.Logger())
        , slots(entry.TextureCache())
        , exporter(files, company)
        , importer(worker, entry.Model())
        , editor(entry.Follow().materialsPanel, entry.Follow().windowManagement, worker, source, provider, selection,
                 slots, exporter, importer, entry.PackageMaterialParser(), files, entry.Model(), entry.Logger())
    {
    }

    SketchupMaterialEntryProvider provider;
    SketchupMaterialEntrySelectionHandler selection;
    CustomMaterialsViewModelWorker worker;
    SketchupTextureSlotLoader slots;
    FileSystem::NativeFileSystemProvider files;
    CompanyDirectoryProvider company;
    FileFormats::ExchangeableMaterials::ExchangeableMaterialExporter exporter;
    SketchupMaterialImporter importer;
    CustomMaterialsViewModel editor;
};

const bool registered = [] {
    Observers::RegisterModelEditors([](RenderModel& entry) {
        Observers::ModelEditors editors;
        if (IMaterialSource* source = entry.MaterialTool()) {
            auto made = std::make_shared<ModelMaterialEditor>(entry, *source);
            editors.materials = std::shared_ptr<Materials::IMaterialsPLUGIN>(made, &made->editor);
            // A model that becomes the active one shows its own list in the application.
            editors.setActive = [raw = made.get()](bool active) {
                if (active) {
                    raw->provider.CollectionChanged.Invoke(XSystem::EventArgs::Empty);
                }
            };
        }
        return editors;
    });
    return true;
}();

} // namespace

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials
