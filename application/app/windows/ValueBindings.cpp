/*
 * Ties a widget and a setting together in both directions through two subscriptions, one on the
 * setting's change event and one on the widget's signal. The widget is filled before its signal is
 * connected, so the first fill neither writes to the setting nor calls the callback.
 */
#include "windows/ValueBindings.h"

#include <cmath>

#include <QPointer>

namespace Vistrel::Settings {

void bind(Vistrel::Value* widget, SingleValueObject<float>* setting, std::function<void(float)> callback)
{
    widget->setDefaultValue(setting->defaultValue());
    widget->setValue(setting->get());
    setting->addChangedEvent([widget = QPointer<Vistrel::Value>(widget)](float value) {
        if (widget) {
            widget->setValue(value);
        }
    });
    // The connection ends with the widget, but the setting is held as a raw pointer and must
    // outlive it.
    QObject::connect(widget, &Vistrel::Value::valueChanged, widget, [setting, callback](float value) {
        setting->set(value);
        if (callback) {
            callback(setting->get());
        }
    });
}

void bind(Vistrel::Value* widget, SingleValueObject<int>* setting, std::function<void(int)> callback)
{
    widget->setDefaultValue(static_cast<float>(setting->defaultValue()));
    widget->setValue(static_cast<float>(setting->get()));
    setting->addChangedEvent([widget = QPointer<Vistrel::Value>(widget)](int value) {
        if (widget) {
            widget->setValue(static_cast<float>(value));
        }
    });
    QObject::connect(widget, &Vistrel::Value::valueChanged, widget, [setting, callback](float value) {
        // Rounds where a plain cast would cut: 2.6 is stored as 3, not 2, and -2.5 as -3. The
        // callback then gets the stored number.
        setting->set(static_cast<int>(std::lround(value)));
        if (callback) {
            callback(setting->get());
        }
    });
}

void bind(File* field, SingleValueObject<std::string>* setting, std::function<void(std::string const&)> callback)
{
    // One function serves both the first fill and later changes.
    auto push = [field = QPointer<File>(field)](std::string const& path) {
        if (field) {
            field->setFilePath(QString::fromStdString(path));
        }
    };
    push(setting->get());
    setting->addChangedEvent(push);
    QObject::connect(field, &File::onFilePathChanged, field, [field, setting, callback] {
        setting->set(field->filePath().toUtf8().toStdString());
        if (callback) {
            callback(setting->get());
        }
    });
}

} // namespace Vistrel::Settings
