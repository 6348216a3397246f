/*
 * Shows one invoice with its status, parties and priced items, and offers to share it as a PDF or
 * void it. The constructor builds the lasting widgets and binds the view to the invoice's
 * provider; each value that arrives goes to showInvoice, which keeps a copy in m_invoice and fills
 * the three cards from it. A language change repeats that filling from the copy. Both buttons also
 * work from m_invoice and do nothing until it is set.
 */
#include "features/invoices/presentation/invoice_page.h"

#include "features/bookings/presentation/booking_labels.h"
#include "features/bookings/presentation/quote_panel.h"
#include "features/invoices/presentation/invoice_labels.h"
#include "features/invoices/presentation/invoice_pdf.h"
#include "features/invoices/presentation/invoice_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/bidi_text.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_text.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/reason_sheet.h"
#include "kit/widgets/snack_bar.h"
#include "platform/async/fire_and_forget.h"
#include "platform/routing/navigation.h"
#include "platform/state/view_binding.h"
#include "shared/navigation/routes.h"
#include "shared/widgets/documents.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora {

namespace invoice_page_detail {

constexpr int sideWidth = 400;

// A white card holding a column; the column is returned through `column`.
AppCard *columnCard(QVBoxLayout *&column)
{
    auto *content = new QWidget;
    // The layout belongs to content, so the pointer handed back is valid as long as that widget
    // lives.
    column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::m);
    auto *card = new AppCard(content);
    card->setInset(AppGaps::xl);
    return card;
}


// takeAt gives up the layout item, so it is deleted here, while its widget belongs to the parent
// widget and needs removing separately. deleteLater leaves that to the event loop, so a widget
// still handling an event is not destroyed under it. Only widgets placed directly in the column
// are covered; those of a nested layout would stay behind.
void clearColumn(QVBoxLayout *column)
{
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
}

// The reason sheet bound to the void; the snack bar on the page when the sheet answers an invoice
// and the page is still shown.
QCoro::Task<void> voidThroughSheet(QPointer<InvoicePage> page, Invoice invoice)
{
    if (!page)
        co_return;
    const AppLocalizations &texts = AppLocalizations::of(page);
    // The invoice is captured by value: a reload may replace the page's copy while the sheet is
    // open, and the void must go to the invoice the user was asked about.
    auto save = [invoice](ProviderContainer &container, QString reason) {
        return container.read(invoiceActionsProvider.notifier()).voidInvoice(invoice, std::move(reason));
    };
    const ReasonTexts question{
        .title = texts.invoiceVoidTitle(), .message = texts.invoiceVoidMessage(), .submitLabel = texts.invoiceVoid()};
    QCoro::Task<std::optional<Invoice>> asking = showReasonSheet(page.data(), question, invoiceActionsProvider, save);
    const std::optional<Invoice> voided = co_await std::move(asking);
    // The QPointer is null by now if the page was destroyed during the wait. The texts are looked
    // up again because the language may have changed while the sheet was open.
    if (voided && page)
        showAppSnackBar(page, AppLocalizations::of(page).invoiceVoided());
}

} // namespace invoice_page_detail

using namespace invoice_page_detail;

