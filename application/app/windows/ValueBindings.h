#pragma once

// The settings' bindings for the toolkit's number and step widgets, in the manner of the
// settings' own (settings/Bind.h): the widget shows the setting now and on every change, and the
// user's change is set into the setting and then reported to the callback with its value. A
// widget that ends before its setting stops following it.

#include <functional>

#include <QPointer>

#include "gui/Slider.h"
#include "gui/File.h"
#include "gui/Value.h"
#include "settings/SingleValueObject.h"

namespace Vistrel::Settings {

// The widget's default becomes the setting's default.
void bind(Vistrel::Value* widget, SingleValueObject<float>* setting, std::function<void(float)> callback = {});
// The widget's value is rounded to the nearest whole number.
void bind(Vistrel::Value* widget, SingleValueObject<int>* setting, std::function<void(int)> callback = {});

// The field's path, as UTF-8.
void bind(File* field, SingleValueObject<std::string>* setting, std::function<void(std::string const&)> callback = {});

// A step slider over an enumeration, the step being the value.
template <class E>
requires std::is_enum_v<E>
void bind(Vistrel::Slider* slider, SingleValueObject<E>* setting, std::function<void(E)> callback = {})
{
    auto push = [slider = QPointer<Vistrel::Slider>(slider)](E value) {
        if (slider) {
            slider->setCurrentIndex(static_cast<int>(value));
        }
    };
    push(setting->get());
    setting->addChangedEvent(push);
    QObject::connect(slider, &Vistrel::Slider::currentIndexChanged, slider, [slider, setting, callback] {
        setting->set(static_cast<E>(slider->currentIndex()));
        if (callback) {
            callback(setting->get());
        }
    });
}

} // namespace Vistrel::Settings
