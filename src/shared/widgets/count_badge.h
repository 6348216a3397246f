#pragma once

// The counts of the navigation: the red badge over an icon and the texts that say a count.
//
//     tile->setIconBadge(new CountBadge(pending));
//     tile->setSemanticLabel(pending > 0 ? navCountLabel(texts, formatters, label, pending) : QString());

#include <QString>
#include <QWidget>

#include <optional>

namespace velmora {

class AppFormatters;
class ParameterisedTexts;

// A red (0xFFCF2C2C) pill holding a count written by `AppFormatters::number` in white; shown only
// while the count is above 0. Not announced by itself: the view it sits on says the count.
class CountBadge final : public QWidget {
    Q_OBJECT
public:
    explicit CountBadge(int count = 0, QWidget *parent = nullptr);

    int count() const { return m_count; }
    void setCount(int count);
    // The count as drawn ("2", "٢").
    QString text() const;

    static constexpr QRgb color = 0xFFCF2C2C;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyCount(int count);

    int m_count = 0;
    // Measured once per count, language and style.
    mutable std::optional<QSize> m_size;
};

// The count a badge shows of an asynchronous count: the value (kept while it reloads), 0 while it
// first loads or after a failure.
template <typename AsyncCount>
int shownCount(const AsyncCount &count)
{
    return count.hasValue() && !count.hasError() ? int(count.value()) : 0;
}

// "Requests, 2 waiting" ("طلبات الحجز، طلبان بانتظار الرد").
QString navCountLabel(const ParameterisedTexts &texts, const AppFormatters &formatters, const QString &label, int count);
// "2 unread" ("إشعاران غير مقروءين").
QString unreadNotificationsText(const ParameterisedTexts &texts, const AppFormatters &formatters, int count);

} // namespace velmora