InvoicePage::InvoicePage(QString bookingId, QString invoiceId, QWidget *parent)
    : AppPage(QString(), parent), m_bookingId(std::move(bookingId)), m_invoiceId(std::move(invoiceId)),
      m_share(new AppButton(QString(), AppButtonVariant::primary)), m_void(new AppButton(QString(), AppButtonVariant::ghost)),
      m_issued(new AppText(QString(), AppTextStyle::bodyMedium)),
      m_voidReason(new AppText(QString(), AppTextStyle::bodySmall)), m_note(new AppText(QString(), AppTextStyle::bodySmall)),
      m_itemsTitle(new AppText(QString(), AppTextStyle::titleMedium)), m_paid(new AppAmountRow(QString(), QString())),
      m_balance(new AppAmountRow(QString(), QString(), true))
{
    ProviderContainer &container = containerOf(this);
    m_share->setLeadingIcon(AppIcon::share());
    m_void->setLeadingIcon(AppIcon::block());
    m_void->setVariant(AppButtonVariant::destructive);
    // Stays hidden until an invoice arrives that allows voiding.
    m_void->hide();
    setActions({m_share, m_void});
    connect(m_share, &AppButton::clicked, this, &InvoicePage::share);
    connect(m_void, &AppButton::clicked, this, &InvoicePage::askToVoid);

    m_voidReason->setColor(AppColors::color(AppColors::mutedInk));
    m_note->setColor(AppColors::color(AppColors::mutedInk));

    m_statusCard = columnCard(m_statusColumn);
    m_partiesCard = columnCard(m_partiesColumn);
    QVBoxLayout *itemsColumn = nullptr;
    m_itemsCard = columnCard(itemsColumn);
    itemsColumn->addWidget(m_itemsTitle);
    // The lines get a widget of their own because the breakdown is added only with the first
    // invoice; this holds its place above the divider, the paid row and the balance.
    auto *lines = new QWidget;
    m_linesColumn = new QVBoxLayout(lines);
    m_linesColumn->setContentsMargins(0, 0, 0, 0);
    itemsColumn->addWidget(lines);
    itemsColumn->addWidget(new AppDivider);
    itemsColumn->addWidget(m_paid);
    itemsColumn->addWidget(m_balance);

    auto *side = new QWidget;
    auto *sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->setSpacing(AppGaps::xl);
    sideColumn->addWidget(m_statusCard);
    sideColumn->addWidget(m_partiesCard);
    // The stretch takes the spare height, so the two cards keep to the top beside a long list of
    // items.
    sideColumn->addStretch(1);
    auto *columns = new AppDetailLayout({m_itemsCard}, {side}, sideWidth);
    // When the columns are stacked, status and parties come before the items.
    columns->setNarrowOrder({side, m_itemsCard});
    m_view = new AsyncView(columns);
    addContent(m_view);

    // Gives a way back while the invoice is loading or if it fails; showInvoice later adds the
    // booking reference as its label. The id comes from the constructor because an Invoice carries
    // no booking id.
    setBack(QString(), [this] { goToLocation(this, Routes::booking(m_bookingId)); });
    // The void controller stays while the page shows, so the sheet's state outlives a reload.
    observe(this, container, invoiceActionsProvider, [](const SubmitState &) {});
    // Bound after the cards are built, because the callback writes into their widgets.
    m_view->bind(container, invoiceProvider(m_invoiceId), [this](const Invoice &invoice) { showInvoice(invoice); });
    // Fills in the button labels, which were created empty.
    retranslate();
}

void InvoicePage::showInvoice(const Invoice &invoice)
{
    // Stored first, because the fill methods read m_invoice and not the parameter. retranslate
    // passes the stored invoice itself, and then this assigns it to itself.
    m_invoice = invoice;
    const AppFormatters &formatters = AppFormatters::of(this);
    setTitle(invoice.number);
    setSubtitle(formatters.details({invoice.customer.name, invoice.bookingReference}));
    setBack(invoice.bookingReference, [this] { goToLocation(this, Routes::booking(m_bookingId)); });
    // Decided anew for each value, so the button goes away once a reload brings an invoice that no
    // longer allows voiding.
    m_void->setVisible(invoice.can(InvoiceAction::voidInvoice));
    fillStatus();
    fillParties();
    fillItems();
}

void InvoicePage::fillStatus()
{
    if (!m_invoice)
        return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const Invoice &invoice = *m_invoice;
    // A badge takes its status only in its constructor, so each fill makes a new one and hands the
    // old one to the event loop for deletion.
    if (m_badge)
        m_badge->deleteLater();
    m_badge = new InvoiceStatusBadge(invoice.status, invoice.statusName);
    // The badge, the issue line, the void reason and the note, in that order.
    m_statusColumn->removeWidget(m_issued);
    m_statusColumn->removeWidget(m_voidReason);
    m_statusColumn->removeWidget(m_note);
    // addWidget appends, so taking the three texts out first is what puts the new badge above
    // them. On the first fill they are not in the column yet and the removal has no effect. The
    // leading alignment keeps the badge from being stretched across the card.
    m_statusColumn->addWidget(m_badge, 0, Qt::AlignLeading);
    m_statusColumn->addWidget(m_issued);
    m_statusColumn->addWidget(m_voidReason);
    m_statusColumn->addWidget(m_note);
    m_issued->setText(texts.invoiceIssuedOn(formatters.date(invoice.issuedAt.date())));
    const QString reason = invoice.voidReason.value_or(QString());
    // A missing reason and an empty one are treated alike, and the line is hidden. The reason is
    // free text that may run in another direction than the sentence around it, hence the
    // isolation.
    m_voidReason->setText(reason.isEmpty() ? QString() : texts.invoiceVoidedBecause(BidiText::isolated(this, reason)));
    m_voidReason->setVisible(!reason.isEmpty());
    m_note->setText(texts.invoiceSnapshotNote());
    m_note->setVisible(invoice.status == InvoiceStatus::issued);
}

void InvoicePage::fillParties()
{
    if (!m_invoice)
        return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const Invoice &invoice = *m_invoice;
    // Which rows appear depends on the invoice, so they are rebuilt and not updated. The label
    // list is cleared along with them, as its entries point to widgets now waiting for deletion.
    clearColumn(m_partiesColumn);
    m_partyLabels.clear();
    const auto addRow = [this](const QString &label, const QString &value, bool leftToRight) {
        auto *labelText = new AppText(label, AppTextStyle::labelSmall);
        labelText->setColor(AppColors::color(AppColors::mutedInk));
        auto *valueText = new AppText(value, AppTextStyle::bodyMedium);
        // Phone numbers, email addresses and tax numbers keep their left-to-right order in a
        // right-to-left interface; otherwise a leading plus sign could be drawn at the other end
        // of a number.
        if (leftToRight)
            valueText->setTextDirection(Qt::LeftToRight);
        auto *row = new QWidget;
        auto *column = new QVBoxLayout(row);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(AppGaps::xxs);
        column->addWidget(labelText);
        column->addWidget(valueText);
        m_partiesColumn->addWidget(row);
        m_partyLabels.append(labelText);
    };
    // Puts a name and a phone on one line, with the name isolated so that its direction does not
    // disturb the phone. An empty name is passed on as empty, so no invisible marks take its
    // place.
    const auto person = [&](const QString &name, const QString &phone) {
        return formatters.details({name.isEmpty() ? QString() : BidiText::isolated(this, name), phone});
    };
    addRow(texts.invoiceBillTo(), invoice.customer.name, false);
    addRow(texts.invoicePhone(), invoice.customer.phone, true);
    if (invoice.customer.email && !invoice.customer.email->isEmpty())
        addRow(texts.invoiceEmail(), *invoice.customer.email, true);
    const EventCouple &couple = invoice.couple;
    // One known detail is enough: a groom with a phone but no name still gets a row, which is left
    // out only when both are empty. The bride's row follows the same rule.
    if (!couple.groomName.isEmpty() || !couple.groomPhone.isEmpty())
        addRow(texts.invoiceGroom(), person(couple.groomName, couple.groomPhone), false);
    if (!couple.brideName.isEmpty() || !couple.bridePhone.isEmpty())
        addRow(texts.invoiceBride(), person(couple.brideName, couple.bridePhone), false);
    addRow(texts.invoiceDate(), whenTextPlain(formatters, invoice.window), false);
    addRow(texts.invoiceSpace(), formatters.details({invoice.spaceName, invoice.venueName}), false);
    if (invoice.taxNumber)
        addRow(texts.invoiceTaxNumber(), *invoice.taxNumber, true);
}

void InvoicePage::fillItems()
{
    if (!m_invoice)
        return;
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    m_itemsTitle->setText(texts.invoiceItems());
    // The quote's breakdown without its deposit row: an invoice asks for no deposit.
    if (!m_breakdown) {
        // Made with the first invoice, since its constructor takes the lines and totals; later
        // values go into the same widget through setQuote.
        m_breakdown = new QuoteBreakdown(m_invoice->lines, m_invoice->totals, false);
        m_linesColumn->addWidget(m_breakdown);
    } else {
        m_breakdown->setQuote(m_invoice->lines, m_invoice->totals);
    }
    m_paid->setLabel(texts.invoicePaidWhenIssued());
    m_paid->setAmount(formatters.money(m_invoice->paid));
    m_balance->setLabel(texts.invoiceBalance());
    m_balance->setAmount(formatters.money(m_invoice->balance));
}

// Gives the captions in the order fillParties added them, so it also tells which optional rows are
// present. The list is empty before the first invoice.
QStringList InvoicePage::partyLabels() const
{
    QStringList labels;
    for (const AppText *label : m_partyLabels)
        labels.append(label->text());
    return labels;
}

void InvoicePage::askToVoid()
{
    if (!m_invoice)
        return;
    // A click handler cannot wait for the sheet, so the coroutine runs on its own with a copy of
    // the invoice and a guarded pointer to the page.
    fireAndForget(voidThroughSheet(this, *m_invoice), "voiding an invoice");
}

void InvoicePage::share()
{
    if (!m_invoice)
        return;
    // Copied because the PDF is built in a callback, by which time m_invoice may hold a newer
    // value. Formatters and texts are captured as pointers, so both have to outlive the build.
    const Invoice invoice = *m_invoice;
    const AppFormatters *formatters = &AppFormatters::of(this);
    const AppLocalizations *texts = &AppLocalizations::of(this);
    DocumentBuild build = [invoice, formatters, texts](const PdfAssets &assets) {
        return invoicePdf(invoice, assets, *formatters, *texts);
    };
    // The invoice number names the document: number "A-17" gives "A-17.pdf".
    fireAndForget(shareDocument(this, std::move(build), invoice.number + QStringLiteral(".pdf")), "sharing an invoice");
}

void InvoicePage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_share->setLabel(texts.invoiceSharePdf());
    m_void->setLabel(texts.invoiceVoid());
    // Before the first invoice only the button labels change; afterwards showInvoice rewrites
    // every text that depends on the invoice, including the badge and the party rows.
    if (m_invoice)
        showInvoice(*m_invoice);
}

void InvoicePage::changeEvent(QEvent *event)
{
    AppPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora
