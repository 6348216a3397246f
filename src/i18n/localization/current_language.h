#pragma once

#include <QObject>
#include <QString>

namespace velmora {

// The process-wide interface language ("en" or "ar"). Made once at start-up from the stored
// choice; the language chooser writes it and the request pipeline reads it for every request, so
// requests follow a change at once. Lives on the UI thread.
class CurrentLanguage final : public QObject {
    Q_OBJECT
public:
    explicit CurrentLanguage(QString code, QObject *parent = nullptr)
        : QObject(parent), m_code(std::move(code)) {}

    const QString &code() const { return m_code; }
    void setCode(const QString &code)
    {
        if (code == m_code)
            return;
        m_code = code;
        Q_EMIT codeChanged(m_code);
    }

Q_SIGNALS:
    void codeChanged(const QString &code);

private:
    QString m_code;
};

} // namespace velmora
