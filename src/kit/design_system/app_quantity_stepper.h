#pragma once

#include <QWidget>

#include <functional>

namespace velmora {

class AppIconButton;
class AppText;

// A pill with a minus button, the value and a plus button. Minus is enabled only while
// value − step stays at least `min`, plus only while value + step stays at most `max`; each emits
// `changed` with the new value, which the stepper shows once its owner sets it.
class AppQuantityStepper : public QWidget {
    Q_OBJECT
public:
    AppQuantityStepper(int value, int min, int max, int step = 1, QWidget *parent = nullptr);

    int value() const { return m_value; }
    void setValue(int value);
    void setRange(int min, int max);
    void setStep(int step);
    void setTooltips(const QString &decrease, const QString &increase);
    // How the value is written (the language's digits, a unit).
    void setFormat(std::function<QString(int)> format);

    AppIconButton *decreaseButton() const { return m_minus; }
    AppIconButton *increaseButton() const { return m_plus; }
    AppText *valueText() const { return m_text; }

Q_SIGNALS:
    void changed(int value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    int m_value;
    int m_min;
    int m_max;
    int m_step;
    std::function<QString(int)> m_format;
    AppIconButton *m_minus;
    AppText *m_text;
    AppIconButton *m_plus;
};

} // namespace velmora
