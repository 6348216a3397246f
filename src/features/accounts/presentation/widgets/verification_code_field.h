#pragma once

#include "kit/design_system/app_text_field.h"

namespace velmora {

// The six-digit code of the e-mail verification and password reset pages: "Verification code"
// with the PIN-pad icon, a number keyboard whose action key is "done" (the field's `submitted`),
// plain one-line input written left to right in both languages, focused when it appears. Only
// digits are kept (Arabic-Indic and Persian digits as the digits they stand for), at most six.
// The page owns the field's text and sets its error.
class VerificationCodeField : public AppTextField {
    Q_OBJECT
public:
    static constexpr int codeLength = 6;

    explicit VerificationCodeField(QWidget *parent = nullptr);

    // The filter of the field: digits only, at most six of them.
    static AppInputFormatter codeFilter();

protected:
    void changeEvent(QEvent *event) override;
};

} // namespace velmora
