/*
 * Puts up the two sheets that change stock: one creates or edits an item, the other records a
 * movement on it. The constructors bind fields to rule keys through a `FormBinder`, and `opened`
 * connects the sheet to the providers. Submitting runs `save`, which reads the fields into a value
 * and starts a detached task; that task writes through `inventoryActionsProvider` and closes the
 * sheet on success. The two functions at the end open the sheets and give the caller the resulting
 * item, if there is one.
 */
#include "features/inventory/presentation/stock_forms.h"

#include "shared/state/venue_scope.h"
#include "features/inventory/presentation/inventory_icons.h"
#include "features/inventory/presentation/inventory_labels.h"
#include "features/inventory/presentation/inventory_state.h"
#include "features/lookups/presentation/lookup_providers.h"
#include "i18n/app_texts/app_localizations.h"
#include "platform/async/fire_and_forget.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_chip_row.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_date_field.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_number_field.h"
#include "kit/design_system/app_tab_bar.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_time_field.h"
#include "kit/di/kit_providers.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"
#include "kit/widgets/async_views.h"
#include "kit/widgets/action_reports.h"
#include "kit/widgets/form_binder.h"
#include "kit/widgets/snack_bar.h"
#include "i18n/localization/failure_text.h"

#include <QEvent>
#include <QVBoxLayout>

#include <limits>

namespace velmora {

namespace stock_forms_detail {

// A number that was not read stands as not-a-number, which the rules refuse: the write then
// validates the other fields too and sends nothing, and the field says "Enter a number.".
double orNotANumber(const std::optional<double> &value)
{
    return value.value_or(std::numeric_limits<double>::quiet_NaN());
}

// Each save awaits its write and closes the sheet with the result when the sheet is still open;
// a write that failed (or was ignored) leaves it open with the failure the controller holds.
QCoro::Task<void> saveStockItemFrom(QPointer<StockItemForm> form, StockItemDetails details, std::optional<QString> id)
{
    // A `QPointer` turns null when its widget is destroyed. Without a form or a container there is
    // nothing to write through, so the task ends without a report.
    ProviderContainer *container = form ? findContainer(form) : nullptr;
    if (!container)
        co_return;
    // The task and the report are named locals moved into the `co_await` below, which keeps
    // temporaries that hold captures out of that expression.
    QCoro::Task<Outcome<StockItem>> saving =
        container->read(inventoryActionsProvider.notifier()).save(std::move(details), std::move(id));
    auto done = [form](const StockItem &) { return AppLocalizations::of(form).inventoryItemSaved(); };
    ActionReport<StockItem> closing = closingForm<StockItem>(form, {.done = done});
    co_await reportResult(form, std::move(saving), std::move(closing));
}

// Goes through the same steps as `saveStockItemFrom`, with the movement call and its own success
// message.
QCoro::Task<void> recordMovementFrom(QPointer<MovementForm> form, StockItem item, MovementInput input)
{
    ProviderContainer *container = form ? findContainer(form) : nullptr;
    if (!container)
        co_return;
    QCoro::Task<Outcome<StockItem>> recording =
        container->read(inventoryActionsProvider.notifier()).record(std::move(item), std::move(input));
    auto done = [form](const StockItem &) { return AppLocalizations::of(form).inventoryMovementRecorded(); };
    ActionReport<StockItem> closing = closingForm<StockItem>(form, {.done = done});
    co_await reportResult(form, std::move(recording), std::move(closing));
}

// Drops seconds and milliseconds, so the held moment equals what the time field can show: 14:05:42
// becomes 14:05:00. Working on a copy keeps the date and the time zone.
QDateTime toWholeMinute(const QDateTime &at)
{
    QDateTime minute = at;
    const QTime time = at.time();
    minute.setTime(QTime(time.hour(), time.minute()));
    return minute;
}

} // namespace stock_forms_detail

using namespace stock_forms_detail;

// ---------------------------------------------------------------------------------------------
// The stock item sheet.

StockItemForm::StockItemForm(std::optional<StockItem> item, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_item(std::move(item)),
      m_keptAt(new AppText(QString(), AppTextStyle::bodyMedium)), m_name(new AppTextField(QString())),
      m_category(new AsyncDropdownField(QString())), m_unit(new AsyncDropdownField(QString())),
      m_reorder(new AppNumberField(QString(), 2)), m_notes(new AppTextField(QString())), m_fields(new FormBinder(this))
{
    m_keptAt->setColor(AppColors::color(AppColors::mutedInk));
    m_keptAt->setObjectName(QStringLiteral("keptAt"));
    // Hidden until `showKeptAt` has a venue name to put in it.
    m_keptAt->hide();
    m_notes->setMaxLines(2);
    m_name->setAutofocus(true);

    // Category and unit are held as ids beside their dropdowns, because the options arrive later;
    // `showLookups` then selects the option by the held id.
    if (m_item) {
        const StockItemDetails &initial = m_item->details;
        m_categoryId = initial.category;
        m_unitId = initial.unit;
    }

    addField(m_keptAt);
    addField(m_name);
    addField(new AppFieldRow({m_category, m_unit}));
    addField(m_reorder);
    addField(m_notes);

    using T = AppLocalizations;
    m_fields->bindError(StockItemFields::venueId, {}); // shown on the banner: the sheet has no field for it
    // A bind with a member pointer also lets the binder copy between the field and
    // `StockItemDetails`. Category and unit have none, so `details` fills them from the held ids.
    m_fields->bind(StockItemFields::name, m_name, &T::inventoryName, &StockItemDetails::name);
    m_fields->bind(StockItemFields::category, m_category, &T::inventoryCategory);
    m_fields->bind(StockItemFields::unit, m_unit, &T::inventoryCountedIn);
    m_fields->bind(StockItemFields::reorderLevel, m_reorder, &T::inventoryReorderLevel, &StockItemDetails::reorderLevel);
    m_fields->bind(StockItemFields::notes, m_notes, &T::inventoryNotesOptional, &StockItemDetails::notes);
    // Comes after the binds, because loading goes through them; a new item leaves the fields
    // empty.
    if (m_item)
        m_fields->load(m_item->details);
    connect(this, &AppFormSheet::submitRequested, this, &StockItemForm::save);
    retranslate();
}

void StockItemForm::opened(ProviderContainer &container)
{
    // Done before `follow`, so the failure of an earlier form is gone when this one starts to
    // watch the controller.
    container.read(inventoryActionsProvider.notifier()).formOpened();
    m_fields->follow(this, container, inventoryActionsProvider);
    // The callbacks ignore the value they get and read the provider again, so the same two
    // functions also serve after a choice.
    observe(this, container, stockCategoriesProvider, [this](const AsyncValue<QList<Lookup>> &) { showCategories(); });
    observe(this, container, stockUnitsProvider, [this](const AsyncValue<QList<Lookup>> &) { showUnits(); });
    // Retrying invalidates the provider, and the reloaded list comes back through the observers
    // above.
    m_category->setOnRetry(invalidating(container, stockCategoriesProvider));
    m_unit->setOnRetry(invalidating(container, stockUnitsProvider));
    observe(this, container, selectedVenueProvider, [this](const AsyncValue<std::optional<VenueSummary>> &venue) {
        // Without a value, as during a first load, the id and name held so far stay. A value that
        // contains no venue clears both.
        if (venue.hasValue()) {
            m_selectedVenueId = venue.value() ? std::optional<QString>(venue.value()->id) : std::nullopt;
            m_selectedVenueName = venue.value() ? venue.value()->name : QString();
        }
        showKeptAt();
    });
}

// Passes itself as `again`, so the dropdown is drawn anew with the option just chosen.
void StockItemForm::showCategories()
{
    showLookups(m_category, stockCategoriesProvider, m_categoryId, StockItemFields::category, &StockItemForm::showCategories);
}

void StockItemForm::showUnits()
{
    showLookups(m_unit, stockUnitsProvider, m_unitId, StockItemFields::unit, &StockItemForm::showUnits);
}

// The dropdown of a reference list: the option whose id is held (none when no option has it);
// choosing one holds its id.
void StockItemForm::showLookups(AsyncDropdownField *field, const FutureProvider<QList<Lookup>> &options,
                                std::optional<QString> &held, const QString &key, void (StockItemForm::*again)())
{
    ProviderContainer *container = findContainer(this);
    if (!container)
        return;
    // The form holds only the id, so the name is left empty; the dropdown takes the name to show
    // from the loaded options.
    const std::optional<Lookup> shown = held ? std::optional<Lookup>(Lookup{*held, QString()}) : std::nullopt;
    // `held` is captured by reference and used long after this call returns, so callers must pass
    // a member of the form, not a local.
    field->showOptions<Lookup>(container->read(options), shown, [](const Lookup &lookup) { return lookup.name; },
                               [this, &held, key, again](const Lookup &chosen) {
                                   held = chosen.id;
                                   // These dropdowns are bound without a member, so the edit is
                                   // reported to the binder by hand under their key.
                                   m_fields->edited({key});
                                   (this->*again)();
                               });
}

void StockItemForm::showKeptAt()
{
    // An existing item stays with its own venue. Only a new one follows the selection, so
    // switching venues while editing leaves this line as it is.
    const QString venue = m_item ? m_item->venueName : m_selectedVenueName;
    m_keptAt->setText(venue.isEmpty() ? QString() : AppLocalizations::of(this).inventoryKeptAt(venue));
    m_keptAt->setVisible(!venue.isEmpty());
}

StockItemDetails StockItemForm::details() const
{
    StockItemDetails details;
    details.reorderLevel = orNotANumber(std::nullopt); // stays so when the typed level does not read
    m_fields->readInto(details);
    // The same rule as in `showKeptAt`, so the item is saved to the venue named on the sheet. A
    // new item with no venue selected goes out without one, and that error has its place on the
    // banner.
    details.venueId = m_item ? m_item->details.venueId : m_selectedVenueId;
    details.category = m_categoryId;
    details.unit = m_unitId;
    return details;
}

void StockItemForm::save()
{
    // The order matters: a new reading begins, `details` reads the fields, and `refresh` then
    // brings the fields up to date with what the reading found. The write is started even when the
    // level did not read.
    m_fields->startReading();
    StockItemDetails typed = details();
    m_fields->refresh();
    // Whether an id is passed decides between updating and creating.
    std::optional<QString> id = m_item ? std::optional<QString>(m_item->id) : std::nullopt;
    // The task can outlive this call and the sheet, so it owns its values and gets the form as a
    // `QPointer` instead of `this`.
    fireAndForget(saveStockItemFrom(QPointer<StockItemForm>(this), std::move(typed), std::move(id)), "saving a stock item");
}

void StockItemForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    setTitle(m_item ? texts.inventoryItem() : texts.inventoryNewItem());
    setSubmitLabel(kit.save());
    setCancelLabel(kit.cancel());
    m_name->setHint(texts.inventoryNameHint());
    m_reorder->setHelpText(texts.inventoryReorderLevelHelp());
    // The line mixes translated words with the venue's name, so it is built again along with the
    // labels.
    showKeptAt();
    m_fields->retranslate();
}

void StockItemForm::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// ---------------------------------------------------------------------------------------------
// The movement sheet.

MovementForm::MovementForm(StockItem item, MovementType initialType, QWidget *parent)
    : AppFormSheet(QString(), QString(), QString(), parent), m_item(std::move(item)), m_type(initialType),
      m_onHand(new AppText(QString(), AppTextStyle::titleMedium)), m_tabs(new AppTabBar),
      m_foundRow(new AppChipRow), m_fewer(new AppChip(QString())), m_more(new AppChip(QString())),
      m_quantity(new AppNumberField(QString(), 2)), m_date(new AppDateField(QString(), QDate(), QDate())),
      m_time(new AppTimeField(QString(), LocalTime(0, 0))), m_note(new AppTextField(QString())),
      m_fields(new FormBinder(this))
{
    m_onHand->setObjectName(QStringLiteral("onHand"));
    // The cast holds because the member was created as an `AppChipRow` in the initializer list
    // above.
    static_cast<AppChipRow *>(m_foundRow)->setItems({m_fewer, m_more});
    m_quantity->setUnit(m_item.unit.name);
    m_quantity->setAutofocus(true);

    addField(m_onHand);
    addField(m_tabs);
    addField(m_foundRow);
    addField(new AppFieldRow({m_quantity, m_date}));
    addField(m_time);
    addField(m_note);

    connect(m_tabs, &AppTabBar::activated, this, [this](int index) {
        // A tab's index is its position in `offeredTypes`, and an index outside that list is
        // ignored.
        const QList<MovementType> types = offeredTypes();
        if (index >= 0 && index < types.size())
            chooseType(types.at(index));
    });
    // The chips act as a pair: a change of either sets both, so tapping the selected one again
    // leaves it selected.
    connect(m_fewer, &AppChip::changed, this, [this] { chooseFoundMore(false); });
    connect(m_more, &AppChip::changed, this, [this] { chooseFoundMore(true); });
    namespace M = MovementFields;
    // No field shows an error about the kind, so its binding is empty, as with the venue in the
    // item form.
    m_fields->bindError(M::type, {});
    // Bound without a member because the sign depends on the chips; `input` works the quantity out
    // itself.
    m_fields->bind(M::quantity, m_quantity, &AppLocalizations::inventoryQuantity);
    // Date and time form one value under one key. The key is bound to the date field, so the time
    // field reports its edits by hand below.
    m_fields->bind(M::occurredAt, m_date, &AppLocalizations::inventoryDate);
    m_fields->bind(M::note, m_note, nullptr, &MovementInput::note); // its label follows the kind
    connect(m_date, &AppDateField::changed, this, [this](QDate day) {
        // An invalid day is ignored, and `m_at` keeps the last valid date.
        if (day.isValid())
            setAt(QDateTime(day, m_at.time()));
    });
    connect(m_time, &AppTimeField::changed, this, [this](LocalTime time) {
        setAt(QDateTime(m_at.date(), QTime(time.hour(), time.minute())));
        m_fields->edited({MovementFields::occurredAt});
    });
    connect(this, &AppFormSheet::submitRequested, this, &MovementForm::save);

    setSubmitIcon(AppIcon::check());
    retranslate();
    // Brings both chips in line with the starting choice, which is that fewer were found.
    chooseFoundMore(false);
}

// The order is that of the tabs, and positions are looked up in it both ways. `consume` is not
// offered, so `indexOf` gives -1 for it and the initial type should be one of these three.
QList<MovementType> MovementForm::offeredTypes()
{
    return {MovementType::purchase, MovementType::waste, MovementType::adjust};
}

void MovementForm::opened(ProviderContainer &container)
{
    // `recordMovementProvider` gives its use case the same clock, so the dates offered here and
    // the check of the movement go by one time.
    const std::shared_ptr<const Clock> clock = container.read(clockProvider);
    const QDate today = clock->today();
    // Allows today and the 365 days before it, 366 days in all. The range is set before `setAt`
    // puts a date into the field, which was created with an empty range.
    m_date->setRange(today.addDays(-365), today);
    setAt(toWholeMinute(clock->now()));
    container.read(inventoryActionsProvider.notifier()).formOpened();
    m_fields->follow(this, container, inventoryActionsProvider);
}

MovementInput MovementForm::input() const
{
    MovementInput input;
    m_fields->readInto(input); // the note; the quantity's mark stays the save's
    input.type = m_type;
    // Unreadable text gives not-a-number, which stays so when negated. A typed 3 is recorded as -3
    // for a correction that found fewer, and as 3 for one that found more, a purchase or waste.
    double quantity = orNotANumber(m_quantity->decimal());
    // A count that found fewer than expected is a negative correction.
    if (m_type == MovementType::adjust && !m_foundMore)
        quantity = -quantity;
    input.quantity = quantity;
    input.occurredAt = m_at;
    return input;
}

void MovementForm::save()
{
    m_fields->startReading();
    // The result is dropped because `input` reads the field again; the call is made for the mark
    // it leaves on a quantity that does not read.
    m_fields->decimal(m_quantity);
    m_fields->refresh();
    // `input` is evaluated before the task starts, so edits made while the write is running do not
    // reach it.
    fireAndForget(recordMovementFrom(QPointer<MovementForm>(this), m_item, input()), "recording a stock movement");
}

// Changes the kind and what hangs on it: the tab, the chips' row, and the note's label and hint. A
// typed quantity stays as it is, since its sign is worked out only in `input`.
void MovementForm::chooseType(MovementType type)
{
    m_type = type;
    m_tabs->setSelectedIndex(int(offeredTypes().indexOf(type)));
    m_foundRow->setVisible(type == MovementType::adjust);
    refreshTypeTexts();
    m_fields->edited({MovementFields::type});
}

void MovementForm::chooseFoundMore(bool more)
{
    // The choice flips the sign of a correction, so it counts as an edit of the quantity, but only
    // when it really changes.
    const bool changed = m_foundMore != more;
    m_foundMore = more;
    // Set even when the choice is the same, because the tap may have switched the chip itself.
    m_fewer->setSelected(!more);
    m_more->setSelected(more);
    if (changed)
        m_fields->edited({MovementFields::quantity});
}

// `m_at` is the one held moment, and each field replaces half of it: a new day picked at 14:05
// keeps 14:05. It is stored first, so a signal raised by the fields while they are set already
// finds the new value.
void MovementForm::setAt(const QDateTime &at)
{
    m_at = at;
    m_date->setValue(at.date());
    m_time->setValue(LocalTime(at.time().hour(), at.time().minute()));
}

void MovementForm::refreshTypeTexts()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    // Only a purchase has its note labelled as optional; waste and corrections are asked for a
    // reason.
    m_note->setLabel(m_type == MovementType::purchase ? texts.inventoryNoteOptional() : texts.inventoryReason());
    switch (m_type) {
    case MovementType::waste:
        m_note->setHint(texts.inventoryWasteHint());
        break;
    case MovementType::adjust:
        m_note->setHint(texts.inventoryCountHint());
        break;
    // A purchase lands here, as would a kind that the tabs do not offer.
    default:
        m_note->setHint(texts.inventoryPurchaseHint());
        break;
    }
    // Repeated from `chooseType` because the constructor comes here through `retranslate` without
    // having called it, and the row must suit the initial kind.
    m_foundRow->setVisible(m_type == MovementType::adjust);
}

