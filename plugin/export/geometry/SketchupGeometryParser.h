#pragma once

// Turns the host model into the exported world tree: one root instance placing the model's
// top-level entities in world metres with y up, and below it every used definition once, with
// its faces (host inches, its own space) and child instances. Reads the host only; host errors
// leave as exceptions and drop what was built. Faces whose mesh is unusable are skipped with a
// warning (FaceMeshCheck). Main thread only.

#include "records/ExportId.h"

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace Vistrel {
class ExportedFace;
class ExportedGeometry;
class ExportedModelDefinition;
class ExportedModelInstance;
class ILogger;
} // namespace Vistrel

namespace Vistrel::WorldExport {
class IComponentDefinitions;
}

namespace Vistrel::Sketchup::SketchupApi {
class IBehavior;
class IComponentDefinition;
class IComponentInstance;
class IDrawingElement;
class IEntities;
class IEntity;
class IFace;
struct FaceMeshes;
class IGroup;
class IImage;
class ILayer;
class IMaterial;
class IModel;
} // namespace Vistrel::Sketchup::SketchupApi

namespace Vistrel::Sketchup::Plugin::Export {

class IAssetAttributeReader;
class IEditTransformCache;
class ILightAttributeReader;
class ISketchupExportIdGenerator;

class SketchupGeometryParser {
public:
    using Progress = std::function<void(int parsed, int total)>;
    using InstancePtr = std::shared_ptr<ExportedModelInstance>;
    using DefinitionPtr = std::shared_ptr<ExportedModelDefinition>;

    // Host directions (z up) to renderer directions (y up): (x, y, z) -> (x, z, -y).
    static const glm::dmat3 WorldRotation;
    // Inches to metres, then WorldRotation.
    static const glm::dmat4 WorldTransformation;

    SketchupGeometryParser(IEditTransformCache& editTransforms, ILightAttributeReader& lights,
                           IAssetAttributeReader& assets, ISketchupExportIdGenerator& ids, ILogger& logger);

    // Progress counts parsed definitions out of all the model lists.
    InstancePtr ParseCompleteGeometry(SketchupApi::IModel& model, const Progress& progress = {}, bool unused = true);
    std::shared_ptr<ExportedFace> ParseFace(SketchupApi::IFace& face);
    InstancePtr ParseInstance(WorldExport::IComponentDefinitions& store, SketchupApi::IComponentInstance& instance);
    InstancePtr ParseGroup(WorldExport::IComponentDefinitions& store, SketchupApi::IGroup& group);
    InstancePtr ParseImage(WorldExport::IComponentDefinitions& store, SketchupApi::IImage& image);
    bool CalculateVisibility(const SketchupApi::ILayer* layer) const;
    // 0 normal, 1 faces the camera, 2 also its shadow faces the sun; 0 without a behaviour.
    static std::int32_t FaceMeMode(const SketchupApi::IBehavior* behavior);

private:
    DefinitionPtr ParseTopLevelEntities(const ExportId& id, WorldExport::IComponentDefinitions& store,
                                        SketchupApi::IEntities& entities);
    // The faces of one collection, read at once (IEntities::ReadFaces).
    std::shared_ptr<ExportedGeometry> ParseGeometry(SketchupApi::IEntities& entities,
                                                    const SketchupApi::FaceMeshes& read,
                                                    const SketchupApi::IBehavior* behavior);
    // Instances, groups and images among the entities (ReadFaces' other entities).
    std::vector<InstancePtr> ParseInstances(WorldExport::IComponentDefinitions& store, SketchupApi::IEntities& entities,
                                            const std::vector<std::shared_ptr<SketchupApi::IEntity>>& all);
    DefinitionPtr GetOrParse(WorldExport::IComponentDefinitions& store, SketchupApi::IComponentDefinition& definition);
    DefinitionPtr ParseDefinition(const ExportId& id, WorldExport::IComponentDefinitions& store,
                                  SketchupApi::IComponentDefinition& definition);
    InstancePtr ParsePlaced(WorldExport::IComponentDefinitions& store, SketchupApi::IDrawingElement& element,
                            SketchupApi::IComponentDefinition& definition, const glm::dmat4& transformation,
                            bool withMaterial);
    std::shared_ptr<SketchupApi::ILayer> GetEffectiveLayer(const SketchupApi::IDrawingElement& element) const;
    static std::vector<glm::vec2> ConvertUVs(const std::vector<glm::vec2>& uvs, const SketchupApi::IMaterial* material);

    IEditTransformCache& m_editTransforms;
    ILightAttributeReader& m_lights;
    IAssetAttributeReader& m_assets;
    ISketchupExportIdGenerator& m_ids;
    ILogger& m_logger;
};

} // namespace Vistrel::Sketchup::Plugin::Export
