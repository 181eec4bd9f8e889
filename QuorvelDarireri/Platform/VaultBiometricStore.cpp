/*
 * Turns fingerprint failures into the sentences the user reads, and decides from a build's signing
 * facts whether fingerprint unlock can be offered. The signing decision passes its facts through a
 * chain of checks and yields either an access group or a reason, never both. The profile check
 * looks at file metadata only and does not open the file. Nothing here keeps state between calls.
 */
#include "QuorvelDarireri/Platform/VaultBiometricStore.h"

#include <QRegularExpression>
#include <algorithm>
#include <system_error>

namespace QuorvelDarireri {

QString VaultBiometricFailure::message() const
{
    switch (kind) {
    case Kind::status:
        // This one status gets its own sentence; other codes are shown as numbers in the general
        // one.
        if (status == missingEntitlementStatus)
            return QStringLiteral("当前构建缺少受保护密钥环权限，指纹未启用。请继续使用私密空间密码。");
        return QStringLiteral("指纹暂不可用（%1）。请使用私密空间密码。").arg(status);
    case Kind::unavailable:
        return QStringLiteral("这台电脑当前无法使用指纹。请使用私密空间密码解锁。");
    case Kind::cancelled:
        return QStringLiteral("指纹已取消。你仍可使用私密空间密码。");
    case Kind::authenticationFailed:
        return QStringLiteral("指纹验证未通过，请重试或使用私密空间密码。");
    case Kind::invalidated:
        return QStringLiteral("指纹授权已失效或资料库已变更。请用密码解锁后重新开启。");
    }
    // Reached only when `kind` holds a value outside its enumerators, since each case returns.
    return {};
}

QString vaultMissingEntitlementReason()
{
    return QStringLiteral("当前构建缺少指纹的应用签名授权，无法使用受保护密钥环。独立密码仍可正常使用。");
}

QString vaultMissingProfileReason()
{
    return QStringLiteral("当前构建未包含指纹所需的应用授权文件。请使用具备完整签名授权的版本；独立密码仍可使用。");
}

namespace {

bool wholeMatch(const QString &pattern, const QString &text)
{
    // Anchoring makes the pattern cover the whole text: eleven capitals fail `[A-Z0-9]{10}`
    // instead of matching on their first ten.
    const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
    return expression.match(text).hasMatch();
}

bool isTeamPrefix(const QString &segment)
{
    return segment.size() == 10 && std::all_of(segment.begin(), segment.end(), [](QChar c) {
               return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                      (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
           });
}

} // namespace

VaultBiometricSigningCapability evaluateVaultBiometricSigning(const VaultBiometricSigningFacts &facts)
{
    const VaultBiometricSigningCapability refused{std::nullopt, VaultBiometricStore::fallbackUnavailableReason()};
    if (!facts.bundleIdentifier || facts.bundleIdentifier->isEmpty() || !facts.applicationIdentifier ||
        !facts.teamIdentifier)
        return refused;
    if (!wholeMatch(QStringLiteral("[A-Z0-9]{10}"), *facts.teamIdentifier))
        return refused;
    const QString &application = *facts.applicationIdentifier;
    // The leading dot keeps the match on a segment boundary: for bundle `b.c`, `ABCDE12345.b.c`
    // passes and `ABCDE12345.ab.c` does not.
    if (!application.endsWith(QLatin1Char('.') + *facts.bundleIdentifier))
        return refused;
    const QStringList segments = application.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (segments.isEmpty() || !isTeamPrefix(segments.first()))
        return refused;
    if (!facts.hasProvisioningProfile || !facts.satisfiesSigningRequirement)
        return refused;
    if (application.contains(QLatin1Char('*')))
        return refused;
    // An absent list skips this check, while a present but empty one refuses.
    if (facts.accessGroups &&
        std::find(facts.accessGroups->begin(), facts.accessGroups->end(), application) == facts.accessGroups->end())
        return refused;
    return {application, std::nullopt};
}

bool vaultProvisioningProfileUsable(const std::filesystem::path &path)
{
    std::error_code error;
    // The link itself is examined, not its target, so a symbolic link to a regular file is
    // refused.
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (error || !std::filesystem::is_regular_file(status))
        return false;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return !error && size >= 1 && size <= 2'000'000;
}

} // namespace QuorvelDarireri
