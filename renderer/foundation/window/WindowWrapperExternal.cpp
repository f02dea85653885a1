#include "foundation/window/WindowWrapperExternal.h"

WindowWrapperExternal::WindowWrapperExternal(const ExternalWindowArguments* arguments, CVarRegistry* registry,
                                             CommandPoster poster, const FilesystemBase* filesystem)
    : WindowWrapper(registry, std::move(poster))
    , m_arguments(arguments)
    , m_filesystem(filesystem)
{
    if (m_arguments != nullptr) {
        if (const NativeSurfaceHandle* surface = m_arguments->getSurface()) {
            m_surface = *surface;
        }
        setContentSize(m_arguments->size.x, m_arguments->size.y);
    }
}

WindowWrapperExternal::~WindowWrapperExternal()
{
    if (m_filesystem == nullptr || m_arguments == nullptr || getWidth() <= 0 || getHeight() <= 0) {
        return;
    }
    WindowPlacement placement;
    placement.size = getContentSize();
    placement.position = m_arguments->getContentPosition();
    placement.save(*m_filesystem);
}

void WindowWrapperExternal::setWindowCaption(const std::wstring& caption)
{
    if (m_arguments != nullptr) {
        m_arguments->setCaption(caption);
    }
}

void WindowWrapperExternal::processWindowMessages() {}

void WindowWrapperExternal::setCloseButtonState(bool) {}

void WindowWrapperExternal::updateWindowSizeForRenderResolution(const glm::ivec2& size)
{
    setContentSize(size.x, size.y);
}

WindowPlacement WindowWrapperExternal::GetContentResolutionAndPosition(const FilesystemBase& filesystem)
{
    return WindowPlacement::Load(filesystem);
}
