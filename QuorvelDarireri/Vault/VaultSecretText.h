#pragma once

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Vault/PrivateDocument.h"

#include <openssl/crypto.h>

#include <QByteArray>
#include <QString>
#include <exception>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// Overwrites a string's bytes: plaintext and passwords are wiped before their memory goes back, not only freed.
inline void wipeText(std::string &text) noexcept
{
    OPENSSL_cleanse(text.data(), text.size());
}

/// `target` becomes the UTF-8 of `text`; its old bytes and the conversion's buffer are wiped on the way, where
/// `toStdString()` would leave a copy of each behind in freed memory.
inline void assignWiped(std::string &target, const QString &text)
{
    QByteArray utf8 = text.toUtf8();
    wipeText(target);
    target.assign(utf8.constData(), std::size_t(utf8.size()));
    OPENSSL_cleanse(utf8.data(), std::size_t(utf8.size()));
}

/// Wipes the titles and bodies of `documents` and empties the list.
inline void wipeDocuments(std::vector<ZazovoruVoda::PrivateDocument> &documents) noexcept
{
    for (ZazovoruVoda::PrivateDocument &document : documents) {
        wipeText(document.title);
        wipeText(document.body);
    }
    documents.clear();
}

/// A password's UTF-8 bytes that are overwritten once the work that needed them is done.
struct VaultSecretText
{
    std::string bytes;
    explicit VaultSecretText(const QString &text) { assignWiped(bytes, text); }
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
