/*
 * Rebuilds a row of link buttons when the legal page addresses change, and relabels them when the
 * language does. `showPages` creates the buttons without text and leaves the labels to
 * `retranslate`, which `changeEvent` also calls. `m_buttons` and `m_shown` are cleared and filled
 * together, so one index means the same link in both.
 */
#include "shared/legal_links/legal_links.h"

#include "i18n/app_texts/shared_views_texts.h"
#include "platform/state/view_binding.h"
#include "kit/config/app_config.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_wrap_layout.h"
#include "kit/di/kit_providers.h"

#include <QEvent>

namespace velmora {

namespace {

QString labelOf(const SharedViewsTexts &texts, LegalPage page)
{
    switch (page) {
    case LegalPage::terms: return texts.legalTerms();
    case LegalPage::privacy: return texts.legalPrivacy();
    case LegalPage::refundPolicy: return texts.legalRefundPolicy();
    }
    return {};
}

} // namespace

LegalLinks::LegalLinks(ProviderContainer &container, QList<LegalPage> pages, QWidget *parent)
    : QWidget(parent), m_pages(std::move(pages))
{
    auto *wrap = new AppWrapLayout(this, 4, 4);
    wrap->setLineAlignment(Qt::AlignHCenter);
    // The layout must exist by now: `observe` calls `showPages` at once, and that adds to
    // `layout()`.
    observe(this, container, legalPagesProvider, &LegalLinks::showPages);
}

void LegalLinks::showPages(const LegalPages &addresses)
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_shown.clear();
    for (const LegalPage page : std::as_const(m_pages)) {
        const std::optional<QUrl> address = addresses[page];
        // A skipped page leaves no gap: with pages terms and privacy and only privacy configured,
        // `m_shown[0]` is privacy.
        if (!address)
            continue;
        auto *button = new AppButton(QString(), AppButtonVariant::ghost, AppButtonSize::small);
        connect(button, &AppButton::clicked, this,
                [this, url = *address] { containerOf(this).read(linkServiceProvider)->open(url); });
        layout()->addWidget(button);
        m_buttons.append(button);
        m_shown.append(page);
    }
    retranslate();
    updateGeometry();
}

void LegalLinks::retranslate()
{
    const SharedViewsTexts &texts = SharedViewsTexts::of(this);
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setLabel(labelOf(texts, m_shown[i]));
}

void LegalLinks::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora
