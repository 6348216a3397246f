#pragma once

// The root view of the program: the router-driven application view. Everything it shows is a page
// of the router (`routerProvider`) inside the image-source scope of the bound resolver and
// variants; the interface language (locale, direction, theme, Qt's own strings, and with the locale
// both string tables) is the application root's (`AppRoot`), which every widget follows.

#include "platform/routing/router.h"
#include "platform/state/providers.h"

#include <QWidget>

#include <memory>

namespace velmora {

class RouterView;
class UpdatePromptHost;

class VelmoraEventsApp final : public QWidget {
    Q_OBJECT
public:
    // `container` is the application root's; it must outlive the view.
    explicit VelmoraEventsApp(ProviderContainer &container, QWidget *parent = nullptr);
    ~VelmoraEventsApp() override;

    Router &router() const { return *m_router; }
    RouterView *routerView() const { return m_view; }

private:
    std::shared_ptr<Router> m_router;
    RouterView *m_view = nullptr;
    UpdatePromptHost *m_prompts = nullptr;
};

} // namespace velmora
