/*
 * Builds the cards of a booking's page, each from its own copy of the booking. A constructor lays
 * out the widgets, decides from the booking which optional rows or badges exist, and ends with
 * `retranslate`, which fills in the words and formatted values. A language or locale change runs
 * `retranslate` again, so it may change texts but must not rely on rows that were not built: a
 * null pointer marks those. The history card differs in that `CappedRows` asks it for entries
 * through a callback, and it keeps their texts by shown position.
 */
#include "features/bookings/presentation/booking_cards.h"

#include "features/bookings/presentation/booking_labels.h"
#include "features/bookings/presentation/capped_rows.h"
#include "features/bookings/presentation/payment_rows.h"
#include "features/customers/presentation/widgets/id_picture.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "kit/browser/link_service.h"
#include "kit/design_system/app_avatar.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_tone.h"
#include "kit/design_system/app_wrap_layout.h"
#include "kit/di/kit_providers.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int bookingCardInset = 16;

// Both events count because the cards hold formatted dates, numbers and money as well as words,
// and a locale change alone can alter those.
bool languageEvent(const QEvent *event)
{
    return event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange;
}

// Returns a column that has no parent yet and hands its layout back through `layout` for the
// caller to fill. The caller must put the column into a section or a row, which takes it into Qt's
// parent chain. The margins are zeroed because each card sets its own inset.
QWidget *bookingCardColumn(QVBoxLayout **layout, int spacing)
{
    auto *column = new QWidget;
    *layout = new QVBoxLayout(column);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(spacing);
    return column;
}

// The small dot in front of a history entry.
class HistoryDot final : public QWidget {
public:
    HistoryDot() { setFixedSize(8, 8); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The default pen would add an outline, and since the ellipse fills the whole 8 by 8
        // widget, part of that outline would fall outside and be clipped.
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::color(AppColors::primary));
        painter.drawEllipse(rect());
    }
};

} // namespace

std::optional<QString> bookingStatusLine(const Booking &booking, const AppLocalizations &texts,
                                         const AppFormatters &formatters, const QDateTime &now, bool rightToLeft)
{
    // Each known status returns its own line from inside the switch. `unknown` breaks out to the
    // empty result, which the status card turns into a hidden line.
    switch (booking.status) {
    case BookingStatus::hold:
        // A hold with an expiry gets two texts joined into one line: until when it is reserved,
        // with the time remaining, and then the deposit still to record. Without an expiry there
        // is no time to name, so the general text is used.
        if (booking.holdExpiresAt)
            // The instant in the device's own time, as the hold's other messages give it.
            return texts.bookingLineReservedUntil(formatters.dateTime(booking.holdExpiresAt->toLocalTime()),
                                                  holdRemainingText(texts, formatters, *booking.holdExpiresAt, now))
                + texts.bookingLineRecordDeposit(formatters.money(booking.depositOutstanding));
        return texts.bookingReservedRecordDeposit();
    case BookingStatus::pendingDeposit: return texts.bookingLineCommitted(formatters.money(booking.depositOutstanding));
    case BookingStatus::confirmed:
        // Zero and below both count as paid in full, so a balance of -20 does not appear as a
        // negative amount still to pay.
        if (!booking.balance.isPositive())
            return texts.bookingLinePaidInFull();
        return texts.bookingLineConfirmed(formatters.money(booking.balance));
    case BookingStatus::inProgress: return texts.bookingLineInProgress();
    case BookingStatus::completed: return texts.bookingLineCompleted();
    case BookingStatus::cancelled:
        // The status can be cancelled while the booking carries no cancellation record. Then there
        // is no reason or refund to name, and the plain text is used.
        if (booking.cancellation) {
            // The reason may run in the opposite direction to the sentence around it. Isolating it
            // keeps it from reordering the amount and punctuation beside it.
            const QString reason =
                BidiText::isolated(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight, booking.cancellation->reason);
            // What is still owed back, as the ledger has it now: refunds already made count.
            const Money due = booking.refundOutstanding.value_or(booking.cancellation->refundDue);
            // With a `refundDue` of 500 and a `refundOutstanding` of 200 the line names 200; with
            // 0 outstanding it says the refund is settled; with no outstanding figure at all it
            // falls back to 500.
            if (!due.isPositive())
                return texts.bookingLineCancelledSettled(reason);
            return texts.bookingLineCancelled(reason, formatters.money(due));
        }
        return texts.bookingLineCancelledPlain();
    case BookingStatus::expired: return texts.bookingLineExpired();
    case BookingStatus::unknown: break;
    }
    return std::nullopt;
}

