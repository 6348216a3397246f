/*
 * Follows the session and shows one of three states: nobody, a user without a staff id, or a
 * linked member. A change of state clears the content and builds the new one. In the linked state
 * the slips, the week and the time off are bound to separate providers, while ThisWeekCard
 * observes its own. Texts are set by retranslate, after each build and on a language change; it
 * reaches the views through QPointer members, which turn null when a widget is deleted.
 */
#include "features/staff/presentation/schedule/my_work_page.h"

#include "features/accounts/providers/auth_providers.h"
#include "features/payroll/presentation/widgets/payslip_views.h"
#include "features/staff/presentation/schedule/schedule_cards.h"
#include "features/staff/presentation/schedule/schedule_state.h"
#include "features/staff/presentation/schedule/time_off_views.h"
#include "i18n/app_texts/app_localizations.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_message_view.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/list_page.h"
#include "kit/widgets/paged_sliver_list.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"

#include <QEvent>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Reloads the three sections; ends once the first page of pay slips is in again.
QCoro::Task<void> reloadMyWork(WeakContainer weak)
{
    // The container is held weakly and may be gone, in which case nothing is invalidated. Both
    // providers are invalidated before the wait on the slips, so the sections reload side by side;
    // ThisWeekCard observes the same two and follows without a call of its own.
    if (ProviderContainer *container = weak.get()) {
        container->invalidate(myScheduleProvider);
        container->invalidate(myTimeOffProvider);
    }
    QCoro::Task<void> reloading = reloadPagedList(std::move(weak), HeldProvider(myPayslipsProvider));
    co_await std::move(reloading);
}

AppText *myWorkHeading()
{
    auto *heading = new AppText(QString(), AppTextStyle::titleLarge);
    heading->setHeading(true);
    return heading;
}

} // namespace

MyWorkPage::MyWorkPage(QWidget *parent) : AppPage(QString(), parent)
{
    // Only the presence of a session and of its staff id matters here; the rest of the session
    // does not affect the state.
    observe(this, containerOf(this), sessionProvider, [this](const std::optional<AuthSession> &session) {
        if (!session)
            showFor(Shown::nobody);
        else
            showFor(session->user.staffId ? Shown::linked : Shown::unlinked);
    });
    // Needed because m_shown starts as nobody: for a signed-out session showFor returns early and
    // never reaches its own retranslate.
    retranslate();
}

QList<TimeOffTile *> MyWorkPage::timeOffTiles() const
{
    if (!m_timeOffRows)
        return {};
    // Looks at direct children only, which is where showTimeOff parents the tiles, so nothing
    // nested inside a tile is searched.
    return m_timeOffRows->findChildren<TimeOffTile *>(QString(), Qt::FindDirectChildrenOnly);
}

void MyWorkPage::showFor(Shown shown)
{
    // A new session value that leads to the same state keeps the views already built.
    if (shown == m_shown)
        return;
    m_shown = shown;
    clearContent();
    // Dropped before the new state is built, so only the linked state ends up with a refresh
    // action; the others have nothing to reload.
    setOnRefresh({});
    if (shown == Shown::unlinked) {
        // Title and message stay blank until the retranslate at the end of this method.
        m_unlinked = new AppEmptyCard(AppIcon::named(QStringLiteral("work_history")), QString(), QString());
        addContent(m_unlinked);
    } else if (shown == Shown::linked) {
        buildLinked();
        setOnRefresh([weak = containerOf(this).weak()] { return reloadMyWork(weak); });
    }
    retranslate();
}

void MyWorkPage::buildLinked()
{
    ProviderContainer &container = containerOf(this);
    auto *main = new QWidget(this);
    auto *mainColumn = new QVBoxLayout(main);
    mainColumn->setContentsMargins(0, 0, 0, 0);
    mainColumn->setSpacing(AppGaps::l);
    m_payslipsHeading = myWorkHeading();
    mainColumn->addWidget(m_payslipsHeading);
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_noPayslips = new AppEmptyCard(AppIcon::named(QStringLiteral("receipt")), texts.staffNoPayslips(),
                                    texts.myWorkNoPayslipsMessage());
    m_payslips = new PagedSliverList<PayslipSummary>(PagedListStyle::cards, m_noPayslips, main);
    m_payslips->setItemBuilder([this](const PayslipSummary &summary) -> QWidget * {
        // The id is copied into the click handler, which runs long after the builder's reference
        // to the summary has served its purpose.
        const QString id = summary.id;
        return new PayslipTile(summary, [this, id] { goToLocation(this, Routes::myPayslip(id)); }, false);
    });
    m_payslips->bind(container, myPayslipsProvider);
    mainColumn->addWidget(m_payslips);
    mainColumn->addStretch(1);

    auto *side = new QWidget(this);
    auto *sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->setSpacing(AppGaps::xl);
    m_week = new WeekScheduleCard(texts.scheduleMyWeek(), side);
    m_week->bind(container, myScheduleProvider);
    // Given no staff id, the card observes the signed-in member's schedule and time off by itself,
    // so it needs no bind here.
    m_thisWeek = new ThisWeekCard(std::nullopt, side);

    auto *timeOffBody = new QWidget;
    auto *timeOffColumn = new QVBoxLayout(timeOffBody);
    timeOffColumn->setContentsMargins(0, 0, 0, 0);
    timeOffColumn->setSpacing(AppGaps::xs);
    m_noTimeOff = new AppText(QString(), AppTextStyle::bodyMedium);
    m_noTimeOff->setColor(AppColors::color(AppColors::mutedInk));
    m_noTimeOff->setMaxLines(0);
    m_timeOffRows = new QWidget;
    auto *rows = new QVBoxLayout(m_timeOffRows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The text and the rows share one body, and showTimeOff makes exactly one of them visible.
    timeOffColumn->addWidget(m_noTimeOff);
    timeOffColumn->addWidget(m_timeOffRows);
    m_timeOff = new AsyncView(timeOffBody);
    auto *timeOffCard = new QWidget;
    auto *timeOffLayout = new QVBoxLayout(timeOffCard);
    timeOffLayout->setContentsMargins(0, 0, 0, 0);
    timeOffLayout->setSpacing(AppGaps::l);
    m_timeOffHeading = myWorkHeading();
    timeOffLayout->addWidget(m_timeOffHeading);
    timeOffLayout->addWidget(m_timeOff);
    auto *card = new AppCard(timeOffCard);
    card->setInset(AppGaps::xl);
    // Bound after the text and the row holder exist, since showTimeOff writes to both.
    m_timeOff->bind(container, myTimeOffProvider, [this](const QList<TimeOff> &records) { showTimeOff(records); });

    sideColumn->addWidget(m_week);
    sideColumn->addWidget(m_thisWeek);
    sideColumn->addWidget(card);
    sideColumn->addStretch(1);
    addContent(new AppDetailSlivers(main, side));
}

void MyWorkPage::showTimeOff(const QList<TimeOff> &records)
{
    if (!m_timeOffRows)
        return;
    // timeOffTiles returns a separate list, so deleting while looping is fine. The old tiles go at
    // once, not later, so the layout is empty before the new ones are added.
    for (TimeOffTile *tile : timeOffTiles())
        delete tile;
    for (const TimeOff &record : records)
        m_timeOffRows->layout()->addWidget(new TimeOffTile(record, false, m_timeOffRows));
    m_noTimeOff->setVisible(records.isEmpty());
    m_timeOffRows->setVisible(!records.isEmpty());
}

void MyWorkPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    // Nobody gets neither title nor subtitle, an unlinked user the title alone, a linked member
    // both.
    setTitle(m_shown == Shown::nobody ? QString() : texts.shellMyWork());
    setSubtitle(m_shown == Shown::linked ? texts.myWorkSubtitle() : QString());
    if (m_unlinked) {
        m_unlinked->view()->setTitle(texts.myWorkUnlinked());
        m_unlinked->view()->setMessage(texts.myWorkUnlinkedMessage());
    }
    // The title is handed over again because the card keeps the text it was given, and its own
    // language handling would repeat the old wording. ThisWeekCard looks its titles up itself and
    // is left out here.
    if (m_week)
        m_week->setTitle(texts.scheduleMyWeek());
    if (m_noPayslips) {
        m_noPayslips->view()->setTitle(texts.staffNoPayslips());
        m_noPayslips->view()->setMessage(texts.myWorkNoPayslipsMessage());
    }
    if (m_payslipsHeading)
        m_payslipsHeading->setText(texts.myWorkPayslips());
    if (m_timeOffHeading)
        m_timeOffHeading->setText(texts.myWorkTimeOff());
    if (m_noTimeOff)
        m_noTimeOff->setText(texts.myWorkNoTimeOff());
}

void MyWorkPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora
