#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

namespace velmora {

struct AppThemeData;

// Builds the program's style sheet from the tokens. Nothing in the program writes a style sheet by
// hand: a component that needs rules for the Qt widgets inside it adds a section here (one
// function per group of components in app_style_sheet.cpp), with its values taken from the tokens.
// Kit classes are matched by their class name with the namespace written "velmora--".
class AppStyleSheet {
public:
    using Declarations = QList<QPair<QString, QString>>;

    // Adds one rule; later rules win over earlier ones of the same weight.
    AppStyleSheet &rule(const QString &selector, const Declarations &declarations);
    QString toString() const;

    // The whole style sheet of a theme.
    static QString forTheme(const AppThemeData &theme);

    // Values as the style sheet writes them.
    static QString color(const QColor &color); // "#rrggbb", or "rgba(r, g, b, a)" when not opaque
    static QString px(double pixels);          // "12px"
    // The selector of a kit class: "velmora--AppButton".
    static QString kit(const char *className);

private:
    QString m_text;
};

} // namespace velmora
