#pragma once

// What the views of the flow's steps share: the error shown for a field of a step, and a column of
// views whose errors follow the state's failure without the step being drawn again (a field being
// typed into keeps its caret).

#include "features/public_booking/presentation/book_flow_state.h"
#include "i18n/localization/failure_text.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace velmora {

class AppText;
class AppTextField;

// The error under a field of a step: "Enter a number." for an unreadable guests text, else the
// failure's own text for the key (`messages` in place of the usual sentence for their reasons).
QString bookStepError(const QWidget *context, const BookFlowState &state, const QString &key,
                      const ReasonMessages &messages = {});

class BookStepColumn final : public QWidget {
public:
    explicit BookStepColumn(BookFlowState &state);

    void add(QWidget *view);
    void addSpacing(int gap);
    // The gap between the views (12 unless set).
    void setSpacing(int gap);

    // A text field kept in `field` of the texts, with the errors of `key`.
    AppTextField *textField(const QString &label, QString BookFlowTexts::*field, const QString &key,
                            bool leftToRight = false);

    // `field` shows the error of `key` now and whenever the failure changes.
    template <typename Field>
    void watch(Field *field, const QString &key)
    {
        const QPointer<Field> held(field);
        follow([this, held, key] {
            if (held && m_state)
                held->setError(bookStepError(this, *m_state, key));
        });
    }

    // A small text in the error colour for `key`, hidden while there is no error; the caller places it.
    AppText *errorText(const QString &key, const ReasonMessages &messages = {});

    // Runs `show` now and whenever the failure changes.
    void follow(std::function<void()> show);

    BookFlowState *state() const { return m_state; }

private:
    void refreshErrors();

    QPointer<BookFlowState> m_state;
    QVBoxLayout *m_layout;
    QList<std::function<void()>> m_errors;
};

} // namespace velmora
