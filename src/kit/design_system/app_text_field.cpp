#include "kit/design_system/app_text_field.h"
#include "kit/design_system/app_overlay_keys.h"

#include "kit/design_system/app_button.h"
#include "kit/design_system/app_colors.h"
#include "kit/design_system/app_input_box.h"
#include "kit/design_system/app_start_end_margins.h"
#include "kit/design_system/app_text.h"
#include "kit/design_system/app_typography.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

// ---- filters and direction -------------------------------------------------------------------

QString westernDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= 0x0660 && u <= 0x0669)
            c = QChar(u'0' + (u - 0x0660));
        else if (u >= 0x06F0 && u <= 0x06F9)
            c = QChar(u'0' + (u - 0x06F0));
        else if (u == 0x066B)
            c = QChar(u'.');
    }
    return out;
}

AppInputFormatter numberInputFormatter(int decimals)
{
    if (decimals <= 0) {
        return [](const QString &text) {
            QString digits;
            for (QChar c : westernDigits(text)) {
                if (c >= u'0' && c <= u'9')
                    digits.append(c);
            }
            return digits;
        };
    }
    const QRegularExpression pattern(QStringLiteral("^[0-9]*\\.?[0-9]{0,%1}").arg(decimals));
    return [pattern](const QString &text) {
        const QRegularExpressionMatch match = pattern.match(westernDigits(text));
        return match.hasMatch() ? match.captured(0) : QString();
    };
}

std::optional<Qt::LayoutDirection> firstStrongDirection(const QString &text)
{
    int isolates = 0; // characters inside directional isolates do not count
    for (QChar c : text) {
        switch (c.direction()) {
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
            ++isolates;
            break;
        case QChar::DirPDI:
            if (isolates > 0)
                --isolates;
            break;
        case QChar::DirL:
            if (isolates == 0)
                return Qt::LeftToRight;
            break;
        case QChar::DirR:
        case QChar::DirAL:
            if (isolates == 0)
                return Qt::RightToLeft;
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}

// ---- AppTextField ----------------------------------------------------------------------------

AppTextField::AppTextField(const QString &label, QWidget *parent)
    : AppFieldFrame(label, 16, parent), m_box(new AppInputBox)
{
    setControl(m_box);
    buildEditor();
}

QWidget *AppTextField::editor() const
{
    return m_line ? static_cast<QWidget *>(m_line) : static_cast<QWidget *>(m_multi);
}

bool AppTextField::isEditing() const
{
    const QWidget *edit = editor();
    return edit && edit->hasFocus();
}

QString AppTextField::text() const
{
    return m_line ? m_line->text() : m_multi->toPlainText();
}

void AppTextField::setText(const QString &text)
{
    // The same text again leaves the caret and the selection where the person has them.
    if (text == this->text())
        return;
    m_settingText = true;
    if (m_line) {
        m_line->setText(text);
        // Shown from its start; while typed in, the caret stays after the text.
        m_line->setCursorPosition(m_line->hasFocus() ? int(text.size()) : 0);
    } else {
        m_multi->setPlainText(text);
    }
    m_settingText = false;
    refreshDirection();
    refreshLines();
}

void AppTextField::setHint(const QString &hint)
{
    m_hint = hint;
    refreshDirection();
}

void AppTextField::setIcon(const AppIcon &icon)
{
    m_box->setPrefixIcon(icon, 20);
}

void AppTextField::setSuffixText(const QString &suffix)
{
    m_box->setSuffixText(suffix);
}

void AppTextField::setKeyboard(AppKeyboard keyboard)
{
    m_keyboard = keyboard;
    refreshInputHints();
}

void AppTextField::setInputAction(AppInputAction action)
{
    m_action = action;
}

void AppTextField::setObscure(bool obscure, const QString &showTooltip, const QString &hideTooltip)
{
    const bool rebuild = obscure != m_obscure;
    m_obscure = obscure;
    // A field that becomes a password field starts hidden; new tooltips alone (a language change)
    // keep what the user revealed.
    if (rebuild)
        m_textHidden = true;
    m_showTooltip = showTooltip;
    m_hideTooltip = hideTooltip;
    if (rebuild)
        buildEditor();
    else
        refreshInputHints();
}

bool AppTextField::isTextHidden() const
{
    return m_obscure && m_textHidden;
}

void AppTextField::setMaxLines(int lines)
{
    const bool wasMulti = maxLines() > 1;
    m_maxLines = std::max(1, lines);
    if ((maxLines() > 1) != wasMulti)
        buildEditor();
    refreshLines();
}

void AppTextField::setMinLines(int lines)
{
    m_minLines = std::max(1, lines);
    refreshLines();
}

void AppTextField::setBoxFollowsField(bool follows)
{
    m_boxFollowsField = follows;
    refreshDirection();
}

void AppTextField::setTextDirection(std::optional<Qt::LayoutDirection> direction)
{
    m_direction = direction;
    refreshDirection();
}

void AppTextField::setInputFormatters(QList<AppInputFormatter> formatters)
{
    m_formatters = std::move(formatters);
}

QString AppTextField::applyFormatters(const QString &text) const
{
    QString out = text;
    for (const AppInputFormatter &f : m_formatters)
        out = f(out);
    return out;
}

void AppTextField::buildEditor()
{
    const QString kept = (m_line || m_multi) ? text() : QString();
    delete m_line;
    delete m_multi;
    delete m_reveal;
    m_line = nullptr;
    m_multi = nullptr;
    m_reveal = nullptr;

    const QFont font = AppTypography::font(AppTextStyle::bodyLarge);
    if (maxLines() == 1) {
        m_line = new QLineEdit;
        m_line->setFrame(false);
        m_line->setFont(font);
        m_line->setText(kept);
        m_line->setAttribute(Qt::WA_MacShowFocusRect, false);
        connect(m_line, &QLineEdit::textEdited, this, &AppTextField::onUserEdit);
        connect(m_line, &QLineEdit::returnPressed, this, [this] {
            // A field whose owner acts on Enter (a tag editor adds its tag, a sheet's last field
            // submits) keeps it from the overlay's default action.
            const bool ownAction = isSignalConnected(QMetaMethod::fromSignal(&AppTextField::submitted));
            if (ownAction)
                overlayEnterTaken(this);
            Q_EMIT submitted(text());
            // In an overlay with a default action, Enter goes on to it (a form's submit) and the
            // focus stays; elsewhere a field asked to go on hands the focus to the next one.
            const bool toOverlay = !ownAction && overlayDefaultAction(this);
            if (!toOverlay && m_action.value_or(AppInputAction::next) == AppInputAction::next)
                focusNextPrevChild(true);
        });
        m_box->setEditor(m_line);
        if (m_obscure) {
            m_reveal = new AppIconButton(AppIcon::visibility(), m_showTooltip, 20);
            m_reveal->setIconColor(AppColors::color(AppColors::faintInk));
            m_reveal->setFocusPolicy(Qt::NoFocus); // the keyboard skips it
            connect(m_reveal, &AppIconButton::clicked, this, [this] {
                m_textHidden = !m_textHidden;
                refreshInputHints();
            });
            m_box->addTrailing(m_reveal);
        }
    } else {
        m_multi = new QPlainTextEdit;
        m_multi->setFrameShape(QFrame::NoFrame);
        m_multi->setFont(font);
        m_multi->setTabChangesFocus(true);
        m_multi->document()->setDocumentMargin(0);
        m_multi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_multi->setPlainText(kept);
        connect(m_multi, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_settingText)
                onUserEdit(m_multi->toPlainText());
            refreshLines();
        });
        m_box->setEditor(m_multi);
    }
    setSpeaker(editor());
    refreshInputHints();
    refreshDirection();
    refreshLines();
}

void AppTextField::onUserEdit(const QString &edited)
{
    const QString kept = applyFormatters(edited);
    if (kept != edited) {
        m_settingText = true;
        if (m_line) {
            // The cursor stays after what was kept of the text before it.
            const int cursor = m_line->cursorPosition();
            const int at = std::min<int>(int(applyFormatters(edited.left(cursor)).size()), int(kept.size()));
            m_line->setText(kept);
            m_line->setCursorPosition(at);
        } else {
            m_multi->setPlainText(kept);
            m_multi->moveCursor(QTextCursor::End);
        }
        m_settingText = false;
    }
    refreshDirection();
    Q_EMIT changed(kept);
}

Qt::LayoutDirection AppTextField::textDirection() const
{
    if (m_direction)
        return *m_direction;
    if (m_obscure)
        return layoutDirection();
    return firstStrongDirection(text()).value_or(layoutDirection());
}

Qt::Alignment AppTextField::textAlignment() const
{
    return textDirection() != layoutDirection() ? Qt::AlignTrailing : Qt::AlignLeading;
}

Qt::LayoutDirection AppTextField::hintDirection() const
{
    if (m_direction)
        return *m_direction;
    return firstStrongDirection(m_hint).value_or(layoutDirection());
}

void AppTextField::refreshDirection()
{
    QWidget *edit = editor();
    if (!edit)
        return;
    const Qt::LayoutDirection direction = textDirection();
    const Qt::Alignment alignment = textAlignment();
    // The hint is drawn in its own direction: a mark in front of it sets that direction.
    const QString mark = hintDirection() == Qt::RightToLeft ? QStringLiteral("\u200F") : QStringLiteral("\u200E");
    const QString hint = m_hint.isEmpty() ? QString() : mark + m_hint;
    // The box takes the field's direction too: its icon, suffix and buttons go with the text.
    m_box->setLayoutDirection(m_boxFollowsField ? layoutDirection() : direction);
    if (m_line) {
        m_line->setLayoutDirection(direction);
        // Absolute left or right: a line edit otherwise reads "start" in the direction of its text,
        // which for hidden passwords and digits is not the field's.
        m_line->setAlignment(QStyle::visualAlignment(direction, alignment) | Qt::AlignAbsolute | Qt::AlignVCenter);
        if (m_line->placeholderText() != hint)
            m_line->setPlaceholderText(hint);
    } else {
        m_multi->setLayoutDirection(direction);
        QTextOption option = m_multi->document()->defaultTextOption();
        option.setTextDirection(direction);
        option.setAlignment(QStyle::visualAlignment(direction, alignment));
        m_multi->document()->setDefaultTextOption(option);
        if (m_multi->placeholderText() != hint)
            m_multi->setPlaceholderText(hint);
    }
}

void AppTextField::frameChanged()
{
    m_box->setError(!error().isEmpty());
}

void AppTextField::refreshLines()
{
    if (m_line) {
        m_box->setFixedHeight(AppInputBox::singleLineHeight());
        return;
    }
    // A note field grows with its text up to its most lines, then scrolls.
    const QFontMetricsF metrics(m_multi->font());
    const double line = metrics.lineSpacing();
    // A plain text layout measures its document in lines, wrapped lines included.
    const double content = m_multi->document()->documentLayout()->documentSize().height();
    const int contentLines = int(std::ceil(content - 0.01));
    const int lines = std::clamp(contentLines, minLines(), m_maxLines);
    m_box->setFixedHeight(int(std::ceil(lines * line)) + 28);
    // The scroll handle only for a text longer than the field: a short or empty one has nothing to
    // scroll, even when the editor's few pixels of rounding would let it move a little.
    m_multi->setVerticalScrollBarPolicy(contentLines > lines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    const QMargins sides = startEndMargins(m_box->layout());
    setStartEndMargins(m_box->layout(), QMargins(sides.left(), 14, sides.right(), 14));
}

void AppTextField::refreshInputHints()
{
    QWidget *edit = editor();
    if (!edit)
        return;
    Qt::InputMethodHints hints;
    switch (m_keyboard) {
    case AppKeyboard::email: hints = Qt::ImhEmailCharactersOnly; break;
    case AppKeyboard::number: hints = Qt::ImhDigitsOnly; break;
    case AppKeyboard::decimal: hints = Qt::ImhFormattedNumbersOnly; break;
    case AppKeyboard::phone: hints = Qt::ImhDialableCharactersOnly; break;
    case AppKeyboard::url: hints = Qt::ImhUrlCharactersOnly; break;
    default: break;
    }
    if (m_line && m_obscure) {
        m_line->setEchoMode(m_textHidden ? QLineEdit::Password : QLineEdit::Normal);
        hints |= Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
        if (m_textHidden)
            hints |= Qt::ImhHiddenText;
        if (m_reveal) {
            m_reveal->setAppIcon(m_textHidden ? AppIcon::visibility() : AppIcon::visibilityOff());
            m_reveal->setToolTip(m_textHidden ? m_showTooltip : m_hideTooltip);
        }
    }
    edit->setInputMethodHints(hints);
}

void AppTextField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_autofocus && !m_autofocused) {
        m_autofocused = true;
        editor()->setFocus(Qt::OtherFocusReason);
    }
}

void AppTextField::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::LayoutDirectionChange:
        refreshDirection();
        break;
    case QEvent::StyleChange:
        if (QWidget *edit = editor())
            edit->setFont(AppTypography::font(AppTextStyle::bodyLarge));
        refreshLines();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

} // namespace velmora
