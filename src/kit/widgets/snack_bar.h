#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace velmora {

class AppText;

// Shows `message` in a snack bar at the bottom of the page that `context` is on, replacing the one
// that page shows now. The snack bar belongs to its page: it leaves by itself after
// `AppSnackBar::displayTime`, and at once when the page is hidden or closed. The page is the
// nearest `AppPage` at or above `context`, else its window.
void showAppSnackBar(QWidget *context, const QString &message);

// Puts `text` on the clipboard as plain text, exactly as given, and says `done` ("Link copied") in
// the snack bar of `context`'s page; an empty `done` says nothing.
void copyToClipboard(QWidget *context, const QString &text, const QString &done);

// As `copyToClipboard`, for a secret someone copies to hand over (a one-time password): marked to
// stay out of the clipboard's history and cloud sync on Windows, and taken off the clipboard after
// `clearAfter` if the clipboard still holds it then. Only a digest of it is kept meanwhile.
void copySecretToClipboard(QWidget *context, const QString &secret, const QString &done,
                           int clearAfterMilliseconds = 60000);

// The snack bar: the message (body medium, white, wrapping) on ink, radius 12, floating 16 above
// the bottom of its page, at most 560 wide and centred. Assistive technology announces it.
class AppSnackBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int displayTime = 4000; // milliseconds

    // The page a snack bar shown from `context` belongs to.
    static QWidget *hostFor(QWidget *context);
    // The snack bar `host` shows now, or null.
    static AppSnackBar *shownOn(const QWidget *host);

    QString message() const;
    // Leaves now.
    void dismiss();
    // The timer of its display time, running while it is shown (tests fire it instead of waiting).
    QTimer *displayTimer() { return &m_timer; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend void showAppSnackBar(QWidget *context, const QString &message);
    AppSnackBar(QWidget *host, const QString &message);
    void place();

    QPointer<QWidget> m_host;
    AppText *m_text;
    QTimer m_timer;
    bool m_leaving = false;
};

} // namespace velmora
