/*
 * Builds a table of sample values, pairing each type with a name, a hand-written archive size and
 * three functions that archive the sample, read bytes back, and give JSON. makeCase hides the C++
 * type behind std::function, so callers can loop over unlike types or pick one by name at run
 * time. buildCases fills the table in a fixed order, PayloadCases runs it once and keeps the
 * result, and FindPayloadCase searches that shared list. The peer program registers an echo
 * handler for each entry, so a new case reaches both ends of the link once both are rebuilt.
 */
#include "LinkTestPayloads.h"

namespace Vistrel::testing {

namespace {

// T must be copyable and default constructible. The expected size is passed in as a literal rather
// than taken from ArchiveOf, so a changed archive layout shows up as a mismatch instead of moving
// the expectation along with it.
template <class T>
PayloadCase makeCase(std::string name, T sample, std::uint64_t expectedSize)
{
    PayloadCase payloadCase;
    payloadCase.name = std::move(name);
    payloadCase.expectedSize = expectedSize;
    // Capturing the sample by copy lets the function outlive the locals of buildCases, and lets
    // those locals be reused or changed after a case is made.
    payloadCase.sampleBytes = [sample] { return ArchiveOf(sample); };
    // Nothing is captured: the result depends on the given bytes and T alone. Starting from T{}
    // rather than the sample means a field that is not restored keeps its default and shows up
    // when the second archive is compared with the first.
    payloadCase.roundTrip = [](const Bytes& bytes) {
        T value{};
        CerealSerialisable<T> wrapper(value);
        // The cast is there because deSerialise takes a char** cursor. Callers may pass bytes that
        // are really const, as the peer's echo handler does, so reading must not write through
        // this pointer. The cursor is a local copy, so moving it leaves the caller's vector alone.
        char* cursor = const_cast<char*>(bytes.data());
        wrapper.deSerialise(&cursor, bytes.size());
        return ArchiveOf(value);
    };
    payloadCase.sampleJson = [sample] { return CerealSerialisable<T>(sample).json(); };
    return payloadCase;
}

// The three texts take 12 + 20 + 23 = 55 of the 100 bytes expected for this slot, each being an
// 8-byte length plus its characters. Lengthening a text by one character means raising that number
// by one.
Materials::Textures::TextureSlotData woodSlot()
{
    Materials::Textures::TextureSlotData slot;
    slot.SlotType = static_cast<Materials::Textures::TextureSlotType>(2);
    slot.TransformationStyle = static_cast<Materials::Textures::TransformationStyle>(1);
    slot.Brightness = 80.0;
    slot.IsInverted = true;
    slot.UseExplicitTransformation = true;
    slot.Title = "Wood";
    slot.FilePath = "tex/wood.png";
    slot.ThumbnailFilePath = "thumbs/wood.png";
    slot.Width = 2.5;
    slot.Height = 0.5;
    slot.Rotation = 0.25;
    slot.CanModifyBrightness = false;
    slot.IsSelected = true;
    return slot;
}

// Everything but the id and name is fixed, so an entry archives to 25 bytes plus the name's
// length: "Brick" gives 30.
Materials::Listing::MaterialEntry entry(std::int64_t id, std::string name)
{
    Materials::Listing::MaterialEntry materialEntry;
    materialEntry.id.id = id;
    materialEntry.name = std::move(name);
    materialEntry.color = RGBA{10, 20, 30, 255};
    materialEntry.type = Materials::VistrelMaterialType::Water;
    materialEntry.isSelected = true;
    return materialEntry;
}

// Used alone, inside SunPosition and inside VisualParams, so a change to its layout affects the
// sizes of all three cases.
ViewManagement::PlaceAndTimeSunPosition placedSun()
{
    ViewManagement::PlaceAndTimeSunPosition sun;
    sun.Latitude = 47.5f;
    sun.Longitude = 8.5f;
    sun.NorthAngle = 0.1f;
    sun.LocalTime = DateTimeOffset{1700000000, 3600};
    return sun;
}

// Shared by the Camera, VisualParams and View cases, where it accounts for 44 bytes each time.
ViewManagement::Camera orthographicCamera()
{
    ViewManagement::Camera camera;
    camera.type = ViewManagement::Camera::Type::Orthographic;
    camera.FieldOfView = ViewManagement::FieldOfView{0.5f, ViewManagement::FieldOfViewOrientation::Vertical};
    camera.OrthoWindow = Vector4(-1.0, 1.0, -2.0, 2.0);
    return camera;
}

std::vector<PayloadCase> buildCases()
{
    using namespace RendererApi;
    using World = IVistrelWorldApi;
    std::vector<PayloadCase> cases;

    cases.push_back(makeCase("bool", true, 1));
    // All eight bytes differ, so a swapped, dropped or repeated byte changes the value.
    cases.push_back(makeCase("unsigned long long", 0x0102030405060708ULL, 8));
    // A string is archived as an 8-byte length followed by its characters, here 8 + 3 = 11. The
    // sizes of the text-bearing cases below build on this.
    cases.push_back(makeCase("std::string", std::string("abc"), 11));
    cases.push_back(makeCase("Vistrel::RGBA", RGBA{1, 2, 3, 4}, 4));
    // The negative offset checks that the sign survives; placedSun covers a positive one.
    cases.push_back(makeCase("Vistrel::DateTimeOffset", DateTimeOffset{1700000000, -3600}, 12));

    // Three strings: 3 * 8 bytes of length plus 4 + 13 + 13 characters make 54. The escaped quotes
    // count as one character each.
    cases.push_back(makeCase("Vistrel::ViewManagement::VisualPreset",
                             ViewManagement::VisualPreset{"id-1", "Custom Preset", "{\"Version\":2}"}, 54));
    cases.push_back(makeCase("Vistrel::ViewManagement::FieldOfView",
                             ViewManagement::FieldOfView{1.2f, ViewManagement::FieldOfViewOrientation::Vertical}, 8));
    ViewManagement::CameraPose pose;
    pose.Position = Vector3(1.0, 2.0, 3.0);
    // The squares add up to 0.25 + 0.5625 = 0.8125, so this is not a unit quaternion. It is only
    // data to carry and would fail to round-trip if reading normalised it.
    pose.Orientation = Quaternion{0.0, 0.5, 0.0, 0.75};
    cases.push_back(makeCase("Vistrel::ViewManagement::CameraPose", pose, 56));
    ViewManagement::VisualParams placedParams;
    placedParams.sunPosition = placedSun();
    placedParams.camera = orthographicCamera();
    // The sun position takes 28 bytes and the camera 44, which gives 72.
    cases.push_back(makeCase("Vistrel::ViewManagement::VisualParams", placedParams, 72));
    cases.push_back(makeCase("Vistrel::ViewManagement::Camera", orthographicCamera(), 44));
    cases.push_back(
        makeCase("Vistrel::ViewManagement::ExplicitSunPosition", ViewManagement::ExplicitSunPosition{0.3f, 1.1f}, 8));
    cases.push_back(makeCase("Vistrel::ViewManagement::PlaceAndTimeSunPosition", placedSun(), 24));
    // Wrapping the 24-byte value in SunPosition adds 4 bytes to the archive.
    cases.push_back(makeCase("Vistrel::ViewManagement::SunPosition", ViewManagement::SunPosition(placedSun()), 28));
    cases.push_back(makeCase("Vistrel::ViewManagement::Document",
                             ViewManagement::Document{"doc-1", "House", "/models/house.skp", true}, 52));
    ViewManagement::View view;
    view.Id = "view-1";
    view.Name = "Front";
    view.DocumentId = "doc-1";
    view.CameraPose = pose;
    // The other sun alternative from the one in VisualParams, so both are tested nested. It is 16
    // bytes shorter: 8 against 24 before the wrapper's 4.
    view.VisualParams.sunPosition = ViewManagement::ExplicitSunPosition{0.3f, 1.1f};
    view.VisualParams.camera = orthographicCamera();
    view.VisualPresetId = "preset-1";
    view.Favorite = true;
    cases.push_back(makeCase("Vistrel::ViewManagement::View", view, 170));
    cases.push_back(makeCase("Vistrel::ViewManagement::ViewAspectRatio", ViewManagement::ViewAspectRatio{1.5}, 8));

    cases.push_back(makeCase("Vistrel::RendererApi::IVistrelSettingsApi::SetSettingsValueData",
                             IVistrelSettingsApi::SetSettingsValueData{"a", "b"}, 18));
    cases.push_back(makeCase("Vistrel::RendererApi::IVistrelWorldApi::CreateModelFromAssetFileData",
                             World::CreateModelFromAssetFileData{"12", "guid-1", Assets::AssetSourceType::Local}, 28));
    World::CreateModelFromGeometryData geometry;
    geometry.modelId = "7";
    // A reference, so the assignments below fill geometry itself; they must come before makeCase
    // copies it.
    auto& params = geometry.modelDataParams;
    // The vertex, uv and normal buffers hold three entries each, matching the indices 0, 1 and 2
    // below. Keep them in step when changing the shape, and adjust the expected size.
    params.vertexBuffer = {{{0.0f, 0.0f, 0.0f}}, {{1.0f, 0.0f, 0.0f}}, {{0.0f, 1.0f, 0.0f}}};
    params.uvBuffer = {{{0.0f, 0.0f}}, {{1.0f, 0.0f}}, {{0.0f, 1.0f}}};
    params.normalBuffer = {{{0.0f, 0.0f, 1.0f}}, {{0.0f, 0.0f, 1.0f}}, {{0.0f, 0.0f, 1.0f}}};
    params.indexBuffer = {{0}, {1}, {2}};
    params.materialIndexBuffer = {World::MaterialIndexGroupApi{0, 3, 4, -1}};
    params.familyClass = static_cast<World::ModelUsageType>(5);
    params.billboardFlags = World::BillboardTypeFlagBits::Billboard;
    cases.push_back(makeCase("Vistrel::RendererApi::IVistrelWorldApi::CreateModelFromGeometryData", geometry, 193));
    cases.push_back(
        makeCase("Vistrel::RendererApi::IVistrelWorldApi::RemoveModelData", World::RemoveModelData{"7"}, 9));
    World::AddModelInstanceData instance;
    instance.modelId = "7";
    instance.instanceId = "70";
    // The diagonal values 1, 2 and 3 differ, so mixed-up elements are noticed. These nine numbers
    // and the three of the translation take 4 bytes each: 48, plus 9 and 10 for the two id
    // strings, makes 67.
    instance.modelInstanceParams.rotationScale = {1, 0, 0, 0, 2, 0, 0, 0, 3};
    instance.modelInstanceParams.translation = {10, 20, 30};
    cases.push_back(makeCase("Vistrel::RendererApi::IVistrelWorldApi::AddModelInstanceData", instance, 67));
    cases.push_back(makeCase("Vistrel::RendererApi::IVistrelWorldApi::RemoveModelInstanceData",
                             World::RemoveModelInstanceData{"7", "70"}, 19));
    World::AddMaterialData material;
    material.id = 3;
    material.mparams.materialType = MaterialType::Water;
    material.mparams.bumpMapKind = BumpMapKind::Normal;
    material.mparams.waterParams.OverrideWindDirection = true;
    // Grass and glass values are set although the material type is Water: the sample exercises
    // fields of several groups and is not meant as a consistent material.
    material.mparams.grassParams.textureType = GrassTextureType::Carpet;
    material.mparams.isSolidGlass = true;
    material.texParams.DiffuseTexture.File = "tex/wood.png";
    material.texParams.DiffuseTexture.Source = TextureSlotParams::SlotSource::Alpha;
    cases.push_back(makeCase("Vistrel::RendererApi::IVistrelWorldApi::AddMaterialData", material, 379));
    cases.push_back(
        makeCase("Vistrel::RendererApi::IVistrelWorldApi::RemoveMaterialData", World::RemoveMaterialData{3}, 4));
    World::AddLightData light;
    light.lightVistrelId = 9;
    light.lightParams.intensity = 100.0f;
    light.lightParams.lightDistribution = World::LightDistribution::Spot;
    light.lightParams.lightShape = World::LightShape::Point;
    light.lightParams.beamAngle = 0.7f;
    light.lightParams.rotation[0] = 1.0f;
    light.lightParams.rotation[8] = -1.0f;
    light.lightParams.lightProfilePath = "ies/a.ies";
    cases.push_back(makeCase("Vistrel::RendererApi::IVistrelWorldApi::AddLightData", light, 109));
    cases.push_back(makeCase("Vistrel::RendererApi::IVistrelWorldApi::RemoveLightData", World::RemoveLightData{9}, 4));

    CustomObjects::CustomObject rectangle;
    rectangle.id = 7;
    rectangle.object = CustomObjects::Light::Rectangular{500.0f, 1.0f, 2.0f};
    cases.push_back(makeCase("Vistrel::CustomObjects::CustomObject", rectangle, 24));
    cases.push_back(
        makeCase("Vistrel::CustomObjects::Light::Rectangular", CustomObjects::Light::Rectangular{1, 2, 3}, 12));
    cases.push_back(makeCase("Vistrel::CustomObjects::Light::Spot",
                             CustomObjects::Light::Spot{800.0f, 0.6f, std::string("spot.ies")}, 25));
    // A bare enumeration value as a whole payload; it is expected to take 8 bytes, where the
    // source enumeration in the placement case below takes 4.
    cases.push_back(
        makeCase("Vistrel::CustomObjects::CustomObject::Type", CustomObjects::CustomObject::Type::Rectangular, 8));
    Assets::Placement::AssetPlacementEventArgs placement;
    placement.Definition.Id = "asset-1";
    placement.Definition.Name = "Tree";
    placement.Definition.Outline.Points = {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)};
    placement.Definition.Outline.TriangleIndices = {0, 1, 2};
    placement.AssetSource = Assets::AssetSourceType::Local;
    // Strings take 15 + 12, the points 8 + 3 * 24 = 80, the triangle indices 8 + 3 * 4 = 20 and
    // the source 4, together 131.
    cases.push_back(makeCase("Vistrel::Assets::Placement::AssetPlacementEventArgs", placement, 131));

