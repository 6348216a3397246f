#pragma once

// The one way a form connects its fields to its record and its write: each field is declared
// once, with the domain's key for it and the value of the record it shows, and from that the
// binder sets the label, starts the field at the record's value, reads it back (numbers through
// the one number reader), shows the write's validation errors under the fields, clears a field's
// error when the person edits it, and after a failed save focuses the first field in error,
// scrolled into view in every scroll area around it.
//
//     m_fields->bind(CustomerFields::firstName, m_firstName, &T::customerFirstName, &CustomerDetails::firstName);
//     m_fields->bind(HallFields::minGuests, m_minGuests, &T::hallMinGuests,
//                    recordValue(&HallDetails::guestRange, &GuestRange::min),
//                    {HallFields::maxGuests});         // editing it clears the maximum too
//     m_fields->load(details);                         // every bound field shows its value
//     …
//     m_fields->follow(this, container, hallEditorProvider);   // once open: busy, errors, edits
//     …
//     HallDetails details = m_saved;                   // on save
//     if (!m_fields->read(details)) return;            // "Enter a number." shown, first one focused
//
// The keys are the domain's (camelCase; list items as dotted paths, "sessions.2.price"); the
// field keys of a record live in one table beside the record, never in a view.

#include "core/failure.h"
#include "core/money.h"
#include "kit/design_system/app_money_field.h"
#include "kit/design_system/app_number_field.h"
#include "kit/design_system/app_sheet.h"
#include "kit/design_system/app_text_field.h"
#include "platform/state/submit_controller.h"
#include "i18n/localization/failure_text.h"
#include "platform/state/view_binding.h"

#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <concepts>
#include <functional>
#include <limits>
#include <optional>
#include <type_traits>
#include <typeinfo>

namespace velmora {

// The value of a record `R` that one field shows: how to get it from the record and how to put
// it back. Made with `recordValue` from a member, a member of a member, or a getter and a setter.
template <typename R, typename V>
struct RecordValue {
    std::function<V(const R &)> get;
    std::function<void(R &, V)> set;
    // When it holds for the record loaded, a text or number field starts empty instead (a new
    // record's value that has no sensible start and must be typed: read back, empty is refused).
    std::function<bool(const R &)> blank;

    RecordValue blankWhen(std::function<bool(const R &)> when) &&
    {
        blank = std::move(when);
        return std::move(*this);
    }
};

template <typename R, typename V>
RecordValue<R, V> recordValue(V R::*member)
{
    return {[member](const R &record) { return record.*member; },
            [member](R &record, V value) { record.*member = std::move(value); },
            {}};
}
template <typename R, typename M, typename V>
RecordValue<R, V> recordValue(M R::*outer, V M::*inner)
{
    return {[outer, inner](const R &record) { return record.*outer.*inner; },
            [outer, inner](R &record, V value) { record.*outer.*inner = std::move(value); },
            {}};
}
template <typename R, typename V>
RecordValue<R, V> recordValue(std::function<V(const R &)> get, std::function<void(R &, V)> set)
{
    return {std::move(get), std::move(set), {}};
}

// A text member of `R` read back without the spaces around it.
template <typename R>
RecordValue<R, QString> trimmedText(QString R::*member)
{
    return {[member](const R &record) { return record.*member; },
            [member](R &record, QString value) { record.*member = value.trimmed(); },
            {}};
}

namespace detail {
// (`IsOptional` is the state layer's.)
template <typename V>
struct UnwrapValue {
    using type = V;
};
template <typename V>
struct UnwrapValue<std::optional<V>> {
    using type = V;
};
template <typename V>
using Plain = typename UnwrapValue<V>::type;
} // namespace detail

class FormBinder final : public QObject {
    Q_OBJECT
public:
    using Label = std::function<QString()>;
    using ShowError = std::function<void(const QString &)>;

    // `form`: the view the fields are in; texts follow its language.
    explicit FormBinder(QWidget *form);

    // Declares the field of `key`: `field->setError` shows its error, its `changed` signal (a
    // person's edit) clears the errors of `key` and of `alsoClears`, and `label`, when given, is
    // set now and on every `retranslate()`. `Texts` is a text table with `Texts::of(widget)`.
    template <typename Field>
    void bind(const QString &key, Field *field, Label label = {}, QStringList alsoClears = {})
    {
        // A field without its own error line or label (a switch) still clears its key when edited.
        ShowError show;
        if constexpr (requires(Field *f, const QString &text) { f->setError(text); })
            show = [field](const QString &error) { field->setError(error); };
        std::function<void()> applyLabel;
        if constexpr (requires(Field *f, const QString &text) { f->setLabel(text); }) {
            if (label)
                applyLabel = [field, label] { field->setLabel(label()); };
        }
        add(key, field, std::move(show), std::move(applyLabel), std::move(alsoClears));
    }
    template <typename Field, typename Texts>
    void bind(const QString &key, Field *field, QString (Texts::*label)() const, QStringList alsoClears = {})
    {
        bind(key, field, labelOf(label), std::move(alsoClears));
    }
    // The same, and the field shows `value` of a record `R` (a member pointer or a `recordValue`):
    // `load(record)` starts it there and `read(record)` puts what it holds back. A text field holds
    // a text (an optional one is none when left empty); a number field an integer, a decimal or,
    // as a money field, an amount — optional ones none when left empty, the others "Enter a
    // number." when empty or not a number; a switch, a date or a time field its value, which it
    // shows as soon as the person picks it.
    template <typename Field, typename L, typename R, typename V>
    void bind(const QString &key, Field *field, L label, RecordValue<R, V> value, QStringList alsoClears = {})
    {
        bind(key, field, labelOf(label), std::move(alsoClears));
        bindValue(field, std::move(value));
    }
    template <typename Field, typename L, typename R, typename V>
    void bind(const QString &key, Field *field, L label, V R::*member, QStringList alsoClears = {})
    {
        bind(key, field, std::move(label), recordValue(member), std::move(alsoClears));
    }
    // A key whose error shows elsewhere than under one field (a section's title): `show` gets the
    // text (empty: none) and `focus` takes the focus when it is the first error.
    void bindError(const QString &key, ShowError show, QWidget *focus = nullptr);
    // Forgets the fields of `key` and of every key below it ("sessions" forgets "sessions.0.name"):
    // a list's rows before they are declared again at their new positions.
    void unbind(const QString &key);

    // The form's own texts for validation reasons, asked for each key when its error is shown.
    void setMessages(std::function<ReasonMessages(const QString &key)> messages) { m_messages = std::move(messages); }
    // A form's own reading of a failure under a field (a code field that also shows a refused
    // code); none leaves the field to the kit's field error.
    using ErrorText = std::function<std::optional<QString>(const FailurePtr &failure, const QString &key)>;
    void setErrorText(ErrorText errorText) { m_errorText = std::move(errorText); }
    // Told the keys a person edited (after their marks went), to clear the write's failure.
    void setOnEdited(std::function<void(const QStringList &)> onEdited) { m_onEdited = std::move(onEdited); }
    // A person changed what `keys` hold by other means than typing (a choice, a removed row).
    void edited(const QStringList &keys);

    // Every field bound to a value of `R` shows that value of `record` (no edit is reported).
    template <typename R>
    void load(const R &record)
    {
        for (const Entry &entry : std::as_const(m_entries)) {
            if (entry.load && entry.widget && *entry.record == typeid(R))
                entry.load(&record);
        }
    }
    // Puts what every field bound to a value of `R` holds into `record` and says whether every
    // number was read; otherwise "Enter a number." shows under each field that was not, the first
    // one takes the focus, and the values that did not read are left as they were.
    template <typename R>
    bool read(R &record)
    {
        startReading();
        readInto(record);
        return finishReading();
    }
    // The same between a form's own `startReading` and `finishReading`, when it reads other
    // numbers too (a list's rows).
    template <typename R>
    void readInto(R &record)
    {
        for (const Entry &entry : std::as_const(m_entries)) {
            if (entry.store && entry.widget && *entry.record == typeid(R))
                entry.store(&record);
        }
    }

    // A form that keeps a draft of `R` and replaces it on every edit (the booking editor: one
    // draft, one way to change it). `draft` gives the form's draft and `update` takes the next one.
    // From then on a person's edit of a field bound to a value of `R` hands `update` a copy of the
    // draft holding what the field holds now (a number that does not read leaves the draft as it
    // was and marks the field), `showDraft` shows the draft in those fields, and the form's other
    // edits (a choice, a list's row) go through `change`.
    template <typename R>
    void keepDraft(std::function<const R &()> draft, std::function<void(R next)> update)
    {
        m_draftType = &typeid(R);
        m_draft = [draft = std::move(draft)]() -> const void * { return &draft(); };
        m_editDraft = [this, update](const Entry &entry) {
            R next = this->draft<R>();
            entry.store(&next);
            update(std::move(next));
        };
        m_changeDraft = [update = std::move(update)](const void *next) { update(*static_cast<const R *>(next)); };
    }
    template <typename R>
    const R &draft() const
    {
        Q_ASSERT(m_draftType && *m_draftType == typeid(R));
        return *static_cast<const R *>(m_draft());
    }
    template <typename R>
    void change(const R &next)
    {
        Q_ASSERT(m_draftType && *m_draftType == typeid(R));
        m_changeDraft(&next);
    }
    // Shows the kept draft in every field bound to one of its values, in place, then the errors. A
    // field the person is typing in keeps what is typed, and one that already holds the value (a
    // number retyped as "0120") is left as it is: the draft is written into a field only when it
    // says something else (a reload).
    void showDraft();

    // Shows the write of a submit controller in `sheet` for as long as the binder lives: the busy
    // flag and the banner over the declared keys (again on `retranslate`), the errors under the
    // fields (the first focused after a failed save), and every edit told to the controller's
    // `edited`. `controller` is a provider (a global) of a `SubmitController`. A failure the
    // controller already holds when following starts came from another form (a sheet closed
    // after a refused write): it is not shown, nor what is left of it after edits, until the
    // controller's next write starts.
    template <typename Provider>
    void follow(AppFormSheet *sheet, ProviderContainer &container, const Provider &controller)
    {
        m_sheet = sheet;
        const QPointer<AppFormSheet> shown(sheet);
        m_othersFailure = container.read(controller).failure != nullptr;
        observe(this, container, controller, [this](const SubmitState &state) {
            if (state.busy || !state.failure)
                m_othersFailure = false;
            show(m_othersFailure ? nullptr : state.failure, state.busy);
        });
        const Provider *provider = &controller;
        setOnEdited([shown, provider](const QStringList &keys) {
            if (ProviderContainer *scope = shown ? findContainer(shown) : nullptr)
                scope->read(provider->notifier()).edited(keys);
        });
    }

    // Reading the number fields when the form submits: `startReading` forgets every mark; each
    // reader gives the field's value or none and marks the field; `finishReading` is whether all
    // were read, and otherwise shows "Enter a number." under the marked fields and focuses the
    // first of them.
    void startReading() { m_numbers.reset(); }
    std::optional<qint64> integer(AppNumberField *field);
    std::optional<double> decimal(AppNumberField *field);
    std::optional<Money> money(AppMoneyField *field);
    // For texts kept outside a field of their own (a list's drafts), under their keys.
    NumberReader &numbers() { return m_numbers; }
    bool allRead() const { return m_numbers.allRead(); }
    bool finishReading();

