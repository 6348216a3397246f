#include "core/uri_component.h"

#include <QByteArray>

namespace velmora {

QString encodeUriComponent(const QString &text)
{
    // QByteArray::toPercentEncoding keeps exactly the unreserved characters of RFC 3986.
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

QString pathSegment(const QString &id)
{
    return encodeUriComponent(id);
}

bool isDotSegment(QStringView segment)
{
    // Normalisers decode an escaped unreserved character before they remove dot segments.
    const auto dot = [](QStringView part) {
        return part == u"." || part.compare(u"%2E", Qt::CaseInsensitive) == 0;
    };
    if (dot(segment))
        return true;
    for (qsizetype split : {qsizetype(1), qsizetype(3)}) {
        if (split < segment.size() && dot(segment.first(split)) && dot(segment.mid(split)))
            return true;
    }
    return false;
}

} // namespace velmora
