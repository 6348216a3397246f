/*
 * Builds the lower part of a booking form: each section lays out its input widgets, binds them to
 * a shared FormBinder and turns edits into changes of the one BookingRequest draft. An edit that
 * the binder does not carry itself follows one pattern: copy the current draft, set one member,
 * hand the copy to change(). Data comes back through refresh() and quoteArrived(), which put the
 * draft, the validation errors and the latest quote into the widgets, and through provider
 * observers for sources, salespeople, catalogs and settings. The free functions at the top hold
 * the conversions between typed text and draft values, apart from the widgets. Guards compare a
 * new value with the draft before writing, so that showing a value does not start another round of
 * changes.
 */
#include "features/bookings/presentation/booking_form_sections.h"

#include "features/bookings/presentation/booking_state.h"
#include "features/bookings/presentation/item_costs_editor.h"
#include "features/bookings/presentation/menu_picker.h"
#include "features/lookups/presentation/lookup_providers.h"
#include "features/settings/presentation/settings_state.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_number_field.h"
#include "kit/design_system/app_quantity_stepper.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/form_binder.h"
#include "kit/widgets/snack_bar.h"
#include "platform/state/view_binding.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

namespace {

// Counts rows on screen, blank ones included, so 20 blank rows also reach the limit.
constexpr int formMaxAdditions = 20;
constexpr int formMaxVendors = 20;

// Created without a parent; the layout it is added to gives it one, and with it an owner.
AppText *mutedNote()
{
    auto *note = new AppText(QString(), AppTextStyle::bodySmall);
    note->setColor(QColor::fromRgba(AppColors::mutedInk));
    return note;
}

// A locale change matters even when the language stays the same, because money and numbers in the
// texts are formatted by locale.
bool isSectionLanguageEvent(const QEvent *event)
{
    return event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange;
}

} // namespace

// ---------------------------------------------------------------------------------------------

std::optional<Rate> discountRateForAmount(const QString &amountText, const std::optional<Money> &subtotal)
{
    // Besides having no meaning, a subtotal of zero would be a division by zero below.
    if (!subtotal || subtotal->amount() <= 0)
        return std::nullopt;
    const std::optional<Money> typed = NumberReader::readMoney(amountText.trimmed(), subtotal->currency());
    const double amount = typed ? double(typed->amount()) : 0.0;
    // The rate counts hundredths of a percent, so 10000 is the whole subtotal. An amount of 50000
    // against 200000 gives 2500, which is 25%; 1000 against 30000 gives 333.33, rounded to 333.
    const double rate = std::round(amount * 10000.0 / double(subtotal->amount()));
    // Clamped while still a double: converting a value too large for int would be undefined
    // behaviour. A negative amount ends at 0.
    return Rate{static_cast<int>(std::clamp(rate, 0.0, 10000.0))};
}

// The own cost and the supplier do not count: a row with only those filled in is still blank, so
// it stays out of the draft and shows no errors.
bool AdditionTexts::isBlank() const
{
    return title.trimmed().isEmpty() && cost.trimmed().isEmpty();
}

AdditionTexts AdditionTexts::of(const CustomAddition &addition)
{
    return {addition.title, AppMoneyField::format(addition.amount),
            AppMoneyField::format(addition.cost ? addition.cost->unitCost : std::nullopt),
            addition.cost ? addition.cost->supplier : QString()};
}

// Skipping blank rows makes the draft's list shorter than the rows on screen, so a row's index is
// not its index in the draft. additionFieldKey does that conversion and has to use the same blank
// test.
QList<CustomAddition> additionsOf(const QList<AdditionTexts> &rows, const Currency &currency, bool costAccess)
{
    QList<CustomAddition> additions;
    for (const AdditionTexts &row : rows) {
        if (row.isBlank())
            continue;
        CustomAddition addition;
        addition.title = row.title.trimmed();
        addition.amount = AppMoneyField::parse(row.cost.trimmed(), currency);
        // Without cost access the line cost stays unset, which differs from a line cost whose
        // amount is empty.
        if (costAccess)
            addition.cost = LineCost{AppMoneyField::parse(row.myCost.trimmed(), currency), row.supplier};
        additions << addition;
    }
    return additions;
}

// For the rows "Flowers", blank, "Lights", row 2 has one non-blank row before it, so its index is
// 1 and its title's key is customAdditions.1.title.
std::optional<QString> additionFieldKey(const QList<AdditionTexts> &rows, qsizetype row, const QString &suffix)
{
    if (row < 0 || row >= rows.size() || rows[row].isBlank())
        return std::nullopt;
    qsizetype index = 0;
    for (qsizetype i = 0; i < row; ++i)
        index += rows[i].isBlank() ? 0 : 1;
    return BookingFields::customAddition(index, suffix);
}

SalespersonChoices salespersonChoices(const QList<StaffMember> &salespeople, const std::optional<Booking> &booking,
                                      const std::optional<QString> &ownStaffId, const QString &ownName)
{
    SalespersonChoices choices;
    choices.ids << QString();
    QStringList others;
    for (const StaffMember &member : salespeople) {
        choices.names.insert(member.id, member.name());
        choices.ids << member.id;
    }
    // Leaves out an empty id, which would repeat the nobody entry, and an id already listed, so
    // the name from the staff list wins over the one stored in the booking.
    const auto addOther = [&choices](const QString &id, const QString &name) {
        if (id.isEmpty() || choices.names.contains(id))
            return;
        choices.names.insert(id, name);
        choices.ids << id;
    };
    // Keeps a booking's salesperson selectable, with the name the booking carries, when the staff
    // list does not have them. While the list is still loading this is the case for everyone.
    if (booking && booking->salespersonStaffId)
        addOther(*booking->salespersonStaffId, booking->salespersonName.value_or(QString()));
    if (ownStaffId)
        addOther(*ownStaffId, ownName);
    return choices;
}

// Two equipment conflicts with the same label share one entry, and the later one replaces the
// earlier.
QHash<QString, int> equipmentShortages(const std::optional<Quote> &quote)
{
    QHash<QString, int> shortages;
    if (!quote)
        return shortages;
    for (const SlotConflict &conflict : quote->conflicts)
        if (conflict.kind == ConflictKind::equipment)
            shortages.insert(conflict.label, conflict.available.value_or(0));
    return shortages;
}

// ---------------------------------------------------------------------------------------------

CoupleSection::CoupleSection(FormBinder &fields, QWidget *parent)
    : QWidget(parent), m_note(mutedNote()), m_groomName(new AppTextField(QString())),
      m_groomPhone(new AppTextField(QString())), m_brideName(new AppTextField(QString())),
      m_bridePhone(new AppTextField(QString()))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::l);
    column->addWidget(m_note);
    for (AppTextField *phone : {m_groomPhone, m_bridePhone}) {
        phone->setKeyboard(AppKeyboard::phone);
        phone->setIcon(AppIcon::phone());
        // Keeps the digits and a leading plus sign in order when the interface runs right to left.
        phone->setTextDirection(Qt::LeftToRight);
    }
    column->addWidget(new AppFieldRow({m_groomName, m_groomPhone}));
    column->addWidget(new AppFieldRow({m_brideName, m_bridePhone}));
    using T = AppLocalizations;
    namespace F = BookingFields;
    // The couple is a record inside the request, so each field is reached in two steps: the couple
    // member first, then the given part of it.
    const auto couple = [](QString EventCouple::*part) { return recordValue(&BookingRequest::couple, part); };
    fields.bind(F::groomName, m_groomName, &T::formGroomName, couple(&EventCouple::groomName));
    fields.bind(F::groomPhone, m_groomPhone, &T::formGroomPhone, couple(&EventCouple::groomPhone));
    fields.bind(F::brideName, m_brideName, &T::formBrideName, couple(&EventCouple::brideName));
    fields.bind(F::bridePhone, m_bridePhone, &T::formBridePhone, couple(&EventCouple::bridePhone));
    retranslate();
}

void CoupleSection::retranslate()
{
    // The field labels were given to the binder as text getters; the note is no bound field, so it
    // is set here.
    m_note->setText(AppLocalizations::of(this).formCoupleNote());
}

void CoupleSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (isSectionLanguageEvent(event))
        retranslate();
}

// ---------------------------------------------------------------------------------------------

EventDetailsFields::EventDetailsFields(FormBinder &fields, std::optional<Booking> booking,
                                       std::optional<QString> ownStaffId, QString ownName, QWidget *parent)
    : QWidget(parent), m_fields(fields), m_booking(std::move(booking)), m_ownStaffId(std::move(ownStaffId)),
      m_ownName(std::move(ownName)), m_title(new AppTextField(QString())), m_source(new AsyncDropdownField(QString())),
      m_salesperson(new AsyncDropdownField(QString())), m_salespersonNote(mutedNote())
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::l);
    column->addWidget(new AppFieldRow({m_title, m_source}));
    column->addWidget(m_salesperson);
    column->addWidget(m_salespersonNote);
    using T = AppLocalizations;
    namespace F = BookingFields;
    m_fields.bind(F::title, m_title, &T::formTitle, &BookingRequest::title);
    // Source and salesperson are bound without a draft member: their options arrive
    // asynchronously, so the observers and showSalespeople fill them in and write the choice
    // themselves.
    m_fields.bind(F::source, m_source, &T::formSource);
    m_fields.bind(F::salespersonStaffId, m_salesperson, &T::formSalesperson);
    ProviderContainer &container = containerOf(parent ? parent : this);
    // The retry handlers look the container up when pressed and do not hold on to the reference
    // above.
    m_source->setOnRetry([this] { containerOf(this).invalidate(bookingSourcesProvider); });
    m_salesperson->setOnRetry([this] { containerOf(this).invalidate(salespeopleProvider); });
    observe(this, container, bookingSourcesProvider, [this](const AsyncValue<QList<Lookup>> &sources) {
        const BookingRequest &draft = m_fields.draft<BookingRequest>();
        // Stays empty when the draft has no source or its id is not in the loaded list. The draft
        // keeps its id in that case, since only a choice writes to it.
        std::optional<Lookup> chosen;
        if (sources.hasValue())
            for (const Lookup &source : sources.value())
                if (draft.sourceId && source.id == *draft.sourceId)
                    chosen = source;
        m_source->showOptions<Lookup>(sources, chosen, [](const Lookup &source) { return source.name; },
                                      [this](const Lookup &source) {
                                          BookingRequest next = m_fields.draft<BookingRequest>();
                                          next.sourceId = source.id;
                                          m_fields.change(next);
                                      });
    });
    observe(this, container, salespeopleProvider, [this](const AsyncValue<QList<StaffMember>> &salespeople) {
        // Stored because a language change has to build the options again without a new load.
        m_salespeople = salespeople;
        showSalespeople();
    });
    retranslate();
}

// A choice of nobody is stored as an empty id, which is still a set value, so it wins over the
// member's own staff record. Only an id that was never set falls back.
QString EventDetailsFields::shownSalesperson() const
{
    // The draft's, else the member's own staff record (new bookings only); the draft itself is
    // changed only by a choice.
    return m_fields.draft<BookingRequest>().salespersonId.value_or(m_booking ? QString() : m_ownStaffId.value_or(QString()));
}

void EventDetailsFields::showSalespeople()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    // The own staff record is passed for a new booking only, in step with shownSalesperson, which
    // falls back to it under the same condition.
    const SalespersonChoices choices = salespersonChoices(
        m_salespeople.hasValue() ? m_salespeople.value() : QList<StaffMember>(), m_booking,
        m_booking ? std::nullopt : m_ownStaffId, m_ownName);
    // The error is tested first, so a state that has both an error and an older list shows the
    // error. The ids built above are used only once the list has loaded.
    AsyncValue<QList<QString>> options = m_salespeople.hasError()
                                             ? AsyncValue<QList<QString>>::error(m_salespeople.error())
                                         : m_salespeople.hasValue() ? AsyncValue<QList<QString>>::data(choices.ids)
                                                                    : AsyncValue<QList<QString>>::loading();
    const QString nobody = texts.formSalespersonNobody();
    // The label function owns copies of the nobody text and of the names, because the dropdown may
    // call it after this method's locals are gone. This is also why a language change must pass
    // through here again.
    m_salesperson->showOptions<QString>(
        options, shownSalesperson(),
        [nobody, names = choices.names](const QString &id) { return id.isEmpty() ? nobody : names.value(id); },
        [this](const QString &id) {
            BookingRequest next = m_fields.draft<BookingRequest>();
            next.salespersonId = id;
            m_fields.change(next);
        });
}

void EventDetailsFields::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_title->setHint(texts.formTitleHint());
    m_salespersonNote->setText(texts.formSalespersonNote());
    // The text for nobody is part of the options, so they are built again in the new language.
    showSalespeople();
}

void EventDetailsFields::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (isSectionLanguageEvent(event))
        retranslate();
}

// ---------------------------------------------------------------------------------------------

MenuSections::MenuSections(FormBinder &fields, QString venueId, QString keep, Currency currency, bool costAccess,
                           QHash<QString, QString> itemNames, QWidget *host)
    : QObject(host), m_fields(fields), m_venueId(std::move(venueId)), m_keep(std::move(keep)),
      m_currency(std::move(currency)), m_costAccess(costAccess), m_itemNames(std::move(itemNames)), m_host(host),
      m_picker(new MenuPicker), m_menuView(nullptr), m_costs(new ItemCostsEditor), m_costsView(nullptr)
{
    // Before the first refresh there is no key, so a retry has nothing to load again.
    m_menuView = new AsyncView(m_picker, [this] {
        if (m_key)
            containerOf(m_host).invalidate(venueCatalogProvider(*m_key));
    });
    m_costsView = m_costs;
    // A choice re-quotes, an own cost does not (the draft's field table says so).
    const auto itemsChanged = [this](const QList<ItemSelection> &items) {
        // Starts from the draft as it is at the time of the signal, so edits made elsewhere in the
        // form since the last refresh are kept.
        BookingRequest next = m_fields.draft<BookingRequest>();
        next.items = items;
        m_fields.change(next);
    };
    connect(m_picker, &MenuPicker::changed, this, itemsChanged);
    connect(m_costs, &ItemCostsEditor::changed, this, itemsChanged);
}

// Runs for a change of the draft or quote and again from showCatalog when a catalog arrives. The
// quote and the halls are stored first, because that second run has no caller to supply them.
void MenuSections::refresh(const std::optional<Quote> &quote, const QStringList &hallIds)
{
    m_quote = quote;
    m_hallIds = hallIds;
    const BookingRequest &draft = m_fields.draft<BookingRequest>();
    // Without a chosen space the key has an empty space id. On the first call m_key is empty and
    // differs from any key, so the catalog is watched at once.
    const VenueCatalogKey key{m_keep, draft.space ? draft.space->id : QString(), m_venueId};
    if (key != m_key)
        watchCatalog(key);
    if (m_catalog) {
        m_picker->setInputs({*m_catalog, draft.items, equipmentShortages(m_quote), true, m_hallIds});
        // Items the chosen space does not offer leave the draft once its catalog is here.
        if (draft.space) {
            const QHash<QString, CatalogItem> offered = catalogItemsById(*m_catalog);
            bool outside = false;
            // One selection missing from the catalog is enough: with A and B in the draft and only
            // A offered, outside becomes true and a drop is scheduled.
            for (const ItemSelection &selection : draft.items)
                outside = outside || !offered.contains(selection.itemId);
            // The drop waits for the next pass of the event loop, so the draft does not change
            // while this method still reads it below. The flag keeps repeated refreshes from
            // queuing more than one drop.
            if (outside && !m_dropScheduled) {
                m_dropScheduled = true;
                const QStringList ids = offered.keys();
                QTimer::singleShot(0, this, [this, ids] {
                    m_dropScheduled = false;
                    dropOthers(QSet<QString>(ids.begin(), ids.end()));
                });
            }
        }
    }
    // The costs editor gets the booked items even before a catalog is there, with an empty lookup
    // table in its place.
    m_costs->setInputs(draft.items, m_catalog ? catalogItemsById(*m_catalog) : QHash<QString, CatalogItem>(), m_currency);
    if (m_costsCard)
        m_costsCard->setVisible(m_costAccess && !draft.items.isEmpty());
}

// The key is set before observing, so that a refresh caused by an immediate result finds it
// unchanged and does not start watching again. The old catalog is cleared at once, so that the
// draft's items are not judged by another space's offer.
void MenuSections::watchCatalog(const VenueCatalogKey &key)
{
    m_key = key;
    m_catalog.reset();
    // The observation belongs to this object, so deleting it ends the one for the previous key.
    // Deleting null on the first call does nothing.
    delete m_watch;
    m_watch = new QObject(this);
    observe(m_watch, containerOf(m_host), venueCatalogProvider(key),
            [this](const AsyncValue<VenueCatalog> &catalog) { showCatalog(catalog); });
}

void MenuSections::showCatalog(const AsyncValue<VenueCatalog> &catalog)
{
    static_cast<AsyncView *>(m_menuView)->showValue(catalog, [this](const VenueCatalog &loaded) {
        m_catalog = loaded;
        // Names are added to the map and never removed from it. An item the new space does not
        // offer is missing from that space's catalog, and dropOthers still has to name it.
        for (const QList<CatalogItem> &items : loaded)
            for (const CatalogItem &item : items)
                m_itemNames.insert(item.id, item.name());
    });
    // Must follow the callback above, which sets m_catalog for refresh to read. Loading and error
    // states cause no refresh here.
    if (catalog.hasValue())
        refresh(m_quote, m_hallIds);
}

void MenuSections::dropOthers(const QSet<QString> &offered)
{
    // With the host hidden the items stay in the draft and no message appears. The flag is already
    // cleared by then, so a later refresh can schedule the drop again.
    if (!m_host->isVisible())
        return;
    const BookingRequest &draft = m_fields.draft<BookingRequest>();
    QList<ItemSelection> kept;
    QStringList removed;
    // Reads the draft anew, since it may have changed after the drop was scheduled. With A, B and
    // C in the draft and A and C offered, A and C are kept in order and B's name goes into the
    // message.
    for (const ItemSelection &selection : draft.items) {
        if (offered.contains(selection.itemId))
            kept << selection;
        else
            removed << m_itemNames.value(selection.itemId);
    }
    // Nothing to remove means no change to the draft, and so no new quote and no message.
    if (removed.isEmpty())
        return;
    BookingRequest next = draft;
    next.items = kept;
    m_fields.change(next);
    const AppLocalizations &texts = AppLocalizations::of(m_host);
    showAppSnackBar(m_host, texts.formRemovedNotOffered(AppFormatters::of(m_host).details(removed)));
}

// ---------------------------------------------------------------------------------------------

AdditionsSection::AdditionsSection(FormBinder &fields, Currency currency, bool costAccess, QWidget *parent)
    : QWidget(parent), m_fields(fields), m_currency(std::move(currency)), m_costAccess(costAccess),
      m_note(mutedNote()), m_rowsColumn(new QVBoxLayout), m_add(new AppButton(QString(), AppButtonVariant::ghost))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::l);
    column->addWidget(m_note);
    m_rowsColumn->setSpacing(AppGaps::xl);
    column->addLayout(m_rowsColumn);
    m_add->setLeadingIcon(AppIcon::named(QStringLiteral("add")));
    column->addWidget(m_add, 0, Qt::AlignLeading);
    connect(m_add, &AppButton::clicked, this, [this] { addRow(); });
    // The loop runs over the draft's own list, which relies on addRow not changing the draft.
    for (const CustomAddition &addition : m_fields.draft<BookingRequest>().customAdditions)
        addRow(AdditionTexts::of(addition));
    retranslate();
}

// A new row does not touch the draft: it is written only when one of the row's fields changes.
void AdditionsSection::addRow(const AdditionTexts &texts)
{
    if (m_rows.size() >= formMaxAdditions)
        return;
    Row row;
    row.view = new QWidget;
    auto *line = new QHBoxLayout(row.view);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(AppGaps::m);
    auto *fields = new QVBoxLayout;
    fields->setSpacing(AppGaps::l);
    row.title = new AppTextField(QString());
    row.cost = new AppMoneyField(QString(), m_currency);
    fields->addWidget(new AppFieldRow({row.title, row.cost}));
    // The texts are set before the changed signals are connected below, so filling a row is not
    // taken for an edit.
    row.title->setText(texts.title);
    row.cost->setText(texts.cost);
    QList<AppTextField *> edited{row.title, row.cost};
    // Without cost access both pointers stay null, and texts, refresh and retranslate each allow
    // for that.
    if (m_costAccess) {
        row.myCost = new AppMoneyField(QString(), m_currency);
        row.supplier = new AppTextField(QString());
        row.myCost->setText(texts.myCost);
        row.supplier->setText(texts.supplier);
        fields->addWidget(new AppFieldRow({row.myCost, row.supplier}));
        edited << row.myCost << row.supplier;
    }
    line->addLayout(fields, 1);
    row.remove = new AppIconButton(AppIcon::named(QStringLiteral("delete_outline")), QString(), 20);
    line->addWidget(row.remove, 0, Qt::AlignTop);
    for (AppTextField *field : edited)
        connect(field, &AppTextField::changed, this, [this] { rowsChanged(); });
    // The handler holds the view and not the index, because indexes shift: once row 0 is removed,
    // the former row 2 is row 1.
    QWidget *view = row.view;
    connect(row.remove, &AppIconButton::clicked, this, [this, view] {
        for (qsizetype i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].view == view) {
                removeRow(i);
                // removeRow has just shortened the list, so the loop must not go on.
                return;
            }
    });
    m_rowsColumn->addWidget(row.view);
    m_rows << row;
    // The new row's fields were created without labels. The refresh then sets its errors and
    // disables the add button if this was the last row allowed.
    retranslate();
    refresh();
}

void AdditionsSection::removeRow(qsizetype index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    // Taken out of the list first, so that texts() no longer counts the row when rowsChanged
    // compares with the draft.
    const Row row = m_rows.takeAt(index);
    row.view->hide();
    // The call can come from the click of a button inside this view, so the view is deleted only
    // after that signal has returned; hiding it removes it from sight at once.
    row.view->deleteLater();
    rowsChanged();
    // The rows after the removed one have moved up, so their errors are looked up under new keys,
    // and the add button may be enabled again.
    refresh();
}

// Gives one entry per row in the same order, blank rows included, so an index into the result is
// also an index into m_rows. refresh relies on this.
QList<AdditionTexts> AdditionsSection::texts() const
{
    QList<AdditionTexts> rows;
    for (const Row &row : m_rows)
        rows << AdditionTexts{row.title->text(), row.cost->text(), row.myCost ? row.myCost->text() : QString(),
                              row.supplier ? row.supplier->text() : QString()};
    return rows;
}

void AdditionsSection::rowsChanged()
{
    const QList<CustomAddition> additions = additionsOf(texts(), m_currency, m_costAccess);
    // Not every keystroke changes the draft: a space typed after a title is trimmed away, and an
    // own cost in a row that is still blank is left out. Stopping here avoids a new quote for such
    // edits.
    if (additions == m_fields.draft<BookingRequest>().customAdditions)
        return;
    BookingRequest next = m_fields.draft<BookingRequest>();
    next.customAdditions = additions;
    m_fields.change(next);
}

void AdditionsSection::refresh()
{
    const QList<AdditionTexts> rows = texts();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const auto show = [this, &rows, i](AppTextField *field, const QString &suffix) {
            if (!field)
                return;
            // A blank row has no key, so an error it showed earlier is cleared.
            const std::optional<QString> key = additionFieldKey(rows, i, suffix);
            field->setError(key ? m_fields.error(*key) : QString());
        };
        show(m_rows[i].title, QStringLiteral("title"));
        // The suffixes follow the draft's names, not the widgets': the cost field shows the error
        // of "amount", and the own cost field that of "cost".
        show(m_rows[i].cost, QStringLiteral("amount"));
        show(m_rows[i].myCost, QStringLiteral("cost"));
        show(m_rows[i].supplier, QStringLiteral("supplier"));
    }
    m_add->setEnabled(m_rows.size() < formMaxAdditions);
}

void AdditionsSection::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    m_note->setText(texts.formAdditionsNote());
    m_add->setLabel(texts.formAddAddition());
    for (const Row &row : std::as_const(m_rows)) {
        row.title->setLabel(texts.formAdditionTitle());
        row.title->setHint(texts.formAdditionTitleHint());
        row.cost->setLabel(texts.formAdditionCost());
        // Checking one pointer is enough, as addRow creates the own cost and the supplier
        // together.
        if (row.myCost) {
            row.myCost->setLabel(texts.catalogFieldCost());
            row.supplier->setLabel(texts.catalogFieldSupplier());
        }
        row.remove->setToolTip(kit.remove());
        row.remove->setAccessibleName(kit.remove());
    }
}

void AdditionsSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (isSectionLanguageEvent(event))
        retranslate();
}

// ---------------------------------------------------------------------------------------------

DiscountSection::DiscountSection(FormBinder &fields, Currency currency, QWidget *parent)
    : QWidget(parent), m_fields(fields), m_currency(std::move(currency)), m_vendorsRow(new QWidget),
      m_vendorsTitle(new AppText(QString(), AppTextStyle::bodyMedium)), m_vendorsNote(mutedNote()),
      m_vendors(new AppQuantityStepper(0, 0, formMaxVendors)), m_percent(new AppNumberField(QString(), 2)),
      m_amount(new AppMoneyField(QString(), m_currency)), m_reason(new AppTextField(QString()))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::l);
    auto *vendors = new QHBoxLayout(m_vendorsRow);
    vendors->setContentsMargins(0, 0, 0, 0);
    auto *vendorTexts = new QVBoxLayout;
    vendorTexts->setSpacing(AppGaps::xxs);
    vendorTexts->addWidget(m_vendorsTitle);
    vendorTexts->addWidget(m_vendorsNote);
    vendors->addLayout(vendorTexts, 1);
    vendors->addWidget(m_vendors);
    column->addWidget(m_vendorsRow);
    // Stays hidden until the settings have loaded and allow outside vendors.
    m_vendorsRow->hide();
    m_percent->setUnit(QStringLiteral("%"));
    column->addWidget(new AppFieldRow({m_percent, m_amount}));
    column->addWidget(m_reason);

    const BookingRequest &draft = m_fields.draft<BookingRequest>();
    // A rate of zero is shown as an empty field, here and wherever this class writes the percent.
    m_percent->setText(draft.discount.hundredths == 0 ? QString() : percentInput(draft.discount));
    using T = AppLocalizations;
    namespace F = BookingFields;
    // The stepper has no error line: its error is its tooltip.
    m_fields.bindError(F::outsideVendors, [this](const QString &error) { m_vendors->setToolTip(error); }, m_vendors);
    // Bound without a draft member, because the draft holds a rate and the field a text. The
    // constructor, applyRate and refresh write the text, and the handler below reads it.
    m_fields.bind(F::discountPct, m_percent, &T::formDiscount);
    m_fields.bind(F::discountReason, m_reason, &T::formDiscountReason, &BookingRequest::discountReason);

    connect(m_vendors, &AppQuantityStepper::changed, this, [this](int value) {
        BookingRequest next = m_fields.draft<BookingRequest>();
        next.outsideVendors = value;
        m_fields.change(next);
    });
    connect(m_percent, &AppTextField::changed, this, [this](const QString &text) {
        // Typing a percent makes the percent lead again, and the amount follows with the next
        // quote. The flags are reset before the draft changes, so whatever reacts to the change
        // already sees the new mode.
        m_typedAsAmount = false;
        m_amountRefused = false;
        showAmountNote();
        BookingRequest next = m_fields.draft<BookingRequest>();
        // Text that cannot be read as a number, an empty field included, counts as a discount of
        // 0.
        next.discount = NumberReader::rateOf(NumberReader::readDecimal(text).value_or(0));
        m_fields.change(next);
    });
    connect(m_amount, &AppTextField::changed, this, &DiscountSection::amountChanged);
    observe(this, containerOf(parent ? parent : this), organizationSettingsProvider,
            [this](const AsyncValue<OrganizationSettings> &settings) {
                // While the settings are loading or have failed, vendors count as not allowed and
                // there is no fee. Only the row's visibility changes, not the vendor count in the
                // draft.
                m_vendorsAllowed = settings.hasValue() && settings.value().policies.outsideVendorsAllowed;
                m_vendorFee = settings.hasValue() ? settings.value().policies.outsideVendorFee : std::nullopt;
                m_vendorsRow->setVisible(m_vendorsAllowed);
                // The note under the vendors' title depends on the fee that has just arrived.
                retranslate();
            });
    retranslate();
}

// Runs for typing in the amount field and again from quoteArrived with the same text. Before the
// first quote there is no subtotal: nothing is refused, no rate results, and the draft keeps its
// discount until a quote comes.
void DiscountSection::amountChanged(const QString &text)
{
    m_typedAsAmount = true;
    // More than the subtotal is refused, not turned into a whole discount.
    const std::optional<Money> typed = NumberReader::readMoney(text, m_currency);
    // An amount equal to the subtotal is accepted and gives the full rate of 10000. After a
    // refusal the draft keeps the last accepted rate.
    m_amountRefused = typed && m_subtotal && *typed > *m_subtotal;
    if (!m_amountRefused) {
        if (const std::optional<Rate> rate = discountRateForAmount(text, m_subtotal))
            applyRate(*rate);
    }
    showAmountNote();
}

void DiscountSection::showAmountNote()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const bool refused = m_typedAsAmount && m_amountRefused && m_subtotal;
    m_amount->setError(refused ? texts.formDiscountAboveSubtotal(formatters.money(*m_subtotal)) : QString());
    // A rate in hundredths of a percent cannot give every amount: the quote's nearest one is said.
    const std::optional<Money> typed =
        m_typedAsAmount ? NumberReader::readMoney(m_amount->text(), m_currency) : std::nullopt;
    // Compares only when the quote was priced at the draft's current rate; an older quote would
    // give a misleading note. Example: 1000 typed against 30000 becomes rate 333, which gives 999,
    // so the note names 999.
    const bool inexact = !refused && typed && m_quotedDiscount && m_quotedRate == m_fields.draft<BookingRequest>().discount
        && m_quotedDiscount->amount() != typed->amount();
    m_amount->setHelpText(inexact ? texts.formDiscountNearest(formatters.money(*m_quotedDiscount)) : QString());
}

void DiscountSection::applyRate(Rate rate)
{
    // Written by the program: not an edit of the percent field.
    m_percent->setText(rate.hundredths == 0 ? QString() : percentInput(rate));
    // Ends the cycle of quote, amountChanged and applyRate: a quote with an unchanged subtotal
    // leads to the same rate, and so to no further change or quote.
    if (rate == m_fields.draft<BookingRequest>().discount)
        return;
    BookingRequest next = m_fields.draft<BookingRequest>();
    next.discount = rate;
    m_fields.change(next);
}

// The subtotal has to be stored before amountChanged runs, since the new rate is computed from it.
// With 1000 typed, a subtotal going from 30000 to 40000 turns the rate from 333 into 250. If the
// subtotal falls below the typed amount, the amount is refused and the draft's rate stays.
void DiscountSection::quoteArrived(const Quote &quote)
{
    m_subtotal = quote.totals.subtotal;
    m_quotedDiscount = quote.totals.discountAmount;
    m_quotedRate = quote.totals.discount;
    if (!m_typedAsAmount) {
        const Money amount = quote.totals.discountAmount;
        // An amount field being edited keeps its text, even when the percent leads.
        if (!m_amount->isEditing())
            m_amount->setText(amount.isZero() ? QString() : AppMoneyField::format(amount));
        showAmountNote();
        return;
    }
    // The amount typed keeps meaning that amount: against another subtotal it is another rate,
    // and the quote that follows agrees with the field.
    amountChanged(m_amount->text());
}

void DiscountSection::refresh()
{
    const BookingRequest &draft = m_fields.draft<BookingRequest>();
    m_vendors->setValue(draft.outsideVendors);
    // With a typed amount the percent field is written by applyRate, so it is left alone here, as
    // it is while being edited.
    if (!m_typedAsAmount && !m_percent->isEditing()) {
        const std::optional<double> shown = NumberReader::readDecimal(m_percent->text());
        // Compares rates and not texts: "5.0" already reads as 500 hundredths, so it is not
        // rewritten into another spelling of the same rate.
        if (NumberReader::rateOf(shown.value_or(0)) != draft.discount)
            m_percent->setText(draft.discount.hundredths == 0 ? QString() : percentInput(draft.discount));
    }
}

void DiscountSection::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    m_vendorsTitle->setText(texts.quoteOutsideVendors());
    m_vendorsNote->setText(m_vendorFee ? texts.formVendorsFee(formatters.money(*m_vendorFee)) : texts.formVendorsNoFee());
    m_vendors->setTooltips(kit.pickerDecrease(), kit.pickerIncrease());
    // Looks the formatter up on each call, so the number follows the locale in force at that time.
    m_vendors->setFormat([this](int value) { return AppFormatters::of(this).number(value); });
    m_amount->setLabel(texts.formDiscountAmount());
    // The amount's error and help text contain formatted money, so they are built again too.
    showAmountNote();
}

void DiscountSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (isSectionLanguageEvent(event))
        retranslate();
}

// ---------------------------------------------------------------------------------------------

NotesSection::NotesSection(FormBinder &fields, QWidget *parent) : QWidget(parent), m_notes(new AppTextField(QString()))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Notes are a few lines of prose: the field starts three lines tall and grows to six.
    m_notes->setMinLines(3);
    m_notes->setMaxLines(6);
    column->addWidget(m_notes);
    using T = AppLocalizations;
    namespace F = BookingFields;
    // The binder gets the label's text getter here, which leaves only the hint for retranslate.
    fields.bind(F::notes, m_notes, &T::formInternalNotes, &BookingRequest::notes);
    retranslate();
}

void NotesSection::retranslate()
{
    m_notes->setHint(AppLocalizations::of(this).formInternalNotesHint());
}

void NotesSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (isSectionLanguageEvent(event))
        retranslate();
}

} // namespace velmora
