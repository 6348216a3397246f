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
// typed); counts with plural forms are written as functions of their own.

#include <QString>

namespace velmora {

// One fixed text in English and Arabic.
struct TextForms {
    const char16_t *english;
    const char16_t *arabic;

    QString in(bool arabicForm) const { return QString::fromUtf16(arabicForm ? arabic : english); }
};

} // namespace velmora
