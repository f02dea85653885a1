/*
 * Keeps one helper per object in a static map, each with the object's first sheet and two
 * callbacks that set a text or load a file. from finds or creates the helper and binds it;
 * setStylesheet and watch then work through the callbacks. clearAll empties the map, so a later
 * from takes whatever sheet the object has then as the one to restore.
 */
#include "StylesheetHelper.h"

#include <QApplication>
#include <QWidget>

#include <map>

#include "StyleSheets.h"
#include "files/MonitorFile.h"

namespace Vistrel::Gui {

namespace {

std::map<QObject*, StylesheetHelper>& helpers()
{
    static std::map<QObject*, StylesheetHelper> registry;
    return registry;
}

} // namespace

void StylesheetHelper::assign(QObject* object, String sheet, std::function<void(String const&)> set,
                              std::function<void(std::string const&)> load)
{
    // A repeated from must not overwrite initial with a replaced sheet. If the object died and a
    // new one has its address, target is null, so the helper is bound afresh and its old watcher
    // dropped.
    if (target.data() == object) {
        return;
    }
    *this = StylesheetHelper();
    initial = std::move(sheet);
    setter = std::move(set);
    loader = std::move(load);
    target = object;
}

// The application object or a widget: both set and report their sheet the same way.
template <class Target>
StylesheetHelper* StylesheetHelper::bind(Target* object)
{
    if (object == nullptr) {
        return nullptr;
    }
    StylesheetHelper& helper = helpers()[object];
    // The callbacks need the concrete type for setStyleSheet, which QObject lacks, and the guard
    // turns them into no-ops once the object is gone.
    QPointer<Target> const guarded(object);
    helper.assign(
        object, object->styleSheet().toStdString(),
        [guarded](String const& text) {
            if (guarded) {
                guarded->setStyleSheet(QString::fromStdString(text));
            }
        },
        [guarded](std::string const& path) {
            if (guarded) {
                ApplyStyles(guarded.data(), path);
            }
        });
    return &helper;
}

StylesheetHelper* StylesheetHelper::from(QApplication* application)
{
    return bind(application);
}

StylesheetHelper* StylesheetHelper::from(QWidget* widget)
{
    return bind(widget);
}

void StylesheetHelper::setStylesheet(String const& text)
{
    if (setter) {
        setter(text);
    }
    watcher.reset();
}

void StylesheetHelper::watch(std::string const& path, double interval)
{
    if (loader) {
        // The callback holds its own copy of loader, so it does not refer to the helper, which
        // clearAll destroys.
        watcher = MonitorFile(
            path, [load = loader](std::filesystem::path const& file) { load(file.string()); }, interval);
    }
}

void StylesheetHelper::clearAll(bool restore)
{
    if (restore) {
        for (auto& [object, helper] : helpers()) {
            helper.restore();
        }
    }
    helpers().clear();
}

} // namespace Vistrel::Gui
