#pragma once

#include "kit/design_system/app_text_run.h"
#include "kit/design_system/app_tone.h"

#include <QDate>
#include <QWidget>

namespace velmora {

// A day at a glance: a tile 56 wide with rounded corners in the tone's background, holding the day
// of the month (bold) over the upper-cased short month, both in the tone's foreground, with the
// digits of the interface language; when asked, the year under them (for a list that reaches into
// other years). The caller picks the tone and whether the year shows; the tile does no date
// arithmetic. It draws its texts itself (no child widgets) and is announced by them.
class DateTile final : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 56;

    DateTile(QDate date, AppTone tone, QWidget *parent = nullptr);

    QDate date() const { return m_date; }
    void setDate(QDate date);
    AppTone tone() const { return m_tone; }
    void setTone(AppTone tone);
    bool isYearShown() const { return m_yearShown; }
    void setYearShown(bool shown);

    const QString &dayText() const { return m_day.text(); }
    const QString &monthText() const { return m_month.text(); }
    // Empty unless the year is shown.
    const QString &yearText() const { return m_year.text(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    QDate m_date;
    AppTone m_tone;
    AppTextRun m_day;
    AppTextRun m_month;
    AppTextRun m_year;
    bool m_yearShown = false;
};

} // namespace velmora
