#pragma once

#include "i18n/localization/text_table.h"

#include <QString>

#include <optional>

namespace velmora {

// The Unicode CLDR plural categories.
enum class PluralCategory { zero, one, two, few, many, other };

// The CLDR category of a whole count in a language ("en", "ar", ...), from ICU's rules. A language
// ICU does not know uses the root rules (everything is `other`).
PluralCategory pluralCategory(const QString &language, qint64 count);

// The form that `count` takes among those a text has (`has(category)`; every text has one and
// other):
// 1. an exact 0, 1 or 2 takes the zero, one or two form when the text has it;
// 2. otherwise the CLDR category of the count in `language` decides: a category without its form
//    falls back to other, except two, which falls back to few and then to other.
template <typename Has>
PluralCategory choosePluralForm(const QString &language, qint64 count, Has has)
{
    if (count == 0 && has(PluralCategory::zero))
        return PluralCategory::zero;
    if (count == 1 && has(PluralCategory::one))
        return PluralCategory::one;
    if (count == 2 && has(PluralCategory::two))
        return PluralCategory::two;
    PluralCategory category = pluralCategory(language, count);
    if (category == PluralCategory::two && !has(category))
        category = PluralCategory::few;
    if (category != PluralCategory::other && !has(category))
        category = PluralCategory::other;
    return category;
}

// The forms of one plural text. `other` is required; a missing form falls back as
// `choosePluralForm` says.
struct PluralForms {
    std::optional<QString> zero = std::nullopt;
    std::optional<QString> one = std::nullopt;
    std::optional<QString> two = std::nullopt;
    std::optional<QString> few = std::nullopt;
    std::optional<QString> many = std::nullopt;
    QString other = {};
};

// The form of `forms` that `count` takes (`choosePluralForm`).
QString pluralText(const QString &language, qint64 count, const PluralForms &forms);

// The form of a plural text from a definition file that `count` takes, with "%n" replaced by `n`
// and "%1" by `value` in one pass (a "%n" or "%1" inside the inserted texts stays as typed).
QString pluralText(const QString &language, qint64 count, const PluralTextForms &forms, const QString &n,
                   const QString &value = {});

} // namespace velmora
