#pragma once

#include <QString>

#include <optional>

namespace velmora {

// The Unicode CLDR plural categories.
enum class PluralCategory { zero, one, two, few, many, other };

// The CLDR category of a whole count in a language ("en", "ar", ...), from ICU's rules. A language
// ICU does not know uses the root rules (everything is `other`).
PluralCategory pluralCategory(const QString &language, qint64 count);

// The forms of one plural text. `other` is required; a missing form falls back to `other`.
struct PluralForms {
    std::optional<QString> zero = std::nullopt;
    std::optional<QString> one = std::nullopt;
    std::optional<QString> two = std::nullopt;
    std::optional<QString> few = std::nullopt;
    std::optional<QString> many = std::nullopt;
    QString other = {};
};

// Chooses the form for `count`: an exact 0, 1 or 2 takes the zero, one or two form first when
// the text has it; otherwise the CLDR category of the count picks the form, and a category the
// text does not give falls back to `other`.
QString pluralText(const QString &language, qint64 count, const PluralForms &forms);

} // namespace velmora
