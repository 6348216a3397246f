#pragma once

#include <QWidget>

namespace velmora {

class AppText;

// A form's failure sentence: the error-outline icon and the message in the error colour on the
// error background, radius 12. Assistive technology announces it when it appears or its message
// changes.
class AppErrorBanner : public QWidget {
    Q_OBJECT
public:
    explicit AppErrorBanner(const QString &message = {}, QWidget *parent = nullptr);

    QString message() const;
    void setMessage(const QString &message);
    AppText *messageText() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void announce();
    AppText *m_text;
};

} // namespace velmora
