#include "ZazovoruVoda/Vault/VaultFailure.h"

#include "ZazovoruVoda/Vault/VaultPasswordRules.h"

#include <string>

namespace ZazovoruVoda {
namespace {

std::string describe(VaultFailure::Kind kind)
{
    switch (kind) {
    case VaultFailure::Kind::weakPassword:
        return "密码至少需要 " + std::to_string(VaultPasswordRules::kMinimumPasswordLength) + " 个字符。";
    case VaultFailure::Kind::passwordTooLong:
        return "密码不能超过 4096 个 UTF-8 字节。";
    case VaultFailure::Kind::invalidData:
        return "私密资料或备份格式无效，当前资料未被替换。";
    case VaultFailure::Kind::incorrectPassword:
        return "密码不正确，或加密文件已损坏。";
    case VaultFailure::Kind::randomFailure:
        return "无法生成安全随机数，请重试。";
    case VaultFailure::Kind::notConfigured:
        return "尚未建立私密资料库。";
    case VaultFailure::Kind::tooLarge:
        return "私密资料超过支持的大小。";
    case VaultFailure::Kind::unchangedPassword:
        return "新密码与当前密码相同，无需更改。";
    case VaultFailure::Kind::passwordChangePending:
        return "密码更改尚未完成，请先恢复密码更改；恢复完成后使用新密码解锁。";
    case VaultFailure::Kind::passwordChangeSourceChanged:
        return "密码更改期间资料文件发生变化，已停止替换；现有文件和恢复记录已保留。";
    }
    return {};
}

} // namespace

VaultFailure::VaultFailure(Kind kind) : Error(describe(kind)), m_kind(kind) {}

} // namespace ZazovoruVoda
