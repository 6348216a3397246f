/*
 * Turns a booking's permissions into buttons and carries each press to a sheet, a confirmed write,
 * a direct write or a navigation. Rebuilding fills the button list in a fixed order, and the
 * fitting step then splits that list at one index: those before it stand in the row, the rest go
 * to the menu. Both halves are read from that same list and index, so fitting must follow each
 * change of the list. Writes go through the page's shared controller, whose busy flag is checked
 * at each press. Their results do not change the bar's booking, which is replaced only from
 * outside.
 */
#include "features/bookings/presentation/booking_action_bar.h"

#include "features/bookings/presentation/cancellation_sheet.h"
#include "features/bookings/presentation/money_sheets.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_overlay.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QStyle>

#include <algorithm>
#include <utility>

namespace velmora {

namespace {

// The room between two actions of the row.
constexpr int actionGap = 8;

// Awaits a sheet; when it closed with a booking and the bar is still there, says so.
QCoro::Task<void> tellWhenSaved(QPointer<BookingActionBar> bar, QCoro::Task<std::optional<Booking>> sheet,
                                QString (AppLocalizations::*message)() const)
{
    // The bar may be destroyed while the sheet is open, so it is held weakly across this wait and
    // tested again after it.
    const std::optional<Booking> saved = co_await std::move(sheet);
    // The text is looked up only now, through the member pointer, so it is in the language in use
    // when the sheet closes. A sheet closed without a booking says nothing.
    if (saved && bar)
        showAppSnackBar(bar, (AppLocalizations::of(bar).*message)());
}

BookingActions &bookingActionsOf(QWidget *view)
{
    return containerOf(view).read(bookingActionsProvider.notifier());
}

} // namespace

BookingActionBar::BookingActionBar(Booking booking, QWidget *parent)
    : QWidget(parent), m_booking(std::move(booking)),
      m_more(new AppButton(QString(), AppButtonVariant::outline, AppButtonSize::medium, this))
{
    m_more->setLeadingIcon(AppIcon::named(QStringLiteral("more_horiz")));
    m_more->hide();
    connect(m_more, &AppButton::clicked, this, [this] { openMore(); });
    // The fixed vertical policy keeps a layout from stretching the bar, so its height stays that
    // of the size hint.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Needs the "More" button to exist already: rebuilding sets its label and fitting measures it.
    rebuild();
}

void BookingActionBar::setBooking(Booking booking)
{
    // An equal booking keeps the present buttons, and with them the focus and the targets of a
    // menu that is open.
    if (booking == m_booking)
        return;
    m_booking = std::move(booking);
    rebuild();
}

// Matches the visible text exactly and returns the first hit, so a label from before a language
// change may find nothing.
AppButton *BookingActionBar::button(const QString &label) const
{
    for (AppButton *shown : m_buttons) {
        if (shown->label() == label)
            return shown;
    }
    return nullptr;
}

// While the bar is shown it holds the controller, so a write started here and the sheet it opens
// share one busy flag and one failure.
void BookingActionBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again, but the controller must be held only
    // once. The flag is set only when a container was found, so a bar shown without one tries
    // again at its next show.
    if (m_listening)
        return;
    if (ProviderContainer *container = findContainer(this)) {
        keepAliveWhile(this, *container, bookingActionsProvider);
        m_listening = true;
    }
}

bool BookingActionBar::writeRunning() const
{
    ProviderContainer *container = findContainer(this);
    // Existence is tested before reading, so that merely asking does not create the controller.
    // Without a container or a controller no write can be running, and the answer is false.
    return container && container->exists(bookingActionsProvider) && container->read(bookingActionsProvider).busy;
}

// Appends to the list, so the order of calls is the order of the row. The busy check wraps
// whatever handler is given, which means that buttons that only navigate are held back during a
// write too. The button gets its place and is shown later, in `fitRow`.
AppButton *BookingActionBar::add(const QString &label, AppButtonVariant variant, const QString &icon,
                                 void (BookingActionBar::*onPress)())
{
    auto *button = new AppButton(label, variant, AppButtonSize::medium, this);
    button->setLeadingIcon(AppIcon::named(icon));
    // One action at a time: a press while a write of the page runs is refused.
    connect(button, &AppButton::clicked, this, [this, onPress] {
        if (!writeRunning())
            (this->*onPress)();
    });
    m_buttons.append(button);
    return button;
}

QList<AppButton *> BookingActionBar::rowButtons() const
{
    // The index dates from the last fitting, and the list may have become shorter since. With an
    // index of 4 and 2 buttons, the clamp gives 2 here and leaves an empty rest for the menu.
    return m_buttons.first(std::min<qsizetype>(m_inRow, m_buttons.size()));
}

QList<AppButton *> BookingActionBar::overflowButtons() const
{
    return m_buttons.mid(std::min<qsizetype>(m_inRow, m_buttons.size()));
}

QSize BookingActionBar::sizeHint() const
{
    // Every action on one line: the page's header places the row beside its title when that fits.
    int width = 0;
    // Starting from the height of "More" keeps the row's height the same whether or not the menu
    // button is showing.
    int height = m_more->sizeHint().height();
    for (const AppButton *button : m_buttons) {
        // The gap is added only once something stands before it: widths of 100, 80 and 60 give 100
        // + 8 + 80 + 8 + 60 = 256.
        width += (width ? actionGap : 0) + button->sizeHint().width();
        height = std::max(height, button->sizeHint().height());
    }
    return {width, m_buttons.isEmpty() ? 0 : height};
}

QSize BookingActionBar::minimumSizeHint() const
{
    // At its narrowest the bar can put all its actions in the menu, so "More" alone sets the
    // minimum.
    return m_buttons.isEmpty() ? QSize(0, 0) : m_more->sizeHint();
}

void BookingActionBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitRow();
}

// Takes buttons from the front until one does not fit, and tries none after it, so the order is
// kept. With a width of 300, a "More" of 40 and three buttons of 100, the first needs 148 and the
// second 256, but the third needs 316. Two stay, and "More" stands at 216. At a width of 320 the
// third fits as well, as the last one reserves nothing.
void BookingActionBar::fitRow()
{
    const int available = width();
    const int moreWidth = m_more->sizeHint().width();
    int used = 0;
    qsizetype fit = 0;
    for (; fit < m_buttons.size(); ++fit) {
        const int next = used + (fit ? actionGap : 0) + m_buttons.at(fit)->sizeHint().width();
        // The last action needs no room for the menu after it.
        // Every other keeps room for the menu after it, so whatever does not fit leaves that room.
        const int needed = fit + 1 == m_buttons.size() ? next : next + actionGap + moreWidth;
        if (needed > available)
            break;
        used = next;
    }
    m_inRow = int(fit);
    const Qt::LayoutDirection direction = layoutDirection();
    int x = 0;
    QWidget *previous = nullptr;
    const auto place = [&](AppButton *button) {
        const QSize hint = button->sizeHint();
        // The cap on the width matters for "More" in a bar narrower than the button itself; the
        // buttons counted above already fit.
        const QRect logical(x, (height() - hint.height()) / 2, std::min(hint.width(), available), hint.height());
        // Positions are computed from left to right and mirrored here for right-to-left languages:
        // in a width of 300, a button of 100 at 0 lands at 200.
        button->setGeometry(QStyle::visualRect(direction, rect(), logical));
        button->show();
        x += hint.width() + actionGap;
        // Tab follows the row in reading order.
        if (previous)
            QWidget::setTabOrder(previous, button);
        previous = button;
    };
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        if (i < fit)
            place(m_buttons.at(i));
        else
            m_buttons.at(i)->hide();
    }
    if (fit < m_buttons.size())
        place(m_more);
    else
        m_more->hide();
}

AppOverlayRoute *BookingActionBar::openMore()
{
    const QList<AppButton *> hidden = overflowButtons();
    if (hidden.isEmpty())
        return nullptr;
    // Labels and icons are filled in the order of the hidden buttons, because the menu answers
    // with an index that is looked up in that same order.
    QStringList labels;
    QList<AppIcon> icons;
    for (const AppButton *button : hidden) {
        labels.append(button->label());
        icons.append(button->leadingIcon());
    }
    auto *list = new AppMenuList(labels, -1);
    list->setIcons(icons);
    AppOverlayRoute *route = openAppOverlay(this, list, AppOverlayKind::popup, m_more);
    // A rebuild while the menu is open deletes these buttons. The weak pointers turn a choice made
    // after that into no action.
    const QList<QPointer<AppButton>> chosenFrom(hidden.cbegin(), hidden.cend());
    connect(route, &AppOverlayRoute::finished, this, [route = QPointer<AppOverlayRoute>(route), chosenFrom] {
        if (!route || !route->value().has_value())
            return;
        const std::optional<int> index = detail::overlayValueAs<int>(route->value());
        // Pressing the button itself, rather than calling its handler, keeps the busy check that
        // `add` put in front of it.
        if (index && *index >= 0 && *index < chosenFrom.size() && chosenFrom.at(*index))
            chosenFrom.at(*index)->click();
    });
    return route;
}

