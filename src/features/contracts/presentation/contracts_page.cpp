/*
 * Shows the contracts as a searchable, tabbed list of cards. The page describes its list to a
 * shared list control through callbacks: one makes a card from a summary, others supply the tab
 * labels, the search hint and the empty message. Tab and search live in providers that the list's
 * fetch watches, so the page never reloads the list itself. Each card keeps its own copy of the
 * summary and can therefore rebuild its texts when the language changes.
 */
#include "features/contracts/presentation/contracts_page.h"

#include "features/contracts/presentation/contract_labels.h"
#include "features/contracts/presentation/contract_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_block.h"
#include "platform/routing/navigation.h"
#include "shared/navigation/routes.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Side of the square in Qt's logical pixels.
constexpr int contractSquareSize = 44;

// The 44 × 44 rounded square of a card: the status tone's background with the document icon in
// the tone's foreground, both painted here (no icon widget inside).
class ContractSquare final : public QWidget {
public:
    explicit ContractSquare(AppTone tone, QWidget *parent = nullptr) : QWidget(parent), m_tone(tone)
    {
        setFixedSize(contractSquareSize, contractSquareSize);
    }

protected:
    // The colours are asked for at each paint instead of being stored; only the tone is kept.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), AppRadii::control, AppRadii::control);
        painter.fillPath(path, AppTones::backgroundOf(m_tone, this));
        ContractIcons::document().paint(painter, QRectF(rect()), 22, AppTones::foregroundOf(m_tone, this), this);
    }

private:
    AppTone m_tone;
};

} // namespace

// ---- ContractCard -----------------------------------------------------------------------------

ContractCard::ContractCard(ContractSummary summary, QWidget *parent)
    : AppCard(nullptr, parent), m_summary(std::move(summary)),
      m_name(new AppText(m_summary.customerName, AppTextStyle::titleSmall)),
      m_badge(new ContractStatusBadge(m_summary.status, m_summary.statusName)),
      m_lines(new AppTextBlock(AppGaps::xxs)), m_day(new AppText(QString(), AppTextStyle::bodySmall))
{
    setTappable(true);
    setAccessibleName(m_summary.customerName);
    m_name->setMaxLines(2);
    m_day->setColor(AppColors::color(AppColors::mutedInk));
    // AlignTrailing follows the layout direction: the right side in left-to-right layouts, the
    // left side in right-to-left ones.
    m_day->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);

    auto *head = new QWidget;
    auto *headLayout = new QHBoxLayout(head);
    headLayout->setContentsMargins(0, 0, 0, 0);
    headLayout->setSpacing(AppGaps::m);
    headLayout->addWidget(m_name, 0, Qt::AlignVCenter);
    headLayout->addWidget(m_badge, 0, Qt::AlignVCenter);
    // Takes up the spare width, so the badge stays next to the name instead of drifting to the far
    // edge.
    headLayout->addStretch(1);

    m_lines->addWidget(head);
    // The returned index is the only handle on the details line; setting its colour, changing its
    // text and reading it back all go through it. Adding it after the heading row places it below.
    m_detailsRun = m_lines->addRun(AppTextStyle::bodySmall);
    m_lines->setColor(m_detailsRun, AppColors::color(AppColors::mutedInk));

    setChild(new AppCardRow(new ContractSquare(ContractStatusStyle::tone(m_summary.status)), m_lines, m_day));
    // Has to come after addRun, because retranslate writes to m_detailsRun, which is -1 until
    // then.
    retranslate();
}

void ContractCard::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    // The number and the reference are isolated, so the line reads in the interface's direction.
    QStringList parts{m_summary.number.isEmpty() ? QString() : BidiText::isolated(this, m_summary.number)};
    // The first version goes unmarked: version 1 adds nothing to the line, version 2 adds its
    // label.
    if (m_summary.version >= 2)
        parts.append(texts.contractVersion(formatters.number(m_summary.version)));
    parts.append(m_summary.bookingReference.isEmpty() ? QString() : BidiText::isolated(this, m_summary.bookingReference));
    if (m_summary.eventDate.isValid())
        parts.append(texts.contractEventOn(formatters.dateShort(m_summary.eventDate)));
    // A missing number or reference was added as an empty string and is dropped here, before the
    // join. With number "C-7", version 1, no booking reference and a valid event day, the list
    // goes from three entries to two: the number and the event day.
    parts.removeAll(QString());
    m_lines->setText(m_detailsRun, formatters.details(parts));
    // Needs both the status and the day. A signed contract without a day falls back to the
    // drafting day, and so does a voided contract that still carries a signing day.
    if (m_summary.status == ContractStatus::signed_ && m_summary.signedOn)
        m_day->setText(texts.contractSignedOn(formatters.dateShort(*m_summary.signedOn)));
    else
        m_day->setText(texts.contractDraftedOn(formatters.dateShort(m_summary.createdAt.date())));
}

QString ContractCard::detailsText() const
{
    return m_lines->text(m_detailsRun);
}

void ContractCard::changeEvent(QEvent *event)
{
    AppCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// ---- ContractsPage ----------------------------------------------------------------------------

ContractsPage::ContractsPage(QWidget *parent) : AppPage(QString(), parent)
{
    // The callbacks capture the page and look their texts up when they are called, so they hold no
    // text from the time of construction.
    m_control = ListPageControl::build<ContractSummary>(this, contractListProvider, PagedListStyle::cards)
                    .items([this](const ContractSummary &summary) { return cardFor(summary); })
                    .tabs(contractTabProvider, contractTabs(),
                          [this](ContractTab tab) { return AppTabBar::Tab{contractTabLabel(tab), AppIcon()}; })
                    .search(contractSearchProvider, [this] { return AppLocalizations::of(this).contractsSearchHint(); })
                    .empty([this] {
                        const AppLocalizations &texts = AppLocalizations::of(this);
                        return ListEmpty{ContractIcons::document(), texts.contractsEmptyTitle(), texts.contractsEmptyMessage()};
                    })
                    .create();
    retranslate();
}

QString ContractsPage::contractTabLabel(ContractTab tab) const
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    switch (tab) {
    case ContractTab::all:
        return texts.contractTabAll();
    case ContractTab::drafts:
        return texts.contractTabDrafts();
    case ContractTab::sent:
        return texts.contractTabSent();
    case ContractTab::signed_:
        return texts.contractTabSigned();
    // Voided shares the return after the switch, so the function ends with a value on every path.
    case ContractTab::voided:
        break;
    }
    return texts.contractTabVoided();
}

QList<ContractCard *> ContractsPage::cards() const
{
    // Searches the object tree on each call, so it finds the cards that exist at that moment, not
    // every contract matching the tab and search.
    return m_control->list()->findChildren<ContractCard *>();
}

QWidget *ContractsPage::cardFor(const ContractSummary &summary)
{
    auto *card = new ContractCard(summary);
    // Captures a copy of the id, because the summary is only a reference for the length of this
    // call. With the page as context, Qt drops the connection when the page is destroyed.
    connect(card, &AppCard::tapped, this, [this, id = summary.id] { goToLocation(this, Routes::contract(id)); });
    return card;
}

void ContractsPage::retranslate()
{
    // Sets only the page's heading; the cards answer the language change in their own changeEvent.
    const AppLocalizations &texts = AppLocalizations::of(this);
    setTitle(texts.moduleContracts());
    setSubtitle(texts.contractsSubtitle());
}

void ContractsPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora
