#pragma once

// The small sheets of the event page: a crew place (with the team's time-off and schedule
// warnings), a checklist line, stock used and the team notes. Each writes through the one
// `EventActions` and closes on success; a failure stays in the sheet, under its field or in the
// banner.

#include "core/local_time.h"
#include "features/events/domain/event.h"
#include "features/inventory/domain/inventory.h"
#include "features/staff/domain/staff.h"
#include "features/staff/domain/staff_pay.h"
#include "kit/design_system/app_sheet.h"
#include "platform/state/submit_controller.h"
#include "platform/state/async_value.h"
#include "platform/state/provider_container.h"

#include <QCoro/QCoroTask>
#include <QSet>

#include <optional>

namespace velmora {

class AppNumberField;
class AppTabBar;
class AppText;
class AppTextField;
class AppTimeField;
class AsyncDropdownField;
class CrewWarningBadges;
class FormBinder;

// The call time a new crew place starts with: two hours before the event, but never before the
// plan starts (so the time proposed is one the rules accept).
LocalTime defaultCallTime(const EventDetails &details);

class CrewForm final : public AppFormSheet {
    Q_OBJECT
public:
    CrewForm(EventDetails details, std::optional<CrewAssignment> crew, QWidget *parent = nullptr);

    // The shift being asked for: the call placed in the plan, to the end of the event.
    WallClockSpan shift() const;
    CrewInput input() const;
    QSet<CrewWarning> warnings() const { return m_warnings; }

    // Null when editing a crew place.
    AsyncDropdownField *memberField() const { return m_member; }
    AsyncDropdownField *positionField() const { return m_position; }
    AppTimeField *callField() const { return m_call; }
    AppTextField *notesField() const { return m_notes; }
    CrewWarningBadges *warningBadges() const { return m_badges; }
    QStringList memberOptions() const { return m_memberIds; }
    QString memberLabel(const QString &id) const;

    void chooseMember(const QString &id);
    void choosePosition(const QString &id);
    void chooseCall(LocalTime time);

protected:
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    bool seesTeamTime() const;
    void watchTeamTime();
    void refresh();
    void retranslate();
    QCoro::Task<void> save();

    EventDetails m_details;
    std::optional<CrewAssignment> m_crew;
    std::optional<QString> m_staff;
    std::optional<QString> m_positionId;
    LocalTime m_callTime;
    AsyncValue<QList<StaffMember>> m_team;
    AsyncValue<QList<Lookup>> m_positions;
    QSet<QString> m_onLeave;
    std::optional<WorkSchedule> m_schedule;
    QSet<CrewWarning> m_warnings;
    QStringList m_memberIds;
    std::optional<std::tuple<QDate, QDate>> m_leaveKey;
    std::optional<QString> m_scheduleKey;
    ProviderSubscription m_leaveListener;
    ProviderSubscription m_scheduleListener;

    AppText *m_heading = nullptr;
    AsyncDropdownField *m_member = nullptr;
    CrewWarningBadges *m_badges;
    AppText *m_stillAllowed;
    AsyncDropdownField *m_position;
    AppTimeField *m_call;
    AppTextField *m_notes;
    FormBinder *m_fields;
};

class ChecklistItemForm final : public AppFormSheet {
    Q_OBJECT
public:
    explicit ChecklistItemForm(EventDetails details, QWidget *parent = nullptr);

    // upcoming: before the day; live: the day itself; any other stage: after.
    static ChecklistPhase initialPhase(EventStage stage);
    ChecklistPhase phase() const { return m_phase; }
    AppTextField *titleField() const { return m_title; }
    AppTabBar *phaseBar() const { return m_phaseBar; }
    void choosePhase(ChecklistPhase phase);

protected:
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    QCoro::Task<void> save();

    EventDetails m_details;
    ChecklistPhase m_phase;
    AppTextField *m_title;
    AppTabBar *m_phaseBar;
    FormBinder *m_fields;
};

class StockUseForm final : public AppFormSheet {
    Q_OBJECT
public:
    explicit StockUseForm(EventDetails details, QWidget *parent = nullptr);

    StockUseInput input() const;
    AsyncDropdownField *itemField() const { return m_item; }
    AppNumberField *quantityField() const { return m_quantity; }
    AppTextField *noteField() const { return m_note; }
    QStringList itemOptions() const;
    // The venue's stock as loaded (empty while it loads or after it failed).
    QList<StockItem> items() const { return m_stock.hasValue() ? m_stock.value() : QList<StockItem>(); }
    void chooseItem(const QString &id);

protected:
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void retranslate();
    QString itemLabel(const QString &id) const;
    QCoro::Task<void> save();

    EventDetails m_details;
    std::optional<QString> m_itemId;
    AsyncValue<QList<StockItem>> m_stock;
    AppText *m_from;
    AsyncDropdownField *m_item;
    AppNumberField *m_quantity;
    AppTextField *m_note;
    FormBinder *m_fields;
};

class EventNotesForm final : public AppFormSheet {
    Q_OBJECT
public:
    explicit EventNotesForm(EventDetails details, QWidget *parent = nullptr);

    AppTextField *notesField() const { return m_notes; }

protected:
    void opened(ProviderContainer &container) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    QCoro::Task<void> save();

    EventDetails m_details;
    AppTextField *m_notes;
    FormBinder *m_fields;
};

// Each opens its sheet over the page of `context` and completes when it closes.
QCoro::Task<void> showCrewForm(QWidget *context, EventDetails details, std::optional<CrewAssignment> crew = std::nullopt);
QCoro::Task<void> showChecklistItemForm(QWidget *context, EventDetails details);
QCoro::Task<void> showStockUseForm(QWidget *context, EventDetails details);
QCoro::Task<void> showEventNotesForm(QWidget *context, EventDetails details);

} // namespace velmora