    // Shows the write's failure under the fields. When a write ends (`busy` falls) with a
    // failure, the first field in error is focused and scrolled into view.
    void show(const FailurePtr &failure, bool busy = false);
    // Shows the errors again (a language change, a mark cleared).
    void refresh();
    // Sets every label and shows the errors (and the banner of a followed write) in the form's
    // language now.
    void retranslate();

    // The error under `key` now: "Enter a number." when its number was not read, else the field
    // error of the failure; empty: none.
    QString error(const QString &key) const;
    // The form's banner for `failure` over the declared keys.
    std::optional<QString> formError(const FailurePtr &failure) const;
    // The declared keys, in the order they were declared, and the view of one (null: none).
    QStringList keys() const;
    QWidget *field(const QString &key) const;
    const FailurePtr &failure() const { return m_failure; }

    // Focuses the topmost visible field in error and scrolls it into view; false when none is.
    bool focusFirstError();

private Q_SLOTS:
    void fieldChanged();

private:
    struct Entry {
        QString key;
        QPointer<QWidget> widget;
        ShowError show;
        std::function<void()> applyLabel;
        QStringList clears;
        // The record type of a field bound to a value, and how it loads and stores it.
        const std::type_info *record = nullptr;
        std::function<void(const void *)> load;
        std::function<void(void *)> store;
        // Shows the value unless the field is typed in or already holds it.
        std::function<void(const void *)> showInPlace;
    };

    Label labelOf(Label label) const { return label; }
    Label labelOf(std::nullptr_t) const { return {}; }
    template <typename Texts>
    Label labelOf(QString (Texts::*label)() const) const
    {
        QWidget *form = m_form;
        return [form, label] { return (Texts::of(form).*label)(); };
    }

    template <typename Field, typename R, typename V>
    void bindValue(Field *field, RecordValue<R, V> value);
    template <typename Field, typename V>
    static void showValue(Field *field, const V &value);
    template <typename Field, typename V>
    std::optional<V> readValue(Field *field, const QString &key);
    template <typename Field, typename V>
    static bool holds(Field *field, const V &value);

    void add(const QString &key, QWidget *field, ShowError show, std::function<void()> applyLabel,
             QStringList alsoClears);
    QString keyOf(const QWidget *field) const;
    ReasonMessages messagesFor(const QString &key) const;

    QWidget *m_form;
    // The sheet whose busy flag and banner show the followed write; null: none.
    QPointer<AppFormSheet> m_sheet;
    QList<Entry> m_entries;
    NumberReader m_numbers;
    FailurePtr m_failure;
    bool m_busy = false;
    // The followed controller still holds the failure it held when following started.
    bool m_othersFailure = false;
    std::function<ReasonMessages(const QString &)> m_messages;
    ErrorText m_errorText;
    std::function<void(const QStringList &)> m_onEdited;
    // The kept draft (`keepDraft`): its type, the form's draft, and the two ways to replace it.
    const std::type_info *m_draftType = nullptr;
    std::function<const void *()> m_draft;
    std::function<void(const Entry &)> m_editDraft;
    std::function<void(const void *)> m_changeDraft;
};

template <typename Field, typename R, typename V>
void FormBinder::bindValue(Field *field, RecordValue<R, V> value)
{
    Entry &entry = m_entries.last();
    entry.record = &typeid(R);
    const QString key = entry.key;
    entry.load = [field, get = value.get, blank = value.blank](const void *record) {
        const R &loaded = *static_cast<const R *>(record);
        if constexpr (std::derived_from<Field, AppTextField>) {
            if (blank && blank(loaded)) {
                field->setText(QString());
                return;
            }
        }
        showValue(field, get(loaded));
    };
    entry.store = [this, field, key, set = value.set](void *record) {
        if (std::optional<V> read = readValue<Field, V>(field, key))
            set(*static_cast<R *>(record), std::move(*read));
    };
    entry.showInPlace = [field, get = value.get](const void *record) {
        const V shown = get(*static_cast<const R *>(record));
        if constexpr (std::derived_from<Field, AppTextField>) {
            if (field->isEditing())
                return;
        }
        if (!holds(field, shown))
            showValue(field, shown);
    };
    if constexpr (!std::derived_from<Field, AppTextField>) {
        // A picked value is shown once its owner sets it: the binder is that owner here.
        connect(field, &Field::changed, field, [field](const detail::Plain<V> &picked) { field->setValue(picked); });
    }
}

template <typename Field, typename V>
void FormBinder::showValue(Field *field, const V &value)
{
    using Plain = detail::Plain<V>;
    if constexpr (std::derived_from<Field, AppMoneyField>) {
        field->setAmount(std::optional<Money>(value));
    } else if constexpr (std::derived_from<Field, AppNumberField>) {
        std::optional<Plain> number(value);
        if (!number)
            field->setText(QString());
        else if constexpr (std::is_integral_v<Plain>)
            field->setText(QString::number(*number));
        else if (*number == 0)
            field->setText(QStringLiteral("0")); // also for -0.0
        else // never in exponent form, which the number reader refuses ("1e+06")
            field->setText(QString::number(*number, 'f', QLocale::FloatingPointShortest));
    } else if constexpr (std::derived_from<Field, AppTextField>) {
        field->setText(std::optional<QString>(value).value_or(QString()));
    } else {
        field->setValue(value);
    }
}

template <typename Field, typename V>
bool FormBinder::holds(Field *field, const V &value)
{
    using Plain = detail::Plain<V>;
    const std::optional<Plain> wanted(value);
    if constexpr (std::derived_from<Field, AppNumberField>) {
        // What the field reads as, the way the person typed it.
        std::optional<Plain> read;
        if constexpr (std::derived_from<Field, AppMoneyField>)
            read = NumberReader::readMoney(field->text(), field->currency());
        else if constexpr (std::is_integral_v<Plain>) {
            if (const std::optional<qint64> whole = NumberReader::readInteger(field->text()))
                read = Plain(*whole);
        } else
            read = NumberReader::readDecimal(field->text());
        return wanted ? read == wanted : field->text().trimmed().isEmpty();
    } else if constexpr (std::derived_from<Field, AppTextField>) {
        if constexpr (detail::IsOptional<V>::value) {
            if (!wanted)
                return field->text().trimmed().isEmpty();
        }
        return field->text() == *wanted;
    } else {
        return field->value() == value;
    }
}

template <typename Field, typename V>
std::optional<V> FormBinder::readValue(Field *field, const QString &key)
{
    using Plain = detail::Plain<V>;
    constexpr bool optional = detail::IsOptional<V>::value;
    if constexpr (std::derived_from<Field, AppNumberField>) {
        // Left empty, an optional number is none; anything else must read as a number.
        if constexpr (optional) {
            if (field->text().trimmed().isEmpty())
                return V(std::nullopt);
        }
        std::optional<Plain> number;
        if constexpr (std::derived_from<Field, AppMoneyField>) {
            number = m_numbers.money(field->text(), field->currency(), key);
        } else if constexpr (std::is_integral_v<Plain>) {
            // A number beyond the member's range stays beyond every valid range, never wrapped into it.
            using Limits = std::numeric_limits<Plain>;
            if (const std::optional<qint64> whole = m_numbers.integer(field->text(), key))
                number = Plain(std::clamp<qint64>(*whole, Limits::min(), Limits::max()));
        } else {
            number = m_numbers.decimal(field->text(), key);
        }
        if (!number)
            return std::nullopt;
        return V(std::move(*number));
    } else if constexpr (std::derived_from<Field, AppTextField>) {
        const QString text = field->text();
        if constexpr (optional) {
            if (text.trimmed().isEmpty())
                return V(std::nullopt);
        }
        return V(text);
    } else {
        return V(field->value());
    }
}

// Scrolls every scroll area around `view` so that it is visible (innermost first).
void scrollIntoView(QWidget *view);

} // namespace velmora
