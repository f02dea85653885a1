#include "views/AssetPlacement.h"

#include "logging/Log.h"

namespace Vistrel::View {

namespace {

Assets::Placement::AssetPlacementEventArgs PlacementOf(Assets::AssetData const& asset)
{
    Assets::Placement::AssetPlacementEventArgs args;
    args.Definition.Id = asset.guid;
    args.Definition.Name = asset.name;
    args.AssetSource = Assets::AssetSourceType::Remote;
    return args;
}

} // namespace

void BeginAssetPlacement(Ptr<Assets::AssetData> const& asset, Assets::IAssetsPLUGIN* plugin)
{
    if (!asset) {
        return;
    }
    Log::Information("Placing the asset {} ({})", asset->name, asset->guid);
    Task<std::filesystem::path> renderData;
    try {
        renderData = asset->getRenderData(Assets::PreferCache);
    } catch (std::exception const& error) {
        renderData = Task<std::filesystem::path>(error);
    }
    renderData.onReject([name = asset->name](std::exception const& error) {
        Log::Warning("The render data of the asset {} could not be had: {}", name, error.what());
    });
    Assets::Placement::AssetPlacementEventArgs const args = PlacementOf(*asset);
    asset->getOutline(Assets::PreferCache)
        .onResolve([args, plugin](Ptr<Assets::OutlineData> const& outline) {
            Assets::Placement::AssetPlacementEventArgs placed = args;
            placed.Definition.Outline.Points = outline->points;
            placed.Definition.Outline.TriangleIndices.assign(outline->indices.begin(), outline->indices.end());
            if (plugin != nullptr) {
                plugin->BeginAssetPlacement(placed);
            }
        })
        .onReject([args, plugin](std::exception const& error) {
            Log::Warning("The asset {} is placed without its outline: {}", args.Definition.Name, error.what());
            if (plugin != nullptr) {
                plugin->BeginAssetPlacement(args);
            }
        });
}

} // namespace Vistrel::View
