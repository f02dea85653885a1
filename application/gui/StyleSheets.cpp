/*
 * Joins style sheet files into one string and registers the compiled-in fonts.
 */
#include "StyleSheets.h"

#include <QFontDatabase>

#include "files/LoadText.h"
#include "logging/Log.h"

namespace Vistrel::Gui {

QString JoinStyleSheets(std::initializer_list<String> files)
{
    String text;
    // The order matters: between rules of equal specificity, Qt applies the later one.
    for (String const& file : files) {
        text += LoadText(file);
    }
    return QString::fromStdString(text);
}

int AddApplicationFonts()
{
    static char const* const Fonts[] = {
        ":/Resources/fonts/OpenSans-Regular.ttf", ":/Resources/fonts/Roboto-Bold.ttf",
        ":/Resources/fonts/Roboto-Light.ttf",     ":/Resources/fonts/Roboto-Regular.ttf",
        ":/Resources/fonts/Poppins-Bold.ttf",     ":/Resources/fonts/Poppins-Italic.ttf"};
    int added = 0;
    for (char const* font : Fonts) {
        // addApplicationFont returns -1 on failure; the loop goes on, so one bad font of the six
        // gives 5.
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(font)) < 0) {
            Log::Error("Failed to add the font {}", font);
            continue;
        }
        ++added;
    }
    return added;
}

} // namespace Vistrel::Gui
