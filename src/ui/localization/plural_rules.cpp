/*
 * Turns a count into the wording a language needs, with ICU's plural rules naming the category.
 * pluralText first tries an exact match for 0, 1 and 2, then asks pluralCategory, which takes the
 * language's rules from a cache shared by all threads and maps ICU's keyword to the enum. Whatever
 * finds no rules or no form ends at `other`.
 */
#include "ui/localization/plural_rules.h"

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
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<icu::PluralRules>> cache;
    // The lock covers the build as well, so two threads asking for a new language can't both build
    // it.
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(language);
    if (it != cache.constEnd())
        return it->get();
    UErrorCode status = U_ZERO_ERROR;
    std::shared_ptr<icu::PluralRules> rules(
        icu::PluralRules::forLocale(icu::Locale(language.toLatin1().constData()), status));
    if (U_FAILURE(status))
        rules.reset();
    // A failed build is stored as null, so it isn't tried again. Entries are never removed or
    // replaced, which keeps the returned raw pointer valid after the lock is released.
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
    // In English 0 falls in `other`, so without this check a given zero form would never be chosen
    // there.
    if (count == 0 && forms.zero)
        return *forms.zero;
    if (count == 1 && forms.one)
        return *forms.one;
    if (count == 2 && forms.two)
        return *forms.two;
    const std::optional<QString> *chosen = nullptr;
    switch (pluralCategory(language, count)) {
    case PluralCategory::zero: chosen = &forms.zero; break;
    case PluralCategory::one: chosen = &forms.one; break;
    case PluralCategory::two: chosen = &forms.two; break;
    case PluralCategory::few: chosen = &forms.few; break;
    case PluralCategory::many: chosen = &forms.many; break;
    case PluralCategory::other: break;
    }
    return chosen && *chosen ? **chosen : forms.other;
}

} // namespace velmora
