#pragma once

// The developer's hold on one object's style sheet (the application object or a widget): it
// remembers the sheet the object had when first bound, and can replace it with an external CSS
// file watched for changes, switch it off, or put the remembered sheet back, for one object or
// all at once. Acting on an object that is gone does nothing. Main thread; no lock.

#include <QPointer>

#include <functional>
#include <memory>
#include <string>

#include "text/String.h"

class QApplication;
class QWidget;

namespace Vistrel::Gui {

class StylesheetHelper {
public:
    // The object's helper, bound to it; null for a null object.
    static StylesheetHelper* from(QApplication* application);
    static StylesheetHelper* from(QWidget* widget);

    // Applies the text and stops watching.
    void setStylesheet(String const& text);
    // Applies the file now and whenever its modification time changes, polled every interval s.
    void watch(std::string const& path, double interval);
    void restore() { setStylesheet(initial); }
    void disable() { setStylesheet(String()); }
    // Every helper's remembered sheet back (with restore), then all helpers forgotten.
    static void clearAll(bool restore);

    QPointer<QObject> target;
    std::function<void(String const&)> setter;
    std::function<void(std::string const&)> loader;
    String initial;
    std::shared_ptr<void> watcher;

private:
    template <class Target>
    static StylesheetHelper* bind(Target* object);
    void assign(QObject* object, String sheet, std::function<void(String const&)> set,
                std::function<void(std::string const&)> load);
};

} // namespace Vistrel::Gui
