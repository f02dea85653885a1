/*
 * Wraps the application's raw callbacks as const methods so that callers need no null checks: a
 * missing query gives a default answer, a missing setter is skipped.
 */
#include "foundation/window/ExternalWindowArguments.h"

bool ExternalWindowArguments::getMouseLockMode() const
{
    return getMouseLocked != nullptr && getMouseLocked(context);
}

void ExternalWindowArguments::setMouseLockMode(const bool& locked) const
{
    if (setMouseLocked != nullptr) {
        setMouseLocked(context, locked);
    }
}

float ExternalWindowArguments::getDpiValue() const
{
    return getDpi != nullptr ? getDpi(context) : DEFAULT_DPI;
}

void ExternalWindowArguments::setCaption(const std::wstring& caption) const
{
    if (setWindowCaption != nullptr) {
        setWindowCaption(context, caption.c_str(), caption.size());
    }
}

glm::ivec2 ExternalWindowArguments::getContentPosition() const
{
    // Zeroed first because the callback writes through references and may leave a coordinate
    // untouched.
    glm::ivec2 position(0, 0);
    if (getWindowContentPosition != nullptr) {
        getWindowContentPosition(context, position.x, position.y);
    }
    return position;
}