// ---- BookingStatusCard ------------------------------------------------------------------------

BookingStatusCard::BookingStatusCard(Booking booking, QDateTime now, QWidget *parent)
    : AppCard(nullptr, parent), m_booking(std::move(booking)), m_now(std::move(now)),
      m_label(new AppText(QString(), AppTextStyle::titleMedium)),
      m_line(new AppText(QString(), AppTextStyle::bodyMedium))
{
    // One tone gives the background and the colour of the label and icon, so the two stay matched.
    // Take both from the same tone when changing either.
    const AppTone tone = BookingStatusStyle::tone(m_booking.status);
    setInset(bookingCardInset);
    setColor(AppTones::backgroundOf(tone, this));
    const QColor foreground = AppTones::foregroundOf(tone, this);
    m_label->setColor(foreground);

    QVBoxLayout *columnLayout = nullptr;
    QWidget *column = bookingCardColumn(&columnLayout, AppGaps::s);
    columnLayout->addWidget(m_label);
    columnLayout->addWidget(m_line);

    // The badge is left out only when nothing was paid and the status is `unpaid`. A booking with
    // 100 paid gets it even if its payment status still reads `unpaid`.
    const bool paymentBadge = m_booking.paid.isPositive() || m_booking.paymentStatus != PaymentStatus::unpaid;
    if (paymentBadge)
        m_badges.append(new PaymentStatusBadge(m_booking.paymentStatus, m_booking.unknownPaymentStatusName));
    // The order of these appends matters: `retranslate` finds the marketplace and link badges by
    // counting back from the end of the list. A new kind of badge must go before them, or that
    // count must change too.
    if (m_booking.fromMarketplace)
        m_badges.append(new AppBadge(QString(), AppTone::brand, AppIcon::globe()));
    if (m_booking.fromBookingLink)
        m_badges.append(new AppBadge(QString(), AppTone::brand, AppIcon::named(QStringLiteral("link"))));
    // With no badges, neither the extra spacing nor an empty row is added under the line.
    if (!m_badges.isEmpty()) {
        auto *badgeRow = new QWidget;
        auto *wrap = new AppWrapLayout(badgeRow);
        for (QWidget *badge : std::as_const(m_badges))
            wrap->addWidget(badge);
        columnLayout->addSpacing(AppGaps::xs);
        columnLayout->addWidget(badgeRow);
    }

    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(AppGaps::l);
    rowLayout->addWidget(new AppIconView(BookingStatusStyle::icon(m_booking.status), 28, foreground), 0, Qt::AlignTop);
    rowLayout->addWidget(column, 1);
    setChild(row);
    retranslate();
}

void BookingStatusCard::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_label->setText(BookingLabels::bookingStatus(texts, m_booking.status, m_booking.unknownStatusName));
    // `m_now` stays the moment given to the constructor, so a language change rewords the hold's
    // remaining time without counting it anew.
    const std::optional<QString> line =
        bookingStatusLine(m_booking, texts, AppFormatters::of(this), m_now, layoutDirection() == Qt::RightToLeft);
    m_line->setText(line.value_or(QString()));
    m_line->setVisible(line.has_value());
    // Gives the index of the first badge this card labels itself, skipping a payment badge if
    // there is one. With all three badges it is 3 - 1 - 1 = 1, so the marketplace is at 1 and the
    // link at 2; with only a link badge it is 1 - 0 - 1 = 0. The casts hold because the
    // constructor put an `AppBadge` at those places.
    int next = m_badges.size() - int(m_booking.fromMarketplace) - int(m_booking.fromBookingLink);
    if (m_booking.fromMarketplace)
        static_cast<AppBadge *>(m_badges.at(next++))->setLabel(texts.bookingFromVelmora());
    if (m_booking.fromBookingLink)
        static_cast<AppBadge *>(m_badges.at(next))->setLabel(texts.bookingFromLink());
}

void BookingStatusCard::changeEvent(QEvent *event)
{
    AppCard::changeEvent(event);
    if (languageEvent(event))
        retranslate();
}

// ---- BookingEventCard -------------------------------------------------------------------------

BookingEventCard::BookingEventCard(Booking booking, QWidget *parent)
    : AppCard(nullptr, parent), m_booking(std::move(booking)),
      m_date(new AppDetailRow(AppIcon::calendar(), QString(), QString())),
      m_space(new AppDetailRow(AppIcon::meetingRoom(), QString(), QString())),
      m_guests(new AppDetailRow(AppIcon::groups(), QString(), QString())),
      m_occasion(new AppDetailRow(AppIcon::named(QStringLiteral("celebration")), QString(), QString())),
      m_salesperson(new AppDetailRow(AppIcon::named(QStringLiteral("person")), QString(), QString()))
{
    setInset(bookingCardInset);
    // The order of this list is the order on the card, since the layout is filled from it below.
    // Optional rows are therefore appended at their place: the source before the salesperson, the
    // notes last.
    m_rows = {m_date, m_space, m_guests, m_occasion};
    if (m_booking.source) {
        // No megaphone in the bundled motifs: the speech bubble says how word reached them.
        m_source = new AppDetailRow(AppIcon::named(QStringLiteral("chat_bubble_outline")), QString(), QString());
        m_rows.append(m_source);
    }
    m_rows.append(m_salesperson);
    if (!m_booking.notes.isEmpty()) {
        m_notes = new AppDetailRow(AppIcon::named(QStringLiteral("event_note")), QString(), QString());
        m_rows.append(m_notes);
    }
    QVBoxLayout *layout = nullptr;
    QWidget *column = bookingCardColumn(&layout, AppGaps::m);
    for (AppDetailRow *row : std::as_const(m_rows))
        layout->addWidget(row);
    m_section = new AppSection(QString(), column);
    setChild(m_section);
    retranslate();
}

void BookingEventCard::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    m_section->setTitle(texts.bookingCardEvent());
    m_date->setLabel(texts.bookingCardDate());
    m_date->setValue(whenText(this, m_booking.window, m_booking.sessionName));
    m_space->setLabel(texts.bookingCardSpace());
    m_space->setValue(formatters.details({m_booking.space.name, m_booking.venueName}));
    m_guests->setLabel(texts.bookingCardGuests());
    m_guests->setValue(formatters.number(m_booking.guests));
    m_occasion->setLabel(texts.bookingCardOccasion());
    m_occasion->setValue(m_booking.eventType.name);
    // The row exists only if the booking had a source when the card was built, and `m_booking` is
    // not changed afterwards, so testing the row is enough before dereferencing the source.
    if (m_source) {
        m_source->setLabel(texts.bookingCardSource());
        m_source->setValue(m_booking.source->name);
    }
    m_salesperson->setLabel(texts.bookingCardSalesperson());
    // Unlike the source and the notes, this row is built for every booking; a missing name and an
    // empty one both show the text for nobody.
    m_salesperson->setValue(m_booking.salespersonName && !m_booking.salespersonName->isEmpty()
                                ? *m_booking.salespersonName
                                : texts.bookingCardNobody());
    if (m_notes) {
        m_notes->setLabel(texts.bookingCardNotes());
        m_notes->setValue(BidiText::isolated(this, m_booking.notes));
    }
}

