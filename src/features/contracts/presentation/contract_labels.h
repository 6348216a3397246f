#pragma once

// The labels, tones, icons and status lines of contract statuses, and the status badge.

#include "features/contracts/domain/contract.h"
#include "kit/design_system/app_badge.h"
#include "kit/design_system/app_icon.h"
#include "kit/design_system/app_tone.h"

#include <QString>

#include <optional>

namespace velmora {

class ContractsTexts;
class VelmoraKitLocalizations;

struct ContractLabels {
    // "Draft", "Sent", "Signed", "Void"; an unknown status the kit's unknown label with the
    // server's name.
    static QString contractStatus(const ContractsTexts &texts, const VelmoraKitLocalizations &kit,
                                  ContractStatus status, const std::optional<QString> &statusName);
    // The line under the status badge of the status card; none for an unknown status.
    static std::optional<QString> statusLine(const ContractsTexts &texts, ContractStatus status);
};

struct ContractStatusStyle {
    // draft and unknown neutral, sent info, signed success, voided error.
    static AppTone tone(ContractStatus status);
    // draft edit, sent send, signed draw, voided block, unknown info.
    static AppIcon icon(ContractStatus status);
};

// The document, send, draw and block icons of contracts.
struct ContractIcons {
    static AppIcon document() { return AppIcon::named(QStringLiteral("description")); }
    static AppIcon edit() { return AppIcon::named(QStringLiteral("edit")); }
    static AppIcon send() { return AppIcon::named(QStringLiteral("send"), true); }
    static AppIcon draw() { return AppIcon::named(QStringLiteral("draw")); }
    static AppIcon block() { return AppIcon::named(QStringLiteral("block")); }
    static AppIcon share() { return AppIcon::named(QStringLiteral("share")); }
    static AppIcon eventNote() { return AppIcon::named(QStringLiteral("event_note")); }
};

// The badge of a status: its label, tone and icon; the label follows the language.
class ContractStatusBadge final : public AppBadge {
    Q_OBJECT
public:
    ContractStatusBadge(ContractStatus status, std::optional<QString> statusName, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    ContractStatus m_status;
    std::optional<QString> m_statusName;
};

} // namespace velmora
