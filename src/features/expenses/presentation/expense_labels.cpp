/*
 * Turns an expense status into text in the language of `texts`; an `unknown` status leaves the
 * switch for the kit's shared label, so each listed status gets a text.
 */
#include "features/expenses/presentation/expense_labels.h"

#include "i18n/app_texts/kit_strings.h"
#include "i18n/localization/failure_text.h"

namespace velmora {

QString ExpenseLabels::expenseStatus(const AppLocalizations &texts, ExpenseStatus status)
{
    switch (status) {
    case ExpenseStatus::paid:
        return texts.expenseStatusPaid();
    case ExpenseStatus::planned:
        return texts.expenseStatusPlanned();
    case ExpenseStatus::unknown:
        break;
    }
    return UnknownValueLabels::unknownLabel(kitStrings(texts), std::nullopt);
}

} // namespace velmora
