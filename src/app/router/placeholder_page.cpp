#include "app/router/placeholder_page.h"

#include "i18n/app_texts/app_localizations.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/velmora_brand_marks.h"
#include "kit/language/language_controls.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

PlaceholderPage::PlaceholderPage(const QString &route, QWidget *parent)
    : QWidget(parent), m_route(route), m_module(AppModule::forPath(route))
{
    setAutoFillBackground(true);
    QPalette page = palette();
    page.setColor(QPalette::Window, QColor::fromRgba(AppColors::page));
    setPalette(page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(AppGaps::xxl, AppGaps::xl, AppGaps::xxl, AppGaps::xxl);
    // The language can be switched from any page until the real pages bring their own controls.
    auto *top = new QHBoxLayout();
    top->addStretch();
    top->addWidget(new LanguageToggle(this));
    layout->addLayout(top);
    layout->addStretch();
    if (route == QStringLiteral("/")) {
        // The splash: the brand while the session and the update check settle.
        layout->addWidget(new VelmoraEventsLogo(96.0, std::nullopt, false, this), 0, Qt::AlignCenter);
    } else {
        m_message = new AppMessageView(AppIcon::schedule(), QString(), QString(), AppMessageTone::neutral, this);
        layout->addWidget(m_message);
    }
    layout->addStretch();
    retranslate();
}

QString PlaceholderPage::title() const
{
    // A path reads left to right in either language (isolated, so "/login" stays "/login").
    return m_module ? m_module->label(AppLocalizations::of(this))
                    : QChar(0x2066) + m_route + QChar(0x2069);
}

void PlaceholderPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
}

void PlaceholderPage::retranslate()
{
    if (!m_message)
        return;
    m_message->setTitle(title());
    m_message->setMessage(AppLocalizations::of(this).pageNotReady());
}

PlaceholderShellFrame::PlaceholderShellFrame(QWidget *parent) : RouteShellFrame(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void PlaceholderShellFrame::showPage(QWidget *page, const RouteMatch &)
{
    layout()->addWidget(page);
    page->show();
}

} // namespace velmora
