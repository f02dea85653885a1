#pragma once

// The material editor's list of one host model's materials: one entry per material (name, id,
// type, colour, whether it is the current one), and every change the host reports about them as
// an entry event. While the selection handler makes a material current, materials the host adds
// on the side are removed again and no list event is raised for them. Main thread only.

#include "ISketchupMaterialEntryProvider.h"

#include "api/IMaterial.h"
#include "api/IModel.h"
#include "api/ObserverInterfaces.h"
#include "callbacks/RubyProxy.h"
#include "events/EventArgs.h"
#include "events/EventHandler.h"
#include "materials/SketchupMaterial.h"

#include "Include/Shared/Materials/Listing/MaterialEntry.h"
#include "Include/Shared/Materials/Listing/MaterialEntryChangeEventArgs.h"

#include <memory>
#include <vector>

namespace Vistrel {
class ILogger;
}
namespace Vistrel::Sketchup::Plugin::Export {
class ISketchupMaterialParser;
class SketchupMaterialAttributeSerializer;
} // namespace Vistrel::Sketchup::Plugin::Export

namespace Vistrel::Sketchup::Plugin::CustomMaterials {

// Material type numbers 0 to 6 of a stored record as the editor's; any other throws
// std::invalid_argument "SketchupMaterialType <n> not mapped.".
Materials::VistrelMaterialType ToMaterialType(Export::SketchupMaterialType type);

class SketchupMaterialEntryProvider final : public SketchupApi::RubyImpl::RubyProxy<SketchupApi::IMaterialsObserver>,
                                            public ISketchupMaterialEntryProvider {
public:
    using MaterialPtr = std::shared_ptr<SketchupApi::IMaterial>;

    SketchupMaterialEntryProvider(std::shared_ptr<SketchupApi::IModel> model, Export::ISketchupMaterialParser& parser,
                                  Export::SketchupMaterialAttributeSerializer& attributes, ILogger& logger);
    ~SketchupMaterialEntryProvider();

    // Empty once the model is closed.
    std::vector<Materials::Listing::MaterialEntry> GetEntriesAsync() override;
    // The entry of the material with the given values instead of its stored ones, as action 1.
    void UpdateEntryForMaterialWithOverrides(const MaterialPtr& material,
                                             const Export::SketchupMaterial& values) override;
    void setCurrentSelectionInProgress(bool inProgress) override { m_selectionInProgress = inProgress; }

    // The stored values brought in line with the host material, else values made from it alone.
    std::shared_ptr<Export::SketchupMaterial> GetCustomMaterial(SketchupApi::IMaterial& material);
    Materials::Listing::MaterialEntry CreateEntry(SketchupApi::IMaterial& material);
    Materials::Listing::MaterialEntry CreateEntry(SketchupApi::IMaterial& material,
                                                  const Export::SketchupMaterial& values);
    // The display name; a textured "Image..." material adds its texture's file name.
    static std::string GetEntryName(SketchupApi::IMaterial& material);

    const std::shared_ptr<SketchupApi::IModel>& Model() const { return m_model; }

    void OnMaterialAdd(MaterialPtr material) override;
    void OnMaterialChange(MaterialPtr material) override;
    void OnMaterialRemove(MaterialPtr material) override;
    void OnMaterialUndoRedo(MaterialPtr material) override;
    void OnMaterialSetCurrent(MaterialPtr material) override;

private:
    void raise(Materials::Listing::MaterialEntryChangeAction action, std::int64_t id,
               std::optional<Materials::Listing::MaterialEntry> entry);

    std::shared_ptr<SketchupApi::IModel> m_model;
    Export::ISketchupMaterialParser& m_parser;
    Export::SketchupMaterialAttributeSerializer& m_attributes;
    ILogger& m_logger;
    bool m_selectionInProgress = false;
};

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials
