/*
 * Shows one contract and runs the actions on it. The contract provider feeds `showContract`, which
 * keeps a copy in `m_contract` and rebuilds the whole body from it; the session supplies the
 * booking permission and the organization name. Both paths end in `showActions`, which derives the
 * visible buttons from this shared state. The actions start coroutines that may outlast the page,
 * so they work on copies of the contract and reach the page through a `QPointer` once they have
 * waited. A language change runs through `retranslate`, which renews the labels and rebuilds the
 * body.
 */
#include "features/contracts/presentation/contract_details_page.h"

#include "features/accounts/providers/auth_providers.h"
#include "features/bookings/presentation/couple_card.h"
#include "features/contracts/presentation/contract_labels.h"
#include "features/contracts/presentation/contract_pdf.h"
#include "features/contracts/presentation/contract_sheets.h"
#include "features/contracts/presentation/contract_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/reason_sheet.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/app_module.h"
#include "shared/navigation/routes.h"
#include "shared/widgets/documents.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

namespace contract_page_detail {

constexpr int contractSideWidth = 360;
constexpr int contractCardInset = 16;

AppCard *contractCard(QWidget *content)
{
    auto *card = new AppCard(content);
    card->setInset(contractCardInset);
    return card;
}


AppText *contractMuted(const QString &text, AppTextStyle style = AppTextStyle::bodySmall)
{
    auto *view = new AppText(text, style);
    view->setColor(AppColors::color(AppColors::mutedInk));
    return view;
}

// One dated step of the status card: an icon, the text and an optional muted second line.
QWidget *contractStep(const AppIcon &icon, const QString &text, const std::optional<QString> &second)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(AppGaps::l);
    layout->addWidget(new AppIconView(icon, 20, AppColors::color(AppColors::mutedInk)), 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(AppGaps::xxs);
    column->addWidget(new AppText(text, AppTextStyle::bodyMedium));
    // An empty second text is treated like a missing one, so no blank line is added under the
    // step.
    if (second && !second->isEmpty())
        column->addWidget(contractMuted(*second));
    layout->addLayout(column, 1);
    return row;
}

// Asks for the reason in a sheet and reports the result. The page comes as a `QPointer` and the
// contract by value because the coroutine is suspended while the sheet is open: in that time the
// page may be destroyed or `m_contract` replaced.
QCoro::Task<void> voidThroughSheet(QPointer<ContractDetailsPage> page, Contract contract)
{
    if (!page)
        co_return;
    const AppLocalizations &texts = AppLocalizations::of(page);
    // The copy fixes what is voided to the contract the sheet was opened for, even if the page
    // shows a newer one by the time the reason is submitted.
    auto save = [contract](ProviderContainer &container, QString reason) {
        return container.read(contractActionsProvider.notifier()).voidContract(contract, std::move(reason));
    };
    const ReasonTexts question{
        .title = texts.contractVoidTitle(), .message = texts.contractVoidMessage(), .submitLabel = texts.contractVoid()};
    QCoro::Task<std::optional<Contract>> asking = showReasonSheet(page, question, contractActionsProvider, std::move(save));
    const std::optional<Contract> voided = co_await std::move(asking);
    // No value means there is no voided contract to report. The page is tested again after the
    // wait, and the texts are looked up anew because the language may have changed meanwhile.
    if (voided && page)
        showAppSnackBar(page, AppLocalizations::of(page).contractVoided());
}

} // namespace contract_page_detail

using namespace contract_page_detail;

ContractDetailsPage::ContractDetailsPage(QString contractId, QWidget *parent)
    : AppPage(QString(), parent), m_contractId(std::move(contractId)), m_body(new QWidget), m_async(nullptr),
      m_sign(new AppButton(QString(), AppButtonVariant::primary)),
      m_send(new AppButton(QString(), AppButtonVariant::outline)),
      m_edit(new AppButton(QString(), AppButtonVariant::outline)),
      m_share(new AppButton(QString(), AppButtonVariant::outline)),
      m_openBooking(new AppButton(QString(), AppButtonVariant::ghost)),
      m_void(new AppButton(QString(), AppButtonVariant::ghost))
{
    ProviderContainer &container = containerOf(this);
    m_sign->setLeadingIcon(ContractIcons::draw());
    m_send->setLeadingIcon(ContractIcons::send());
    m_edit->setLeadingIcon(ContractIcons::edit());
    m_share->setLeadingIcon(ContractIcons::share());
    m_openBooking->setLeadingIcon(ContractIcons::eventNote());
    m_void->setLeadingIcon(ContractIcons::block());
    m_void->setVariant(AppButtonVariant::destructive);
    // The order of this list is the order of the bar; `shownActions` repeats it, so a new button
    // has to be added there too, and to the loop below.
    setActions({m_sign, m_send, m_edit, m_share, m_openBooking, m_void});
    for (AppButton *button : {m_sign, m_send, m_edit, m_share, m_openBooking, m_void})
        button->hide();

    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    // Created only now, after `m_body` has been given the layout that `showContract` later empties
    // and refills.
    m_async = new AsyncView(m_body);
    addContent(m_async, 0);

    connect(m_sign, &AppButton::clicked, this, &ContractDetailsPage::recordSignature);
    connect(m_send, &AppButton::clicked, this, &ContractDetailsPage::markAsSent);
    connect(m_edit, &AppButton::clicked, this, &ContractDetailsPage::editTerms);
    connect(m_share, &AppButton::clicked, this, &ContractDetailsPage::sharePdf);
    connect(m_openBooking, &AppButton::clicked, this, [this] {
        // The contract is read at the click, not when connecting, so the link follows the contract
        // shown at that moment and does nothing before the first one arrives.
        if (m_contract)
            goToLocation(this, Routes::booking(m_contract->bookingId));
    });
    connect(m_void, &AppButton::clicked, this, &ContractDetailsPage::voidContract);

    // Listening keeps the controller alive between an action and its sheet.
    observe(this, container, contractActionsProvider, [](const SubmitState &) {});
    // Without a session the permission is false and the name empty; a session without an
    // organization also leaves the name empty. Only the buttons are refreshed, since the body
    // shows nothing taken from the session.
    observe(this, container, sessionProvider, [this](const std::optional<AuthSession> &session) {
        m_canOpenBooking = session && session->can(PermissionKey::bookings);
        m_organizationName = session && session->organization ? session->organization->name : QString();
        showActions();
    });
    m_async->bind(container, contractProvider(m_contractId), [this](const Contract &contract) { showContract(contract); });
    // The buttons were created with empty labels; this call gives them their first texts.
    retranslate();
}

QList<AppButton *> ContractDetailsPage::shownActions() const
{
    QList<AppButton *> shown;
    for (AppButton *button : {m_sign, m_send, m_edit, m_share, m_openBooking, m_void}) {
        // `isHidden` reads the button's own flag, whereas `isVisible` would also be false while
        // the page itself is not on screen.
        if (!button->isHidden())
            shown.append(button);
    }
    return shown;
}

// Called after a change of either the contract or the session, so it recomputes every button from
// both. Sharing needs only a contract. For example, a draft allowing edit and send, seen with the
// bookings permission, shows send, edit, share and open booking; with an unknown status only share
// and open booking remain.
void ContractDetailsPage::showActions()
{
    const bool has = m_contract.has_value();
    m_sign->setVisible(has && m_contract->can(ContractAction::sign));
    m_send->setVisible(has && m_contract->can(ContractAction::send));
    m_edit->setVisible(has && m_contract->can(ContractAction::edit));
    m_share->setVisible(has);
    m_openBooking->setVisible(has && m_canOpenBooking);
    m_void->setVisible(has && m_contract->can(ContractAction::voidContract));
}

void ContractDetailsPage::showContract(const Contract &contract)
{
    // When called from `retranslate`, the argument is `m_contract` itself. Resetting `m_contract`
    // before this point would leave the rest of the method reading a destroyed value.
    m_contract = contract;
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);

    QLayout *layout = m_body->layout();
    // `takeAt` hands over the layout item but not its widget, so each is disposed of separately:
    // the item at once, the widget when control is back in the event loop, which lets events still
    // being handled finish.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }

    // The status card: badge, line, divider, the dated steps.
    auto *status = new QWidget;
    auto *statusLayout = new QVBoxLayout(status);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(AppGaps::l);
    statusLayout->addWidget(new ContractStatusBadge(contract.status, contract.statusName), 0, Qt::AlignLeading);
    // The old line is only queued for deletion, so the `QPointer` would still point at it when the
    // new status has no line.
    m_statusLine = nullptr;
    if (const std::optional<QString> line = ContractLabels::statusLine(texts, contract.status)) {
        m_statusLine = contractMuted(*line, AppTextStyle::bodyMedium);
        statusLayout->addWidget(m_statusLine);
    }
    statusLayout->addWidget(new AppDivider);
    statusLayout->addWidget(contractStep(ContractIcons::document(),
                                         texts.contractDraftedOn(formatters.dateTime(contract.createdAt)), std::nullopt));
    // Drafting has a step in any case, the later ones only when their date is set. A contract sent
    // and then voided unsigned shows drafted, sent and voided.
    if (contract.sentAt)
        statusLayout->addWidget(
            contractStep(ContractIcons::send(), texts.contractSentOn(formatters.dateTime(*contract.sentAt)), std::nullopt));
    if (contract.signedOn)
        statusLayout->addWidget(contractStep(ContractIcons::draw(), texts.contractSignedOn(formatters.date(*contract.signedOn)),
                                             contract.signedBy));
    if (contract.voidedAt) {
        std::optional<QString> reason;
        // The reason is tested before it is isolated, on the text as received. Isolation keeps a
        // reason written in the other direction from disturbing the text around it.
        if (contract.voidReason && !contract.voidReason->isEmpty())
            reason = BidiText::isolated(this, *contract.voidReason);
        statusLayout->addWidget(
            contractStep(ContractIcons::block(), texts.contractVoidedOn(formatters.dateTime(*contract.voidedAt)), reason));
    }
    m_statusCard = contractCard(status);

    // The terms.
    // The terms keep the lines they were typed in: the text view breaks lines at line separators.
    QString shownTerms = contract.terms;
    // Carriage returns go first, so "a\r\nb" gets one break, not two. Only this copy changes:
    // `m_contract` keeps the original characters for the editor and the PDF.
    shownTerms.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    m_terms = new AppText(shownTerms, AppTextStyle::bodyLarge);
    auto *termsCard = contractCard(new AppSection(texts.contractTerms(), m_terms));

    QList<QWidget *> main;
    // The same card widgets go into two orders: side by side, the status card stands in the side
    // column; in the narrow order it comes first, before the couple and the terms.
    QList<QWidget *> narrow{m_statusCard};
    if (contract.couple.isNotEmpty()) {
        auto *coupleCard = new CoupleCard(contract.couple);
        main.append(coupleCard);
        narrow.append(coupleCard);
    }
    main.append(termsCard);
    narrow.append(termsCard);
    auto *detail = new AppDetailLayout(main, {m_statusCard}, contractSideWidth);
    detail->setNarrowOrder(narrow);
    layout->addWidget(detail);

    setTitle(contract.number);
    QStringList subtitle{contract.customerName, BidiText::isolated(this, contract.bookingReference)};
    // The version appears from 2 on: version 1 leaves the customer and the booking reference,
    // version 3 adds a third part.
    if (contract.version > 1)
        subtitle.append(texts.contractVersion(formatters.number(contract.version)));
    // A null `QString` equals an empty one, so this also drops an empty customer name before the
    // parts are joined.
    subtitle.removeAll(QString());
    setSubtitle(formatters.details(subtitle));
    showActions();
}

void ContractDetailsPage::recordSignature()
{
    // The method is public and can be called without its button, so it checks for itself that a
    // contract has been read; the other actions do the same.
    if (!m_contract)
        return;
    fireAndForget(showSignForm(this, *m_contract), "recording a contract's signature");
}

void ContractDetailsPage::editTerms()
{
    if (!m_contract)
        return;
    fireAndForget(showTermsEditor(this, *m_contract), "editing a contract's terms");
}

void ContractDetailsPage::markAsSent()
{
    if (!m_contract)
        return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    // Runs after the confirmation, so it holds its own copy: what is sent is the contract the
    // question was asked about.
    auto action = [page = QPointer<ContractDetailsPage>(this), contract = *m_contract] {
        return containerOf(page).read(contractActionsProvider.notifier()).send(contract);
    };
    const ConfirmTexts question{.title = texts.contractMarkSentTitle(),
                                .message = texts.contractMarkSentMessage(BidiText::isolated(this, m_contract->customerName)),
                                .confirmLabel = texts.contractMarkAsSent(),
                                .destructive = false};
    // The message is looked up when the action is done, in the language then in use; if the page
    // is gone by then, the text is empty.
    const ActionReport<Contract> report{
        .done = [page = QPointer<ContractDetailsPage>(this)](const Contract &) {
            return page ? AppLocalizations::of(page).contractMarkedSent() : QString();
        }};
    fireAndForget(confirmAndRun(this, std::move(action), question, report), "marking a contract as sent");
}

void ContractDetailsPage::sharePdf()
{
    if (!m_contract)
        return;
    // The build runs once the shared assets are loaded: it holds what it needs by value (the text
    // tables and formatters live as long as the program).
    const AppFormatters *formatters = &AppFormatters::of(this);
    const AppLocalizations *texts = &AppLocalizations::of(this);
    // The organization name is copied too, so a session change during loading does not alter this
    // document.
    DocumentBuild build = [contract = *m_contract, formatters, texts,
                           organization = m_organizationName](const PdfAssets &assets) {
        return contractPdf(contract, assets, *formatters, *texts, organization);
    };
    fireAndForget(shareDocument(this, std::move(build), m_contract->number + QStringLiteral(".pdf")),
                  "sharing a contract");
}

void ContractDetailsPage::voidContract()
{
    if (!m_contract)
        return;
    fireAndForget(voidThroughSheet(this, *m_contract), "voiding a contract");
}

void ContractDetailsPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_sign->setLabel(texts.contractRecordSignature());
    m_send->setLabel(texts.contractMarkAsSent());
    m_edit->setLabel(texts.contractEditTerms());
    m_share->setLabel(texts.contractSharePdf());
    m_openBooking->setLabel(texts.contractOpenBooking());
    m_void->setLabel(texts.contractVoid());
    setBack(texts.moduleContracts(), [this] { goToLocation(this, AppModule(AppModule::contracts).path()); });
    // The body's texts and formatted dates were fixed when it was built, so a new language needs a
    // rebuild, not just new labels.
    if (m_contract)
        showContract(*m_contract);
}

void ContractDetailsPage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora
