/*
 * Fills one slot with either the booking form or a message page, following a provider. Without a
 * booking id it observes the selected venue and starts a new draft for it; with one it observes
 * that booking and starts from its data. When an arriving value needs another view, that view goes
 * to `showBody`, which replaces the former one. The identity kept beside the form, a venue id or a
 * booking id, lets later values leave the open form and its input alone.
 */
#include "features/bookings/presentation/booking_editor_page.h"

#include "features/bookings/presentation/booking_form.h"
#include "features/bookings/presentation/booking_state.h"
#include "features/venues/domain/venue.h"
#include "i18n/app_texts/app_localizations.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_page.h"
#include "kit/widgets/async_views.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"
#include "shared/state/venue_scope.h"

#include <QVBoxLayout>

namespace velmora {

namespace {

// A page titled `title` holding one message or a loading or failed value.
AppPage *bookingMessagePage(const QString &title, QWidget *content)
{
    auto *page = new AppPage(title);
    page->addContent(content);
    return page;
}

AsyncView *bookingLoadingView(std::function<void()> retry)
{
    // The content is an empty widget because the view is used here only for its loading and error
    // states.
    auto *view = new AsyncView(new QWidget, std::move(retry));
    view->showLoading();
    return view;
}

} // namespace

BookingEditorPage::BookingEditorPage(std::optional<QString> bookingId, BookingPrefill prefill, QWidget *parent)
    : QWidget(parent), m_bookingId(std::move(bookingId)), m_prefill(std::move(prefill)), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    if (m_bookingId)
        showExisting();
    else
        showNew();
}

BookingForm *BookingEditorPage::form() const
{
    return m_form;
}

void BookingEditorPage::showBody(QWidget *body, const QString &identity)
{
    if (m_body == body)
        return;
    // Deletion is deferred because the old body may hold the retry button whose handler led here.
    if (m_body)
        m_body->deleteLater();
    m_body = body;
    // Null for a message page, so the checks for an open form fail and the next value is free to
    // replace the page.
    m_form = qobject_cast<BookingForm *>(body);
    m_identity = identity;
    m_layout->addWidget(body);
    body->show();
}

void BookingEditorPage::showNew()
{
    ProviderContainer &container = containerOf(this);
    observe(this, container, selectedVenueProvider, [this](const AsyncValue<std::optional<VenueSummary>> &venue) {
        const AppLocalizations &texts = AppLocalizations::of(this);
        if (venue.hasError() || !venue.hasValue()) {
            if (m_form && venue.isLoading())
                return; // a reload keeps the open form
            auto *loading = bookingLoadingView([this] { containerOf(this).invalidate(venueOptionsProvider); });
            if (venue.hasError())
                loading->showError(venue.error());
            showBody(bookingMessagePage(texts.bookingNew(), loading));
            return;
        }
        // Two levels: the provider has delivered its value, but that value is an empty optional
        // when no venue is selected.
        if (!venue.value()) {
            showBody(bookingMessagePage(texts.bookingNew(), new AppEmptyView(AppIcon::business(), texts.bookingNoVenue(),
                                                                              texts.bookingNoVenueMessage())));
            return;
        }
        const VenueSummary &chosen = *venue.value();
        // The same venue arriving again changes nothing. Going from venue A to venue B builds a
        // new form, and the input made for A goes with the old one.
        if (m_form && m_identity == chosen.id)
            return;
        // The prefill is kept in the page, so a form built after a change of venue starts from it
        // again.
        BookingFormInputs inputs{chosen.id, chosen.name, newBookingDraft(chosen.id, m_prefill), std::nullopt,
                                 m_prefill.session};
        // Made with its place in the page's tree so that it finds the container at once.
        auto *form = new BookingForm(std::move(inputs), this);
        showBody(form, chosen.id);
    });
}

void BookingEditorPage::showExisting()
{
    ProviderContainer &container = containerOf(this);
    const QString id = *m_bookingId;
    observe(this, container, bookingProvider(id), [this, id](const AsyncValue<Booking> &loaded) {
        const AppLocalizations &texts = AppLocalizations::of(this);
        if (m_form && m_identity == id)
            return; // a reload after a save elsewhere keeps the open form's state
        if (!loaded.hasValue()) {
            auto *loading = bookingLoadingView([this, id] { containerOf(this).invalidate(bookingProvider(id)); });
            if (loaded.hasError())
                loading->showError(loaded.error());
            showBody(bookingMessagePage(texts.moduleBookings(), loading));
            return;
        }
        const Booking &booking = loaded.value();
        // Checked only before a form opens: once it is open, the identity test above returns
        // first, so a reload that no longer allows editing does not close it.
        if (!booking.can(BookingAction::edit)) {
            AppPage *page = bookingMessagePage(
                booking.reference, new AppEmptyView(AppIcon::named(QStringLiteral("lock_person")), texts.bookingCannotChange(),
                                                    texts.bookingCannotChangeMessage()));
            page->setBack(texts.moduleBookings(), [this, id] { goToLocation(this, Routes::booking(id)); });
            showBody(page);
            return;
        }
        // The draft is made from the booking, and the booking itself goes along, where a new
        // booking passes none.
        BookingFormInputs inputs{booking.venueId, booking.venueName, booking.toRequest(), booking, std::nullopt};
        auto *form = new BookingForm(std::move(inputs), this);
        showBody(form, id);
    });
}

} // namespace velmora
