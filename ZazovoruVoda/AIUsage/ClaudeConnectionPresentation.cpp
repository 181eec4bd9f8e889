#include "ZazovoruVoda/AIUsage/ClaudeConnectionPresentation.h"

namespace ZazovoruVoda::ClaudeConnectionPresentation {

std::string_view statusText(std::optional<ClaudeLoginRemedy> remedy)
{
    if (!remedy)
        return "检查当前登录并读取会员额度";
    switch (*remedy) {
    case ClaudeLoginRemedy::signIn:
        return "尚未登录 Claude 会员";
    case ClaudeLoginRemedy::switchInTerminal:
        return "当前是 API 账号登录，需要切换为会员登录";
    case ClaudeLoginRemedy::separateLogin:
        return "当前登录方式不提供会员额度";
    }
    return "检查当前登录并读取会员额度";
}

std::string_view actionTitle(std::optional<ClaudeLoginRemedy> remedy)
{
    if (!remedy)
        return "连接本机订阅";
    return *remedy == ClaudeLoginRemedy::signIn ? "登录 Claude 会员" : "重新检测";
}

ClaudeConnectionAction action(std::optional<ClaudeLoginRemedy> remedy)
{
    return remedy == ClaudeLoginRemedy::signIn ? ClaudeConnectionAction::signIn : ClaudeConnectionAction::check;
}

} // namespace ZazovoruVoda::ClaudeConnectionPresentation