// Replaces all the action buttons instead of updating them, for a new booking as well as for a new
// language. The order of the calls below decides what stays visible in a narrow bar: the earliest
// actions keep their place, and cancelling is the first to move into the menu.
void BookingActionBar::rebuild()
{
    // The focus on an old button moves to the same action's new one (else to the one in its
    // place) before the old buttons go: hiding a focused button would send the focus on to
    // whatever comes next in the window, far down the page.
    const QList<AppButton *> old = std::exchange(m_buttons, {});
    // Gives -1 when the focus is on anything but an action button, "More" included, and then no
    // focus is set below.
    const qsizetype focusedAt = old.indexOf(qobject_cast<AppButton *>(QApplication::focusWidget()));
    const QString focusedLabel = focusedAt >= 0 ? old.at(focusedAt)->label() : QString();
    // Set before the fitting below, which measures the button with its new label.
    m_more->setLabel(AppLocalizations::of(this).shellMore());

    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const Booking &b = m_booking;
    using V = AppButtonVariant;
    if (b.can(BookingAction::recordDeposit))
        add(texts.bookingRecordDeposit(), V::primary, QStringLiteral("account_balance_wallet"), &BookingActionBar::recordDeposit);
    if (b.can(BookingAction::commit))
        add(texts.bookingContractorCommitted(), V::outline, QStringLiteral("task_alt"), &BookingActionBar::commit);
    if (b.can(BookingAction::extendHold))
        add(texts.bookingExtendHold(), V::outline, QStringLiteral("schedule"), &BookingActionBar::extendHold);
    if (b.can(BookingAction::edit))
        add(kit.edit(), V::outline, QStringLiteral("edit"), &BookingActionBar::edit);
    if (b.can(BookingAction::recordPayment))
        add(texts.bookingRecordPaymentAction(), V::primary, QStringLiteral("payments"), &BookingActionBar::recordPayment);
    if (b.can(BookingAction::refund) && b.refundOutstanding && b.refundOutstanding->isPositive())
        add(texts.bookingRefundAction(), V::primary, QStringLiteral("payments_outlined"), &BookingActionBar::refund);
    // An existing invoice wins over the permission to issue one, so the two never appear together.
    // Its label is the invoice number, which a language change leaves alone.
    if (b.invoice)
        add(b.invoice->number, V::outline, QStringLiteral("receipt_long"), &BookingActionBar::openInvoice);
    else if (b.can(BookingAction::issueInvoice))
        add(texts.bookingIssueInvoice(), V::outline, QStringLiteral("receipt_long"), &BookingActionBar::issueInvoice);
    // The other way round from the invoice: while a contract may be created, drafting is offered
    // even if the booking already has one.
    if (b.can(BookingAction::createContract))
        add(texts.bookingDraftContract(), V::outline, QStringLiteral("description"), &BookingActionBar::draftContract);
    else if (b.contract)
        add(b.contract->number, V::outline, QStringLiteral("description"), &BookingActionBar::openContract);
    if (b.can(BookingAction::viewEvent))
        add(texts.bookingEventFile(), V::outline, QStringLiteral("celebration"), &BookingActionBar::openEvent);
    if (b.can(BookingAction::cancel))
        add(texts.bookingCancelBooking(), V::destructive, QStringLiteral("event_busy"), &BookingActionBar::cancelBooking);
    // The layout is told of the new size hint, but if the width stays the same no resize follows,
    // so the row is fitted directly as well. The focus step below also relies on it to know which
    // buttons are hidden.
    updateGeometry();
    fitRow();
    if (focusedAt >= 0 && !m_buttons.isEmpty()) {
        QWidget *next = button(focusedLabel);
        // Without the same label, as after a language change, the position decides, limited to the
        // new list: position 3 with two buttons left gives the button at 1.
        if (!next)
            next = m_buttons.at(std::min(focusedAt, m_buttons.size() - 1));
        if (next->isHidden())
            next = m_more; // in the menu now
        next->setFocus(Qt::OtherFocusReason);
    }
    for (AppButton *gone : old) {
        // Deletion waits for the event loop, since a press of an old button may still be under
        // way. Until then it must be hidden, or it would show among the new ones.
        gone->hide();
        gone->deleteLater();
    }
}

