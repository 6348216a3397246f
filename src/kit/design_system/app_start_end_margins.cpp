#include "kit/design_system/app_start_end_margins.h"

#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QWidget>

namespace velmora {

namespace {

const char *const kStartEndKeeperName = "velmora_start_end_margins";

QMargins visualMarginsOf(const QMargins &logical, Qt::LayoutDirection direction)
{
    if (direction == Qt::LeftToRight)
        return logical;
    return {logical.right(), logical.top(), logical.left(), logical.bottom()};
}

// Watches the widget whose direction counts and puts the margins on the right sides again when
// it changes. It is a child of what it keeps (the layout or the widget), so it goes with it.
class StartEndMarginsKeeper final : public QObject {
public:
    StartEndMarginsKeeper(QObject *owner, QLayout *layout, QWidget *widget, QWidget *watched)
        : QObject(owner), m_layout(layout), m_widget(widget), m_watched(watched)
    {
        setObjectName(QString::fromLatin1(kStartEndKeeperName));
        if (m_watched)
            m_watched->installEventFilter(this);
    }

    QMargins logical;

    void apply()
    {
        // A layout made before it was set on a widget finds its widget on a later call.
        if (!m_watched && m_layout && m_layout->parentWidget()) {
            m_watched = m_layout->parentWidget();
            m_watched->installEventFilter(this);
        }
        const Qt::LayoutDirection direction = m_watched ? m_watched->layoutDirection() : Qt::LeftToRight;
        const QMargins visual = visualMarginsOf(logical, direction);
        if (m_layout)
            m_layout->setContentsMargins(visual);
        else if (m_widget)
            m_widget->setContentsMargins(visual);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_watched && event->type() == QEvent::LayoutDirectionChange)
            apply();
        return false;
    }

private:
    QPointer<QLayout> m_layout;
    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_watched;
};

StartEndMarginsKeeper *keeperOf(const QObject *owner)
{
    // Only the keeper carries this name among the children of what it keeps.
    return static_cast<StartEndMarginsKeeper *>(
        owner->findChild<QObject *>(QString::fromLatin1(kStartEndKeeperName), Qt::FindDirectChildrenOnly));
}

} // namespace

void setStartEndMargins(QLayout *layout, const QMargins &startTopEndBottom)
{
    StartEndMarginsKeeper *keeper = keeperOf(layout);
    if (!keeper)
        keeper = new StartEndMarginsKeeper(layout, layout, nullptr, layout->parentWidget());
    keeper->logical = startTopEndBottom;
    keeper->apply();
}

void setStartEndMargins(QWidget *widget, const QMargins &startTopEndBottom)
{
    StartEndMarginsKeeper *keeper = keeperOf(widget);
    if (!keeper)
        keeper = new StartEndMarginsKeeper(widget, nullptr, widget, widget);
    keeper->logical = startTopEndBottom;
    keeper->apply();
}

QMargins startEndMargins(const QLayout *layout)
{
    const StartEndMarginsKeeper *keeper = keeperOf(layout);
    return keeper ? keeper->logical : layout->contentsMargins();
}

QMargins startEndMargins(const QWidget *widget)
{
    const StartEndMarginsKeeper *keeper = keeperOf(widget);
    return keeper ? keeper->logical : widget->contentsMargins();
}

} // namespace velmora
