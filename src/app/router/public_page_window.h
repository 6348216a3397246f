#pragma once

// A public booking page ("/book/…") in a window of its own, beside the member's: the member looks at
// what an outsider sees, and closes it to be back where they were, with nothing lost. The window
// has its own router over the public routes only, so a move inside it (to the request's status
// page) stays in it, and a location outside them shows the not-found page there.

#include <QString>
#include <QWidget>

#include <memory>

class QObject;

namespace velmora {

class Router;
class RouterView;

class PublicPageWindow final : public QWidget {
    Q_OBJECT
public:
    // A window over the main window of `from` (closed with it), showing `location`; it deletes itself
    // when closed.
    PublicPageWindow(const QObject *from, const QString &location);
    ~PublicPageWindow() override;

    Router *router() const { return m_router.get(); }
    RouterView *view() const { return m_view; }

    // The windows opened now, for the program's tests.
    static QList<PublicPageWindow *> opened();

private:
    std::unique_ptr<Router> m_router;
    RouterView *m_view = nullptr;
};

// Opens `location` in a new public page window and brings it to the front.
void openPublicPageWindow(const QObject *from, const QString &location);

} // namespace velmora
