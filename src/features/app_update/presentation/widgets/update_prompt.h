#pragma once

// The offer of an available update: a dialog over the page, proposed by a host that stands around
// every page of the program.

#include "features/app_update/domain/app_update.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace velmora {

class AppButton;
class AppText;
class Router;

// "Update available": the offer's version, the server's note in the current language (muted, as
// plain text), and "Later" and "Update". The route ends with `UpdateAvailableDialog::Choice`.
class UpdateAvailableDialog final : public QWidget {
    Q_OBJECT
public:
    enum class Choice { update, later };

    UpdateAvailableDialog(UpdateAvailable offer, std::optional<AppVersionPolicy> policy, QWidget *parent = nullptr);

    AppButton *laterButton() const { return m_later; }
    AppButton *updateButton() const { return m_update; }
    AppText *noteText() const { return m_note; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void closeWith(Choice choice);

    UpdateAvailable m_offer;
    std::optional<AppVersionPolicy> m_policy;
    AppText *m_title;
    AppText *m_text;
    AppText *m_note;
    AppButton *m_later;
    AppButton *m_update;
};

// Stands around the program's pages and proposes an offer of the update gate in a dialog, once
// the router is on a page that allows it (`allowsPrompt` of the router's path: not the splash page
// nor the update-required page), one dialog at a time, after the current frame is drawn. "Update" opens
// the store, "Later" puts the offer off for a day, closing the dialog another way drops it until
// the next check. When the program returns to the foreground it tells the gate.
class UpdatePromptHost final : public QWidget {
    Q_OBJECT
public:
    using AllowsPrompt = std::function<bool(const QString &path)>;

    // `parent` must already find the provider container (the window provides it).
    UpdatePromptHost(Router *router, QWidget *child, AllowsPrompt allowsPrompt, QWidget *parent);

    // Listens to another router from now on.
    void setRouter(Router *router);
    QWidget *child() const { return m_child; }
    bool isShowingDialog() const { return m_showing; }

private:
    struct PendingPrompt {
        UpdateAvailable offer;
        std::optional<AppVersionPolicy> policy;
    };

    void schedulePrompt();
    void prompt();
    QCoro::Task<void> showDialog(PendingPrompt pending);

    QPointer<Router> m_router;
    QMetaObject::Connection m_routerConnection;
    QWidget *m_child;
    AllowsPrompt m_allowsPrompt;
    std::optional<PendingPrompt> m_pending;
    bool m_showing = false;
};

} // namespace velmora
