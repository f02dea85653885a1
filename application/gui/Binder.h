#pragma once

// Ties an editor widget to a plain variable that someone else owns, with a change callback: the
// variable's value is shown once, and from then on every change the user makes is written back
// and announced. One connection per (widget, variable) pair: binding the pair again replaces
// it. The binder never watches the variable; the variable must outlive the binding (until the
// pair is bound again, disconnected, or the widget is destroyed). Main thread.

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "Include/Shared/RGBA.h"

class QCheckBox;
class QLineEdit;

namespace Vistrel {

class Color;
class File;
class Value;

class Binder {
public:
    // scale: from the variable's unit to the shown one (not 0).
    void bind(Value* widget, float* variable, std::function<void(float)> const& onChanged, float scale = 1.0f);
    void bind(Value* widget, double* variable, std::function<void(double)> const& onChanged, double scale = 1.0);
    void bind(QCheckBox* widget, bool* variable, std::function<void(bool)> const& onChanged);
    void bind(Color* widget, RGBA* variable, std::function<void(RGBA)> const& onChanged);
    // Only a real change of the number is stored and announced; the field always shows the
    // variable again in its plain form.
    void bind(QLineEdit* widget, double* variable, std::function<void(double)> const& onChanged);
    // The variable holds the path in UTF-8.
    void bind(File* widget, std::string* variable, std::function<void(std::string)> const& onChanged);

    void disconnectPointers(QObject const* widget, void* variable);
    void addConnectedPointers(QObject const* widget, void* variable,
                              std::shared_ptr<QMetaObject::Connection> const& connection);

    template <class Widget, class Signal, class Functor>
    void connectPointers(Widget* widget, void* variable, Signal signal, Functor functor)
    {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(widget, signal, std::move(functor));
        addConnectedPointers(widget, variable, connection);
    }

private:
    std::map<std::pair<QObject const*, void*>, std::shared_ptr<QMetaObject::Connection>> m_connections;
};

} // namespace Vistrel
