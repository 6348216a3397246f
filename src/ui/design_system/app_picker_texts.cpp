/*
 * Supplies the pickers' built-in English and Arabic texts. Each method hands its two literals to
 * one helper, which chooses by the locale of the given view. Nothing is cached, so a caller has to
 * ask again after a language change.
 */
#include "ui/design_system/app_picker_texts.h"

#include "ui/localization/kit_localizations.h"

#include <QWidget>

namespace velmora {
namespace {

QString pick(const QWidget *view, const char16_t *english, const char16_t *arabic)
{
    // A null view gives English, as does any language other than Arabic; the null test comes first
    // so that the locale is read only from a real view.
    const bool ar = view && languageCodeOf(view->locale()) == QLatin1String("ar");
    // Without a length, fromUtf16 reads up to the literal's terminating zero.
    return QString::fromUtf16(ar ? arabic : english);
}

} // namespace

QString AppPickerTexts::selectDate(const QWidget *v) { return pick(v, u"Select date", u"اختيار التاريخ"); }
QString AppPickerTexts::selectTime(const QWidget *v) { return pick(v, u"Select time", u"اختيار الوقت"); }
QString AppPickerTexts::ok(const QWidget *v) { return pick(v, u"OK", u"حسنًا"); }
QString AppPickerTexts::previousMonth(const QWidget *v) { return pick(v, u"Previous month", u"الشهر السابق"); }
QString AppPickerTexts::nextMonth(const QWidget *v) { return pick(v, u"Next month", u"الشهر التالي"); }
QString AppPickerTexts::selectYear(const QWidget *v) { return pick(v, u"Select year", u"اختيار السنة"); }
QString AppPickerTexts::hour(const QWidget *v) { return pick(v, u"Hour", u"الساعة"); }
QString AppPickerTexts::minute(const QWidget *v) { return pick(v, u"Minute", u"الدقيقة"); }
QString AppPickerTexts::increase(const QWidget *v) { return pick(v, u"Increase", u"زيادة"); }
QString AppPickerTexts::decrease(const QWidget *v) { return pick(v, u"Decrease", u"إنقاص"); }
QString AppPickerTexts::anteMeridiem(const QWidget *v) { return pick(v, u"AM", u"ص"); }
QString AppPickerTexts::postMeridiem(const QWidget *v) { return pick(v, u"PM", u"م"); }

} // namespace velmora
