#include "rl/gui/noesis/VistrelProviders.h"

#include "cvars/CVarRegistry.h"
#include "foundation/text/StringUtils.h"

#include <cstring>
#include <filesystem>

namespace vistrel::renderer::rl::gui::noesis {

Noesis::Ptr<Noesis::Stream> VistrelTextureProvider::OpenStream(const char* uri) const
{
    const std::filesystem::path path(util::StringToWidestring(uri != nullptr ? uri : ""));
    const std::filesystem::path file = path.has_root_directory() ? path : std::filesystem::path(m_rootFolder) / path;
    return Noesis::File::OpenStream(file.string().c_str());
}

const char* VistrelFontProvider::RedirectLocaleFont(const char* familyName) const
{
    if (familyName == nullptr || std::strcmp(familyName, "LocaleFont") != 0) {
        return familyName;
    }
    const std::string& locale = m_registry != nullptr ? m_registry->g_locale.value : std::string();
    if (locale == "ja") {
        return "Kosugi";
    }
    if (locale == "zh-Hans") {
        return "Noto Sans SC";
    }
    return "Oswald";
}

Noesis::FontSource VistrelFontProvider::MatchFont(const char* baseUri, const char* familyName,
                                                  Noesis::FontWeight& weight, Noesis::FontStretch& stretch,
                                                  Noesis::FontStyle& style)
{
    return m_inner ? m_inner->MatchFont(baseUri, RedirectLocaleFont(familyName), weight, stretch, style)
                   : Noesis::FontSource{};
}

bool VistrelFontProvider::FamilyExists(const char* baseUri, const char* familyName)
{
    return m_inner && m_inner->FamilyExists(baseUri, RedirectLocaleFont(familyName));
}

std::string VistrelFontProvider::ResolveFamily(const char* familyName)
{
    const char* redirected = RedirectLocaleFont(familyName);
    return m_inner ? m_inner->ResolveFamily(redirected) : std::string(redirected != nullptr ? redirected : "");
}

} // namespace vistrel::renderer::rl::gui::noesis
