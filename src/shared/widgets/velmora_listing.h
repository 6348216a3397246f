#pragma once

// How a venue or a hall stands on Velmora, the marketplace site: the labels, and the card of the
// venue overview and the hall details with its badge and notes. Every view here stays hidden while
// the marketplace switch (`marketplaceEnabledProvider`) is off, whatever its page asks.

#include "features/halls/domain/hall.h"
#include "features/venues/domain/velmora_listing.h"
#include "platform/state/providers.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

namespace velmora {

class AppBadge;
class AppButton;
class AppIconView;
class AppSection;
class AppText;
class AppLocalizations;

// The labels of the marketplace listing in the language of `texts`; `marketplaceHost` is the
// marketplace site's host name, named by the sentences of a shown venue or hall.
class VelmoraLabels {
public:
    VelmoraLabels(const AppLocalizations &texts, QString marketplaceHost);

    // How the marketplace shows a hall's price: "Starting price", "Price on request", or for a
    // value this client does not know its raw wire name, trimmed (the kit's "Unknown" without one).
    QString priceDisplay(PriceDisplay value, const std::optional<QString> &rawName = std::nullopt) const;
    // `priceDisplay` as a function, for pickers (known values).
    std::function<QString(PriceDisplay)> priceDisplayLabel() const;
    // The sentence that explains a hall's or a venue's standing.
    QString velmoraHallStatus(VelmoraListing listing) const;
    QString velmoraVenueStatus(VelmoraListing listing) const;

private:
    const AppLocalizations *m_texts;
    QString m_host;
};

// The base of the marketplace views: hidden while the marketplace switch is off, also when its
// page shows it; with the switch on it shows as its page says.
class VelmoraView : public QWidget {
    Q_OBJECT
public:
    void setVisible(bool visible) override;
    bool marketplaceEnabled() const { return m_enabled; }

protected:
    VelmoraView(ProviderContainer &container, QWidget *parent);

private:
    bool m_enabled = false;
    bool m_wanted = true;
    bool m_hiddenBySwitch = false;
};

// The badge of a shown venue or hall: "Shown on Velmora" in the success tone with a globe.
class VelmoraBadge final : public VelmoraView {
    Q_OBJECT
public:
    explicit VelmoraBadge(ProviderContainer &container, QWidget *parent = nullptr);
    AppBadge *badge() const { return m_badge; }

protected:
    void changeEvent(QEvent *event) override;

private:
    AppBadge *m_badge;
};

// A note of the card: an amber warning icon and warning text, or an information icon and muted
// text, 4 below what is above.
class VelmoraNote final : public VelmoraView {
    Q_OBJECT
public:
    VelmoraNote(ProviderContainer &container, const QString &text, bool warning, QWidget *parent = nullptr);

    void setText(const QString &text);
    AppText *textView() const { return m_text; }
    bool isWarning() const { return m_warning; }

private:
    bool m_warning;
    AppIconView *m_icon;
    AppText *m_text;
};

// The "Velmora" card: the badge when shown, `status`, the two take-down notes when `hidden` is
// present (the notes follow the mark, not the state), the page's `details`, and "View on Velmora"
// (opening `page`) when shown.
class VelmoraListingCard final : public VelmoraView {
    Q_OBJECT
public:
    VelmoraListingCard(ProviderContainer &container, VelmoraListing listing, const QString &status, QUrl page,
                       std::optional<VelmoraHidden> hidden, QList<QWidget *> details = {}, QWidget *parent = nullptr);

    // The status sentence, given again by the page (a new language).
    void setStatus(const QString &status);

    AppSection *section() const { return m_section; }
    AppText *statusText() const { return m_status; }
    VelmoraBadge *badge() const { return m_badge; }
    QList<VelmoraNote *> notes() const { return m_notes; }
    AppButton *viewButton() const { return m_view; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QUrl m_page;
    std::optional<VelmoraHidden> m_hidden;
    AppSection *m_section;
    AppText *m_status;
    VelmoraBadge *m_badge = nullptr;
    QList<VelmoraNote *> m_notes;
    AppButton *m_view = nullptr;
};

} // namespace velmora