    cases.push_back(
        makeCase("Vistrel::Materials::Listing::MaterialEntryId", Materials::Listing::MaterialEntryId{42}, 8));
    cases.push_back(makeCase("Vistrel::Materials::Listing::MaterialEntry", entry(42, "Brick"), 30));
    // The vector puts an 8-byte count before its elements: 8 + 30 + 30 = 68. Both names have five
    // letters, so the entries are equally long.
    cases.push_back(makeCase("Vistrel::Materials::Listing::MaterialEntries",
                             std::vector<Materials::Listing::MaterialEntry>{entry(42, "Brick"), entry(43, "Glass")},
                             68));
    Materials::Listing::MaterialEntryChangeEventArgs change;
    change.id.id = 42;
    change.action = Materials::Listing::MaterialEntryChangeAction::Changed;
    change.entry = entry(42, "Brick");
    cases.push_back(makeCase("Vistrel::Materials::Listing::MaterialEntryChangeEventArgs", change, 43));
    cases.push_back(makeCase("Vistrel::Materials::Textures::TextureSlotData", woodSlot(), 100));
    Materials::AlbedoMaterialData albedo;
    albedo.DiffuseTexture.Title = "Wood";
    albedo.DiffuseColor = RGBA{200, 100, 50, 255};
    albedo.ImageFade = 0.5;
    cases.push_back(makeCase("Vistrel::Materials::AlbedoMaterialData", albedo, 89));
    Materials::BumpMaterialData bump;
    bump.BumpAmount = 0.5;
    bump.BumpMapType = BumpMapKind::Displacement;
    cases.push_back(makeCase("Vistrel::Materials::BumpMaterialData", bump, 89));
    cases.push_back(makeCase("Vistrel::Materials::GrassMaterialData", Materials::GrassMaterialData{0.4, 0.2}, 16));
    cases.push_back(makeCase("Vistrel::Materials::IlluminationMaterialData",
                             Materials::IlluminationMaterialData{RGBA{255, 255, 0, 255}, 12.5}, 12));
    Materials::ReflectiveMaterialData reflective;
    reflective.Roughness = 0.3;
    reflective.Metallic = 1.0;
    cases.push_back(makeCase("Vistrel::Materials::ReflectiveMaterialData", reflective, 93));
    Materials::TransparencyMaterialData transparency;
    transparency.HasTransparency = true;
    transparency.Opacity = 0.4;
    transparency.IndexOfRefraction = 1.5;
    cases.push_back(makeCase("Vistrel::Materials::TransparencyMaterialData", transparency, 91));
    Materials::WaterMaterialData water;
    water.OverrideWindSettings = true;
    water.WaveHeight = 0.2f;
    cases.push_back(makeCase("Vistrel::Materials::WaterMaterialData", water, 25));
    Materials::MaterialData materialData;
    materialData.albedoProperties.DiffuseTexture.Title = "Wood";
    materialData.carpetProperties.Height = 0.05;
    cases.push_back(makeCase("Vistrel::Materials::MaterialData", materialData, 431));
    // Two strings of 16 and 11 bytes, then a count of 8 and two strings of 13: 61.
    cases.push_back(
        makeCase("Vistrel::Materials::ImportData", Materials::ImportData{"pkg.vmat", "Oak", {"a.png", "b.png"}}, 61));
    cases.push_back(makeCase("Vistrel::Gui::IProgressInfo::SetProgressData",
                             Gui::IProgressInfo::SetProgressData{50, "Exporting"}, 21));
    return cases;
}

} // namespace

// The returned list never changes after it is built, so references and pointers to its elements
// stay valid until static destruction. The peer's echo handlers rely on this by capturing each
// case by reference.
const std::vector<PayloadCase>& PayloadCases()
{
    // The first call builds the list; the language makes concurrent first calls wait for it. If
    // building throws, the next call tries again.
    static const std::vector<PayloadCase> cases = buildCases();
    return cases;
}

// Compares the whole name, case included, in list order, so with duplicate names the first would
// win. An unknown name gives null, which the caller must check. The pointer refers into the shared
// list and must not be deleted.
const PayloadCase* FindPayloadCase(const std::string& name)
{
    for (const PayloadCase& payloadCase : PayloadCases()) {
        if (payloadCase.name == name) {
            return &payloadCase;
        }
    }
    return nullptr;
}

} // namespace Vistrel::testing
