#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace velmora {

// A text that is not in the form a parser expects ("Expected HH:mm", "Not a real date"). The wire
// readers turn it into a contract error that names the key; forms turn it into a validation reason.
class FormatError : public std::exception {
public:
    explicit FormatError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace velmora
