#pragma once

#include <QDateTime>
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace velmora {

class AppIconView;
class AppText;

// The strip above the page while the backend is out of reach: a cloud-off icon and what the page
// shows — nothing saved yet, or what was saved at `savedAt` (in the computer's local time). A
// caution, not an error: dark amber on pale amber. Assistive technology announces it when it is
// shown and when its text changes.
class OfflineBanner final : public QWidget {
    Q_OBJECT
public:
    explicit OfflineBanner(std::optional<QDateTime> savedAt = std::nullopt, QWidget *parent = nullptr);

    void setSavedAt(std::optional<QDateTime> savedAt);
    const std::optional<QDateTime> &savedAt() const { return m_savedAt; }
    AppText *textView() const { return m_text; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();
    void announce();
    void applyMargins();

    std::optional<QDateTime> m_savedAt;
    QHBoxLayout *m_row;
    AppIconView *m_icon;
    AppText *m_text;
};

} // namespace velmora