void BookingEventCard::changeEvent(QEvent *event)
{
    AppCard::changeEvent(event);
    if (languageEvent(event))
        retranslate();
}

// ---- BookingCustomerCard ----------------------------------------------------------------------

BookingCustomerCard::BookingCustomerCard(Booking booking, QWidget *parent)
    : AppCard(nullptr, parent), m_booking(std::move(booking)),
      m_name(new AppText(m_booking.customer.name, AppTextStyle::titleSmall)),
      m_phone(new AppDetailRow(AppIcon::phone(), QString(), m_booking.customer.phone, true)), m_open(nullptr)
{
    // The initialisers above read `m_booking`, not the parameter, which has been moved from by
    // then. `m_booking` must stay declared before the widgets that are made from it.
    setInset(bookingCardInset);
    QVBoxLayout *layout = nullptr;
    QWidget *column = bookingCardColumn(&layout, AppGaps::s);

    auto *who = new QWidget;
    auto *whoLayout = new QHBoxLayout(who);
    whoLayout->setContentsMargins(0, 0, 0, 0);
    whoLayout->setSpacing(AppGaps::l);
    whoLayout->addWidget(new AppAvatar(m_booking.customer.name, QString(), 40));
    whoLayout->addWidget(m_name, 1, Qt::AlignVCenter);
    layout->addWidget(who);

    m_phone->setTappable(true);
    layout->addWidget(m_phone);
    // The container is looked up at the tap, not when the card is built, when it may not stand in
    // the page yet. If none is found, the tap does nothing.
    connect(m_phone, &AppDetailRow::tapped, this, [this] {
        if (ProviderContainer *container = findContainer(this))
            container->read(linkServiceProvider)->dial(m_booking.customer.phone);
    });
    // A missing and an empty address both leave `m_email` null. The same test lets the tap handler
    // dereference the address, as the booking copy does not change.
    if (m_booking.customer.email && !m_booking.customer.email->isEmpty()) {
        m_email = new AppDetailRow(AppIcon::mail(), QString(), *m_booking.customer.email, true);
        m_email->setTappable(true);
        layout->addWidget(m_email);
        connect(m_email, &AppDetailRow::tapped, this, [this] {
            if (ProviderContainer *container = findContainer(this))
                container->read(linkServiceProvider)->email(*m_booking.customer.email);
        });
    }
    if (m_booking.customer.hasIdPhoto) {
        m_idPicture = new AppDetailRow(AppIcon::image(), QString(), QString());
        m_idPicture->setTappable(true);
        layout->addWidget(m_idPicture);
        // The picture is asked for by the customer's id at the tap; the card itself knows only
        // that one exists. The handler starts the task and returns without waiting for it.
        connect(m_idPicture, &AppDetailRow::tapped, this, [this] {
            fireAndForget(showCustomerIdPicture(this, m_booking.customer.id), "showing a contractor's ID picture");
        });
    }

    auto *open = new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::small);
    connect(open, &AppButton::clicked, this, [this] { goToLocation(this, Routes::customer(m_booking.customer.id)); });
    m_open = open;
    m_section = new AppSection(QString(), column);
    m_section->setTrailing(open);
    setChild(m_section);
    retranslate();
}

void BookingCustomerCard::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_section->setTitle(texts.bookingCardContractor());
    // `m_open` is kept as a plain `QWidget`, and the cast holds because the constructor stores
    // nothing but an `AppButton` in it. The phone and e-mail rows are left out here: they show the
    // customer's data, which has no translation.
    static_cast<AppButton *>(m_open)->setLabel(texts.bookingCardOpen());
    if (m_idPicture)
        m_idPicture->setValue(texts.bookingCardViewIdPicture());
}

void BookingCustomerCard::changeEvent(QEvent *event)
{
    AppCard::changeEvent(event);
    if (languageEvent(event))
        retranslate();
}

// ---- BookingHistoryCard -----------------------------------------------------------------------

