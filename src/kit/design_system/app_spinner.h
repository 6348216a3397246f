#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace velmora {

// The kit's circular progress indicator: an arc that turns and breathes, in one colour. It runs
// only while it is visible.
class AppSpinner : public QWidget {
    Q_OBJECT
public:
    explicit AppSpinner(int diameter = 18, double strokeWidth = 2, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    void setDiameter(int diameter);
    int diameter() const { return m_diameter; }
    void setStrokeWidth(double width);

    // Paints one frame of the spinner into `rect` (for views that draw it themselves).
    static void paintFrame(QPainter &painter, const QRectF &rect, double strokeWidth, const QColor &color,
                           qint64 elapsedMs);

    QSize sizeHint() const override { return {m_diameter, m_diameter}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_diameter;
    double m_stroke;
    QColor m_color;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

} // namespace velmora
