/*
 * Shows a booking link by putting one body at a time into the public frame. What the link's
 * provider reports runs `render`, which picks a spinner, a message or the flow and passes it to
 * `showBody`. The picks live in a state object that is a child of the page, separate from the flow
 * view, so the view can be thrown away and built again from it.
 */
#include "features/public_booking/presentation/book_page.h"

#include "features/public_booking/presentation/book_flow_state.h"
#include "features/public_booking/presentation/book_state.h"
#include "features/public_booking/presentation/widgets/book_flow.h"
#include "features/public_booking/presentation/widgets/public_frame.h"
#include "i18n/app_texts/public_booking_texts.h"
#include "i18n/localization/bidi_text.h"
#include "kit/design_system/app_icon.h"
#include "kit/widgets/async_views.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"

#include <QEvent>
#include <QVBoxLayout>

namespace velmora {

BookPage::BookPage(QString code, QWidget *parent) : QWidget(parent), m_code(std::move(code)), m_frame(new PublicFrame)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    observe(this, containerOf(this), bookingLinkProvider(m_code), [this](const AsyncValue<PublicBookingLink> &) { render(); });
}

PublicMessage *BookPage::message() const
{
    // The frame's body is the only record of what is shown, so the cast gives null while the body
    // is another kind of widget.
    return qobject_cast<PublicMessage *>(m_frame->body());
}

bool BookPage::isLoading() const
{
    return qobject_cast<LoadingView *>(m_frame->body()) != nullptr;
}

PublicMessage *BookPage::closedLink(const PublicBookingLink &link)
{
    const PublicBookingTexts &texts = PublicBookingTexts::of(this);
    // A used link without a request token has nowhere to lead, so it gets the general closed
    // message below.
    if (link.status == BookingLinkStatus::used && link.requestToken) {
        auto *message = new PublicMessage(AppIcon::named(QStringLiteral("verified")), texts.bookLinkUsed(),
                                          texts.bookLinkUsedMessage());
        // The token is copied into the handler, because `link` is only a reference and the button
        // may be pressed long after this call.
        message->setAction(texts.bookSeeRequest(),
                           [this, token = *link.requestToken] { goToLocation(this, Routes::bookStatus(token)); });
        return message;
    }
    return new PublicMessage(AppIcon::visibilityOff(), texts.bookLinkClosed(),
                             texts.bookLinkClosedMessage(BidiText::isolated(this, link.organizationName)));
}

void BookPage::render()
{
    ProviderContainer &container = containerOf(this);
    const AsyncValue<PublicBookingLink> link = container.read(bookingLinkProvider(m_code));
    // The business of the link held now, also one kept through a reload or a failed one.
    m_frame->setTitle(link.hasValue() ? std::optional(link.value().organizationName) : std::nullopt);

    // Tested before the value: while this holds, the spinner takes the flow's place even if an
    // earlier link is still held. `m_state` is left alone, so the picks are there when the flow
    // returns.
    if (link.isLoading()) {
        showBody(new LoadingView);
        return;
    }
    if (link.hasError()) {
        const PublicBookingTexts &texts = PublicBookingTexts::of(this);
        // Trying again would not help with a code that no link has, so only the other failures get
        // a view that can invalidate the provider and load anew.
        if (link.error()->kind() == FailureKind::notFound)
            showBody(new PublicMessage(AppIcon::named(QStringLiteral("explore_off")), texts.bookLinkMissing(),
                                               texts.bookLinkMissingMessage()));
        else
            showBody(publicLoadFailure(this, link.error(), invalidating(container, bookingLinkProvider(m_code))));
        return;
    }
    const PublicBookingLink &loaded = link.value();
    if (!loaded.isOpen()) {
        showBody(closedLink(loaded));
        return;
    }
    // The flow's state stays with the page: a reload of the same link gives it the new link.
    if (!m_state)
        m_state = new BookFlowState(loaded, this);
    else
        m_state->setLink(loaded);
    // Null the first time and after another body took the flow's place; otherwise the same view
    // stays and follows the state.
    if (!m_flow)
        m_flow = new BookFlow(*m_state);
    showBody(m_flow);
}

void BookPage::showBody(QWidget *body)
{
    // The frame deletes the body it replaces: a flow view going is made again from the state.
    if (m_flow && body != m_flow)
        m_flow = nullptr;
    m_frame->setBody(body);
}

void BookPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The messages are made in the language of the moment; the flow redraws itself.
    if (event->type() == QEvent::LanguageChange && !m_flow)
        render();
}

} // namespace velmora