void BookingActionBar::recordDeposit()
{
    // The sheet gets the booking as it is at the press. The saved one only triggers the message;
    // the bar changes when `setBooking` is called.
    fireAndForget(tellWhenSaved(this, showDepositForm(this, m_booking), &AppLocalizations::bookingDepositRecorded),
                  "recording a deposit");
}

void BookingActionBar::recordPayment()
{
    fireAndForget(tellWhenSaved(this, showPaymentForm(this, m_booking), &AppLocalizations::bookingPaymentRecorded),
                  "recording a payment");
}

void BookingActionBar::refund()
{
    // The same form as for a payment, switched to a refund by the last argument.
    fireAndForget(tellWhenSaved(this, showPaymentForm(this, m_booking, true), &AppLocalizations::bookingRefundRecorded),
                  "recording a refund");
}

void BookingActionBar::cancelBooking()
{
    fireAndForget(tellWhenSaved(this, showCancelForm(this, m_booking), &AppLocalizations::bookingCancelled),
                  "cancelling a booking");
}

void BookingActionBar::commit()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    // The bar may be given another booking while the question is open; the copy makes the write
    // act on the one the question was asked about.
    const Booking booking = m_booking;
    fireAndForget(confirmAndRun(this, [this, booking] { return bookingActionsOf(this).commit(booking); },
                                ConfirmTexts{.title = texts.bookingCommitTitle(),
                                             .message = texts.bookingCommitMessage(),
                                             .confirmLabel = texts.bookingContractorCommitted()},
                                {.done = [this](const Booking &) { return AppLocalizations::of(this).bookingCommitted(); },
                                 .busy = [this] { return writeRunning(); }}),
                  "committing a booking");
}

void BookingActionBar::extendHold()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const Booking booking = m_booking;
    fireAndForget(confirmAndRun(this, [this, booking] { return bookingActionsOf(this).extendHold(booking); },
                                ConfirmTexts{.title = texts.bookingExtendHoldTitle(),
                                             .message = texts.bookingExtendHoldMessage(),
                                             .confirmLabel = texts.bookingExtendHold()},
                                {.done = [this](const Booking &extended) {
                                    const AppLocalizations &now = AppLocalizations::of(this);
                                    // The returned booking decides the message: without an expiry
                                    // there is no time to name, so the text speaks of the
                                    // reservation and the deposit instead.
                                    if (!extended.holdExpiresAt)
                                        return now.bookingReservedRecordDeposit();
                                    return now.bookingHoldExtendedUntil(
                                        AppFormatters::of(this).dateTime(extended.holdExpiresAt->toLocalTime()));
                                },
                                 .busy = [this] { return writeRunning(); }}),
                  "extending a hold");
}

void BookingActionBar::edit()
{
    goToLocation(this, Routes::editBooking(m_booking.id));
}

void BookingActionBar::openInvoice()
{
    // The invoice is optional, and this test guards reading its id.
    if (m_booking.invoice)
        goToLocation(this, Routes::invoice(m_booking.id, m_booking.invoice->id));
}

void BookingActionBar::openContract()
{
    if (m_booking.contract)
        goToLocation(this, Routes::contract(m_booking.contract->id));
}

void BookingActionBar::openEvent()
{
    // The event's page is addressed by the booking's id, unlike the contract's, which uses the
    // contract's own.
    goToLocation(this, Routes::event(m_booking.id));
}

// A new document is silent on success: the bar goes to it.
void BookingActionBar::issueInvoice()
{
    // Copied because the route needs the booking's id together with the new invoice's, and the
    // bar's booking may have been replaced by the time the write succeeds.
    const QString bookingId = m_booking.id;
    fireAndForget(reportResult(this, bookingActionsOf(this).issueInvoice(m_booking),
                               {.onSuccess = [this, bookingId](const Invoice &invoice) {
                                   goToLocation(this, Routes::invoice(bookingId, invoice.id));
                               }}),
                  "issuing an invoice");
}

void BookingActionBar::draftContract()
{
    // Starts at once, without a question first. The new contract's id alone makes the route, so
    // nothing of the booking has to be kept for later.
    fireAndForget(reportResult(this, bookingActionsOf(this).createContract(m_booking),
                               {.onSuccess = [this](const Contract &contract) {
                                   goToLocation(this, Routes::contract(contract.id));
                               }}),
                  "drafting a contract");
}

void BookingActionBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The buttons hold finished strings, so a new language reaches them only by building them
    // again.
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

} // namespace velmora
