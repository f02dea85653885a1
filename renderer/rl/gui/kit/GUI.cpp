/*
 * Keeps the layer's process-wide state, an error handler and three providers, and passes document
 * loads through it. Both load functions go through one helper, which gets a stream from the
 * installed XAML provider, parses its bytes and reports failures to the handler. The provider must
 * therefore be set before the first load; without one, a load ends as a file not found.
 */
#include "rl/gui/kit/GUI.h"

#include "rl/gui/kit/FontCache.h"
#include "rl/gui/kit/XamlReader.h"

#include <fstream>
#include <iterator>
#include <string>

namespace Noesis {

namespace {
struct GuiState {
    ErrorHandler errorHandler = nullptr;
    Ptr<XamlProvider> xamlProvider;
    Ptr<TextureProvider> textureProvider;
    Ptr<FontProvider> fontProvider;
};

// The state is built on the first call, so code that runs during static initialisation can already
// use it.
GuiState& guiState()
{
    static GuiState state;
    return state;
}
} // namespace

namespace File {
Ptr<Stream> OpenStream(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return nullptr;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        return nullptr;
    }
    return MakePtr<Stream>(std::move(bytes), path);
}
} // namespace File

namespace GUI {

void Init(ErrorHandler errorHandler, LogHandler, MemoryCallbacks*)
{
    guiState().errorHandler = errorHandler;
}

void SetXamlProvider(XamlProvider* provider)
{
    guiState().xamlProvider = Ptr<XamlProvider>(provider);
}

void SetTextureProvider(TextureProvider* provider)
{
    guiState().textureProvider = Ptr<TextureProvider>(provider);
}

void SetFontProvider(FontProvider* provider)
{
    guiState().fontProvider = Ptr<FontProvider>(provider);
    // The reset comes after the new provider is stored, so that a font looked up from here on
    // meets the new provider.
    GetFontCache().Reset();
}

XamlProvider* GetXamlProvider()
{
    return guiState().xamlProvider;
}

TextureProvider* GetTextureProvider()
{
    return guiState().textureProvider;
}

FontProvider* GetFontProvider()
{
    return guiState().fontProvider;
}

void Error(const char* file, uint32_t line, const char* message)
{
    // Without a handler the message is dropped; callers still see the failure in their result.
    if (guiState().errorHandler != nullptr) {
        guiState().errorHandler(file, line, message, false);
    }
}

namespace {
// With a null `existing` the parser makes a new root; otherwise the document is applied to that
// component. `stream` must outlive the parse, since the parser reads a view of its bytes, not a
// copy.
XamlResult parseUri(const char* uri, BaseComponent* existing)
{
    XamlResult result;
    XamlProvider* provider = GetXamlProvider();
    const Ptr<Stream> stream = provider != nullptr ? provider->LoadXaml(uri) : nullptr;
    if (!stream) {
        result.error = std::string("File not found '") + uri + "'";
        Error(__FILE__, __LINE__, result.error.c_str());
        return result;
    }
    const std::vector<uint8_t>& bytes = stream->GetBytes();
    result = ParseXaml(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), existing);
    if (!result.error.empty()) {
        // Gives the form "uri(line,column): error", for example "Menu.xaml(12,5): ...".
        const std::string message = std::string(uri) + "(" + std::to_string(result.line) + ","
                                    + std::to_string(result.column) + "): " + result.error;
        Error(__FILE__, __LINE__, message.c_str());
    }
    return result;
}
} // namespace

Ptr<BaseComponent> LoadXaml(const char* uri)
{
    return parseUri(uri, nullptr).root;
}

bool LoadComponent(BaseComponent* component, const char* uri)
{
    return parseUri(uri, component).error.empty();
}

Ptr<IView> CreateView(FrameworkElement* content)
{
    return Ptr<IView>(new View(content));
}

} // namespace GUI

} // namespace Noesis
