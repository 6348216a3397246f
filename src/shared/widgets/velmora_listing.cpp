/*
 * Words and shows how a hall or venue stands on the marketplace. `VelmoraLabels` turns listing
 * states into sentences, while the widgets build on `VelmoraView`, which hides them whenever the
 * marketplace switch is off and otherwise follows what their page asked for. The card combines the
 * other widgets: what it contains is fixed by the constructor's arguments, and its own texts are
 * filled in by `retranslate`, at the end of construction and again on a language change.
 */
#include "shared/widgets/velmora_listing.h"

#include "shared/state/marketplace.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_tone.h"
#include "kit/di/kit_providers.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

// ---- VelmoraLabels ---------------------------------------------------------------------------

VelmoraLabels::VelmoraLabels(const AppLocalizations &texts, QString marketplaceHost)
    : m_texts(&texts), m_host(std::move(marketplaceHost))
{
}

// An unknown value, or one outside the cases, leaves the switch and gets the kit's label for
// unknown values, with `rawName` passed along.
QString VelmoraLabels::priceDisplay(PriceDisplay value, const std::optional<QString> &rawName) const
{
    switch (value) {
    case PriceDisplay::startingPrice: return m_texts->velmoraStartingPrice();
    case PriceDisplay::onRequest: return m_texts->velmoraPriceOnRequest();
    case PriceDisplay::unknown: break;
    }
    return UnknownValueLabels::unknownLabel(lookupVelmoraKitLocalizations(QLocale(m_texts->localeName())), rawName);
}

std::function<QString(PriceDisplay)> VelmoraLabels::priceDisplayLabel() const
{
    // The function holds a copy of the labels, so it may outlive this object. The copy still
    // points to the same `AppLocalizations`, which has to outlive them both.
    return [labels = *this](PriceDisplay value) { return labels.priceDisplay(value); };
}

QString VelmoraLabels::velmoraHallStatus(VelmoraListing listing) const
{
    switch (listing) {
    case VelmoraListing::shown: return m_texts->velmoraHallShown(m_host);
    case VelmoraListing::unpublished: return m_texts->velmoraHallUnpublished();
    case VelmoraListing::inactive: return m_texts->velmoraHallInactive();
    case VelmoraListing::venueHidden: return m_texts->velmoraHallVenueHidden();
    case VelmoraListing::hiddenByVelmora: return m_texts->velmoraHallHidden();
    }
    return {};
}

// Unlike for a hall, `unpublished` and `venueHidden` share one sentence here, since for the venue
// itself they come to the same thing.
QString VelmoraLabels::velmoraVenueStatus(VelmoraListing listing) const
{
    switch (listing) {
    case VelmoraListing::shown: return m_texts->velmoraVenueShown(m_host);
    case VelmoraListing::unpublished:
    case VelmoraListing::venueHidden: return m_texts->velmoraVenueUnpublished();
    case VelmoraListing::inactive: return m_texts->velmoraVenueInactive();
    case VelmoraListing::hiddenByVelmora: return m_texts->velmoraVenueHidden();
    }
    return {};
}

// ---- VelmoraView -----------------------------------------------------------------------------

VelmoraView::VelmoraView(ProviderContainer &container, QWidget *parent) : QWidget(parent)
{
    // Three flags work together: `m_enabled` is the switch, `m_wanted` what the page last asked
    // for, `m_hiddenBySwitch` whether the switch took the view away. If the page calls `hide()`
    // while the switch is off, turning it on leaves the view hidden; after a `show()` in that time
    // it appears, given a parent.
    observe(this, container, marketplaceEnabledProvider, [this](bool enabled) {
        m_enabled = enabled;
        if (!enabled) {
            // The base method is called directly: this class's `setVisible` would overwrite
            // `m_wanted` with false, and the view would not come back.
            QWidget::setVisible(false);
            m_hiddenBySwitch = true;
        } else if (m_hiddenBySwitch) {
            // Back as its page wants it (a view without a parent is not shown as a window).
            m_hiddenBySwitch = false;
            if (m_wanted && parentWidget())
                QWidget::setVisible(true);
        }
    });
}

// `show()` and `hide()` arrive here too, as Qt routes both through this virtual method. The wish
// is recorded even when the switch keeps the view hidden.
void VelmoraView::setVisible(bool visible)
{
    m_wanted = visible;
    QWidget::setVisible(visible && m_enabled);
}

// ---- VelmoraBadge ----------------------------------------------------------------------------

