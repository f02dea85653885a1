// The Qt conversions of String.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>

#include "text/String.h"

namespace Vistrel {

String String::FromQt(QString const& text)
{
    return String(text.toStdString());
}

String String::FromQt(QVariant const& value)
{
    return FromQt(value.toString());
}

String String::FromQt(QByteArray const& bytes)
{
    int const end = bytes.indexOf('\0');
    QByteArray const head = end < 0 ? bytes : bytes.left(end);
    return FromQt(QString::fromUtf8(head));
}

String String::FromQt(QUrl const& url)
{
    return FromQt(url.toString());
}

String::operator QString() const
{
    return QString::fromStdString(*this);
}

String::operator QVariant() const
{
    return QVariant(QString::fromStdString(*this));
}

String::operator QUrl() const
{
    return QUrl(QString::fromStdString(*this), QUrl::TolerantMode);
}

} // namespace Vistrel
