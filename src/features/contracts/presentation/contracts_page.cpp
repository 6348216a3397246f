#include "features/contracts/presentation/contracts_page.h"

#include "features/contracts/presentation/contract_labels.h"
#include "features/contracts/presentation/contract_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_search_field.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_block.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velmora {

namespace {

constexpr int contractSquareSize = 44;
constexpr int contractSearchMaxWidth = 420;

// The 44 × 44 rounded square of a card: the status tone's background with the document icon in
// the tone's foreground, both painted here (no icon widget inside).
class ContractSquare final : public QWidget {
public:
    explicit ContractSquare(AppTone tone, QWidget *parent = nullptr) : QWidget(parent), m_tone(tone)
    {
        setFixedSize(contractSquareSize, contractSquareSize);
    }

protected:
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

// Waits for the first page of the list made again; a failure shows in the list itself.
QCoro::Task<void> reloadContractList(WeakContainer weak)
{
    ProviderContainer *container = weak.get();
    if (!container)
        co_return;
    container->invalidate(contractListProvider);
    const auto firstPage = container->read(contractListProvider.future());
    try {
        co_await firstPage;
    } catch (...) {
    }
}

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
    m_day->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);

    auto *head = new QWidget;
    auto *headLayout = new QHBoxLayout(head);
    headLayout->setContentsMargins(0, 0, 0, 0);
    headLayout->setSpacing(AppGaps::m);
    headLayout->addWidget(m_name, 0, Qt::AlignVCenter);
    headLayout->addWidget(m_badge, 0, Qt::AlignVCenter);
    headLayout->addStretch(1);

    m_lines->addWidget(head);
    m_detailsRun = m_lines->addRun(AppTextStyle::bodySmall);
    m_lines->setColor(m_detailsRun, AppColors::color(AppColors::mutedInk));

    setChild(new AppCardRow(new ContractSquare(ContractStatusStyle::tone(m_summary.status)), m_lines, m_day));
    retranslate();
}

void ContractCard::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    // The number and the reference are isolated, so the line reads in the interface's direction.
    QStringList parts{m_summary.number.isEmpty() ? QString() : BidiText::isolated(this, m_summary.number)};
    if (m_summary.version >= 2)
        parts.append(texts.contractVersion(formatters.number(m_summary.version)));
    parts.append(m_summary.bookingReference.isEmpty() ? QString() : BidiText::isolated(this, m_summary.bookingReference));
    if (m_summary.eventDate.isValid())
        parts.append(texts.contractEventOn(formatters.dateShort(m_summary.eventDate)));
    parts.removeAll(QString());
    m_lines->setText(m_detailsRun, formatters.details(parts));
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

ContractsPage::ContractsPage(QWidget *parent)
    : AppPage(QString(), parent), m_tabs(new AppTabBar), m_search(new AppSearchField(QString(), QString())),
      m_empty(new AppEmptyCard(ContractIcons::document(), QString(), QString())), m_list(nullptr)
{
    ProviderContainer &container = containerOf(this);
    m_search->setMaximumWidth(contractSearchMaxWidth);

    auto *header = new QWidget;
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(AppGaps::l);
    headerLayout->addWidget(m_tabs, 0, Qt::AlignLeading);
    headerLayout->addWidget(m_search, 0, Qt::AlignLeading);
    setHeader(header);

    m_list = new PagedSliverList<ContractSummary>(PagedListStyle::cards, m_empty);
    m_list->setItemBuilder([this](const ContractSummary &summary) { return cardFor(summary); });
    m_list->bind(container, contractListProvider);
    addContent(m_list);

    connect(m_tabs, &AppTabBar::activated, this, [this](int index) {
        const QList<ContractTab> tabs = contractTabs();
        if (index < 0 || index >= tabs.size())
            return;
        if (ProviderContainer *scope = findContainer(this))
            scope->read(contractTabProvider.notifier()).set(tabs.at(index));
    });
    connect(m_search, &AppSearchField::changed, this, [this](const QString &text) {
        if (ProviderContainer *scope = findContainer(this))
            scope->read(contractSearchProvider.notifier()).set(text);
    });
    setOnRefresh([weak = container.weak()] { return reloadContractList(weak); });

    observe(this, container, contractTabProvider, [this](ContractTab tab) {
        m_tab = int(contractTabs().indexOf(tab));
        m_tabs->setSelectedIndex(m_tab);
    });
    observe(this, container, contractSearchProvider, [this](const QString &search) {
        m_searchText = search;
        refreshEmpty();
    });
    retranslate();
}

QList<ContractCard *> ContractsPage::cards() const
{
    return m_list->findChildren<ContractCard *>();
}

QWidget *ContractsPage::cardFor(const ContractSummary &summary)
{
    auto *card = new ContractCard(summary);
    connect(card, &AppCard::tapped, this, [this, id = summary.id] { goToLocation(this, Routes::contract(id)); });
    return card;
}

void ContractsPage::refreshEmpty()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    AppEmptyView *view = m_empty->view();
    if (!m_searchText.isEmpty()) {
        view->setIcon(AppIcon::search());
        view->setTitle(kit.noMatches());
        view->setMessage(kit.noMatchesHint());
    } else {
        view->setIcon(ContractIcons::document());
        view->setTitle(texts.contractsEmptyTitle());
        view->setMessage(texts.contractsEmptyMessage());
    }
}

void ContractsPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setTitle(texts.moduleContracts());
    setSubtitle(texts.contractsSubtitle());
    m_tabs->setTabs({{texts.contractTabAll(), AppIcon()},
                     {texts.contractTabDrafts(), AppIcon()},
                     {texts.contractTabSent(), AppIcon()},
                     {texts.contractTabSigned(), AppIcon()},
                     {texts.contractTabVoided(), AppIcon()}});
    m_tabs->setSelectedIndex(m_tab);
    m_search->setHint(texts.contractsSearchHint());
    m_search->setClearTooltip(kit.clear());
    refreshEmpty();
}

void ContractsPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora
