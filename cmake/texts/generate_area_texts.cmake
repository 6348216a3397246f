# Makes, for each text definition file of the app (src/i18n/app_texts/texts/<area>.def), the class of
# that area's texts: <area>_texts.h (the names: one accessor per text) and <area>_texts.cpp (the
# table of forms, read from the definition file itself), and app_text_areas.h, which lists them.
#
# Run at build time by the app texts' library (cmake -P) whenever a definition file changes. A file
# is written only when its content changes: a header holds no text, only names, so changing the
# wording of a text leaves every header as it was and rebuilds only that area's table.
#
# -DTEXT_FILES=<the .def files, ;-separated>  -DOUT_DIR=<folder of the generated files>

cmake_minimum_required(VERSION 3.25)

# "booking_pages" -> "BookingPagesTexts".
function(_area_class out area)
  string(REPLACE "_" ";" words "${area}")
  set(name "")
  foreach(word IN LISTS words)
    string(SUBSTRING "${word}" 0 1 first)
    string(SUBSTRING "${word}" 1 -1 rest)
    string(TOUPPER "${first}" first)
    string(APPEND name "${first}${rest}")
  endforeach()
  set(${out} "${name}Texts" PARENT_SCOPE)
endfunction()

# Writes `content` to `path` unless the file already holds exactly that.
function(_write_if_changed path content)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${content}")
endfunction()

set(header_note "// Made by cmake/texts/generate_area_texts.cmake from")
set(areas_includes "")
set(areas_bases "")
set(areas_init "")
set(areas_list "")
set(all_names "")
file(MAKE_DIRECTORY "${OUT_DIR}")

foreach(def IN LISTS TEXT_FILES)
  get_filename_component(area "${def}" NAME_WE)
  _area_class(cls "${area}")
  file(READ "${def}" body)
  # Whole-line comments may name a macro; they are not texts.
  string(REGEX REPLACE "(^|\n)[ \t]*//[^\n]*" "\\1" body "${body}")
  string(REGEX MATCHALL "VELMORA_(TEXT|TEXT1|TEXT2|PLURAL|PLURAL1|LABEL_PLURAL)\\([ \t\r\n]*[A-Za-z_][A-Za-z0-9_]*" found "${body}")

  set(text_ids "")
  set(plural_ids "")
  set(accessors "")
  set(text_count 0)
  set(plural_count 0)
  foreach(item IN LISTS found)
    string(REGEX REPLACE "^VELMORA_([A-Z0-9_]+)\\(.*$" "\\1" kind "${item}")
    string(REGEX REPLACE "^VELMORA_[A-Z0-9_]+\\([ \t\r\n]*" "" name "${item}")
    if(name IN_LIST all_names)
      message(FATAL_ERROR "${def}: the text name \"${name}\" is used by another text.")
    endif()
    list(APPEND all_names "${name}")
    if(kind MATCHES "^TEXT")
      string(APPEND text_ids "        ${name},\n")
      math(EXPR text_count "${text_count} + 1")
      set(get "textAt(static_cast<int>(Text::${name}), m_arabic)")
      if(kind STREQUAL "TEXT")
        string(APPEND accessors "    QString ${name}() const { return ${get}; }\n")
      elseif(kind STREQUAL "TEXT1")
        string(APPEND accessors "    QString ${name}(const QString &first) const { return ${get}.arg(first); }\n")
      else()
        string(APPEND accessors "    QString ${name}(const QString &first, const QString &second) const\n"
                                "    {\n        return ${get}.arg(first, second);\n    }\n")
      endif()
    else()
      string(APPEND plural_ids "        ${name},\n")
      math(EXPR plural_count "${plural_count} + 1")
      set(forms "pluralAt(static_cast<int>(Plural::${name}), m_arabic)")
      if(kind STREQUAL "PLURAL")
        string(APPEND accessors "    QString ${name}(qint64 count, const QString &n) const\n"
                                "    {\n        return appPluralText(m_arabic, count, ${forms}, n);\n    }\n")
      elseif(kind STREQUAL "PLURAL1")
        string(APPEND accessors "    QString ${name}(qint64 count, const QString &n, const QString &first) const\n"
                                "    {\n        return appPluralText(m_arabic, count, ${forms}, n, first);\n    }\n")
      else()
        string(APPEND accessors "    QString ${name}(const QString &first, qint64 count, const QString &n) const\n"
                                "    {\n        return appPluralText(m_arabic, count, ${forms}, n, first);\n    }\n")
      endif()
      string(APPEND accessors "    const PluralTextForms &${name}Forms() const { return ${forms}; }\n")
    endif()
  endforeach()

  set(header "${header_note} i18n/app_texts/texts/${area}.def: edit that file.
#pragma once

#include \"i18n/app_texts/area_texts.h\"

namespace velmora {

// The texts of i18n/app_texts/texts/${area}.def in one language.
class ${cls} {
public:
    enum class Text {
${text_ids}    };
    enum class Plural {
${plural_ids}    };
    static constexpr int textCount = ${text_count};
    static constexpr int pluralCount = ${plural_count};

    // The set of `widget`'s locale, which follows the interface language (null is a programming
    // error), and the set of a locale's language (\"en\" or \"ar\"; any other throws).
    static const ${cls} &of(const QWidget *widget);
    static const ${cls} &in(const QLocale &locale);

    // The fixed text at `index` (its place in the definition file), \"%1\"/\"%2\" as written,
    // and the forms of the plural text at `index`.
    static QString textAt(int index, bool arabic);
    static const PluralTextForms &pluralAt(int index, bool arabic);

    bool isArabic() const { return m_arabic; }

${accessors}
protected:
    explicit constexpr ${cls}(bool arabic) : m_arabic(arabic) {}

private:
    bool m_arabic;
};

} // namespace velmora
")

  # The table: the definition file itself, included as the forms, checked against the names above.
  set(prefix "${area}")
  string(REPLACE "_" "" prefix "${prefix}")
  if(text_count GREATER 0)
    set(text_table "constexpr TextForms ${prefix}Forms[] = {
#define VELMORA_TEXT(name, english, arabic) {english, arabic},
#define VELMORA_TEXT1(name, english, arabic) {english, arabic},
#define VELMORA_TEXT2(name, english, arabic) {english, arabic},
#define VELMORA_PLURAL(name, english, arabic)
#define VELMORA_PLURAL1(name, english, arabic)
#define VELMORA_LABEL_PLURAL(name, english, arabic)
#include \"i18n/app_texts/texts/${area}.def\"
#include \"i18n/app_texts/app_texts_undef.h\"
};

constexpr ${cls}::Text ${prefix}TextOrder[] = {
#define VELMORA_TEXT(name, english, arabic) ${cls}::Text::name,
#define VELMORA_TEXT1(name, english, arabic) ${cls}::Text::name,
#define VELMORA_TEXT2(name, english, arabic) ${cls}::Text::name,
#define VELMORA_PLURAL(name, english, arabic)
#define VELMORA_PLURAL1(name, english, arabic)
#define VELMORA_LABEL_PLURAL(name, english, arabic)
#include \"i18n/app_texts/texts/${area}.def\"
#include \"i18n/app_texts/app_texts_undef.h\"
};
static_assert(std::size(${prefix}Forms) == ${cls}::textCount && appTextsInOrder(${prefix}TextOrder),
              \"${area}.def: its texts and their names are out of step\");
")
    set(text_at "return ${prefix}Forms[index].in(arabic);")
  else()
    set(text_table "")
    set(text_at "Q_UNUSED(arabic);\n    throw std::out_of_range(\"${area}.def has no fixed texts (index \" + std::to_string(index) + \")\");")
  endif()
  if(plural_count GREATER 0)
    set(plural_table "constexpr PluralTextTable ${prefix}Plurals[] = {
#define VELMORA_TEXT(name, english, arabic)
#define VELMORA_TEXT1(name, english, arabic)
#define VELMORA_TEXT2(name, english, arabic)
#define VELMORA_PLURAL(name, english, arabic) {{VELMORA_FORMS english}, {VELMORA_FORMS arabic}},
#define VELMORA_PLURAL1(name, english, arabic) {{VELMORA_FORMS english}, {VELMORA_FORMS arabic}},
#define VELMORA_LABEL_PLURAL(name, english, arabic) {{VELMORA_FORMS english}, {VELMORA_FORMS arabic}},
#include \"i18n/app_texts/texts/${area}.def\"
#include \"i18n/app_texts/app_texts_undef.h\"
};

constexpr ${cls}::Plural ${prefix}PluralOrder[] = {
#define VELMORA_TEXT(name, english, arabic)
#define VELMORA_TEXT1(name, english, arabic)
#define VELMORA_TEXT2(name, english, arabic)
#define VELMORA_PLURAL(name, english, arabic) ${cls}::Plural::name,
#define VELMORA_PLURAL1(name, english, arabic) ${cls}::Plural::name,
#define VELMORA_LABEL_PLURAL(name, english, arabic) ${cls}::Plural::name,
#include \"i18n/app_texts/texts/${area}.def\"
#include \"i18n/app_texts/app_texts_undef.h\"
};
static_assert(std::size(${prefix}Plurals) == ${cls}::pluralCount && appTextsInOrder(${prefix}PluralOrder),
              \"${area}.def: its plural texts and their names are out of step\");

// A plural text without its one or other form in either language does not compile.
#define VELMORA_TEXT(name, english, arabic)
#define VELMORA_TEXT1(name, english, arabic)
#define VELMORA_TEXT2(name, english, arabic)
#define VELMORA_PLURAL(name, english, arabic) \\
    static_assert(PluralTextForms{VELMORA_FORMS english}.complete() && PluralTextForms{VELMORA_FORMS arabic}.complete(), \\
                  #name \": a plural text needs its one and other forms in English and Arabic\");
#define VELMORA_PLURAL1(name, english, arabic) VELMORA_PLURAL(name, english, arabic)
#define VELMORA_LABEL_PLURAL(name, english, arabic) VELMORA_PLURAL(name, english, arabic)
#include \"i18n/app_texts/texts/${area}.def\"
#include \"i18n/app_texts/app_texts_undef.h\"
")
    set(plural_at "return ${prefix}Plurals[index].in(arabic);")
  else()
    set(plural_table "")
    set(plural_at "Q_UNUSED(arabic);\n    throw std::out_of_range(\"${area}.def has no plural texts (index \" + std::to_string(index) + \")\");")
  endif()

  set(source "${header_note} i18n/app_texts/texts/${area}.def: edit that file.
#include \"i18n/app_texts/${area}_texts.h\"

#include <iterator>
#include <stdexcept>
#include <string>

namespace velmora {
namespace {

${text_table}
${plural_table}
// The two sets of this area's texts.
struct ${cls}Set final : ${cls} {
    explicit constexpr ${cls}Set(bool arabic) : ${cls}(arabic) {}
};
const ${cls}Set ${prefix}English(false);
const ${cls}Set ${prefix}Arabic(true);

} // namespace

QString ${cls}::textAt(int index, bool arabic)
{
    ${text_at}
}

const PluralTextForms &${cls}::pluralAt(int index, bool arabic)
{
    ${plural_at}
}

const ${cls} &${cls}::of(const QWidget *widget)
{
    return appTextsAreArabic(widget) ? static_cast<const ${cls} &>(${prefix}Arabic) : ${prefix}English;
}

const ${cls} &${cls}::in(const QLocale &locale)
{
    return appTextsAreArabic(locale) ? static_cast<const ${cls} &>(${prefix}Arabic) : ${prefix}English;
}

} // namespace velmora
")

  _write_if_changed("${OUT_DIR}/${area}_texts.h" "${header}")
  _write_if_changed("${OUT_DIR}/${area}_texts.cpp" "${source}")
  string(APPEND areas_includes "#include \"i18n/app_texts/${area}_texts.h\"\n")
  if(areas_bases STREQUAL "")
    set(areas_bases " \\\n    public ${cls}")
  else()
    string(APPEND areas_bases ", \\\n    public ${cls}")
  endif()
  string(APPEND areas_init " \\\n    ${cls}(arabic),")
  string(APPEND areas_list "    {\"${area}\", ${cls}::textCount, &${cls}::textAt, ${cls}::pluralCount, &${cls}::pluralAt},\n")
endforeach()

_write_if_changed("${OUT_DIR}/app_text_areas.h" "${header_note} the files of i18n/app_texts/texts/.
#pragma once

${areas_includes}
// AppLocalizations' bases: every area's texts.
#define VELMORA_APP_TEXT_AREA_BASES${areas_bases}

// The bases' constructors, for a set in the language `arabic` names.
#define VELMORA_APP_TEXT_AREA_INIT(arabic)${areas_init}

namespace velmora {

// Every area of texts, for checks over all texts.
inline constexpr AppTextArea appTextAreas[] = {
${areas_list}};

} // namespace velmora
")
