/*
 * Builds the form's two price views from drafts it does not own. Typed text is written straight
 * into the drafts and reported under its validation key, while switching, copying, adding and
 * removing are only passed to the form through callbacks. The handlers capture list indexes when
 * the widgets are built, so after a change of shape the form has to call rebuild before the views
 * are used again. Each rebuild creates widgets without texts, then retranslate fills in the labels
 * and refreshErrors the messages. A language change runs retranslate alone, which keeps the fields
 * and what was typed.
 */
#include "features/catalog/presentation/catalog_price_editors.h"

#include "features/catalog/presentation/catalog_labels.h"
#include "i18n/app_texts/app_localizations.h"
#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_dropdown_field.h"
#include "kit/design_system/app_field_row.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/design_system/app_switch_tile.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_text_field.h"
#include "i18n/localization/app_formatters.h"
#include "i18n/localization/kit_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora {

namespace catalog_editors_detail {

QVBoxLayout *column(QWidget *widget, int spacing)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Empties the layout for a rebuild. takeAt hands the item to the caller, and deleting it does not
// delete its widget, so the two are released separately. The widget's deletion is deferred also
// because a rebuild can start from a signal of the very switch or button being removed, which must
// survive until its handler returns.
void clearLayout(QVBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Hidden at once, because it stays a child of the box until the deferred deletion and
            // would otherwise show among the new widgets.
            widget->hide();
            widget->deleteLater(); // its fields may still be on screen until the next frame
        }
        delete item;
    }
}

AppText *heading(QVBoxLayout *layout)
{
    auto *text = new AppText(QString(), AppTextStyle::titleSmall);
    layout->addWidget(text);
    return text;
}

AppText *mutedLine(QVBoxLayout *layout)
{
    auto *text = new AppText(QString(), AppTextStyle::bodySmall);
    text->setColor(QColor::fromRgba(AppColors::mutedInk));
    layout->addWidget(text);
    return text;
}

} // namespace catalog_editors_detail

// ---- Client prices by hall

CatalogHallPricesEditor::CatalogHallPricesEditor(QList<HallPriceDraft> *drafts, const QList<ExtraDraft> *extras,
                                                 Currency currency, QWidget *parent)
    : QWidget(parent), m_drafts(drafts), m_extras(extras), m_currency(std::move(currency))
{
    // The texts start empty here and are filled by the rebuild at the end, which has to come last
    // because it uses the labels, the card box and the copy button created before it.
    QVBoxLayout *layout = catalog_editors_detail::column(this, AppGaps::m);
    m_title = catalog_editors_detail::heading(layout);
    m_help = catalog_editors_detail::mutedLine(layout);
    m_noHalls = catalog_editors_detail::mutedLine(layout);
    m_cardsBox = new QWidget;
    m_cards = catalog_editors_detail::column(m_cardsBox, AppGaps::m);
    layout->addWidget(m_cardsBox);
    m_copy = new AppButton(QString(), AppButtonVariant::outline);
    m_copy->setButtonSize(AppButtonSize::small);
    connect(m_copy, &AppButton::clicked, this, [this] {
        if (m_onCopy)
            m_onCopy();
    });
    layout->addWidget(m_copy, 0, Qt::AlignLeading);
    rebuild();
}

// The unit only appears in the help line, so the texts are set again and the cards stay as they
// are.
void CatalogHallPricesEditor::setUnit(PricingUnit unit)
{
    m_unit = unit;
    retranslate();
}

// A name of nothing but spaces counts as empty. The index starts at zero and the shown number at
// one, so an unnamed extra at index 0 is labelled with number 1. An index past the end gives a
// default draft and so a numbered label too.
QString CatalogHallPricesEditor::extraLabel(int extra) const
{
    const QString name = m_extras->value(extra).name.trimmed();
    if (!name.isEmpty())
        return name;
    return AppLocalizations::of(this).catalogExtraNumbered(AppFormatters::of(this).integer(extra + 1));
}

void CatalogHallPricesEditor::rebuild()
{
    catalog_editors_detail::clearLayout(m_cards);
    m_hallCards.clear();
    // Numbers the switched-on halls in the same way as CatalogPriceDrafts::read. If the first of
    // three halls is off, the cards get positions -1, 0 and 1, and errors for the second hall are
    // looked up under 0.
    int position = 0;
    for (int h = 0; h < m_drafts->size(); ++h) {
        const HallPriceDraft &draft = m_drafts->at(h);
        HallCard card;
        auto *body = new QWidget;
        QVBoxLayout *column = catalog_editors_detail::column(body, AppGaps::m);
        card.toggle = new AppSwitchTile(QString(), draft.offered);
        // The draft is not changed here. The form receives the hall's index in the full list, not
        // its position among the switched-on halls.
        connect(card.toggle, &AppSwitchTile::changed, this, [this, h](bool value) {
            if (m_onToggle)
                m_onToggle(h, value);
        });
        column->addWidget(card.toggle);
        // A hall switched off gets only its switch. Its price and error pointers stay null, which
        // the other methods rely on to skip it.
        if (draft.offered) {
            card.position = position++;
            const int at = card.position;
            card.price = new AppMoneyField(QString(), m_currency);
            card.price->setText(draft.price);
            // Connected after the text is set, so filling the field is not reported as an edit.
            // Two indexes are needed: h finds the draft among all halls, at builds the key among
            // those switched on.
            connect(card.price, &AppTextField::changed, this, [this, h, at](const QString &text) {
                (*m_drafts)[h].price = text;
                if (m_onEdited)
                    m_onEdited(CatalogFields::hallPrice(at));
            });
            column->addWidget(card.price);
            // Bounded by both lists, so a hall with fewer prices than there are extras gets fewer
            // fields instead of an index out of range.
            for (int e = 0; e < m_extras->size() && e < draft.extraPrices.size(); ++e) {
                auto *field = new AppMoneyField(QString(), m_currency);
                field->setText(draft.extraPrices.at(e));
                connect(field, &AppTextField::changed, this, [this, h, e, at](const QString &text) {
                    (*m_drafts)[h].extraPrices[e] = text;
                    if (m_onEdited)
                        m_onEdited(CatalogFields::hallExtraPrice(at, e));
                });
                column->addWidget(field);
                card.extraPrices.append(field);
            }
            // Holds the error for the hall's extras as a whole, which belongs to no single field.
            // It is hidden until refreshErrors has a message for it.
            card.extrasError = new AppText(QString(), AppTextStyle::bodySmall);
            card.extrasError->setColor(QColor::fromRgba(AppColors::error));
            card.extrasError->hide();
            column->addWidget(card.extrasError);
        }
        auto *surface = new AppCard(body);
        surface->setElevated(false);
        surface->setInset(AppGaps::l);
        m_cards->addWidget(surface);
        m_hallCards.append(card);
    }
    retranslate();
    refreshErrors();
}

void CatalogHallPricesEditor::relabelExtras()
{
    for (const HallCard &card : std::as_const(m_hallCards)) {
        for (int e = 0; e < card.extraPrices.size(); ++e)
            card.extraPrices.at(e)->setLabel(extraLabel(e));
    }
}

// Does nothing until the form has set its error lookup, as during the rebuild in the constructor.
// setError only stores the lookup, so messages appear with the next call of this method.
void CatalogHallPricesEditor::refreshErrors()
{
    if (!m_error)
        return;
    for (const HallCard &card : std::as_const(m_hallCards)) {
        // A switched-off hall has no position and no fields to mark.
        if (card.position < 0)
            continue;
        card.price->setError(m_error(CatalogFields::hallPrice(card.position)));
        for (int e = 0; e < card.extraPrices.size(); ++e)
            card.extraPrices.at(e)->setError(m_error(CatalogFields::hallExtraPrice(card.position, e)));
        const QString extrasError = m_error(CatalogFields::hallExtras(card.position));
        card.extrasError->setText(extrasError);
        card.extrasError->setVisible(!extrasError.isEmpty());
    }
}

// Also sets what depends on the drafts: visibility, the copy button's state and the switch
// subtitles. It reads one draft per card by index, so the list must not be shorter than the cards
// when it runs.
void CatalogHallPricesEditor::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const AppFormatters &formatters = AppFormatters::of(this);
    m_title->setText(texts.catalogHallPrices());
    m_help->setText(texts.catalogHallPricesHelp(CatalogLabels::pricingUnit(texts, m_unit)));
    m_noHalls->setText(texts.catalogNoHalls());
    m_noHalls->setVisible(m_drafts->isEmpty());
    m_cardsBox->setVisible(!m_drafts->isEmpty());
    m_copy->setLabel(texts.catalogSamePrices());
    // Copying needs a second hall to copy to and, for the button to be enabled, at least one
    // switched-on hall to copy from.
    m_copy->setVisible(m_drafts->size() >= 2);
    m_copy->setEnabled(std::any_of(m_drafts->cbegin(), m_drafts->cend(), [](const HallPriceDraft &d) { return d.offered; }));
    for (int h = 0; h < m_hallCards.size(); ++h) {
        const HallPriceDraft &draft = m_drafts->at(h);
        const HallCard &card = m_hallCards.at(h);
        card.toggle->setTitle(draft.hallInactive ? formatters.details({draft.hallName, texts.catalogHallInactive()})
                                                 : draft.hallName);
        card.toggle->setSubtitle(draft.offered ? QString() : texts.catalogNotOfferedInHall());
        // Null for a hall that is switched off.
        if (card.price)
            card.price->setLabel(texts.catalogHallPrice());
    }
    relabelExtras();
}

// One switch per hall, switched off or not, so the indexes here are those of the drafts.
QList<AppSwitchTile *> CatalogHallPricesEditor::switches() const
{
    QList<AppSwitchTile *> all;
    for (const HallCard &card : m_hallCards)
        all.append(card.toggle);
    return all;
}

// Returns null for an index out of range as well as for a hall switched off.
AppMoneyField *CatalogHallPricesEditor::priceField(int hall) const
{
    return hall >= 0 && hall < m_hallCards.size() ? m_hallCards.at(hall).price : nullptr;
}

QList<AppMoneyField *> CatalogHallPricesEditor::extraPriceFields(int hall) const
{
    return hall >= 0 && hall < m_hallCards.size() ? m_hallCards.at(hall).extraPrices : QList<AppMoneyField *>();
}

void CatalogHallPricesEditor::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// ---- Optional extras

CatalogExtrasEditor::CatalogExtrasEditor(QList<ExtraDraft> *extras, QWidget *parent) : QWidget(parent), m_extras(extras)
{
    QVBoxLayout *layout = catalog_editors_detail::column(this, AppGaps::m);
    m_title = catalog_editors_detail::heading(layout);
    m_help = catalog_editors_detail::mutedLine(layout);
    m_rowsBox = new QWidget;
    m_rows = catalog_editors_detail::column(m_rowsBox, AppGaps::m);
    layout->addWidget(m_rowsBox);
    m_add = new AppButton(QString(), AppButtonVariant::outline);
    m_add->setButtonSize(AppButtonSize::small);
    m_add->setLeadingIcon(AppIcon::add());
    connect(m_add, &AppButton::clicked, this, [this] {
        if (m_onAdd)
            m_onAdd();
    });
    layout->addWidget(m_add, 0, Qt::AlignLeading);
    rebuild();
}