VelmoraBadge::VelmoraBadge(ProviderContainer &container, QWidget *parent)
    : VelmoraView(container, parent), m_badge(new AppBadge(QString(), AppTone::success, AppIcon::globe()))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_badge, 0, Qt::AlignLeading);
    row->addStretch(1);
    m_badge->setLabel(AppLocalizations::of(this).velmoraShown());
}

void VelmoraBadge::changeEvent(QEvent *event)
{
    VelmoraView::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_badge->setLabel(AppLocalizations::of(this).velmoraShown());
}

// ---- VelmoraNote -----------------------------------------------------------------------------

VelmoraNote::VelmoraNote(ProviderContainer &container, const QString &text, bool warning, QWidget *parent)
    : VelmoraView(container, parent), m_warning(warning),
      m_icon(new AppIconView(warning ? AppIcon::warningAmber() : AppIcon::info(), 16, QColor())),
      m_text(new AppText(text, AppTextStyle::bodySmall))
{
    // The warning colour is looked up for this widget, so the icon is made with an empty colour
    // and gets its real one here.
    const QColor color = warning ? AppTones::foregroundOf(AppTone::warning, this) : AppColors::color(AppColors::mutedInk);
    m_icon->setColor(color);
    m_text->setColor(color);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(AppGaps::m);
    // Top alignment keeps the icon beside the first line when the text runs over several.
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1, Qt::AlignTop);
}

void VelmoraNote::setText(const QString &text)
{
    m_text->setText(text);
}

// ---- VelmoraListingCard ----------------------------------------------------------------------

VelmoraListingCard::VelmoraListingCard(ProviderContainer &container, VelmoraListing listing, const QString &status,
                                       QUrl page, std::optional<VelmoraHidden> hidden, QList<QWidget *> details,
                                       QWidget *parent)
    : VelmoraView(container, parent), m_page(std::move(page)), m_hidden(std::move(hidden)),
      m_status(new AppText(status, AppTextStyle::bodyMedium))
{
    // Decides once whether the badge and the button exist. `setStatus` later replaces only the
    // sentence, so a listing that becomes shown or stops being so needs a new card.
    const bool shown = listing == VelmoraListing::shown;
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (shown) {
        m_badge = new VelmoraBadge(container);
        column->addWidget(m_badge);
        column->addSpacing(AppGaps::m);
    }
    m_status->setColor(AppColors::color(AppColors::mutedInk));
    column->addWidget(m_status);
    if (m_hidden) {
        // The order matters: `retranslate` writes the reason into the first note, the warning, and
        // the support hint into the second. Both stay empty until then.
        m_notes = {new VelmoraNote(container, QString(), true), new VelmoraNote(container, QString(), false)};
        for (VelmoraNote *note : std::as_const(m_notes))
            column->addWidget(note);
    }
    for (QWidget *detail : details)
        column->addWidget(detail);
    if (shown) {
        column->addSpacing(AppGaps::l);
        m_view = new AppButton(QString(), AppButtonVariant::outline, AppButtonSize::small);
        m_view->setLeadingIcon(AppIcon::openInNew());
        // The container is looked up at the click, and the page opened is the one given at
        // construction.
        connect(m_view, &AppButton::clicked, this, [this] { containerOf(this).read(linkServiceProvider)->open(m_page); });
        column->addWidget(m_view, 0, Qt::AlignLeading);
    }

    m_section = new AppSection(QString(), body);
    auto *card = new AppCard(m_section);
    card->setInset(16);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    // Comes last because it writes to the section, the button and the notes, which must exist by
    // then.
    retranslate();
}

void VelmoraListingCard::setStatus(const QString &status)
{
    m_status->setText(status);
}

// Leaves the status sentence and the detail widgets alone: they came from the caller, who has to
// renew the status through `setStatus` when the language changes.
void VelmoraListingCard::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_section->setTitle(texts.velmoraTitle());
    // There is no button unless the listing is shown.
    if (m_view)
        m_view->setLabel(texts.velmoraView());
    if (m_hidden && m_notes.size() == 2) {
        // The reason is the platform team's text, in either language: isolated in the sentence.
        m_notes[0]->setText(texts.velmoraHiddenBecause(BidiText::isolated(this, m_hidden->reason)));
        m_notes[1]->setText(texts.velmoraContactSupport());
    }
}

void VelmoraListingCard::changeEvent(QEvent *event)
{
    VelmoraView::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora
