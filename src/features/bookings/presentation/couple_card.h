#pragma once

// The couple of an event as the booking, event, contract and request pages show it.

#include "features/bookings/domain/booking_request.h"
#include "i18n/app_texts/app_localizations.h"
#include "i18n/localization/app_formatters.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace velmora {

class AppDetailRow;
class AppSection;

// "Groom: <name> · Bride: <name>" with each name isolated for the sentence's direction; only the
// parts whose name is not empty; none when both names are empty. Phones play no part.
std::optional<QString> coupleNames(const AppLocalizations &texts, const AppFormatters &formatters,
                                   Qt::LayoutDirection direction, const EventCouple &couple);
std::optional<QString> coupleNames(const QWidget *context, const EventCouple &couple);

// A white card "Groom and bride": for the groom, then the bride, a name row (person icon, role,
// name) when the name is given and a phone row (phone icon, the phone left to right, the role
// only when the name row is not shown) when the phone is given; a tap on a phone dials it. With
// all four texts empty the card is hidden and takes no space.
class CoupleCard final : public QWidget {
    Q_OBJECT
public:
    explicit CoupleCard(const EventCouple &couple = {}, QWidget *parent = nullptr);

    const EventCouple &couple() const { return m_couple; }
    // Rows are updated in place; the card shows or hides itself.
    void setCouple(const EventCouple &couple);

    // The rows shown, top to bottom (tests).
    QList<AppDetailRow *> shownRows() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    struct Person {
        AppDetailRow *name;
        AppDetailRow *phone;
    };
    void refresh();
    void fillPerson(const Person &rows, const QString &role, const QString &name, const QString &phone);

    EventCouple m_couple;
    AppSection *m_section;
    Person m_groom;
    Person m_bride;
    bool m_hiddenAsEmpty = false;
};

} // namespace velmora
