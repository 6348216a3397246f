#pragma once

#include "core/failure.h"

#include <QString>

#include <optional>

namespace velmora {

// Collects the reasons of one check of some input, keeping only the first reason per field.
// Typical use: `required` before `maxLength` on the same field (a blank field reports `required`),
// then the feature's own rules through `check`, then `failure()`.
class Validator {
public:
    void check(bool condition, const QString &field, ValidationReason reason);
    void required(const std::optional<QString> &value, const QString &field);
    // Length in UTF-16 code units, not trimmed. An absent value passes.
    void maxLength(const std::optional<QString> &value, int max, const QString &field);
    // An absent or empty value passes; otherwise the trimmed value must look like an address.
    void email(const std::optional<QString> &value, const QString &field);
    // An absent or empty value passes; otherwise the trimmed value must be an http(s) address.
    void url(const std::optional<QString> &value, const QString &field);

    bool hasReasons() const { return !m_reasons.isEmpty(); }
    // Null when nothing was recorded.
    ValidationFailurePtr failure() const;

private:
    void record(const QString &field, ValidationReason reason);
    FieldReasons m_reasons;
};

// The field key of an item of a list: the list's key, a dot, the item's position from 0, a dot
// and the field's key ("sessions.2.name").
QString itemKey(const QString &list, qsizetype index, const QString &field);

} // namespace velmora
