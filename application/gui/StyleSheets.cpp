#include "StyleSheets.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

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

void UseSystemFonts()
{
    QStringList const families{QStringLiteral("Open Sans"), QStringLiteral("Roboto"), QStringLiteral("Poppins")};
    QStringList const installed = QFontDatabase().families();
    QStringList present;
    for (QString const& family : families) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            present << family;
        }
    }
    if (present.isEmpty()) {
        return;
    }
    for (QString const& family : families) {
        if (!present.contains(family)) {
            QFont::insertSubstitution(family, present.front());
        }
    }
}

} // namespace Vistrel::Gui
