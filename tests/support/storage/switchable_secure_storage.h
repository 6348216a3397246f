#pragma once

#include "core/storage.h"

#include <optional>

namespace velmora::test {

// Secure storage that can be made to fail like a locked or missing keyring.
class SwitchableSecureStorage final : public SecureStorage {
public:
    bool failReads = false;
    bool failWrites = false;
    bool failRemoves = false;
    // When set, only this key fails; every other key works.
    std::optional<QString> onlyKey;
    InMemorySecureStorage inner;

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        if (failReads && fails(key))
            throw SecureStorageError("The keyring is locked.");
        std::optional<QString> value = co_await inner.read(key);
        co_return value;
    }
    QCoro::Task<void> write(QString key, QString value) override
    {
        if (failWrites && fails(key))
            throw SecureStorageError("The keyring is locked.");
        co_await inner.write(key, value);
    }
    QCoro::Task<void> remove(QString key) override
    {
        if (failRemoves && fails(key))
            throw SecureStorageError("The keyring is locked.");
        co_await inner.remove(key);
    }

private:
    bool fails(const QString &key) const { return !onlyKey || *onlyKey == key; }
};

} // namespace velmora::test
