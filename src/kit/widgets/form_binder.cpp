/*
 * Ties a form's fields to their labels, errors and draft values through one list of entries kept
 * in declaration order. An edit arrives as a field's signal, drops the number marks under its
 * keys, refreshes the errors, reaches the form's callback and then goes into the kept draft if the
 * field belongs to it. A write's failure arrives through `show`, which stores it before
 * refreshing, because each error text is worked out again from the marks and the stored failure.
 */
#include "kit/widgets/form_binder.h"

#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_text_field.h"
#include "i18n/localization/kit_localizations.h"

#include <QApplication>
#include <QEvent>
#include <QMetaMethod>
#include <QScrollArea>

#include <algorithm>

namespace velmora {

namespace {

// The view that takes the focus for a field: a text field's editor, else the field when it takes
// focus, else the first view inside it that does.
QWidget *focusTargetOf(QWidget *field)
{
    if (auto *text = qobject_cast<AppTextField *>(field))
        return text->editor();
    if (field->focusPolicy() & Qt::TabFocus)
        return field;
    const QList<QWidget *> children = field->findChildren<QWidget *>();
    for (QWidget *child : children) {
        // Visibility is judged relative to the field, so the search also works while the form
        // itself is not on screen.
        if ((child->focusPolicy() & Qt::TabFocus) && child->isVisibleTo(field) && child->isEnabled())
            return child;
    }
    return field;
}

bool isUnder(const QString &key, const QString &parent)
{
    // The dot keeps sibling items apart: "sessions.1" covers "sessions.1.name" but not
    // "sessions.10.name".
    return key == parent || key.startsWith(parent + QLatin1Char('.'));
}

} // namespace

void scrollIntoView(QWidget *view)
{
    if (!view)
        return;
    // Errors just shown change the heights of the fields: lay them out first, so that the
    // positions measured are the ones on screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The walk goes on past the first scroll area, since an inner area may itself be scrolled out
    // of sight in an outer one.
    for (QWidget *parent = view->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(parent)) {
            if (area->widget() && area->widget()->isAncestorOf(view))
                area->ensureWidgetVisible(view, 0, 16);
        }
    }
}

FormBinder::FormBinder(QWidget *form) : QObject(form), m_form(form) {}

void FormBinder::add(const QString &key, QWidget *field, ShowError show, std::function<void()> applyLabel,
                     QStringList alsoClears)
{
    // The entry goes last in the list, where `bindError` and `bindValue` pick it up to complete
    // it.
    m_entries.append(Entry{key, field, std::move(show), std::move(applyLabel), std::move(alsoClears), nullptr, {}, {}, {}});
    if (field) {
        // Every field reports a person's edit with a `changed` signal, whatever it carries.
        const QMetaObject *meta = field->metaObject();
        // The signal is looked up by name at run time because fields share no base class that
        // declares it; a slot without arguments can be connected to it whatever it carries.
        const QMetaMethod slot = staticMetaObject.method(staticMetaObject.indexOfSlot("fieldChanged()"));
        for (int i = 0; i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal && method.name() == "changed") {
                // `unbind` leaves this connection in place, so a field declared again would
                // otherwise report each edit twice.
                connect(field, method, this, slot, Qt::UniqueConnection);
                break;
            }
        }
    }
    const Entry &entry = m_entries.constLast();
    if (entry.applyLabel)
        entry.applyLabel();
    // A field declared while a failure is held shows its error at once.
    if (entry.show)
        entry.show(error(key));
}

void FormBinder::bindError(const QString &key, ShowError show, QWidget *focus)
{
    // Added without a widget, so that no `changed` signal is connected; the widget set afterwards
    // is there for focus and lookups.
    add(key, nullptr, std::move(show), {}, {});
    m_entries.last().widget = focus;
}

void FormBinder::unbind(const QString &key)
{
    m_entries.removeIf([&](const Entry &entry) { return isUnder(entry.key, key); });
}

QString FormBinder::keyOf(const QWidget *field) const
{
    for (const Entry &entry : m_entries) {
        if (entry.widget == field)
            return entry.key;
    }
    return {};
}

void FormBinder::fieldChanged()
{
    const auto *field = qobject_cast<const QWidget *>(sender());
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.widget == field) {
            // A copy: the draft's update may bind or unbind fields.
            const Entry edit = entry;
            // Marks are cleared before the draft is updated, because storing the field's value
            // reads its number again and may set a new mark.
            edited(QStringList{edit.key} + edit.clears);
            if (edit.store && m_draftType && *edit.record == *m_draftType) {
                m_editDraft(edit);
                // A number that did not read is marked under its field.
                if (!m_numbers.allRead())
                    refresh();
            }
            // The loop must not continue after the update, which may have changed the list being
            // walked.
            return;
        }
    }
}

