/*
 * Fades a widget by animating an opacity effect installed on it. `m_target` holds the opacity
 * being headed for, while the effect holds the one drawn at the moment.
 */
#include "features/public_booking/presentation/widgets/loading_dim.h"

#include "kit/design_system/app_motion.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QWidget>

namespace velmora {

namespace {

constexpr double loadingDimmed = 0.5;
constexpr int loadingFade = 120;

} // namespace

LoadingDim::LoadingDim(QWidget *target)
    : QObject(target), m_effect(new QGraphicsOpacityEffect(target)), m_fade(new QPropertyAnimation(m_effect, "opacity", this))
{
    m_effect->setOpacity(1.0);
    target->setGraphicsEffect(m_effect);
}

void LoadingDim::setDimmed(bool dimmed)
{
    const double target = dimmed ? loadingDimmed : 1.0;
    // Asking for the same state again leaves a running fade alone.
    if (qFuzzyCompare(target, m_target))
        return;
    m_target = target;
    m_fade->stop();
    const int duration = AppMotion::duration(loadingFade);
    if (duration > 0) {
        m_fade->setDuration(duration);
        // Starting from the opacity drawn now avoids a jump when a fade is reversed halfway, say
        // at 0.7.
        m_fade->setStartValue(m_effect->opacity());
        m_fade->setEndValue(target);
        m_fade->start();
    } else {
        // With no duration the value is applied at once.
        m_effect->setOpacity(target);
    }
}

double LoadingDim::opacity() const
{
    return m_effect->opacity();
}

} // namespace velmora
