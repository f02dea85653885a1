/*
 * Percent-encodes text through Qt: "a&b" becomes "a%26b" and a space "%20".
 */
#include "network/PercentEncoding.h"

#include <QByteArray>
#include <QUrl>

namespace Vistrel::Network {

std::string PercentEncoded(std::string const& value)
{
    return QUrl::toPercentEncoding(QByteArray::fromStdString(value).constData()).toStdString();
}

} // namespace Vistrel::Network
