#pragma once

#include <QTimer>
#include <QWidget>

class QLineEdit;

namespace velmora {

class AppIconButton;
class AppInputBox;

// The search box of lists: a pill with the search icon, at most `maxWidth` wide at the start of its
// row. It reports the text once the user stops typing for `wait` (300 ms), as typed (not trimmed);
// emptying it — by typing or with the clear button — reports the empty text at once.
class AppSearchField : public QWidget {
    Q_OBJECT
public:
    AppSearchField(const QString &hint, const QString &clearTooltip, QWidget *parent = nullptr);

    QString text() const;
    void setHint(const QString &hint);
    void setClearTooltip(const QString &tooltip);
    void setWait(int milliseconds) { m_wait.setInterval(milliseconds); }
    int wait() const { return m_wait.interval(); }
    // 420 in most lists; 0: no limit.
    void setMaxWidth(int width);

    QLineEdit *lineEdit() const { return m_line; }
    AppIconButton *clearButton() const { return m_clear; }
    AppInputBox *box() const { return m_box; }
    bool isWaiting() const { return m_wait.isActive(); }

    QSize sizeHint() const override;

Q_SIGNALS:
    void changed(const QString &text);

protected:
    void changeEvent(QEvent *event) override;

private:
    void onEdit(const QString &text);
    void clear();

    AppInputBox *m_box;
    QLineEdit *m_line;
    AppIconButton *m_clear;
    QTimer m_wait;
    int m_maxWidth = 420;
};

} // namespace velmora
