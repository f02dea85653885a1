#include "StyleSheets.h"

#include "files/LoadText.h"

namespace Vistrel::Gui {

QString JoinStyleSheets(std::initializer_list<String> files)
{
    String text;
    for (String const& file : files) {
        text += LoadText(file);
    }
    return QString::fromStdString(text);
}

} // namespace Vistrel::Gui
