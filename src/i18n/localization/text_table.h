#pragma once

// How fixed texts are written, for the kit's strings and the app's alike: in definition files
// (".def"), one line per text with its English and Arabic form side by side,
//
//     VELMORA_TEXT(saveChanges, u"Save changes", u"حفظ التغييرات")
//
// The same lines are included several times with VELMORA_TEXT defined differently: once for the
// enumeration of the texts, once for the string set's accessors (`texts.saveChanges()`), once for
// the table of forms. A text with one form missing does not compile, and a name used twice is a
// duplicate enumerator. Texts that insert values are written with "%1", "%2" and declared with
// VELMORA_TEXT1 / VELMORA_TEXT2 (one or two texts inserted in one pass, so an inserted "%2" stays as
// typed).
//
// Counts with plural forms are written the same way, each language's forms in parentheses, each
// form the whole text for its counts ("%n" is the count as the caller wrote it with the number
// formatter, "%1" the text's one other value), in the order zero, one, two, few, many, other:
//
//     VELMORA_PLURAL(hallsCount,
//                    (.zero = u"No halls", .one = u"1 hall", .other = u"%n halls"),
//                    (.zero = u"لا قاعات", .one = u"قاعة واحدة", .two = u"قاعتان",
//                     .few = u"%n قاعات", .many = u"%n قاعة", .other = u"%n قاعة"))
//
// gives `texts.hallsCount(count, n)`. VELMORA_PLURAL1 adds a text after the count
// (`maintenanceUnits(count, n, name)`), VELMORA_LABEL_PLURAL one before it
// (`navWaitingCount(label, count, n)`). Every plural text needs its one and other forms in both
// languages, or the build fails; the form is chosen by `choosePluralForm` (plural_rules.h).

#include <QString>

namespace velmora {

// One fixed text in English and Arabic.
struct TextForms {
    const char16_t *english;
    const char16_t *arabic;

    QString in(bool arabicForm) const { return QString::fromUtf16(arabicForm ? arabic : english); }
};

// The forms of one plural text in one language; an absent form is null.
struct PluralTextForms {
    const char16_t *zero = nullptr;
    const char16_t *one = nullptr;
    const char16_t *two = nullptr;
    const char16_t *few = nullptr;
    const char16_t *many = nullptr;
    const char16_t *other = nullptr;

    constexpr bool complete() const { return one != nullptr && other != nullptr; }
};

// One plural text in English and Arabic.
struct PluralTextTable {
    PluralTextForms english;
    PluralTextForms arabic;

    const PluralTextForms &in(bool arabicForm) const { return arabicForm ? arabic : english; }
};

} // namespace velmora

// Unwraps a parenthesised list of forms in a definition file: VELMORA_FORMS (.one = …, .other = …).
#define VELMORA_FORMS(...) __VA_ARGS__
