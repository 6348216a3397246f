#pragma once

// The demo backend under the program's real request pipeline, with the demo member's sign-in.

#include "demo_backend/demo_backend.h"
#include "network/guard.h"
#include "support/shared_demo_seeds.h"
#include "support/network/test_pipeline.h"

namespace velmora::test {

struct Demo {
    std::shared_ptr<demo::DemoBackend> backend = std::make_shared<demo::DemoBackend>(withSharedSeeds());
    std::shared_ptr<TestPipeline> net = std::make_shared<TestPipeline>(backend);

    Demo() = default;
    // The backend under a pipeline made elsewhere (the composition root's: tests/support/app_world.h).
    Demo(std::shared_ptr<demo::DemoBackend> madeBackend, std::shared_ptr<TestPipeline> madeNet)
        : backend(std::move(madeBackend)), net(std::move(madeNet))
    {
    }

    QJsonObject member() const { return backend->members().first(); }

    // Signs the demo member in with the e-mail and password of the demo data, as the accounts
    // repository does: a public login, then both tokens saved.
    Result<ApiResponse> signIn(const QString &password = {})
    {
        return login(member().value("email").toString(),
                     password.isNull() ? member().value("password").toString() : password);
    }
    // Signs in another member of data/members.json, by e-mail, with that member's password.
    Result<ApiResponse> signInAs(const QString &email)
    {
        for (const QJsonObject &other : backend->members()) {
            if (other.value("email").toString() == email)
                return login(email, other.value("password").toString());
        }
        qFatal("no demo member %s", qPrintable(email));
    }
    Result<ApiResponse> login(const QString &email, const QString &password)
    {
        const QJsonObject body{{"email", email},
                               {"password", password},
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
