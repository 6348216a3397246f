#include "kit/design_system/app_number_field.h"

#include "i18n/localization/kit_localizations.h"

#include <QEvent>
#include <QLineEdit>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace velmora {

std::optional<qint64> NumberReader::readInteger(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = westernDigits(text.trimmed());
    if (!whole.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = trimmed.toLongLong(&ok); // false past the 64-bit range
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

std::optional<double> NumberReader::readDecimal(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    const QString trimmed = westernDigits(text.trimmed());
    if (!number.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double read = trimmed.toDouble(&ok);
    return ok && std::isfinite(read) ? std::optional<double>(read) : std::nullopt;
}

std::optional<Money> NumberReader::readMoney(const QString &text, const Currency &currency)
{
    // Read exactly, digit by digit: no detour through a binary double, so long amounts keep their
    // last minor unit.
    const QString s = westernDigits(text).trimmed();
    int i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    QString whole;
    QString fraction;
    bool point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c >= u'0' && c <= u'9')
            (point ? fraction : whole).append(c);
        else if (c == u'.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;

    const int decimals = std::max(0, currency.decimals);
    // Minor units: the whole part, then exactly `decimals` fraction digits; the next digit rounds.
    QString digits = whole + fraction.left(decimals).leftJustified(decimals, u'0');
    const bool roundUp = fraction.size() > decimals && fraction[decimals] >= u'5';
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    bool ok = false;
    qint64 minor = digits.isEmpty() ? 0 : digits.toLongLong(&ok);
    if (!digits.isEmpty() && !ok)
        return std::nullopt;
    // Past the largest amount the program adds up (a plan's rows against its total) is not an
    // amount it takes: such a figure once overflowed the plan's sum. (Checked before rounding up
    // too, so the increment never passes 64 bits.)
    if (minor > Money::largest || (roundUp && ++minor > Money::largest))
        return std::nullopt;
    return Money(negative ? -minor : minor, currency);
}

Rate NumberReader::rateOf(double percent)
{
    try {
        return Rate::fromPercent(percent);
    } catch (const std::out_of_range &) {
        return Rate{percent < 0 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max()};
    }
}

QString percentInput(const std::optional<Rate> &rate)
{
    if (!rate)
        return {};
    // Hundredths of a percent, written with whole numbers only: no rounding of a double.
    const qint64 hundredths = rate->hundredths;
    const qint64 whole = hundredths / 100;
    const qint64 fraction = std::abs(hundredths % 100);
    if (fraction == 0)
        return QString::number(whole);
    const QString sign = hundredths < 0 && whole == 0 ? QStringLiteral("-") : QString();
    return sign + QString::number(whole) + QLatin1Char('.') + QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
}

AppNumberField::AppNumberField(const QString &label, int decimals, QWidget *parent) : AppTextField(label, parent)
{
    setMaxLines(1);
    setTextDirection(Qt::LeftToRight);
    // The unit stays at the end of the line in the interface's direction, after the number as a
    // reader of that language reads it; only the digits run left to right.
    setBoxFollowsField(true);
    setDecimals(decimals);
    // Every change of the text, typed or set by the program, and leaving the field.
    if (QLineEdit *line = lineEdit()) {
        connect(line, &QLineEdit::textChanged, this, [this] { checkText(false); });
        line->installEventFilter(this);
    }
}

void AppNumberField::setDecimals(int decimals)
{
    m_decimals = std::max(0, decimals);
    setKeyboard(m_decimals > 0 ? AppKeyboard::decimal : AppKeyboard::number);
    checkText(false);
}

bool AppNumberField::reads(const QString &text) const
{
    return m_decimals > 0 ? NumberReader::readDecimal(text).has_value() : NumberReader::readInteger(text).has_value();
}

void AppNumberField::checkText(bool leaving)
{
    const QString typed = text();
    if (typed.trimmed().isEmpty() || reads(typed)) {
        showUnreadable(false);
        return;
    }
    if (leaving) {
        showUnreadable(true);
        return;
    }
    // While typing, only a character that no number holds (a letter, a comma, a second sign…)
    // is answered at once; a text on its way to a number ("-", "12.") waits for the field to be
    // left.
    static const QRegularExpression numberCharacters(QStringLiteral("^\\s*[+-]?[0-9.]*\\s*$"));
    if (!numberCharacters.match(westernDigits(typed)).hasMatch())
        showUnreadable(true);
}

void AppNumberField::showUnreadable(bool unreadable)
{
    m_unreadable = unreadable;
    setOwnError(unreadable ? VelmoraKitLocalizations::of(this).enterANumber() : QString());
}

bool AppNumberField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::FocusOut)
        checkText(true);
    return AppTextField::eventFilter(watched, event);
}

void AppNumberField::changeEvent(QEvent *event)
{
    AppTextField::changeEvent(event);
    if ((event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange) && m_unreadable)
        showUnreadable(true);
}

} // namespace velmora
