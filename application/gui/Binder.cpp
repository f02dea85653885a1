#include "Binder.h"

#include <QCheckBox>
#include <QLineEdit>

#include <cmath>
#include <limits>

#include "Color.h"
#include "File.h"
#include "Value.h"

namespace Vistrel {

namespace {

QString plainText(double value)
{
    return QStringLiteral("%1").arg(value);
}

} // namespace

void Binder::disconnectPointers(QObject const* widget, void* variable)
{
    auto const found = m_connections.find({widget, variable});
    if (found != m_connections.end()) {
        QObject::disconnect(*found->second);
        m_connections.erase(found);
    }
}

void Binder::addConnectedPointers(QObject const* widget, void* variable,
                                  std::shared_ptr<QMetaObject::Connection> const& connection)
{
    m_connections[{widget, variable}] = connection;
}

void Binder::bind(Value* widget, float* variable, std::function<void(float)> const& onChanged, float scale)
{
    disconnectPointers(widget, variable);
    widget->setValue(*variable * scale);
    connectPointers(widget, variable, &Value::valueChanged, [widget, variable, onChanged, scale](float) {
        *variable = widget->value() / scale;
        onChanged(*variable);
    });
}

void Binder::bind(Value* widget, double* variable, std::function<void(double)> const& onChanged, double scale)
{
    disconnectPointers(widget, variable);
    widget->setValue(static_cast<float>(*variable * scale));
    connectPointers(widget, variable, &Value::valueChanged, [widget, variable, onChanged, scale](float) {
        *variable = static_cast<double>(widget->value()) / scale;
        onChanged(*variable);
    });
}

void Binder::bind(QCheckBox* widget, bool* variable, std::function<void(bool)> const& onChanged)
{
    disconnectPointers(widget, variable);
    widget->setCheckState(*variable ? Qt::Checked : Qt::Unchecked);
    connectPointers(widget, variable, &QAbstractButton::toggled, [widget, variable, onChanged](bool) {
        *variable = widget->checkState() == Qt::Checked;
        onChanged(*variable);
    });
}

void Binder::bind(Color* widget, RGBA* variable, std::function<void(RGBA)> const& onChanged)
{
    disconnectPointers(widget, variable);
    widget->setColor(RGBAToQColor(*variable));
    connectPointers(widget, variable, &Color::changed, [widget, variable, onChanged] {
        *variable = QColorToRGBA(widget->color());
        onChanged(*variable);
    });
}

void Binder::bind(QLineEdit* widget, double* variable, std::function<void(double)> const& onChanged)
{
    disconnectPointers(widget, variable);
    widget->setText(plainText(*variable));
    connectPointers(widget, variable, &QLineEdit::editingFinished, [widget, variable, onChanged] {
        bool ok = false;
        double const typed = widget->text().toDouble(&ok);
        if (ok && std::abs(*variable - typed) > std::numeric_limits<double>::epsilon()) {
            *variable = typed;
            onChanged(typed);
        }
        widget->setText(plainText(*variable));
    });
}

void Binder::bind(File* widget, std::string* variable, std::function<void(std::string)> const& onChanged)
{
    disconnectPointers(widget, variable);
    widget->setFilePath(QString::fromStdString(*variable));
    connectPointers(widget, variable, &File::onFilePathChanged, [widget, variable, onChanged] {
        *variable = widget->filePath().toUtf8().toStdString();
        onChanged(*variable);
    });
}

} // namespace Vistrel
