#include "rl/gui/noesis/VrViewFinderViewModel.h"

#include "rl/gui/noesis/Localization.h"
#include "rl/gui/noesis/NoesisGuiLayer.h"
#include "rl/gui/noesis/VistrelNoesisRenderDevice.h"

#include "foundation/log/Logging.h"

namespace vistrel::renderer::rl::gui::noesis {

const Noesis::TypeClass* VrViewFinderViewModel::StaticGetClassType()
{
    using VM = VrViewFinderViewModel;
    static const Noesis::TypeClass* type =
        Noesis::TypeBuilder<VM>("VrViewFinderViewModel", Noesis::BaseComponent::StaticGetClassType())
            .Prop("SceneTexture", &VM::getTextureSource)
            .Prop("PreviewText", &VM::getPreviewText)
            .Build();
    return type;
}

VrViewFinderViewModel::VrViewFinderViewModel(const ui::Localization& localization)
    : m_localization(localization)
{
}

void VrViewFinderViewModel::setSceneTexture(const std::shared_ptr<rhi::Texture2D>& texture)
{
    if (!texture) {
        PLOG_ERROR << "VrViewFinderViewModel::setSceneTexture() needs a texture";
        return;
    }
    m_textureSource = Noesis::MakePtr<Noesis::TextureSource>(VistrelNoesisRenderDevice::WrapTexture(texture));
    m_propertyChanged(this, Noesis::PropertyChangedEventArgs{PropertySymbol("SceneTexture")});
}

const Noesis::String& VrViewFinderViewModel::getPreviewText() const
{
    return m_localization.getValue("renderer.vrviews.preview");
}

} // namespace vistrel::renderer::rl::gui::noesis