// Builds one row per extra draft. The unit dropdown is created empty and gets its choices from
// retranslate, because they carry translated labels.
void CatalogExtrasEditor::rebuild()
{
    catalog_editors_detail::clearLayout(m_rows);
    m_rowViews.clear();
    for (int e = 0; e < m_extras->size(); ++e) {
        const ExtraDraft &draft = m_extras->at(e);
        Row row;
        row.name = new AppTextField(QString());
        row.name->setText(draft.name);
        // Only the draft and the form learn of the new name. The labels in the hall cards change
        // when relabelExtras is called on the other view.
        connect(row.name, &AppTextField::changed, this, [this, e](const QString &text) {
            (*m_extras)[e].name = text;
            if (m_onEdited)
                m_onEdited(CatalogFields::extraName(e));
        });
        row.unit = new AppDropdownField(QString());
        row.remove = new AppIconButton(AppIcon::deleteOutline(), QString());
        // Passes on the row's index at build time. After a removal the later extras move up by
        // one, so until the rebuild their buttons would name the wrong extra.
        connect(row.remove, &AppIconButton::clicked, this, [this, e] {
            if (m_onRemove)
                m_onRemove(e);
        });
        auto *line = new QWidget;
        auto *lineLayout = new QHBoxLayout(line);
        lineLayout->setContentsMargins(0, 0, 0, 0);
        lineLayout->setSpacing(AppGaps::s);
        lineLayout->addWidget(new AppFieldRow({row.name, row.unit}), 1);
        lineLayout->addWidget(row.remove, 0, Qt::AlignTop);
        m_rows->addWidget(line);
        m_rowViews.append(row);
    }
    // An empty box would still take up the layout's spacing between the help line and the add
    // button.
    m_rowsBox->setVisible(!m_extras->isEmpty());
    retranslate();
    refreshErrors();
}

void CatalogExtrasEditor::refreshErrors()
{
    if (!m_error)
        return;
    for (int e = 0; e < m_rowViews.size(); ++e) {
        m_rowViews.at(e).name->setError(m_error(CatalogFields::extraName(e)));
        m_rowViews.at(e).unit->setError(m_error(CatalogFields::extraUnit(e)));
    }
}

void CatalogExtrasEditor::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(this);
    m_title->setText(texts.catalogExtras());
    m_help->setText(texts.catalogExtrasHelp());
    m_add->setLabel(texts.catalogAddExtra());
    for (int e = 0; e < m_rowViews.size(); ++e) {
        const Row &row = m_rowViews.at(e);
        row.name->setLabel(texts.catalogExtraName());
        row.unit->setLabel(texts.catalogFieldCharged());
        // Selects the unit from the draft, so setting the items again for another language keeps
        // the choice.
        row.unit->setItems<PricingUnit>(extraUnits(), m_extras->at(e).unit, CatalogLabels::pricingUnit(texts),
                                        [this, e](const PricingUnit &unit) { chooseUnit(e, unit); });
        row.remove->setToolTip(kit.remove());
    }
}

// Reports a choice without writing it to the draft: the form decides in m_onUnitChanged. The
// dropdown is then set to whatever the draft holds, so if the draft was flat and the form leaves
// it so, the dropdown goes back to flat.
void CatalogExtrasEditor::chooseUnit(int extra, PricingUnit unit)
{
    if (m_onEdited)
        m_onEdited(CatalogFields::extraUnit(extra));
    if (m_onUnitChanged)
        m_onUnitChanged(extra, unit);
    // Checked after the callbacks, since they may have rebuilt the view with fewer rows.
    if (extra >= 0 && extra < m_rowViews.size())
        m_rowViews.at(extra).unit->setCurrentIndex(int(extraUnits().indexOf(m_extras->value(extra).unit)));
}

QList<AppTextField *> CatalogExtrasEditor::nameFields() const
{
    QList<AppTextField *> all;
    for (const Row &row : m_rowViews)
        all.append(row.name);
    return all;
}

QList<AppDropdownField *> CatalogExtrasEditor::unitFields() const
{
    QList<AppDropdownField *> all;
    for (const Row &row : m_rowViews)
        all.append(row.unit);
    return all;
}

QList<AppIconButton *> CatalogExtrasEditor::removeButtons() const
{
    QList<AppIconButton *> all;
    for (const Row &row : m_rowViews)
        all.append(row.remove);
    return all;
}

// The base class handles the event first, then the texts are replaced in place without building
// the rows again.
void CatalogExtrasEditor::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

} // namespace velmora
