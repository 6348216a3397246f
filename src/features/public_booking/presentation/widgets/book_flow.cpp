/*
 * Draws the booking flow from its state and, once the request is sent, the confirmation. The
 * state's changed signal rebuilds the whole tree through redraw, while a choice edited inside a
 * step swaps just the side column, so the field being typed in survives. Clicks go the other way,
 * from the buttons into the state's next, back or send. A new tree is put in place before the old
 * one is hidden and queued for deletion, because a rebuild may start inside a click on the old
 * one. BookSentView works from its own copy of the sent request.
 */
#include "features/public_booking/presentation/widgets/book_flow.h"

#include "features/public_booking/presentation/widgets/book_steps.h"
#include "features/public_booking/presentation/widgets/public_frame.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/failure_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/browser/outward_links.h"
#include "kit/config/app_config.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_error_banner.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_stat_tile.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_tone.h"
#include "kit/design_system/app_wrap_layout.h"
#include "kit/responsive/window_size.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int bookCardInset = 16;

// Review leaves the switch by break so that the function returns on every path. With no default
// label, a compiler can warn when a step is added without a title.
QString bookStepTitle(const AppLocalizations &texts, BookStep step)
{
    switch (step) {
    case BookStep::place: return texts.bookStepPlace();
    case BookStep::when: return texts.bookStepWhen();
    case BookStep::menu: return texts.bookStepMenu();
    case BookStep::details: return texts.bookStepDetails();
    case BookStep::review: break;
    }
    return texts.bookStepReview();
}

// Frames both the steps and the sent view, so the two screens share one inset and elevation.
AppCard *bookCard(QWidget *content)
{
    auto *card = new AppCard(content);
    card->setInset(bookCardInset);
    card->setElevated(true);
    return card;
}

} // namespace

// ---- BookFlow ----------------------------------------------------------------------------------

BookFlow::BookFlow(BookFlowState &state, QWidget *parent) : QWidget(parent), m_state(&state)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&state, &BookFlowState::changed, this, [this] { redraw(); });
    // The guests typed change the choice without drawing the step again: only the side follows.
    connect(&state, &BookFlowState::choiceEdited, this, [this] { redrawSide(); });
    // The layout depends on the window size: redraw decides from it whether the side column is
    // shown and tells the step view whether it has the wide layout.
    WindowSizeWatcher::watch(this, [this](WindowSize) { redraw(); });
    redraw();
}

// Makes a fresh row of buttons for the current step and stores them in m_primary and m_back. The
// row has no parent yet; redraw puts it in the card's column. Called from redraw after the old
// pointers were cleared.
QWidget *BookFlow::buttons()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const bool review = m_state->step() == BookStep::review;
    auto *primary = new AppButton(review ? texts.bookSend() : texts.bookNext(), AppButtonVariant::primary);
    primary->setObjectName(QStringLiteral("primary"));
    primary->setLeadingIcon(review ? AppIcon::named(QStringLiteral("send")) : AppIcon::chevronRight());
    primary->setExpand(true);
    // The click handlers hold a guarded pointer, so a click after the state is gone does nothing.
    const QPointer<BookFlowState> flow(m_state);
    if (review) {
        // While the request is on its way, Send shows as busy and Back is disabled below, so the
        // visitor can't leave the review step in the middle of sending.
        primary->setBusy(m_state->sending());
        connect(primary, &AppButton::clicked, this, [flow] {
            if (flow)
                fireAndForget(flow->send(), "the booking request");
        });
    } else {
        connect(primary, &AppButton::clicked, this, [flow] {
            if (flow)
                flow->next();
        });
    }
    m_primary = primary;
    m_back = nullptr;
    AppButton *back = nullptr;
    // The first step has position 0 and nothing before it, so m_back stays null there and callers
    // of backButton must expect that.
    if (m_state->position() >= 1) {
        back = new AppButton(texts.bookBack(), AppButtonVariant::outline);
        back->setObjectName(QStringLiteral("back"));
        back->setLeadingIcon(AppIcon::arrowBack());
        back->setExpand(true);
        back->setEnabled(!m_state->sending());
        connect(back, &AppButton::clicked, this, [flow] {
            if (flow)
                flow->back();
        });
        m_back = back;
    }

    auto *row = new QWidget;
    // With large text the buttons stack, the primary one on top. Otherwise they share the line
    // equally, with Back first and the primary button after it.
    if (WindowSizeContext::largeText(this)) {
        auto *column = new QVBoxLayout(row);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(AppGaps::m);
        column->addWidget(primary);
        if (back)
            column->addWidget(back);
    } else {
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(AppGaps::l);
        if (back)
            line->addWidget(back, 1);
        line->addWidget(primary, 1);
    }
    return row;
}

void BookFlow::redrawSide()
{
    // m_side is null on the place step, on windows that aren't expanded and after sending, so an
    // edit there has nothing to refresh. The parent and its layout are needed for the swap below.
    if (!m_state || !m_side || !m_side->parentWidget() || !m_side->parentWidget()->layout())
        return;
    QWidget *old = m_side;
    m_side = makeBookSideColumn(*m_state);
    QLayout *row = old->parentWidget()->layout();
    // replaceWidget puts the new column in the old one's place and hands back the old layout item,
    // which the caller owns. Deleting that item doesn't delete its widget, so the old column is
    // hidden and removed separately.
    delete row->replaceWidget(old, m_side);
    row->setAlignment(m_side, Qt::AlignTop);
    old->hide();
    old->deleteLater();
}

// Rebuilds everything from the state, so nothing kept only in the old widgets lasts beyond this
// call.
void BookFlow::redraw()
{
    // A call that arrives while a rebuild is running is dropped, not queued. Without the flag, a
    // nested call would add a second tree to the layout.
    if (!m_state || m_redrawing)
        return;
    m_redrawing = true;
    QWidget *old = m_shown;
    // The raw pointers are cleared first, since the branches below set only the ones they show.
    // The accessors then return null for the rest and never a view from the tree that is going
    // away.
    m_header = nullptr;
    m_progress = nullptr;
    m_step = nullptr;
    m_banner = nullptr;
    m_back = nullptr;
    m_primary = nullptr;
    m_side = nullptr;
    m_sent = nullptr;

    QWidget *shown = nullptr;
    if (m_state->sent()) {
        m_sent = new BookSentView(*m_state->sent());
        shown = m_sent;
    } else {
        const AppLocalizations &texts = AppLocalizations::of(this);
        const AppFormatters &formatters = AppFormatters::of(this);
        const QList<BookStep> steps = m_state->steps();
        // The position counts from 0 and the text from 1. At position 1 of 4 steps the header says
        // step 2 of 4 and the bar stands at 2 / 4 = 0.5.
        const int p = m_state->position();
        const int n = int(steps.size());

        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(AppGaps::xl);
        m_header = new AppText(texts.bookStepOf(formatters.number(p + 1), formatters.number(n)) +
                                   bookStepTitle(texts, m_state->step()),
                               AppTextStyle::titleMedium);
        m_header->setColor(AppColors::color(AppColors::primary));
        m_header->setHeading(true);
        column->addWidget(m_header);
        m_progress = new AppProgressBar(double(p + 1) / double(n));
        m_progress->setColor(AppColors::color(AppColors::primary));
        column->addWidget(m_progress);
        const bool expanded = WindowSizeContext::windowSize(this) == WindowSize::expanded;
        m_step = makeBookStepView(*m_state, m_state->step(), expanded);
        column->addWidget(m_step);
        if (m_state->step() == BookStep::review) {
            // A failed send is reported here only on the review step. formError may also give no
            // text, and then no banner is made.
            const std::optional<QString> error =
                FailureText::formError(VelmoraKitLocalizations::of(this), m_state->shownFailure(), {});
            if (error) {
                m_banner = new AppErrorBanner(*error);
                column->addWidget(m_banner);
            }
        }
        column->addWidget(buttons());
        AppCard *card = bookCard(content);

        auto *body = new QWidget;
        auto *row = new QHBoxLayout(body);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(AppGaps::xxl);
        row->addWidget(card, 3, Qt::AlignTop);
        // The card and the side column stretch 3 to 2, so of 1000 free pixels they get about 600
        // and 400. The place step has the row to itself.
        if (expanded && m_state->step() != BookStep::place) {
            m_side = makeBookSideColumn(*m_state);
            row->addWidget(m_side, 2, Qt::AlignTop);
        }
        shown = new PublicScroll(body);
    }
    layout()->addWidget(shown);
    m_shown = shown;
    if (old) {
        // Hiding takes the old tree out of the layout's reckoning at once. Its deletion waits for
        // the event loop, so a button in it can finish sending its click.
        old->hide();
        old->deleteLater();
    }
    m_redrawing = false;
}

// The texts are set when the widgets are made, so a new language needs a full rebuild here, unlike
// in BookSentView, which keeps its widgets.
void BookFlow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        redraw();
}

// ---- BookSentView ------------------------------------------------------------------------------

BookSentView::BookSentView(SentRequest request, QWidget *parent)
    : QWidget(parent), m_request(std::move(request)), m_title(new AppText(QString(), AppTextStyle::headlineSmall)),
      m_message(new AppText(QString(), AppTextStyle::bodyMedium)), m_keep(new AppText(QString(), AppTextStyle::bodyMedium)),
      m_address(new QLabel), m_see(new AppButton(QString(), AppButtonVariant::primary)),
      m_copy(new AppButton(QString(), AppButtonVariant::outline))
{
    // The labels and buttons were made without a parent. Adding them to these layouts gives them
    // one, and with it an owner.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::l);
    auto *icon = new AppIconView(AppIcon::named(QStringLiteral("verified")), 56, AppTones::heldForeground(AppTone::success));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setHeading(true);
    column->addWidget(m_title);
    m_message->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_message);
    column->addWidget(m_keep);
    // The address is chosen and copied as it is, read left to right in either language.
    m_address->setTextFormat(Qt::PlainText);
    // Selection by keyboard as well lets the address be copied without a mouse and without the
    // Copy button.
    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_address->setLayoutDirection(Qt::LeftToRight);
    m_address->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_address->setWordWrap(true);
    QPalette palette = m_address->palette();
    palette.setColor(QPalette::WindowText, AppColors::color(AppColors::primary));
    m_address->setPalette(palette);
    column->addWidget(m_address);

    m_see->setLeadingIcon(AppIcon::openInNew());
    m_copy->setLeadingIcon(AppIcon::named(QStringLiteral("content_copy")));
    auto *actions = new QWidget;
    auto *wrap = new AppWrapLayout(actions, AppGaps::m, AppGaps::m);
    wrap->addWidget(m_see);
    wrap->addWidget(m_copy);
    column->addWidget(actions);

    connect(m_see, &AppButton::clicked, this,
            [this] { goToLocation(this, Routes::bookStatus(m_request.statusToken)); });
    // The address is worked out again at the click rather than read from the label, so both come
    // from statusAddress.
    connect(m_copy, &AppButton::clicked, this, [this] {
        QGuiApplication::clipboard()->setText(statusAddress());
        showAppSnackBar(this, AppLocalizations::of(this).bookingLinkCopied());
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PublicScroll(bookCard(content)));
    // The texts were created empty and get their words here. If no container can be found yet, the
    // address stays empty until changeEvent sets it after the view gets its parent.
    retranslate();
}

// Builds the status page's address from the app's config and the request's token, or returns an
// empty string when no container is found. Full encoding percent-encodes what a URL can't carry as
// it is, such as a space as %20, so the copied text can be pasted anywhere.
QString BookSentView::statusAddress() const
{
    ProviderContainer *container = findContainer(this);
    if (!container)
        return {};
    return BookingPages::of(container->read(appConfigProvider)).status(m_request.statusToken).toString(QUrl::FullyEncoded);
}

void BookSentView::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_title->setText(texts.bookSentTitle());
    // The number and the organization's name are isolated so that their direction can't reorder
    // the sentence around them when the scripts differ.
    m_message->setText(texts.bookSentMessage(BidiText::isolated(this, m_request.number),
                                             BidiText::isolated(this, m_request.organizationName)));
    m_keep->setText(texts.bookSentKeep());
    m_address->setText(statusAddress());
    m_see->setLabel(texts.bookSeeRequest());
    m_copy->setLabel(texts.bookingLinkCopy());
}

// A new language sets all the texts again. A new parent affects only the address: redraw creates
// this view without a parent, and adding it to the flow's layout sends ParentChange.
void BookSentView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::ParentChange)
        m_address->setText(statusAddress());
}

} // namespace velmora
