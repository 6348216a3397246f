/*
 * Shows a couple's names and phones in four rows that are made once and then only filled, shown or
 * hidden. `m_couple` is the single source: the constructor, `setCouple` and language or direction
 * changes all end in `refresh`, and a tap reads the phone from it. The free functions build the
 * one-line form of the same names.
 */
#include "features/bookings/presentation/couple_card.h"

#include "i18n/localization/bidi_text.h"
#include "kit/browser/link_service.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_rows.h"
#include "kit/design_system/app_surfaces.h"
#include "kit/di/kit_providers.h"
#include "platform/state/view_binding.h"
#include "kit/design_system/app_colors.h"

#include <QEvent>
#include <QVBoxLayout>

namespace velmora {

// Both names can be given, one, or neither; the empty ones are left out before the parts are
// joined, so no separator is left hanging.
std::optional<QString> coupleNames(const AppLocalizations &texts, const AppFormatters &formatters,
                                   Qt::LayoutDirection direction, const EventCouple &couple)
{
    QStringList parts;
    if (!couple.groomName.isEmpty())
        parts << texts.coupleGroomName(BidiText::isolated(direction, couple.groomName));
    if (!couple.brideName.isEmpty())
        parts << texts.coupleBrideName(BidiText::isolated(direction, couple.brideName));
    if (parts.isEmpty())
        return std::nullopt;
    return formatters.details(parts);
}

std::optional<QString> coupleNames(const QWidget *context, const EventCouple &couple)
{
    return coupleNames(AppLocalizations::of(context), AppFormatters::of(context), context->layoutDirection(), couple);
}

CoupleCard::CoupleCard(const EventCouple &couple, QWidget *parent) : QWidget(parent), m_couple(couple)
{
    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(AppGaps::xs);
    const auto makePerson = [this, column]() {
        Person person{new AppDetailRow(AppIcon::named(QStringLiteral("person")), QString(), QString()),
                      new AppDetailRow(AppIcon::phone(), QString(), QString(), true)};
        person.phone->setTappable(true);
        column->addWidget(person.name);
        column->addWidget(person.phone);
        AppDetailRow *phoneRow = person.phone;
        // The row is compared with `m_groom.phone` at the tap, not here, because `m_groom` is
        // assigned only after this helper returns. The phone is read at the tap too, so it is the
        // one last set.
        connect(phoneRow, &AppDetailRow::tapped, this, [this, phoneRow] {
            const bool groom = phoneRow == m_groom.phone;
            const QString phone = groom ? m_couple.groomPhone : m_couple.bridePhone;
            // Without a provider container above the card a tap does nothing.
            if (ProviderContainer *container = findContainer(this))
                container->read(linkServiceProvider)->dial(phone);
        });
        return person;
    };
    m_groom = makePerson();
    m_bride = makePerson();
    m_section = new AppSection(QString(), rows);
    auto *card = new AppCard(m_section);
    card->setInset(16);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
    // Comes last, since it fills the section and both persons' rows.
    refresh();
}

void CoupleCard::setCouple(const EventCouple &couple)
{
    if (couple == m_couple)
        return;
    m_couple = couple;
    refresh();
}

void CoupleCard::fillPerson(const Person &rows, const QString &role, const QString &name, const QString &phone)
{
    rows.name->setVisible(!name.isEmpty());
    rows.name->setLabel(role);
    rows.name->setValue(BidiText::isolated(this, name));
    rows.phone->setVisible(!phone.isEmpty());
    // With a name the role already stands on the name row. With only a phone, this row carries the
    // role, so the reader still sees whose number it is.
    rows.phone->setLabel(name.isEmpty() ? role : QString());
    rows.phone->setValue(phone);
}

void CoupleCard::refresh()
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    m_section->setTitle(texts.coupleSection());
    fillPerson(m_groom, texts.coupleGroom(), m_couple.groomName, m_couple.groomPhone);
    fillPerson(m_bride, texts.coupleBride(), m_couple.brideName, m_couple.bridePhone);
    const bool empty = m_couple.groomName.isEmpty() && m_couple.groomPhone.isEmpty() && m_couple.brideName.isEmpty()
                       && m_couple.bridePhone.isEmpty();
    // Hidden only by this card, so that a card never made a window of itself by showing.
    if (empty) {
        // The flag remembers that the card hid itself. A later couple with some text shows it
        // again, while a card that was never empty is left as its owner set it.
        hide();
        m_hiddenAsEmpty = true;
    } else if (m_hiddenAsEmpty) {
        m_hiddenAsEmpty = false;
        show();
    }
}

QList<AppDetailRow *> CoupleCard::shownRows() const
{
    QList<AppDetailRow *> shown;
    // `isHidden` asks for the row's own state; `isVisible` would also be false for every row while
    // the card itself is not on screen.
    for (AppDetailRow *row : {m_groom.name, m_groom.phone, m_bride.name, m_bride.phone})
        if (!row->isHidden())
            shown << row;
    return shown;
}

void CoupleCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange
        || event->type() == QEvent::LayoutDirectionChange)
        refresh();
}

} // namespace velmora
