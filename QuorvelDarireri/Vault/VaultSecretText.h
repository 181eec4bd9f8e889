#pragma once

#include "ZazovoruVoda/Foundation/Error.h"

#include <openssl/crypto.h>

#include <QString>
#include <exception>
#include <string>

namespace QuorvelDarireri {

/// A password's UTF-8 bytes that are overwritten once the work that needed them is done.
struct VaultSecretText
{
    std::string bytes;
    explicit VaultSecretText(const QString &text) : bytes(text.toStdString()) {}
    ~VaultSecretText() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
    VaultSecretText(const VaultSecretText &) = delete;
    VaultSecretText &operator=(const VaultSecretText &) = delete;
};

/// The sentence a failure shows: the area's own message, else what the exception says.
inline QString vaultFailureText(const std::exception &error)
{
    if (const auto *known = dynamic_cast<const ZazovoruVoda::Error *>(&error))
        return QString::fromStdString(known->message());
    return QString::fromUtf8(error.what());
}

} // namespace QuorvelDarireri
