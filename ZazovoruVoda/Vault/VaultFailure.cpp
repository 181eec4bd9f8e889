#include "ZazovoruVoda/Vault/VaultFailure.h"

namespace ZazovoruVoda {
namespace {

std::string describe(VaultFailure::Kind kind)
{
    switch (kind) {
    case VaultFailure::Kind::invalidData:
        return "私密资料或备份格式无效，当前资料未被替换。";
    }
    return {};
}

} // namespace

VaultFailure::VaultFailure(Kind kind) : Error(describe(kind)), m_kind(kind) {}

} // namespace ZazovoruVoda
