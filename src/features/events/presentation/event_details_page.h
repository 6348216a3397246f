#pragma once

// "/events/:id": one event run from one page. Seven cards (overview with the team notes, crew,
// run sheet, checklist, tasks, equipment, stock used) and the actions the server allows for this
// event and the signed-in member; every write goes through `EventActions` or a sheet, and the page
// reloads the event on the operations revision.

#include "features/events/domain/event.h"
#include "kit/design_system/app_page.h"

#include <QCheckBox>
#include <QList>

#include <optional>

class QVBoxLayout;

namespace velmora {

class AppButton;
class AppDetailLayout;
class AppIconButton;
class AppText;
class AsyncView;

// One checklist line: the checkbox (only while the checklist may be changed), the title struck
// through when done, who ticked it and when, and the remove button.
class EventChecklistRow final : public QWidget {
    Q_OBJECT
public:
    EventChecklistRow(EventDetails details, ChecklistItem item, bool canChange, QWidget *parent = nullptr);

    const ChecklistItem &item() const { return m_item; }
    QCheckBox *checkBox() const { return m_check; }
    AppText *titleText() const { return m_title; }
    AppText *doneText() const { return m_done; }
    AppIconButton *removeButton() const { return m_remove; }

private:
    EventDetails m_details;
    ChecklistItem m_item;
    QCheckBox *m_check;
    AppText *m_title;
    AppText *m_done = nullptr;
    AppIconButton *m_remove = nullptr;
};

class EventDetailsPage final : public AppPage {
    Q_OBJECT
public:
    explicit EventDetailsPage(QString eventId, QWidget *parent = nullptr);

    const std::optional<EventDetails> &details() const { return m_details; }
    // Null until the event has loaded, or while the action is not offered.
    AppButton *newTaskButton() const { return m_newTask; }
    AppButton *stockButton() const { return m_stock; }
    AppButton *bookingButton() const { return m_booking; }
    // The card of a name ("overview", "crew", "runSheet", "checklist", "tasks", "equipment",
    // "usage"), null when not shown; the cards in the column order now.
    QWidget *card(const QString &name) const;
    QStringList cardOrder() const;
    AppDetailLayout *layoutView() const { return m_layout; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void showDetails(const EventDetails &details);
    void build();
    bool holds(int permission) const;

    QString m_id;
    std::optional<EventDetails> m_details;
    AsyncView *m_async;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
    AppDetailLayout *m_layout = nullptr;
    AppButton *m_newTask = nullptr;
    AppButton *m_stock = nullptr;
    AppButton *m_booking = nullptr;
    QList<QWidget *> m_cards;
};

} // namespace velmora
