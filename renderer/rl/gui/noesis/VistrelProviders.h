#pragma once

// The UI's providers: textures opened below the UI folder (an absolute uri as it is), and fonts
// through an inner provider with the family "LocaleFont" redirected to the font of the current
// language (console variable g_locale, read on each call).

#include "rl/gui/kit/AppProviders.h"

#include <string>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rl::gui::noesis {

class VistrelTextureProvider final : public NoesisApp::FileTextureProvider {
public:
    explicit VistrelTextureProvider(std::string rootFolder)
        : m_rootFolder(std::move(rootFolder))
    {
    }
    Noesis::Ptr<Noesis::Stream> OpenStream(const char* uri) const override;

private:
    std::string m_rootFolder;
};

class VistrelFontProvider final : public Noesis::FontProvider {
public:
    VistrelFontProvider(const CVarRegistry* registry, Noesis::Ptr<Noesis::FontProvider> inner)
        : m_registry(registry)
        , m_inner(std::move(inner))
    {
    }
    Noesis::FontSource MatchFont(const char* baseUri, const char* familyName, Noesis::FontWeight& weight,
                                 Noesis::FontStretch& stretch, Noesis::FontStyle& style) override;
    bool FamilyExists(const char* baseUri, const char* familyName) override;
    std::string ResolveFamily(const char* familyName) override;
    // "LocaleFont" by g_locale: "ja" Kosugi, "zh-Hans" Noto Sans SC, otherwise Oswald; any other
    // family unchanged.
    const char* RedirectLocaleFont(const char* familyName) const;

private:
    const CVarRegistry* m_registry;
    Noesis::Ptr<Noesis::FontProvider> m_inner;
};

} // namespace vistrel::renderer::rl::gui::noesis
