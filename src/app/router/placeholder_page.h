#pragma once

#include "shared/navigation/app_module.h"
#include "platform/routing/route_shell_frame.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace velmora {

class AppMessageView;

// The page of a route whose page is not built yet: the module's label (or, outside the modules,
// the route's path) and "This page isn’t ready yet.", in the interface language, with the
// language toggle. The splash ("/") shows the brand instead.
class PlaceholderPage final : public QWidget {
    Q_OBJECT
public:
    PlaceholderPage(const QString &route, QWidget *parent = nullptr);

    // What the page names: the module's label, else the route.
    QString title() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QString m_route;
    std::optional<AppModule> m_module;
    AppMessageView *m_message = nullptr;
};

// The frame of the signed-in area until the application shell exists: the page alone.
class PlaceholderShellFrame final : public RouteShellFrame {
    Q_OBJECT
public:
    explicit PlaceholderShellFrame(QWidget *parent = nullptr);
    void showPage(QWidget *page, const RouteMatch &match) override;
};

} // namespace velmora
