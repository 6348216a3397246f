/*
 * Picks the wording that fits a count and, for texts from definition files, fills in the values.
 * Both `pluralText` overloads tell `choosePluralForm` which forms they have; it tries the exact
 * forms for 0, 1 and 2 first and asks `pluralCategory` only when none of them applies. That
 * category comes from ICU rules, kept in a cache that all threads share under one mutex.
 */
#include "i18n/localization/plural_rules.h"

#include <QHash>
#include <QMutex>

#include <unicode/locid.h>
#include <unicode/plurrule.h>

#include <memory>

namespace velmora {
namespace {

// Plural rules are built once per language and shared; `select` is safe from any thread.
const icu::PluralRules *rulesFor(const QString &language)
{
    // The lock covers both the lookup and the build, so two threads asking for the same language
    // never build its rules twice. The returned pointer outlives the lock because entries are
    // never removed, and the shared pointers keep the rules in place when the hash grows.
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<icu::PluralRules>> cache;
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(language);
    if (it != cache.constEnd())
        return it->get();
    UErrorCode status = U_ZERO_ERROR;
    std::shared_ptr<icu::PluralRules> rules(
        icu::PluralRules::forLocale(icu::Locale(language.toLatin1().constData()), status));
    if (U_FAILURE(status))
        rules.reset();
    // A failed build is stored as null too, so it is not tried again; `pluralCategory` reads null
    // as `other`.
    cache.insert(language, rules);
    return rules.get();
}

PluralCategory categoryNamed(const icu::UnicodeString &keyword)
{
    if (keyword == u"zero")
        return PluralCategory::zero;
    if (keyword == u"one")
        return PluralCategory::one;
    if (keyword == u"two")
        return PluralCategory::two;
    if (keyword == u"few")
        return PluralCategory::few;
    if (keyword == u"many")
        return PluralCategory::many;
    // Any keyword not matched above counts as `other`, the one category every text must have.
    return PluralCategory::other;
}

} // namespace

PluralCategory pluralCategory(const QString &language, qint64 count)
{
    const icu::PluralRules *rules = rulesFor(language);
    if (!rules)
        return PluralCategory::other;
    // ICU selects on a double; every count a text shows is far inside its exact range.
    return categoryNamed(rules->select(static_cast<double>(count)));
}

QString pluralText(const QString &language, qint64 count, const PluralForms &forms)
{
    // Points into `forms` rather than copying; null stands for `other`, which is a plain string
    // and not an optional.
    const auto formOf = [&forms](PluralCategory category) -> const std::optional<QString> * {
        switch (category) {
        case PluralCategory::zero: return &forms.zero;
        case PluralCategory::one: return &forms.one;
        case PluralCategory::two: return &forms.two;
        case PluralCategory::few: return &forms.few;
        case PluralCategory::many: return &forms.many;
        case PluralCategory::other: break;
        }
        return nullptr;
    };
    const PluralCategory chosen = choosePluralForm(language, count, [&](PluralCategory category) {
        // A null pointer means `other` and counts as present, so the fallback always has somewhere
        // to end.
        const std::optional<QString> *form = formOf(category);
        return !form || form->has_value();
    });
    const std::optional<QString> *form = formOf(chosen);
    // The double dereference relies on `choosePluralForm` returning a category besides `other`
    // only when the test above accepted it, so the optional holds a value.
    return form ? **form : forms.other;
}

QString pluralText(const QString &language, qint64 count, const PluralTextForms &forms, const QString &n,
                   const QString &value)
{
    const auto formOf = [&forms](PluralCategory category) {
        switch (category) {
        case PluralCategory::zero: return forms.zero;
        case PluralCategory::one: return forms.one;
        case PluralCategory::two: return forms.two;
        case PluralCategory::few: return forms.few;
        case PluralCategory::many: return forms.many;
        case PluralCategory::other: break;
        }
        return forms.other;
    };
    const char16_t *form =
        formOf(choosePluralForm(language, count, [&](PluralCategory category) { return formOf(category) != nullptr; }));
    // A text with neither a fitting form nor an other form gives an empty string instead of
    // reading a null pointer.
    const QString text = QString::fromUtf16(form ? form : u"");
    QString filled;
    filled.reserve(text.size() + n.size() + value.size());
    // Inserted values go straight to `filled` and are never scanned. With `n` as "5", "%n halls"
    // becomes "5 halls"; a "%" at the end or before any other character is copied unchanged.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('%') && i + 1 < text.size()) {
            const QChar mark = text.at(i + 1);
            if (mark == QLatin1Char('n') || mark == QLatin1Char('1')) {
                filled += mark == QLatin1Char('n') ? n : value;
                ++i;
                continue;
            }
        }
        filled += text.at(i);
    }
    return filled;
}

} // namespace velmora
