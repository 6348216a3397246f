#pragma once

// A view drawn at half opacity while what it shows is being replaced (the month's days while the
// month loads, the last estimate while the next is asked), fading over 120 ms.

#include <QObject>

class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QWidget;

namespace velmora {

class LoadingDim final : public QObject {
public:
    // Dims `target` from now on; it lives as long as the target.
    explicit LoadingDim(QWidget *target);

    void setDimmed(bool dimmed);
    // The opacity it is heading for (0.5 or 1), and the opacity drawn now.
    double target() const { return m_target; }
    double opacity() const;

private:
    QGraphicsOpacityEffect *m_effect;
    QPropertyAnimation *m_fade;
    double m_target = 1.0;
};

} // namespace velmora
