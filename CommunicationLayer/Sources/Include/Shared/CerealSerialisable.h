#pragma once

#include "Include/Shared/Assets/Placement/AssetPlacementEventArgs.h"
#include "Include/Shared/CustomObjects/CustomObject.h"
#include "Include/Shared/DateTimeOffset.h"
#include "Include/Shared/Gui/IProgressInfo.h"
#include "Include/Shared/ISerialisable.h"
#include "Include/Shared/Materials/ImportData.h"
#include "Include/Shared/Materials/Listing/MaterialEntryChangeEventArgs.h"
#include "Include/Shared/Materials/MaterialData.h"
#include "Include/Shared/RGBA.h"
#include "Include/Shared/RendererApi/IVistrelSettingsApi.h"
#include "Include/Shared/RendererApi/IVistrelWorldApi.h"
#include "Include/Shared/ViewManagement/Document.h"
#include "Include/Shared/ViewManagement/View.h"
#include "Include/Shared/ViewManagement/ViewAspectRatio.h"
#include "Include/Shared/ViewManagement/VisualPreset.h"

#include <string>
#include <vector>

namespace Vistrel {

// The payload of a task: one value of T as cereal's binary archive writes it, with no header,
// type tag or version; the receiving end knows T from the task's type. The wrapper binds the
// caller's value and copies nothing: the value must stay alive and unchanged while an operation
// runs. The link library holds the code for the payload types declared below; other types do
// not link.
template <class T>
class CerealSerialisable final : public ISerialisable {
public:
    // Binds a value for sending; deSerialise on such a wrapper throws std::logic_error.
    explicit CerealSerialisable(const T& value);
    // Binds a value that deSerialise fills (for receiving) or that is sent.
    explicit CerealSerialisable(T& value);

    std::size_t getSizeOfAllContents() const override;
    void serialise(char** cursor) const override;
    // Reads the value from the size bytes at *cursor, ignoring bytes beyond what it needs, and
    // moves *cursor on by size. A payload that does not hold a value of T (too short, a count
    // beyond its end, a bool byte other than 0 or 1, a variant index out of range) raises
    // cereal::Exception; *cursor then stays and the value may be partly overwritten.
    void deSerialise(char** cursor, unsigned long size) override;

    // The value as JSON text for logs: cereal's JSON archive with the value under "value0",
    // four blanks of indent per level, without the closing brace of the root object.
    std::string json() const;

private:
    T* m_value;
    bool m_writable;
};

extern template class CerealSerialisable<bool>;
extern template class CerealSerialisable<unsigned long long>;
extern template class CerealSerialisable<std::string>;
extern template class CerealSerialisable<RGBA>;
extern template class CerealSerialisable<DateTimeOffset>;
extern template class CerealSerialisable<ViewManagement::VisualPreset>;
extern template class CerealSerialisable<ViewManagement::FieldOfView>;
extern template class CerealSerialisable<ViewManagement::CameraPose>;
extern template class CerealSerialisable<ViewManagement::VisualParams>;
extern template class CerealSerialisable<ViewManagement::Camera>;
extern template class CerealSerialisable<ViewManagement::ExplicitSunPosition>;
extern template class CerealSerialisable<ViewManagement::PlaceAndTimeSunPosition>;
extern template class CerealSerialisable<ViewManagement::SunPosition>;
extern template class CerealSerialisable<ViewManagement::Document>;
extern template class CerealSerialisable<ViewManagement::View>;
extern template class CerealSerialisable<ViewManagement::ViewAspectRatio>;
extern template class CerealSerialisable<RendererApi::IVistrelSettingsApi::SetSettingsValueData>;
extern template class CerealSerialisable<RendererApi::IVistrelWorldApi::CreateModelFromAssetFileData>;
extern template class CerealSerialisable<RendererApi::IVistrelWorldApi::CreateModelFromGeometryData>;
extern template class CerealSerialisable<RendererApi::IVistrelWorldApi::RemoveModelData>;
extern template class CerealSerialisable<RendererApi::IVistrelWorldApi::AddModelInstanceData>;
extern template class CerealSerialisable<RendererApi::IVistrelWorldApi::RemoveModelInstanceData>;
extern template class CerealSerialisable<RendererApi::IVistrelWorldApi::AddMaterialData>;
extern template class CerealSerialisable<RendererApi::IVistrelWorldApi::RemoveMaterialData>;
extern template class CerealSerialisable<RendererApi::IVistrelWorldApi::AddLightData>;
extern template class CerealSerialisable<RendererApi::IVistrelWorldApi::RemoveLightData>;
extern template class CerealSerialisable<CustomObjects::CustomObject>;
extern template class CerealSerialisable<CustomObjects::Light::Rectangular>;
extern template class CerealSerialisable<CustomObjects::Light::Spot>;
extern template class CerealSerialisable<CustomObjects::CustomObject::Type>;
extern template class CerealSerialisable<Assets::Placement::AssetPlacementEventArgs>;
extern template class CerealSerialisable<Materials::Listing::MaterialEntryId>;
extern template class CerealSerialisable<Materials::Listing::MaterialEntry>;
extern template class CerealSerialisable<std::vector<Materials::Listing::MaterialEntry>>;
extern template class CerealSerialisable<Materials::Listing::MaterialEntryChangeEventArgs>;
extern template class CerealSerialisable<Materials::Textures::TextureSlotData>;
extern template class CerealSerialisable<Materials::AlbedoMaterialData>;
extern template class CerealSerialisable<Materials::BumpMaterialData>;
extern template class CerealSerialisable<Materials::GrassMaterialData>;
extern template class CerealSerialisable<Materials::IlluminationMaterialData>;
extern template class CerealSerialisable<Materials::ReflectiveMaterialData>;
extern template class CerealSerialisable<Materials::TransparencyMaterialData>;
extern template class CerealSerialisable<Materials::WaterMaterialData>;
extern template class CerealSerialisable<Materials::MaterialData>;
extern template class CerealSerialisable<Materials::ImportData>;
extern template class CerealSerialisable<Gui::IProgressInfo::SetProgressData>;

} // namespace Vistrel
