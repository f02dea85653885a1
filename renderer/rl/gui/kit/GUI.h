#pragma once

// The layer's entry points: initialisation with the program's error handler, the installed
// XAML, texture and font providers, loading documents (a whole tree, or the content of an
// existing component), and views. Errors of the layer (bad documents, missing files) go to the
// error handler; a failed load answers null.

#include "rl/gui/kit/FrameworkElement.h"
#include "rl/gui/kit/Providers.h"
#include "rl/gui/kit/View.h"

#include <cstdint>

namespace Noesis {

using ErrorHandler = void (*)(const char* file, uint32_t line, const char* message, bool fatal);
using LogHandler = void (*)(const char* file, uint32_t line, uint32_t level, const char* channel, const char* message);
struct MemoryCallbacks;

namespace GUI {
void Init(ErrorHandler errorHandler, LogHandler logHandler, MemoryCallbacks* memoryCallbacks);
void SetXamlProvider(XamlProvider* provider);
void SetTextureProvider(TextureProvider* provider);
void SetFontProvider(FontProvider* provider);
XamlProvider* GetXamlProvider();
TextureProvider* GetTextureProvider();
FontProvider* GetFontProvider();

// Reports a non-fatal error through the installed handler.
void Error(const char* file, uint32_t line, const char* message);
// The root object of the document, or null (the error handler is told why).
Ptr<BaseComponent> LoadXaml(const char* uri);
template <typename T>
Ptr<T> LoadXaml(const char* uri)
{
    const Ptr<BaseComponent> root = LoadXaml(uri);
    T* typed = dynamic_cast<T*>(root.GetPtr());
    if (root && typed == nullptr) {
        Error(__FILE__, __LINE__, (std::string("LoadXaml('") + uri + "'): invalid requested root type").c_str());
    }
    return Ptr<T>(typed);
}
// Applies the document's root element (attributes and content) to an existing component of its
// type, as a control's code-behind loads its own XAML; false on failure.
bool LoadComponent(BaseComponent* component, const char* uri);
Ptr<IView> CreateView(FrameworkElement* content);
} // namespace GUI

} // namespace Noesis
