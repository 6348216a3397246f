#pragma once

// The row of legal links under the sign-in and sign-up forms (terms, privacy policy, refund
// policy) and in the account settings (privacy policy).

#include "platform/state/providers.h"
#include "kit/browser/outward_links.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <optional>

namespace velmora {

class AppButton;

// One text button per page of `pages`, in order, whose address is configured ("Terms of Service",
// "Privacy Policy", "Refund Policy"), wrapping and centred, 4 apart; a tap opens the page through
// the link service. Without a configured page it shows nothing.
class LegalLinks final : public QWidget {
    Q_OBJECT
public:
    LegalLinks(ProviderContainer &container, QList<LegalPage> pages, QWidget *parent = nullptr);

    // The buttons shown, in order.
    const QList<AppButton *> &buttons() const { return m_buttons; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void showPages(const LegalPages &addresses);
    void retranslate();

    QList<LegalPage> m_pages;
    QList<LegalPage> m_shown;
    QList<AppButton *> m_buttons;
};

} // namespace velmora
