#pragma once

// The first section of the booking editor: the space, the day and the slot (a session of the space
// or a stretch of hours), with each session's clash mark and the chosen slot's availability.
//
// It holds no state of its own: the form hands it the draft after every change (`showDraft`), and
// it updates its widgets in place, keeping focus; chips are kept per space and per session id.
// Every choice goes back as a new draft (`changed`).

#include "features/bookings/domain/booking_request.h"
#include "features/calendar/domain/calendar.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace velmora {

class AppBadge;
class AppButton;
class AppChip;
class AppText;
class AppTimeField;
class AppWrapLayout;

// The days the date button offers: from today to the last bookable day (none: no horizon), widened
// to include a day the draft already has, so that a prefilled or stored day outside that range is
// never moved to another day.
struct SlotDateRange {
    QDate first;
    QDate last;

    static SlotDateRange of(QDate today, std::optional<QDate> lastBookable, std::optional<QDate> draftDay);
    friend bool operator==(const SlotDateRange &, const SlotDateRange &) = default;
};

// One clash of the chosen slot as the picker shows it: a booking ("Taken by <ref> (<space>)") or
// blocked time ("Blocked: <reason>").
struct SlotClash {
    bool blocked = false;
    QString reference; // the booking's reference, or the block's reason
    QString spaceName;

    friend bool operator==(const SlotClash &, const SlotClash &) = default;
};

// The clashes of `range` on the draft's day in the space `space`, by the calendar's clash test over
// `entries` (the day entries), the booking `ignoreBookingId` not counting; none without a space, a
// day or the entries.
std::optional<QList<SlotClash>> slotClashes(const std::optional<BookableSpace> &space, const BookingRequest &draft,
                                            const DailyTimeRange &range,
                                            const std::optional<QList<CalendarEntry>> &entries,
                                            const std::optional<QString> &ignoreBookingId);

class SlotPicker final : public QWidget {
    Q_OBJECT
public:
    using FieldError = std::function<std::optional<QString>(const QString &key)>;
    // The clashes of a time range on the draft's day in its space; none when the day's entries
    // are not available.
    using Clashes = std::function<std::optional<QList<SlotClash>>(const BookingRequest &draft, const DailyTimeRange &range)>;

    explicit SlotPicker(QWidget *parent = nullptr);
    ~SlotPicker() override;

    void setSpaces(const QList<BookableSpace> &spaces);
    // The space of the draft among the spaces, if any.
    std::optional<BookableSpace> selectedSpace() const;
    // The date button is disabled until the policies have loaded (no range).
    void setDateRange(std::optional<SlotDateRange> range);
    void setClashes(Clashes clashes);
    void showDraft(const BookingRequest &draft, const FieldError &fieldError);

    // The views, for tests and the form's tab order.
    QList<AppChip *> spaceChips() const;
    AppChip *spaceChip(const SpaceRef &ref) const { return m_spaceChips.value(ref); }
    QList<AppChip *> sessionChips() const;
    AppChip *sessionChip(const QString &sessionId) const { return m_sessionChips.value(sessionId); }
    AppChip *hourlyChip() const { return m_hourly; }
    AppButton *dateButton() const { return m_dateButton; }
    AppTimeField *startField() const { return m_start; }
    AppTimeField *endField() const { return m_end; }
    QList<AppBadge *> availabilityBadges() const;
    QWidget *sessionSection() const { return m_sessionBox; }
    QWidget *spaceSection() const { return m_spaceChipBox; }
    // The picker's controls in the order Tab visits them: the space chips, the date button, the
    // session chips, "By the hour", the start and the end.
    QList<QWidget *> tabOrder() const;

Q_SIGNALS:
    void changed(const BookingRequest &draft);

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuildSessionChips(const std::optional<BookableSpace> &space);
    void refresh();
    void pickDate();
    void emitSlot(const BookingSlot &slot);
    void showAvailability(const std::optional<QList<SlotClash>> &clashes);

    QList<BookableSpace> m_spaces;
    BookingRequest m_draft;
    FieldError m_fieldError;
    Clashes m_clashes;
    std::optional<SlotDateRange> m_range;
    std::optional<SpaceRef> m_sessionsOf; // the space the session chips were made for

    AppText *m_spaceLabel;
    QWidget *m_spaceChipBox;
    AppWrapLayout *m_spaceChipRow;
    QHash<SpaceRef, AppChip *> m_spaceChips;
    AppText *m_spaceError;
    AppText *m_guestRange;
    AppText *m_dateLabel;
    AppButton *m_dateButton;
    AppText *m_dateError;
    QWidget *m_sessionBox;
    AppText *m_sessionLabel;
    AppWrapLayout *m_sessionChipRow;
    QHash<QString, AppChip *> m_sessionChips;
    QList<QString> m_sessionOrder;
    AppChip *m_hourly;
    QWidget *m_hoursBox;
    AppTimeField *m_start;
    AppTimeField *m_end;
    AppText *m_hoursRule;
    AppText *m_slotError;
    QWidget *m_availabilityBox;
    AppWrapLayout *m_availabilityRow;
    QList<AppBadge *> m_badges;
};

} // namespace velmora
