#pragma once

// Ties one widget to one setting in both directions, once, when a panel is built: the widget
// shows the setting's value and follows its changes; the user's edits are set into the setting
// (listeners fire only on a real change) and then the optional callback runs with the setting's
// value, on every edit signal. Loops end by themselves through the setting's equality rule.
// A widget that ends before its setting stops following it. Call them qualified
// (Settings::bind): for string settings, argument-dependent lookup also finds std::bind.

#include <functional>
#include <string>

#include <QComboBox>
#include <QPointer>

#include "SingleValueObject.h"

class QCheckBox;
class QLineEdit;

namespace Vistrel::Settings {

void bind(QCheckBox* box, SingleValueObject<bool>* setting, std::function<void(bool)> callback = {});
void bind(QLineEdit* edit, SingleValueObject<std::string>* setting, std::function<void(std::string)> callback = {});
// Accepts decimal numbers from 1 to 8192; the style class is "output", or "output_wrong" while
// the text is not such a number, and editing finished on such a text changes nothing.
void bind(QLineEdit* edit, SingleValueObject<unsigned int>* setting, std::function<void(int const&)> callback = {});
// A combo box whose items stand for the null-terminated table of texts, by position.
void bind(QComboBox* box, char const* const* table, SingleValueObject<std::string>* setting,
          std::function<void(std::string)> callback = {});
// A combo box whose items carry the values as user-role data.
void bind(QComboBox* box, SingleValueObject<std::string>* setting, std::function<void(std::string)> callback = {});

// A combo box listing an enumeration, the item index being the value.
template <class E>
requires std::is_enum_v<E>
void bind(QComboBox* box, SingleValueObject<E>* setting, std::function<void(E)> callback = {})
{
    auto push = [box = QPointer<QComboBox>(box)](E value) {
        if (box) {
            box->setCurrentIndex(static_cast<int>(value));
        }
    };
    push(setting->get());
    setting->addChangedEvent(push);
    QObject::connect(box, qOverload<int>(&QComboBox::currentIndexChanged), box, [box, setting, callback](int) {
        setting->set(static_cast<E>(box->currentIndex()));
        if (callback) {
            callback(setting->get());
        }
    });
}

} // namespace Vistrel::Settings
