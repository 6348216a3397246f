#pragma once

#include "i18n/localization/text_table.h"

#include <QLocale>
#include <QString>

#include <cstddef>

class QWidget;

namespace velmora {

// What every area's text class (generated from its definition file, i18n/app_texts/<area>_texts.h)
// shares.

// Whether the app's texts for `locale` are the Arabic ones: "ar" → Arabic, "en" → English; country
// and script are ignored. Any other language is a programming error: throws std::logic_error naming
// the locale.
bool appTextsAreArabic(const QLocale &locale);
// The same for `widget`'s locale, which follows the interface language. Null is a programming error.
bool appTextsAreArabic(const QWidget *widget);

// The plural text `forms` gives for `count` in the language `arabic` names, with `n` (the count as
// the caller wrote it) and `value` (the text's other value) put in.
QString appPluralText(bool arabic, qint64 count, const PluralTextForms &forms, const QString &n,
                      const QString &value = {});

// Whether `ids` (an area's text names in the order of its definition file) are 0, 1, 2, …: the
// generated names and the definition file's lines are in step.
template <typename Id, std::size_t N>
constexpr bool appTextsInOrder(const Id (&ids)[N])
{
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(ids[i]) != i)
            return false;
    }
    return true;
}

// One area of texts, for checks that go over every text (app_text_areas.h lists them).
struct AppTextArea {
    const char *name;
    int textCount;
    QString (*textAt)(int index, bool arabic);
    int pluralCount;
    const PluralTextForms &(*pluralAt)(int index, bool arabic);
};

} // namespace velmora
