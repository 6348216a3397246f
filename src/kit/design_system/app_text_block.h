#pragma once

#include "kit/design_system/app_text_run.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace velmora {

// Several texts one under another, laid out and painted by one widget: a card's heading, details
// and facts without a widget, a layout and a style polish for each line. Every run keeps its own
// style, colour, weight, line limit with an ellipsis and direction (`AppTextRun`); a run whose text
// is empty takes no room, and shown items stand `spacing` apart. A widget may stand between runs
// (a row of badges): it takes the full width at its height for that width. The lines stand at the
// widget's start side and follow its direction. Text is plain, never markup. Assistive technology
// reads the shown texts, one per line, unless an accessible name is set.
class AppTextBlock : public QWidget {
    Q_OBJECT
public:
    explicit AppTextBlock(int spacing = 0, QWidget *parent = nullptr);
    ~AppTextBlock() override;

    // Adds a run at the end; answers its index.
    int addRun(AppTextStyle style, const QString &text = QString());
    // Adds a widget at the end; the block becomes its parent.
    void addWidget(QWidget *widget);

    int runCount() const { return int(m_runs.size()); }
    const AppTextRun &run(int index) const { return m_runs.at(std::size_t(index)); }
    const QString &text(int index) const { return run(index).text(); }
    // The texts of the runs that show, in order.
    QStringList shownTexts() const;

    void setText(int index, const QString &text);
    void setColor(int index, const QColor &color);
    void setWeight(int index, int weight);
    void setStrikeOut(int index, bool strikeOut);
    void setMaxLines(int index, int lines);
    void setAlignment(int index, Qt::Alignment alignment);
    void setTextDirection(int index, std::optional<Qt::LayoutDirection> direction);

    int spacing() const { return m_spacing; }
    void setSpacing(int spacing);

    // Where a run stands at the current width (empty when it does not show).
    QRect runRect(int index) const;
    // The text of each line of a run at the current width (the last with its ellipsis when cut).
    QStringList shownLines(int index) const;
    bool isElided(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Item {
        int run = -1; // an index into m_runs, or -1 for a widget
        QWidget *widget = nullptr;
    };
    bool shows(const Item &item) const;
    // Visits each shown item with where it stands at a width; answers the height of them all.
    int forEachShown(int width, const std::function<void(const Item &, const QRect &)> &visit) const;
    int itemHeight(const Item &item, int width) const;
    void changed(bool geometry);
    void placeWidgets();

    std::vector<AppTextRun> m_runs;
    std::vector<Item> m_items;
    int m_spacing;
};

} // namespace velmora