void FormBinder::showDraft()
{
    if (m_draftType) {
        const void *draft = m_draft();
        for (const Entry &entry : std::as_const(m_entries)) {
            if (entry.showInPlace && entry.widget && *entry.record == *m_draftType)
                entry.showInPlace(draft);
        }
    }
    refresh();
}

void FormBinder::edited(const QStringList &keys)
{
    // A list's key takes the marks of its items with it.
    const QSet<QString> marked = m_numbers.unreadable();
    // Walks a copy, since clearing a mark may change the set. With "sessions" edited, a mark on
    // "sessions.2.price" goes too.
    for (const QString &mark : marked) {
        if (std::any_of(keys.cbegin(), keys.cend(), [&](const QString &key) { return isUnder(mark, key); }))
            m_numbers.edited(mark);
    }
    refresh();
    if (m_onEdited)
        m_onEdited(keys);
}

std::optional<qint64> FormBinder::integer(AppNumberField *field)
{
    // The field must be bound: its key is where an unreadable number is marked, and an unbound
    // field yields an empty key.
    return m_numbers.integer(field->text(), keyOf(field));
}

std::optional<double> FormBinder::decimal(AppNumberField *field)
{
    return m_numbers.decimal(field->text(), keyOf(field));
}

std::optional<Money> FormBinder::money(AppMoneyField *field)
{
    return m_numbers.money(field->text(), field->currency(), keyOf(field));
}

bool FormBinder::finishReading()
{
    if (m_numbers.allRead())
        return true;
    refresh();
    focusFirstError();
    return false;
}

void FormBinder::show(const FailurePtr &failure, bool busy)
{
    // Compared before `m_busy` is overwritten. Only a change from busy to idle moves the focus, so
    // showing the same failure again does not pull the person away from another field.
    const bool ended = m_busy && !busy;
    m_failure = failure;
    m_busy = busy;
    if (m_sheet)
        m_sheet->showSubmitState(busy, formError(failure));
    refresh();
    if (ended && failure)
        focusFirstError();
}

void FormBinder::refresh()
{
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.show)
            entry.show(error(entry.key));
    }
}

void FormBinder::retranslate()
{
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.applyLabel)
            entry.applyLabel();
    }
    // The sheet was handed finished text, so the banner is built again from the stored failure.
    if (m_sheet)
        m_sheet->showSubmitState(m_busy, formError(m_failure));
    refresh();
}

ReasonMessages FormBinder::messagesFor(const QString &key) const
{
    return m_messages ? m_messages(key) : ReasonMessages();
}

QString FormBinder::error(const QString &key) const
{
    const VelmoraKitLocalizations &kit = VelmoraKitLocalizations::of(m_form);
    if (m_numbers.unreadable().contains(key))
        return kit.enterANumber();
    if (m_errorText) {
        // An empty text returned here still counts as an answer and hides the kit's error; only no
        // value falls through to it.
        if (const std::optional<QString> own = m_errorText(m_failure, key))
            return *own;
    }
    return FailureText::fieldError(kit, m_failure, key, messagesFor(key)).value_or(QString());
}

std::optional<QString> FormBinder::formError(const FailurePtr &failure) const
{
    return FailureText::formError(VelmoraKitLocalizations::of(m_form), failure, keys());
}

QStringList FormBinder::keys() const
{
    QStringList keys;
    for (const Entry &entry : m_entries)
        keys.append(entry.key);
    return keys;
}

QWidget *FormBinder::field(const QString &key) const
{
    for (const Entry &entry : m_entries) {
        // The result is also null when the key's widget has been destroyed or was never given.
        if (entry.key == key)
            return entry.widget;
    }
    return nullptr;
}

bool FormBinder::focusFirstError()
{
    // Pending layouts run first, as the positions compared below decide which field is first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget *first = nullptr;
    QPoint firstAt;
    for (const Entry &entry : std::as_const(m_entries)) {
        QWidget *field = entry.widget;
        if (!field || !field->isVisibleTo(m_form) || error(entry.key).isEmpty())
            continue;
        const QPoint at = field->mapTo(m_form, QPoint(0, 0));
        // Top to bottom, then in reading order across a row.
        const bool rightToLeft = m_form->layoutDirection() == Qt::RightToLeft;
        // With fields at (10, 40) and (200, 40), left-to-right picks the one at x 10 and
        // right-to-left the one at x 200. On an exact tie the field declared earlier stays.
        const bool before = !first || at.y() < firstAt.y() ||
                            (at.y() == firstAt.y() && (rightToLeft ? at.x() > firstAt.x() : at.x() < firstAt.x()));
        if (before) {
            first = field;
            firstAt = at;
        }
    }
    if (!first)
        return false;
    scrollIntoView(first);
    focusTargetOf(first)->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace velmora
