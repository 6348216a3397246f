#pragma once

#include "core/local_time.h"
#include "kit/design_system/app_input_box.h"

#include <QWidget>

namespace velmora {

class AppButton;
class AppIconButton;
class AppInputBox;
class AppOverlayRoute;
class AppText;

// One part of the time picker (the hour or the minute): the number in a box between an increase
// and a decrease button. Up and Down, the wheel and typed digits (Arabic-Indic too) change it.
class AppTimeUnit : public QWidget {
    Q_OBJECT
public:
    AppTimeUnit(int value, int min, int max, int step, QWidget *parent = nullptr);

    int value() const { return m_value; }
    void setValue(int value);
    AppIconButton *increaseButton() const { return m_up; }
    AppIconButton *decreaseButton() const { return m_down; }
    QWidget *numberBox() const { return m_box; }

Q_SIGNALS:
    void valueChanged(int value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void step(int by);

    int m_value;
    int m_min;
    int m_max;
    int m_step;
    AppIconButton *m_up;
    QWidget *m_box;
    AppIconButton *m_down;
    QString m_typed;
    qint64 m_typedAt = 0;
};

// The time picker's dialog: hour and minute on a 12-hour clock with the day half, and Cancel and
// OK. OK ends its route with the LocalTime chosen.
class AppTimePicker : public QWidget {
    Q_OBJECT
public:
    explicit AppTimePicker(LocalTime initial, QWidget *parent = nullptr);

    LocalTime time() const;
    AppTimeUnit *hourUnit() const { return m_hour; }
    AppTimeUnit *minuteUnit() const { return m_minute; }
    AppButton *amButton() const { return m_am; }
    AppButton *pmButton() const { return m_pm; }
    AppButton *okButton() const { return m_ok; }
    AppButton *cancelButton() const { return m_cancel; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void setAfternoon(bool pm);
    void refresh();

    AppTimeUnit *m_hour;
    AppTimeUnit *m_minute;
    AppButton *m_am;
    AppButton *m_pm;
    AppButton *m_cancel;
    AppButton *m_ok;
    bool m_afternoon;
};

AppOverlayRoute *openAppTimePicker(QWidget *context, LocalTime initial);

// A time-of-day field: the label, a box drawn like a text field showing the time in the language's
// format with the schedule icon at its end, and the error. A click opens the time picker; a picked
// time is reported with `changed`, and shown once its owner sets it.
class AppTimeField : public AppFieldFrame {
    Q_OBJECT
public:
    AppTimeField(const QString &label, LocalTime value, QWidget *parent = nullptr);

    LocalTime value() const { return m_value; }
    void setValue(LocalTime value);
    AppInputBox *box() const { return m_box; }
    AppText *shownText() const { return m_shown; }
    AppOverlayRoute *open();

Q_SIGNALS:
    void changed(LocalTime value);

protected:
    void changeEvent(QEvent *event) override;
    void frameChanged() override;
    void activate() override { open(); }

private:
    void refresh();

    AppInputBox *m_box;
    AppText *m_shown;
    LocalTime m_value;
};

} // namespace velmora
