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

template <class Data>
class SketchupMaterialViewModel : public MaterialViewModelBase, public ISketchupMaterialViewModel {
public:
    Data Record;
};

class SketchupAlbedoMaterialViewModel final : public SketchupMaterialViewModel<Materials::AlbedoMaterialData> {
public:
    explicit SketchupAlbedoMaterialViewModel(SketchupTextureSlotLoader& slots);
    void LoadCustomMaterial(const Values& values, const std::shared_ptr<SketchupApi::IMaterial>& material) override;
    void FillCustomMaterialValues(Values& values) override;

private:
    SketchupTextureSlotLoader& m_slots;
};

class SketchupIlluminationMaterialViewModel final
    : public SketchupMaterialViewModel<Materials::IlluminationMaterialData> {
public:
    void LoadCustomMaterial(const Values& values, const std::shared_ptr<SketchupApi::IMaterial>& material) override;
    void FillCustomMaterialValues(Values& values) override;
};

class SketchupTransparencyMaterialViewModel final
    : public SketchupMaterialViewModel<Materials::TransparencyMaterialData> {
public:
    explicit SketchupTransparencyMaterialViewModel(SketchupTextureSlotLoader& slots);
    void LoadCustomMaterial(const Values& values, const std::shared_ptr<SketchupApi::IMaterial>& material) override;
    void FillCustomMaterialValues(Values& values) override;

private:
    SketchupTextureSlotLoader& m_slots;
};

class SketchupBumpMaterialViewModel final : public SketchupMaterialViewModel<Materials::BumpMaterialData> {
public:
    explicit SketchupBumpMaterialViewModel(SketchupTextureSlotLoader& slots);
    void LoadCustomMaterial(const Values& values, const std::shared_ptr<SketchupApi::IMaterial>& material) override;
    void FillCustomMaterialValues(Values& values) override;

private:
    SketchupTextureSlotLoader& m_slots;
};

class SketchupReflectiveMaterialViewModel final : public SketchupMaterialViewModel<Materials::ReflectiveMaterialData> {
public:
    explicit SketchupReflectiveMaterialViewModel(SketchupTextureSlotLoader& slots);
    void LoadCustomMaterial(const Values& values, const std::shared_ptr<SketchupApi::IMaterial>& material) override;
    void FillCustomMaterialValues(Values& values) override;

private:
    SketchupTextureSlotLoader& m_slots;
};

class SketchupWaterMaterialViewModel final : public SketchupMaterialViewModel<Materials::WaterMaterialData> {
public:
    void LoadCustomMaterial(const Values& values, const std::shared_ptr<SketchupApi::IMaterial>& material) override;
    void FillCustomMaterialValues(Values& values) override;
};

class SketchupGrassMaterialViewModel final : public SketchupMaterialViewModel<Materials::GrassMaterialData> {
public:
    void LoadCustomMaterial(const Values& values, const std::shared_ptr<SketchupApi::IMaterial>& material) override;
    void FillCustomMaterialValues(Values& values) override;
};

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials
