#pragma once

// The one way a form connects its fields to its write: each field is declared once, with the
// domain's key for it, and the binder shows the write's validation errors under the fields,
// clears a field's error when the person edits it, reads the number fields back, and after a
// failed save focuses the first field in error, scrolled into view in every scroll area around it.
//
//     m_fields.bind(HallFields::name, m_name, &AppLocalizations::hallName);
//     m_fields.bind(HallFields::minGuests, m_minGuests, &AppLocalizations::hallMinGuests,
//                   {HallFields::maxGuests});              // editing it clears the maximum too
//     m_fields.setOnEdited([this](const QStringList &keys) {
//         containerOf(this).read(hallEditorProvider.notifier()).edited(keys);
//     });
//     observe(this, container, hallEditorProvider, [this](const SubmitState &s) {
//         showSubmitState(s.busy, m_fields.formError(s.failure));
//         m_fields.show(s.failure, s.busy);
//     });
//     …
//     m_fields.startReading();                     // on save
//     const auto guests = m_fields.integer(m_minGuests);
//     if (!m_fields.finishReading()) return;       // "Enter a number." shown, first one focused
//
// The keys are the domain's (camelCase; list items as dotted paths, "sessions.2.price"); the
// field keys of a record live in one table beside the record, never in a view.

#include "core/failure.h"
#include "core/money.h"
#include "kit/design_system/app_number_field.h"
#include "i18n/localization/failure_text.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace velmora {

class AppMoneyField;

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
        add(key, field, [field](const QString &error) { field->setError(error); },
            label ? std::function<void()>([field, label] { field->setLabel(label()); }) : std::function<void()>(),
            std::move(alsoClears));
    }
    template <typename Field, typename Texts>
    void bind(const QString &key, Field *field, QString (Texts::*label)() const, QStringList alsoClears = {})
    {
        QWidget *form = m_form;
        bind(key, field, Label([form, label] { return (Texts::of(form).*label)(); }), std::move(alsoClears));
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
    // Sets every label and shows the errors in the form's language now.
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
    };

    void add(const QString &key, QWidget *field, ShowError show, std::function<void()> applyLabel,
             QStringList alsoClears);
    QString keyOf(const QWidget *field) const;
    ReasonMessages messagesFor(const QString &key) const;

    QWidget *m_form;
    QList<Entry> m_entries;
    NumberReader m_numbers;
    FailurePtr m_failure;
    bool m_busy = false;
    std::function<ReasonMessages(const QString &)> m_messages;
    ErrorText m_errorText;
    std::function<void(const QStringList &)> m_onEdited;
};

// Scrolls every scroll area around `view` so that it is visible (innermost first).
void scrollIntoView(QWidget *view);

} // namespace velmora
