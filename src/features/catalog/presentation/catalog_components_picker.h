#pragma once

// The components of a package: every other item of the venue (food, drinks, services and
// equipment, active or not; never a package) as a chip, selected when the package holds it. A tap
// asks the form to toggle the item; the form keeps the order of the choice.

#include "features/catalog/domain/catalog.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace velmora {

class AppChip;
class AppText;
class AsyncView;

class CatalogComponentsPicker final : public QWidget {
    Q_OBJECT
public:
    // Observes the venue's components in the container of `parent` (the form, once it is open).
    CatalogComponentsPicker(QString venueId, QWidget *parent);

    void setSelected(const QStringList &selected);
    void setOnToggle(std::function<void(const QString &id)> onToggle) { m_onToggle = std::move(onToggle); }
    // The form's error for "componentIds"; empty for none.
    void setError(const QString &error);

    QList<AppChip *> chips() const { return m_chips; }
    AppText *errorText() const { return m_error; }
    AsyncView *itemsView() const { return m_view; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void showItems(const QList<CatalogItem> &items);
    void refreshSelection();

    QString m_venueId;
    QStringList m_selected;
    QList<CatalogItem> m_items;
    std::function<void(const QString &)> m_onToggle;
    AppText *m_label;
    AppText *m_error;
    AsyncView *m_view;
    QWidget *m_chipsBox;
    QList<AppChip *> m_chips;
};

} // namespace velmora
