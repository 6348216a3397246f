#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>

class QLabel;

namespace velmora {

class AppIconButton;
class AppOverlayRoute;
class AppText;

// The pages of a photo viewer side by side: one shows at a time; a drag, the arrow keys or a
// sideways wheel turn to the next or the previous one (in reading order).
class AppPhotoPager : public QWidget {
    Q_OBJECT
public:
    explicit AppPhotoPager(QWidget *parent = nullptr);

    void addPage(QWidget *page);
    int count() const { return int(m_pages.size()); }
    QWidget *page(int index) const { return m_pages.value(index); }
    int currentIndex() const { return m_current; }
    // Shows page `index` (clamped), sliding there over 250 ms unless `animate` is off.
    void setCurrentIndex(int index, bool animate = true);

Q_SIGNALS:
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void place();
    QList<QWidget *> m_pages;
    int m_current = 0;
    double m_offset = 0; // pixels the pages are dragged by, towards the next page when positive
    bool m_dragging = false;
    double m_dragFrom = 0;
    QVariantAnimation m_slide;
};

// One zoomable, pannable page: its content fills the page (centred, fitted by the content
// itself); the wheel or a pinch zooms between 0.8 and 2.5 times around the pointer, a drag pans a
// zoomed page (an unzoomed one leaves the drag to the pager), a double click resets the zoom.
class AppZoomPage : public QWidget {
    Q_OBJECT
public:
    explicit AppZoomPage(QWidget *content, QWidget *parent = nullptr);

    static constexpr double minimumScale = 0.8;
    static constexpr double maximumScale = 2.5;

    QWidget *content() const { return m_content; }
    double scale() const { return m_scale; }
    void setScale(double scale, QPointF around);
    void reset();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void place();
    QWidget *m_content;
    double m_scale = 1;
    QPointF m_pan;
    bool m_panning = false;
    QPointF m_panFrom;
};

// The viewer's page: black, the pager of zoomable pages, and over it (12 from the window's edges)
// the close button at the start and the position ("3 / 5") at the end; with more than one photo,
// the previous button in the middle of the start side and the next button at the end side (each
// hidden where there is no page to turn to).
class AppPhotoViewer : public QWidget {
    Q_OBJECT
public:
    AppPhotoViewer(const QString &closeTooltip, const QList<QWidget *> &pages, int initialIndex, QWidget *parent = nullptr);

    AppPhotoPager *pager() const { return m_pager; }
    AppIconButton *closeButton() const { return m_close; }
    AppIconButton *previousButton() const { return m_previous; }
    AppIconButton *nextButton() const { return m_next; }
    // The position as shown: page number, " / ", count, in the language's digits.
    QString positionText() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refreshPosition();
    AppPhotoPager *m_pager;
    AppIconButton *m_close;
    AppText *m_position;
    AppIconButton *m_previous;
    AppIconButton *m_next;
};

// Opens the viewer over the whole window on images already in memory (a null image shows the
// broken image placeholder), each with its accessible label, starting at the first. Returns the
// viewer's route; `showAppImageViewer` also waits for it to close.
AppOverlayRoute *openAppImageViewer(QWidget *context, const QString &closeTooltip, const QList<QImage> &images,
                                    const QStringList &labels);
QCoro::Task<void> showAppImageViewer(QWidget *context, QString closeTooltip, QList<QImage> images, QStringList labels);

// Opens the viewer on network photos (each the full image, fitted inside the page, the image
// icon as placeholder), starting at `initialIndex`. `showAppPhotoViewer` also waits for it to close.
AppOverlayRoute *openAppPhotoViewer(QWidget *context, const QString &closeTooltip, const QStringList &addresses,
                                    int initialIndex = 0);
QCoro::Task<void> showAppPhotoViewer(QWidget *context, QString closeTooltip, QStringList addresses, int initialIndex = 0);

} // namespace velmora
