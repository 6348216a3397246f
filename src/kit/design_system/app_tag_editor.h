#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

namespace velmora {

class AppIconButton;
class AppText;
class AppTextField;
class AppWrapLayout;

// One removable chip: the tag in a pill with a delete button.
class AppTagChip : public QWidget {
    Q_OBJECT
public:
    AppTagChip(const QString &tag, const QString &deleteTooltip, QWidget *parent = nullptr);
    const QString &tag() const { return m_tag; }
    AppIconButton *deleteButton() const { return m_delete; }

Q_SIGNALS:
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_tag;
    AppIconButton *m_delete;
};

// A list of short texts (facilities, keywords): the tags as removable chips and a field to add one.
// Adding takes the field's text trimmed; an empty text or one already in the list (capitals count)
// adds nothing and leaves the text in the field; otherwise `changed` carries the list with the new
// tag at its end and the field empties. Removing a chip emits the list without that tag.
class AppTagEditor : public QWidget {
    Q_OBJECT
public:
    AppTagEditor(const QString &label, const QStringList &tags, QWidget *parent = nullptr);

    const QStringList &tags() const { return m_tags; }
    void setTags(const QStringList &tags);
    void setLabel(const QString &label);
    void setHint(const QString &hint);
    void setAddTooltip(const QString &tooltip);
    void setDeleteTooltip(std::function<QString(const QString &)> tooltip);

    AppTextField *field() const { return m_field; }
    AppIconButton *addButton() const { return m_add; }
    QList<AppTagChip *> chips() const;
    // Adds what the field holds, as the add button and the keyboard's action key do.
    void add();

Q_SIGNALS:
    void changed(const QStringList &tags);

private:
    void rebuildChips();

    QStringList m_tags;
    AppText *m_label;
    QWidget *m_chips;
    AppWrapLayout *m_wrap;
    QWidget *m_chipsGap;
    AppTextField *m_field;
    AppIconButton *m_add;
    std::function<QString(const QString &)> m_deleteTooltip;
};

} // namespace velmora
