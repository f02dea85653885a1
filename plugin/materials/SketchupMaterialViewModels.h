#pragma once

// The material editor's eight aspects of one material (albedo, self-illumination, transparency,
// bump, reflection, water, grass, carpet): each holds its part of the editor's record, says
// whether the material's type shows it, and moves its values from and into a material's values.
// The grass aspect serves for grass and for carpet. Main thread only.

#include "SketchupTextureSlotLoader.h"

#include "materials/SketchupMaterial.h"

#include "Include/Shared/Materials/MaterialData.h"

#include <memory>

namespace Vistrel::Sketchup::SketchupApi {
class IMaterial;
}

namespace Vistrel::Sketchup::Plugin::CustomMaterials {

using Values = std::shared_ptr<Export::SketchupMaterial>;

class MaterialViewModelBase {
public:
    virtual ~MaterialViewModelBase() = default;
    void BeginLoading() { Loading = true; }
    void EndLoading() { Loading = false; }

    bool Loading = false;
    bool Available = true;
};

class ISketchupMaterialViewModel {
public:
    virtual ~ISketchupMaterialViewModel() = default;
    virtual void LoadCustomMaterial(const Values& values, const std::shared_ptr<SketchupApi::IMaterial>& material) = 0;
    virtual void FillCustomMaterialValues(Values& values) = 0;
};

// The host-neutral aspects: each holds its part of the editor's record.
template <class Data>
class AspectViewModel : public virtual MaterialViewModelBase {
public:
    Data Record;
};
class AlbedoMaterialViewModel : public AspectViewModel<Materials::AlbedoMaterialData> {};
class IlluminationMaterialViewModel : public AspectViewModel<Materials::IlluminationMaterialData> {};
class TransparencyMaterialViewModel : public AspectViewModel<Materials::TransparencyMaterialData> {};
class BumpMaterialViewModel : public AspectViewModel<Materials::BumpMaterialData> {};
class ReflectiveMaterialViewModel : public AspectViewModel<Materials::ReflectiveMaterialData> {};
class WaterMaterialViewModel : public AspectViewModel<Materials::WaterMaterialData> {};
class GrassMaterialViewModel : public AspectViewModel<Materials::GrassMaterialData> {};

// The host's side of an aspect: its part of the record moved from and into a material's values.
template <class Aspect>
class SketchupMaterialViewModel : public Aspect, public ISketchupMaterialViewModel {
};

class SketchupAlbedoMaterialViewModel final : public SketchupMaterialViewModel<AlbedoMaterialViewModel> {
public:
    explicit SketchupAlbedoMaterialViewModel(SketchupTextureSlotLoader& slots);
    void LoadCustomMaterial(const Values& values, const std::shared_ptr<SketchupApi::IMaterial>& material) override;
    void FillCustomMaterialValues(Values& values) override;

private:
    SketchupTextureSlotLoader& m_slots;
};

class SketchupIlluminationMaterialViewModel final : public SketchupMaterialViewModel<IlluminationMaterialViewModel> {
public:
    void LoadCustomMaterial(const Values& values, const std::shared_ptr<SketchupApi::IMaterial>& material) override;
    void FillCustomMaterialValues(Values& values) override;
};

class SketchupTransparencyMaterialViewModel final : public SketchupMaterialViewModel<TransparencyMaterialViewModel> {
public:
    explicit SketchupTransparencyMaterialViewModel(SketchupTextureSlotLoader& slots);
    void LoadCustomMaterial(const Values& values, const std::shared_ptr<SketchupApi::IMaterial>& material) override;
    void FillCustomMaterialValues(Values& values) override;

private:
    SketchupTextureSlotLoader& m_slots;
};

class SketchupBumpMaterialViewModel final : public SketchupMaterialViewModel<BumpMaterialViewModel> {
public:
    explicit SketchupBumpMaterialViewModel(SketchupTextureSlotLoader& slots);
    void LoadCustomMaterial(const Values& values, const std::shared_ptr<SketchupApi::IMaterial>& material) override;
    void FillCustomMaterialValues(Values& values) override;

private:
    SketchupTextureSlotLoader& m_slots;
};

class SketchupReflectiveMaterialViewModel final : public SketchupMaterialViewModel<ReflectiveMaterialViewModel> {
public:
    explicit SketchupReflectiveMaterialViewModel(SketchupTextureSlotLoader& slots);
    void LoadCustomMaterial(const Values& values, const std::shared_ptr<SketchupApi::IMaterial>& material) override;
    void FillCustomMaterialValues(Values& values) override;

private:
    SketchupTextureSlotLoader& m_slots;
};

class SketchupWaterMaterialViewModel final : public SketchupMaterialViewModel<WaterMaterialViewModel> {
public:
    void LoadCustomMaterial(const Values& values, const std::shared_ptr<SketchupApi::IMaterial>& material) override;
    void FillCustomMaterialValues(Values& values) override;
};

class SketchupGrassMaterialViewModel final : public SketchupMaterialViewModel<GrassMaterialViewModel> {
public:
    void LoadCustomMaterial(const Values& values, const std::shared_ptr<SketchupApi::IMaterial>& material) override;
    void FillCustomMaterialValues(Values& values) override;
};

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials
