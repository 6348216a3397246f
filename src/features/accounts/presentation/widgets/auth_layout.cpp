/*
 * Lays out an account page and draws the notice, switch line and WhatsApp button that go with it.
 * `AuthLayout` takes over the page's form and footer, stacks them in a scrolling column and, on
 * each resize, decides by its own width whether the brand panel or the compact logo shows.
 * `AuthNotice` puts text, tone and announcement through one method, `setNotice`, and announces
 * again when it becomes visible. The switch line only passes a click on as a signal, while the
 * WhatsApp button acts by itself, reading its services from the provider container at the click.
 */
#include "features/accounts/presentation/widgets/auth_layout.h"

#include "features/accounts/presentation/widgets/auth_form_parts.h"
#include "features/accounts/presentation/widgets/brand_panel.h"
#include "i18n/app_texts/accounts_texts.h"
#include "platform/state/view_binding.h"
#include "kit/browser/link_service.h"
#include "kit/browser/outward_links.h"
#include "kit/config/app_config.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/velmora_brand_marks.h"
#include "kit/di/kit_providers.h"
#include "kit/language/language_controls.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

bool isPendingApproval(const FailurePtr &failure)
{
    // The null test comes first because callers pass on a failure that may be absent, as
    // `LoginForm::showState` does.
    return failure && failure->is<ForbiddenFailure>() && failure->code() == QStringLiteral("ORGANIZATION_PENDING_APPROVAL");
}

// --- AuthLayout --------------------------------------------------------------------------------

AuthLayout::AuthLayout(QWidget *form, QWidget *footer, int maxWidth, QWidget *parent)
    : QWidget(parent),
      m_maxWidth(maxWidth),
      m_brand(new BrandPanel),
      m_formColumn(new QWidget),
      m_toggle(new LanguageToggle),
      m_scroll(new QScrollArea),
      m_column(new QWidget),
      m_logoBox(new QWidget),
      m_logo(new VelmoraEventsLogo(52.0)),
      m_title(new AppText(QString(), AppTextStyle::displayLarge)),
      m_subtitle(new AppText(QString(), AppTextStyle::bodyLarge)),
      m_subtitleGap(authGap(AppGaps::m))
{
    // The brand panel takes the start side: a row follows the layout direction.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_brand, 5);
    row->addWidget(m_formColumn, 4);

    auto *formLayout = new QVBoxLayout(m_formColumn);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);
    auto *topBar = new QHBoxLayout;
    topBar->setContentsMargins(AppGaps::l, AppGaps::l, AppGaps::l, AppGaps::l);
    topBar->addStretch(1);
    topBar->addWidget(m_toggle);
    formLayout->addLayout(topBar);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the fields; the area follows the focus
    // Resizable content is stretched to the viewport, which gives the stretches around the column
    // spare height to share; once the content's minimum height is larger, the area scrolls
    // instead.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    formLayout->addWidget(m_scroll, 1);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("authScrollContent"));
    auto *centre = new QVBoxLayout(content);
    centre->setContentsMargins(AppGaps::xxl, AppGaps::xxl, AppGaps::xxl, AppGaps::xxl);
    centre->setSpacing(0);
    centre->addStretch(1);
    auto *across = new QHBoxLayout;
    across->setSpacing(0);
    // The column takes all the width up to its maximum; what is left goes to both sides alike.
    across->addStretch(1);
    // With a maximum of 440 and 800 pixels free, the column stops at 440 and each side gets 180.
    across->addWidget(m_column, 10000);
    across->addStretch(1);
    centre->addLayout(across);
    centre->addStretch(1);
    m_scroll->setWidget(content);
    // The frame's white shows through the scrolling part too.
    m_scroll->viewport()->setAutoFillBackground(false);
    // Has to follow `setWidget`, which turns the content's background filling on.
    content->setAutoFillBackground(false);

    m_column->setMaximumWidth(maxWidth);
    m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The gap under the logo is this box's bottom margin, so hiding the box removes both.
    auto *logoRow = new QVBoxLayout(m_logoBox);
    logoRow->setContentsMargins(0, 0, 0, AppGaps::xxxl);
    logoRow->addWidget(m_logo, 0, Qt::AlignLeading);
    column->addWidget(m_logoBox);

    m_title->setHeading(true);
    column->addWidget(m_title);
    column->addWidget(m_subtitleGap);
    m_subtitle->setColor(AppColors::color(AppColors::mutedInk));
    column->addWidget(m_subtitle);
    column->addWidget(authGap(AppGaps::xxxl));
    column->addWidget(form);
    column->addWidget(authGap(AppGaps::xxl));
    column->addWidget(footer);
    // Hides the subtitle and its gap until a page sets a text.
    setSubtitle({});
    // The language toggle at the top, then the form, then the footer.
    chainTabStops({m_toggle, form, footer});
    // A new widget's default width is under `wideFrom`, so the page starts compact until a resize
    // widens it.
    refreshCompact();
}

void AuthLayout::setTitle(const QString &title)
{
    m_title->setText(title);
}

void AuthLayout::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
    // The gap is a widget so that it can go too; otherwise a page without a subtitle would keep an
    // empty band under its title.
    m_subtitleGap->setVisible(!subtitle.isEmpty());
}

void AuthLayout::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refreshCompact();
}

void AuthLayout::refreshCompact()
{
    const bool compact = width() < wideFrom;
    // 899 pixels is compact, 900 is not. The second test matters because a panel fresh in the
    // layout can still be hidden or shown against the flag; `isHidden` gives the panel's own
    // state, where `isVisible` would be false as long as the page itself isn't on screen.
    if (compact == m_compact && m_brand->isHidden() == compact)
        return;
    m_compact = compact;
    m_brand->setVisible(!compact);
    m_logoBox->setVisible(compact);
    // Place the panes now: the layout already placed them for this size without the brand panel,
    // and a frame drawn before its next pass would show the panel at a size of its own over the
    // form.
    layout()->activate();
}

void AuthLayout::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The scroll area's viewport and content don't fill their background, so this white is what
    // lies behind the form.
    p.fillRect(rect(), AppColors::color(AppColors::white));
}

// --- AuthNotice --------------------------------------------------------------------------------

AuthNotice::AuthNotice(const QString &message, AppTone tone, QWidget *parent)
    : QWidget(parent),
      m_tone(tone),
      m_icon(new AppIconView(AppIcon::errorOutline(), 18, QColor())),
      m_text(new AppText(QString(), AppTextStyle::bodyMedium))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(AppGaps::l, AppGaps::l, AppGaps::l, AppGaps::l);
    row->setSpacing(AppGaps::m);
    // The icon stands in the middle of the message's first line.
    m_icon->setFixedSize(18, std::max(18, int(std::ceil(m_text->lineHeight()))));
    // A line height of 22.4 would give a box 18 by 23; aligned to the top, it stays by the first
    // line when the message wraps.
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    // Not visible yet, so nothing is announced here; `showEvent` does that.
    setNotice(message, tone);
}

QString AuthNotice::message() const
{
    return m_text->text();
}

void AuthNotice::setNotice(const QString &message, AppTone tone)
{
    // Compared before the members below are overwritten; setting the same notice again stays
    // silent.
    const bool changed = message != m_text->text() || tone != m_tone;
    m_tone = tone;
    m_icon->setIcon(tone == AppTone::error ? AppIcon::errorOutline() : AppIcon::named(QStringLiteral("info_outline")));
    m_icon->setColor(AppTones::foregroundOf(tone, this));
    m_text->setColor(AppTones::foregroundOf(tone, this));
    m_text->setText(message);
    // An alert carries no text of its own, so the name must be in place before `announce`.
    setAccessibleName(message);
    update();
    if (changed)
        announce();
}

void AuthNotice::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTones::backgroundOf(m_tone, this));
    p.drawRoundedRect(QRectF(rect()), AppRadii::control, AppRadii::control);
}

// Covers a notice that was set while hidden, when `announce` returned early.
void AuthNotice::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    announce();
}

void AuthNotice::announce()
{
    if (!isVisible() || !QAccessible::isActive())
        return;
    QAccessibleEvent event(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

// --- AuthSwitchLink ----------------------------------------------------------------------------

AuthSwitchLink::AuthSwitchLink(QWidget *parent)
    : QWidget(parent),
      m_prompt(new AppText(QString(), AppTextStyle::bodyMedium)),
      m_action(new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::medium))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(AppGaps::xs);
    row->addStretch(1);
    m_prompt->setColor(AppColors::color(AppColors::mutedInk));
    row->addWidget(m_prompt, 0, Qt::AlignVCenter);
    row->addWidget(m_action, 0, Qt::AlignVCenter);
    row->addStretch(1);
    connect(m_action, &AppButton::clicked, this, &AuthSwitchLink::activated);
}

// Nothing here reacts to a language change, so the owner has to call this again with the new
// texts.
void AuthSwitchLink::setTexts(const QString &prompt, const QString &action)
{
    m_prompt->setText(prompt);
    m_action->setLabel(action);
}

// --- PendingApprovalButton ---------------------------------------------------------------------

PendingApprovalButton::PendingApprovalButton(QWidget *parent)
    : AppButton(QString(), AppButtonVariant::outline, AppButtonSize::medium, parent)
{
    setLeadingIcon(AppIcon::named(QStringLiteral("chat_bubble_outline")));
    setLabel(AccountsTexts::of(this).authContactWhatsApp());
    connect(this, &AppButton::clicked, this, &PendingApprovalButton::openChat);
}

void PendingApprovalButton::changeEvent(QEvent *event)
{
    AppButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        setLabel(AccountsTexts::of(this).authContactWhatsApp());
}

void PendingApprovalButton::openChat()
{
    // Container, configuration and link service are looked up at the click, so the number used is
    // the one configured then.
    ProviderContainer &container = containerOf(this);
    const AppConfig config = container.read(appConfigProvider);
    container.read(linkServiceProvider)->open(WhatsApp::of(config).chat(config.supportWhatsApp));
}

} // namespace velmora