BookingHistoryCard::BookingHistoryCard(Booking booking, QWidget *parent)
    : AppCard(nullptr, parent), m_booking(std::move(booking)), m_labels(m_booking.history.size(), nullptr),
      m_details(m_booking.history.size(), nullptr), m_rows(nullptr)
{
    // Both text lists already have one null slot per history entry here, because `makeEntry`
    // writes to them by index and does not append.
    setInset(bookingCardInset);
    // `m_rows` is still null while this constructor runs, and `makeEntry` relies on that to tell
    // entries built with the card from later ones. Its null initialiser must therefore stay.
    m_rows = new CappedRows(m_booking.history.size(), cap, CappedRows::Newest::first, AppGaps::l,
                            [this](qsizetype shown) { return makeEntry(shown); });
    m_section = new AppSection(QString(), m_rows);
    setChild(m_section);
    retranslate();
}

QWidget *BookingHistoryCard::makeEntry(qsizetype shown)
{
    auto *label = new AppText(QString(), AppTextStyle::bodyMedium);
    auto *details = new AppText(QString(), AppTextStyle::bodySmall);
    details->setColor(AppColors::color(AppColors::mutedInk));
    QVBoxLayout *lines = nullptr;
    QWidget *text = bookingCardColumn(&lines, AppGaps::xxs);
    lines->addWidget(label);
    lines->addWidget(details);
    auto *entry = new QWidget;
    auto *entryLayout = new QHBoxLayout(entry);
    entryLayout->setContentsMargins(0, 0, 0, 0);
    entryLayout->setSpacing(AppGaps::l);
    entryLayout->addWidget(new HistoryDot, 0, Qt::AlignTop);
    entryLayout->addWidget(text, 1);
    // Stored before `fillEntry` can run, since that method reads both texts back from the lists.
    m_labels[shown] = label;
    m_details[shown] = details;
    // Built after the card stands in the window (a "Show all"), it takes the window's language
    // now; those built with the card are filled by its first `retranslate`.
    if (m_rows)
        fillEntry(shown);
    return entry;
}

void BookingHistoryCard::fillEntry(qsizetype shown)
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    // Turns the shown position into an index from the end of the history. With 7 entries, position
    // 0 reads index 6 and position 4 reads index 2; "Show all" then adds positions 5 and 6, which
    // read 1 and 0. `shown` must belong to an entry already built, or its texts are null.
    const BookingEvent &item = m_booking.history.at(m_booking.history.size() - 1 - shown);
    m_labels.at(shown)->setText(BookingLabels::bookingEvent(texts, item.kind, item.unknownKindName));
    // An event without a valid time passes an empty string here and not a formatted invalid date.
    const QString when = item.at.isValid() ? formatters.dateTime(item.at.toLocalTime()) : QString();
    QString note;
    if (item.note && !item.note->isEmpty())
        note = BidiText::isolated(this, *item.note);
    m_details.at(shown)->setText(formatters.details({when, item.byName.value_or(QString()), note}));
}

// Leaves out the slots not built yet, so the result can be shorter than the history: 5 labels for
// 7 entries while the list is capped.
QList<AppText *> BookingHistoryCard::entryLabels() const
{
    QList<AppText *> built;
    for (AppText *label : m_labels) {
        if (label)
            built.append(label);
    }
    return built;
}

QList<AppText *> BookingHistoryCard::entryDetails() const
{
    QList<AppText *> built;
    for (AppText *details : m_details) {
        if (details)
            built.append(details);
    }
    return built;
}

void BookingHistoryCard::retranslate()
{
    m_section->setTitle(AppLocalizations::of(this).bookingCardHistory());
    // Slots that are still null are skipped; their entries get the current language when
    // `makeEntry` builds them.
    for (qsizetype shown = 0; shown < m_labels.size(); ++shown) {
        if (m_labels.at(shown))
            fillEntry(shown);
    }
}

void BookingHistoryCard::changeEvent(QEvent *event)
{
    AppCard::changeEvent(event);
    if (languageEvent(event))
        retranslate();
}

} // namespace velmora
