#pragma once

// Everything one rendered model owns for an export, wired as the plug-in wires it, over a
// recording application: parse the active stand-in model and send it.

#include "ExportTestSupport.h"

#include "geometry/SketchupGeometryParser.h"
#include "ids/SketchupExportIdGenerator.h"
#include "materials/SketchupMaterialParser.h"
#include "textures/AlphaMaskExtractor.h"
#include "io/NativeFileSystemProvider.h"
#include "textures/SketchupTextureCache.h"
#include "textures/SketchupTextureManager.h"
#include "textures/SketchupTextureParser.h"
#include "textures/TextureDirectories.h"
#include "transactions/SketchupTransactionExecutor.h"
#include "transfer/ExportResult.h"
#include "transfer/VistrelView.h"
#include "tree/ModifyableMaterialsCollection.h"
#include "tree/ModifyableWorldTree.h"

#include "api/IModel.h"
#include "state/LiveUpdatesState.h"
#include "state/VistrelInstance.h"

namespace Vistrel::ExportTesting {

struct ExportPipeline {
    explicit ExportPipeline(const std::string& textureDirectory)
        : directories(textureDirectory)
    {
        instance.Start();
    }

    // Parses the model into the tree and the materials collection.
    void parse(const std::shared_ptr<Sketchup::SketchupApi::IModel>& model)
    {
        tree.Set(geometry.ParseCompleteGeometry(*model));
        materials.Set(materialParser.ParseAllMaterialsAndTextures(model, {}));
    }
    void sendWhole() { view.SendNewModel(tree.RootInstance(), materials.AllMaterials(), true); }
    void sendDifference() { view.SendDiffUpdate(tree.RootInstance(), materials.AllMaterials()); }

    RecordingLogger logger;
    FakeApplication application;
    IdentityEditTransforms editTransforms;
    TestLightReader lights;
    NoAssets assets;
    NoStoredMaterials storedMaterials;
    Sketchup::Plugin::Export::SketchupExportIdGenerator ids;
    FileSystem::NativeFileSystemProvider files;
    Materials::Textures::AlphaMaskExtractor alphaMasks;
    Sketchup::Plugin::Export::TextureDirectories directories;
    Sketchup::Plugin::Export::SketchupTextureManager textureNames;
    Sketchup::Plugin::Export::SketchupTextureCache textureCache{files, directories, textureNames};
    Sketchup::Plugin::Export::SketchupTextureParser textureParser{logger, files, ids, textureCache, alphaMasks};
    Sketchup::Plugin::Export::SketchupMaterialParser materialParser{alphaMasks,      files,        ids,   textureParser,
                                                                    storedMaterials, textureCache, logger};
    Sketchup::Plugin::Export::SketchupGeometryParser geometry{editTransforms, lights, assets, ids, logger};
    Sketchup::Plugin::Export::SketchupTransactionExecutor executor{geometry, materialParser, editTransforms, lights};
    WorldExport::ModifyableWorldTree tree;
    WorldExport::ModifyableMaterialsCollection materials;
    RendererApi::VistrelInstance instance{&application};
    WorldTransfer::LiveUpdatesState liveUpdates;
    WorldTransfer::VistrelView view{instance, liveUpdates, logger};
};

} // namespace Vistrel::ExportTesting
