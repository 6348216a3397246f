#pragma once

// The demo backend under the program's real request pipeline, with the demo member's sign-in.

#include "demo_backend/demo_backend.h"
#include "network/guard.h"
#include "support/network/test_pipeline.h"

namespace velmora::test {

struct Demo {
    std::shared_ptr<demo::DemoBackend> backend = std::make_shared<demo::DemoBackend>();
    std::unique_ptr<TestPipeline> net = std::make_unique<TestPipeline>(backend);

    QJsonObject member() const { return backend->members().first(); }

    // Signs the demo member in with the e-mail and password of the demo data, as the accounts
    // repository does: a public login, then both tokens saved.
    Result<ApiResponse> signIn(const QString &password = {})
    {
        const QJsonObject body{{"email", member().value("email")},
                               {"password", password.isNull() ? member().value("password").toString() : password},
                               {"remember_me", true},
                               {"device_id_hash", QString(64, QLatin1Char('a'))}};
        auto result = *settle(guard(net->api().post(QStringLiteral("/auth/login"), body, {}, RequestAccess::anonymous))).value;
        if (result.isOk()) {
            const QJsonObject data = result.value().data().toObject();
            settle(net->tokens->save(data.value("access_token").toString(), data.value("refresh_token").toString()));
        }
        return result;
    }
    Result<ApiResponse> me() { return *settle(guard(net->api().get(QStringLiteral("/auth/me")))).value; }
};

} // namespace velmora::test
