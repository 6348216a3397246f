#pragma once

// Helpers shared by the tests of the network area.

#include "network/data_exception.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace velmora::test {

// The object of a JSON text written in a test; a malformed text stops the test run.
inline QJsonObject json(const char *text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        qFatal("bad test JSON: %s", text);
    return doc.object();
}

// The message of the ContractException that `action` throws, or "(no error)".
inline QString contractMessage(const std::function<void()> &action)
{
    try {
        action();
    } catch (const ContractException &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

} // namespace velmora::test