void MovementForm::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    setTitle(m_item.name());
    setSubmitLabel(texts.inventoryRecordMovement());
    setCancelLabel(kit.cancel());
    m_onHand->setText(texts.inventoryOnHandOf(InventoryLabels::quantity(texts, formatters, m_item.onHand, m_item.unit)));
    QList<AppTabBar::Tab> tabs;
    for (const MovementType type : offeredTypes())
        tabs.append({InventoryLabels::movementType(texts, type), movementTypeIcon(type)});
    m_tabs->setTabs(tabs);
    // Selected again because the tabs have just been replaced; the chosen kind thus survives a
    // language change.
    m_tabs->setSelectedIndex(int(offeredTypes().indexOf(m_type)));
    m_fewer->setLabel(texts.inventoryFoundFewer());
    m_more->setLabel(texts.inventoryFoundMore());
    // Looks the formatters up at each call instead of capturing the reference above, so dates
    // follow the language in force when they are shown.
    m_date->setFormat([this](QDate day) { return AppFormatters::of(this).date(day); });
    m_time->setLabel(texts.inventoryTime());
    // Sets the note's label, which the binder was not given because it depends on the kind.
    refreshTypeTexts();
    m_fields->retranslate();
}

void MovementForm::changeEvent(QEvent *event)
{
    AppFormSheet::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// ---------------------------------------------------------------------------------------------

QCoro::Task<std::optional<StockItem>> showStockItemForm(QWidget *context, std::optional<StockItem> item)
{
    // Without an item the sheet starts blank and creates one; with an item it edits that one.
    return showAppSheet<StockItem>(context, new StockItemForm(std::move(item)));
}

QCoro::Task<std::optional<StockItem>> showMovementForm(QWidget *context, StockItem item, MovementType initialType)
{
    // The form gets its own copy of the item, so the amount on hand it shows is the one known when
    // the sheet was opened.
    return showAppSheet<StockItem>(context, new MovementForm(std::move(item), initialType));
}

} // namespace velmora
