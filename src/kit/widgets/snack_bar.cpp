/*
 * Shows a short message at the bottom of a page and puts texts on the clipboard. `showAppSnackBar`
 * finds the host above the context, dismisses the bar that host shows, then creates, places and
 * shows a new one as the host's child. The bar watches its host through an event filter to follow
 * its size and to leave when it hides, and a single-shot timer dismisses it otherwise. Both copy
 * functions fill the clipboard first and report through the snack bar only when they are given a
 * text.
 */
#include "kit/widgets/snack_bar.h"

#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_page.h"
#include "kit/design_system/app_text.h"

#include <QAccessible>
#include <QClipboard>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QMimeData>
#include <QGuiApplication>
#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

namespace {
constexpr int outerMargin = AppGaps::xl;
constexpr int maxWidth = AppWidths::dialog;
} // namespace

// Walks up from `context` itself, testing for a page before testing for a window, so the nearest
// of the two wins. A null `context` skips the loop and gives null.
QWidget *AppSnackBar::hostFor(QWidget *context)
{
    for (QWidget *w = context; w; w = w->parentWidget()) {
        if (qobject_cast<AppPage *>(w))
            return w;
        if (w->isWindow())
            return w;
    }
    return nullptr;
}

AppSnackBar *AppSnackBar::shownOn(const QWidget *host)
{
    if (!host)
        return nullptr;
    // Looks at direct children only, so a bar that belongs to a page nested inside `host` is not
    // taken for this one's. A dismissed bar stays a child until its deferred deletion runs, hence
    // the `m_leaving` test.
    for (AppSnackBar *bar : host->findChildren<AppSnackBar *>(Qt::FindDirectChildrenOnly)) {
        if (!bar->m_leaving)
            return bar;
    }
    return nullptr;
}

AppSnackBar::AppSnackBar(QWidget *host, const QString &message)
    : QWidget(host), m_host(host), m_text(new AppText(message, AppTextStyle::bodyMedium))
{
    // A click on the bar stops here instead of passing on to the page that is its parent.
    setAttribute(Qt::WA_NoMousePropagation);
    setAccessibleName(message);
    m_text->setColor(AppColors::color(AppColors::white));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(AppGaps::xl, 14, AppGaps::xl, 14);
    layout->addWidget(m_text);

    // The host's events reach `eventFilter` from here on; Qt drops the filter when the bar is
    // destroyed.
    host->installEventFilter(this);
    m_timer.setSingleShot(true);
    m_timer.setInterval(displayTime);
    connect(&m_timer, &QTimer::timeout, this, &AppSnackBar::dismiss);
    m_timer.start();
}

QString AppSnackBar::message() const
{
    return m_text->text();
}

void AppSnackBar::dismiss()
{
    // The timer, a hidden host and a newer message can each ask the bar to leave; only the first
    // request acts.
    if (m_leaving)
        return;
    m_leaving = true;
    m_timer.stop();
    hide();
    // Deletion waits for the event loop because this can run inside the bar's own timer signal or
    // event filter, which still use the object.
    deleteLater();
}

QSize AppSnackBar::sizeHint() const
{
    // The host's width less a margin on both sides, capped at `maxWidth` and never negative. With
    // a margin of 16 and a cap of 560, a host 400 wide gives 368 and one 1000 wide gives 560.
    const int available = m_host ? m_host->width() - 2 * outerMargin : maxWidth;
    const int width = std::max(0, std::min(available, maxWidth));
    // The message wraps, so the height has to be asked for the width just chosen; a narrower host
    // can need more lines.
    return {width, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : layout()->sizeHint().height()};
}

void AppSnackBar::place()
{
    if (!m_host)
        return;
    const QSize size = sizeHint();
    // No layout of the host positions the bar, so its geometry is computed here: centred across,
    // with its lower edge `outerMargin` above the host's bottom.
    setGeometry((m_host->width() - size.width()) / 2, m_host->height() - outerMargin - size.height(), size.width(),
                size.height());
    raise();
}

bool AppSnackBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::LayoutRequest:
            place();
            break;
        case QEvent::Hide:
            // Its page went out of view: the message goes with it.
            dismiss();
            break;
        default:
            break;
        }
    }
    // The host's events are only observed, so they go on to the host as usual.
    return QWidget::eventFilter(watched, event);
}

void AppSnackBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::color(AppColors::ink));
    // Only the rounded shape is filled, so the page shows through at the corners.
    p.drawRoundedRect(QRectF(rect()), AppRadii::control, AppRadii::control);
}

void showAppSnackBar(QWidget *context, const QString &message)
{
    QWidget *host = AppSnackBar::hostFor(context);
    if (!host)
        return;
    if (AppSnackBar *shown = AppSnackBar::shownOn(host))
        shown->dismiss();
    auto *bar = new AppSnackBar(host, message);
    // Placed before it is shown, so that it first appears at its final position.
    bar->place();
    bar->show();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(bar, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }
}

void copyToClipboard(QWidget *context, const QString &text, const QString &done)
{
    QGuiApplication::clipboard()->setText(text);
    if (!done.isEmpty())
        showAppSnackBar(context, done);
}

namespace {

// The copy and the later check both hash the UTF-8 form, so equal texts give equal digests.
QByteArray secretDigest(const QString &text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

} // namespace

void copySecretToClipboard(QWidget *context, const QString &secret, const QString &done, int clearAfterMilliseconds)
{
    auto *data = new QMimeData;
    data->setText(secret);
    // Windows reads these registered formats: no clipboard history, no cloud clipboard, and
    // clipboard monitors are asked to leave it alone. Other systems ignore them.
    const QByteArray no(4, '\0');
    data->setData(QStringLiteral("application/x-qt-windows-mime;value=\"CanIncludeInClipboardHistory\""), no);
    data->setData(QStringLiteral("application/x-qt-windows-mime;value=\"CanUploadToCloudClipboard\""), no);
    data->setData(QStringLiteral("application/x-qt-windows-mime;value=\"ExcludeClipboardContentFromMonitorProcessing\""),
                  QByteArray(1, '\0'));
    // The clipboard takes ownership of `data`.
    QGuiApplication::clipboard()->setMimeData(data);
    // The application object is the timer's context, not `context`, so the clearing still happens
    // after the page is closed. It does not happen once the application object is gone.
    QTimer::singleShot(clearAfterMilliseconds, QCoreApplication::instance(), [digest = secretDigest(secret)] {
        QClipboard *clipboard = QGuiApplication::clipboard();
        // Clears only if the clipboard text still matches, so that something copied in the
        // meantime is kept.
        if (secretDigest(clipboard->text()) == digest)
            clipboard->clear();
    });
    if (!done.isEmpty())
        showAppSnackBar(context, done);
}

} // namespace velmora
