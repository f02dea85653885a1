#pragma once

// Whether an image file carries a real alpha channel: at least one pixel that is neither fully
// opaque nor fully transparent. An image that cannot be read has none.

class QString;

namespace Vistrel::Gui {

bool HasAlphaChannel(QString const& path);

} // namespace Vistrel::Gui
