#pragma once

#include <QString>

class QWidget;

namespace velmora {

// The date and time pickers' own texts, in the language of the view they open from. They belong
// to the pickers as the toolkit's (the kit's strings hold "Cancel").
struct AppPickerTexts {
    static QString selectDate(const QWidget *view);
    static QString selectTime(const QWidget *view);
    static QString ok(const QWidget *view);
    static QString previousMonth(const QWidget *view);
    static QString nextMonth(const QWidget *view);
    static QString selectYear(const QWidget *view);
    static QString hour(const QWidget *view);
    static QString minute(const QWidget *view);
    static QString increase(const QWidget *view);
    static QString decrease(const QWidget *view);
    // "AM" / "PM" in English, "ص" / "م" in Arabic.
    static QString anteMeridiem(const QWidget *view);
    static QString postMeridiem(const QWidget *view);
};

} // namespace velmora
