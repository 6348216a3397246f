#pragma once

// The day view of the calendar: one card per bookable space (the halls first, then the combined
// spaces) with the day's entries of its hall and the sessions still free, each led to a new booking
// prefilled with the space, the day and the session. One to three columns by the width.

#include "features/calendar/domain/calendar.h"

#include <QDate>
#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace velmora {

class AppButton;
class AppCard;
class AppText;
class CalendarEntryTile;
class LoadMoreRow;

// One free session of a space: "Free · " and its name and times, its price below, and "Book"
// when the member may book.
class FreeSessionRow final : public QWidget {
    Q_OBJECT
public:
    FreeSessionRow(QString label, QString price, std::function<void()> book, QWidget *parent = nullptr);

    QString line() const;
    AppButton *bookButton() const { return m_book; } // null without a book action

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QString m_label;
    AppText *m_line;
    AppButton *m_book = nullptr;
};

// The card of one space on one day.
class SpaceDayCard final : public QWidget {
    Q_OBJECT
public:
    SpaceDayCard(const BookableSpace &space, QDate date, const QList<CalendarEntry> &entries, bool mayBook,
                 QWidget *parent = nullptr);

    const BookableSpace &space() const { return m_space; }
    QList<CalendarEntryTile *> tiles() const { return m_tiles; }
    QList<FreeSessionRow *> freeSessions() const { return m_free; }
    AppButton *hourlyButton() const { return m_hourly; } // null when not offered
    AppText *fullyBooked() const { return m_fullyBooked; } // null when not said

    // The entries a hall's card shows: those of its hall overlapping the day (none for a combined
    // space), in the given order.
    static QList<CalendarEntry> shownOn(const BookableSpace &space, QDate date, const QList<CalendarEntry> &entries);
    // The sessions of the space whose window on the day clashes with no entry.
    static QList<SpaceSession> freeOn(const BookableSpace &space, QDate date, const QList<CalendarEntry> &entries);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void book(std::optional<QString> sessionId);

    BookableSpace m_space;
    QDate m_date;
    QList<SpaceSession> m_freeSessions;
    AppText *m_name;
    AppText *m_guests;
    QList<CalendarEntryTile *> m_tiles;
    QList<FreeSessionRow *> m_free;
    AppButton *m_hourly = nullptr;
    AppText *m_fullyBooked = nullptr;
};

class DayView final : public QWidget {
    Q_OBJECT
public:
    explicit DayView(QWidget *parent = nullptr);

    void showDay(QDate date, const QList<BookableSpace> &spaces, const QList<CalendarEntry> &entries, bool mayBook);

    int columns() const { return m_columns; }
    // The cards made so far: those of the first `cardsPageSize` spaces, a page more each time the
    // row under them (`moreCardsRow`, none once every space has its card) comes on screen.
    QList<SpaceDayCard *> cards() const { return m_cards; }
    static constexpr int cardsPageSize = 30;
    LoadMoreRow *moreCardsRow() const { return m_more; }
    // Columns for an available width: one per 380 pixels, one to three.
    static int columnsFor(int width);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();
    void appendCards();

    QWidget *m_cardsArea;
    QList<SpaceDayCard *> m_cards;
    LoadMoreRow *m_more = nullptr;
    // What the cards are made of: the day, its spaces (halls first), its entries.
    QDate m_date;
    QList<BookableSpace> m_spaces;
    QList<CalendarEntry> m_entries;
    bool m_mayBook = false;
    int m_columns = 0;
};

} // namespace velmora
