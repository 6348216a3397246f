#pragma once

// What the offline copy's tests share: a remembered answer made from a number, and the read keys
// of a copy's remembered answers in their order.

#include "network/offline/offline_copy.h"

#include <QJsonObject>
#include <QStringList>

namespace velmora::test {

inline QJsonObject rememberedAnswer(int n)
{
    return QJsonObject{{"success", true}, {"data", QJsonObject{{"n", n}}}, {"message", QJsonValue()}};
}

inline QStringList seenKeys(const OfflineCopy &copy)
{
    QStringList keys;
    for (const SeenAnswers::Entry &entry : copy.seen->entries())
        keys << entry.key;
    return keys;
}

} // namespace velmora::test
