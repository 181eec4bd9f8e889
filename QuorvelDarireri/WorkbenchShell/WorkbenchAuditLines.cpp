/*
 * Turns live facts into the audit's display rows: each builder pairs a fixed id and title with a
 * state, a longer detail and a shorter summary. The two enum mappers supply the state wording for
 * access and provider rows, and the other builders pick from a flag, format a count or pass the
 * caller's text through. Nothing is stored between calls, so the builders can run in any order and
 * the same arguments give an equal row. The ids written here must stay equal to the strings in
 * `kOrder`, because no code ties the two together.
 */
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAuditLines.h"

namespace QuorvelDarireri::WorkbenchAuditLines {
namespace {

// The three texts arrive by value and are moved into the entry, so temporaries from the builders
// are not copied. `state`, `detail` and `summary` share one type: swapping two of them still
// compiles and puts text in the wrong column.
WorkbenchAuditEntry auditLine(const char *id, const char *title, QString state, QString detail, QString summary)
{
    return WorkbenchAuditEntry{QString::fromUtf8(id), QString::fromUtf8(title), std::move(state), std::move(detail),
                               std::move(summary)};
}

// Decodes explicitly as UTF-8, which the Chinese literals need. Builders with a flag choose
// between two literals inside the call, so only the chosen one is converted.
QString auditText(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

QString accessState(CalendarAccess access)
{
    // There is no default label, so a compiler that checks enum switches can point out an
    // enumerator added later without a text.
    switch (access) {
    case CalendarAccess::notDetermined:
        return auditText("尚未接入");
    case CalendarAccess::granted:
        return auditText("已授权");
    case CalendarAccess::denied:
        return auditText("未授权");
    case CalendarAccess::restricted:
        return auditText("系统限制");
    }
    // Reached only by a value outside the four enumerators; the row then has an empty state.
    return {};
}

QString providerState(ProviderReading reading)
{
    // `switchedOff`, `none` and `disconnected` keep separate texts, so a source turned off by
    // choice does not read like one that has no reading or no connection.
    switch (reading) {
    case ProviderReading::switchedOff:
        return auditText("已关闭");
    case ProviderReading::none:
        return auditText("无读数");
    case ProviderReading::ready:
        return auditText("已更新");
    case ProviderReading::stale:
        return auditText("数据过期");
    case ProviderReading::unavailable:
        return auditText("额度不可用");
    case ProviderReading::disconnected:
        return auditText("未连接");
    case ProviderReading::error:
        return auditText("读取失败");
    }
    return {};
}

WorkbenchAuditEntry storage(const QString &state)
{
    // The state is shown exactly as the caller passes it, for example `kStorageNotChecked`
    // converted to a QString.
    return auditLine("storage", "本机存储", state,
                     auditText("配置、提醒、计量元数据与加密资料分别存储；损坏数据不被默认值覆盖。"),
                     auditText("配置、提醒与加密资料分开存放；数据损坏时不会被默认值覆盖。"));
}

WorkbenchAuditEntry device(bool sampled)
{
    // The reading comes from hwmon on this platform; the sentence names the interface it reads.
    return auditLine(
        "device", "设备状态", auditText(sampled ? "真实采样" : "等待采样"),
        auditText("CPU、内存、磁盘、网卡与可读进程；温度及风扇使用硬件相关的 hwmon 只读接口，缺失时明确标记。"
                  "GPU 使用率暂不可用。"),
        auditText("读取 CPU、内存、磁盘、网络、温度与风扇；暂不提供 GPU 使用率。"));
}

WorkbenchAuditEntry deviceTraffic(bool budgetEnabled)
{
    return auditLine("device-traffic", "流量统计与预算",
                     auditText(budgetEnabled ? "预算已启用" : "真实采集 · 预算关闭"),
                     auditText("网络速度与周期统计分离；按全部物理网络、Wi-Fi、有线分别记录。只计入Quorvel "
                               "运行期间的连续采样，间断不补齐；预算不执行限速或断网。"),
                     auditText("只记录Quorvel 运行期间的流量，间断不补；预算只提醒，不限速。"));
}

WorkbenchAuditEntry deviceTemperature(bool ruleEnabled, const QString &permission)
{
    // `permission` is appended to both texts right after the colon, so it has to read as the end
    // of a sentence: "已允许通知" gives "系统通知：已允许通知" in each.
    return auditLine("device-temperature", "温度提醒", auditText(ruleEnabled ? "规则已启用" : "规则关闭"),
                     auditText("CPU/GPU 独立阈值、持续时间和恢复后的冷却去重；传感器缺失与休眠中断计时。系统通知：") +
                         permission,
                     auditText("CPU 与 GPU 分别设阈值，持续超温才提醒。系统通知：") + permission);
}

WorkbenchAuditEntry topEntry(bool enabled)
{
    return auditLine("workbench-top-entry", "顶部入口", auditText(enabled ? "已开启" : "已关闭"),
                     auditText("鼠标在顶部刘海或屏幕中央短暂停留，直接进入工作台或显示真实快速信息；无需辅助功能权限。"
                               "入口设置独立保存在本机，展开/收起尊重系统减少动态效果。"),
                     auditText("鼠标停在屏幕顶部时，显示简要信息或直接进入工作台。"));
}

WorkbenchAuditEntry calendar(CalendarAccess access, long long events)
{
    // The count is formatted once so both sentences agree. QString::number adds no group
    // separators: 1200 events read "1200". The number is shown whatever `access` is.
    const QString count = QString::number(events);
    return auditLine("calendar", "系统日历", accessState(access),
                     auditText("可查看系统日程，并在可写日历中新建日程。当前加载 ") + count +
                         auditText(" 条；不连接也可以使用本机提醒。"),
                     auditText("可查看与新建系统日程，当前 ") + count + auditText(" 条；不接入也能用本机提醒。"));
}

WorkbenchAuditEntry reminders(CalendarAccess access, long long localReminders, long long systemReminders)
{
    // Shared opening of both texts: 3 local and 5 system reminders give "本机 3 条，系统 5 条". It
    // carries no closing punctuation because the detail goes on with a semicolon and the summary
    // ends there.
    const QString counts = auditText("本机 ") + QString::number(localReminders) + auditText(" 条，系统 ") +
                           QString::number(systemReminders) + auditText(" 条");
    return auditLine("reminders", "提醒事项", accessState(access), counts + auditText("；系统来源变更需要授权。"),
                     counts + auditText("。"));
}

WorkbenchAuditEntry notifications(const QString &permission)
{
    // Here the permission label is the state itself, not a suffix as in the temperature row.
    return auditLine("notifications", "系统通知", permission,
                     auditText("Quorvel 本机日历提醒、流量预算和温度提醒共用系统通知授权；不同模块保持独立通知标识，"
                               "系统提醒事项由系统管理。"),
                     auditText("日历提醒、流量预算和温度提醒共用系统通知权限。"));
}

WorkbenchAuditEntry codex(ProviderReading reading, const std::optional<QString> &detail)
{
    // The fallback sentence replaces only an absent detail; a detail that is present but empty
    // stays empty. This row has no short text, so its summary is empty.
    return auditLine("codex", "Codex 额度", providerState(reading), detail.value_or(auditText("未读取到计量元数据。")),
                     QString());
}

WorkbenchAuditEntry claude(ProviderReading reading)
{
    return auditLine("claude", "Claude 额度", providerState(reading),
                     auditText("额度与 Token 独立统计；只接入官方状态数据或明确标记的导入数据，不读取认证密钥。"),
                     auditText("只读取官方客户端的额度与本机 Token 记录，不读取登录凭据。"));
}

WorkbenchAuditEntry providerUsage(bool storageError, long long sources)
{
    // A storage error takes precedence and hides the count. Otherwise the suffix joins the number,
    // since + binds tighter than ?:, so 2 sources read "2 个来源".
    return auditLine(
        "provider-usage", "服务流量额度",
        storageError ? auditText("记录需要恢复") : QString::number(sources) + auditText(" 个来源"),
        auditText("搬瓦工使用本机密钥环保存的实例 API Key；IPRoyal 由限定站点的 Chrome "
                  "助手交付额度。各来源独立刷新与周期，不读取 Google 认证资料，不把本机网络量当服务商账单。"),
        auditText("实例凭据存入密钥环；浏览器连接只同步额度。"));
}

WorkbenchAuditEntry vault(bool unlocked)
{
    return auditLine("vault", "私密资料", auditText(unlocked ? "已解锁" : "已锁定"),
                     auditText("Argon2id 与 AES-GCM；离开页面、关闭窗口、闲置与系统保护事件撤销会话。"),
                     auditText("离开页面、关闭窗口或闲置后自动锁定。"));
}

WorkbenchAuditEntry widgets(long long visibleCards)
{
    // Zero is not a special case: with no visible cards the state reads "0 张已显示".
    return auditLine("widgets", "桌面组件", QString::number(visibleCards) + auditText(" 张已显示"),
                     auditText("桌面层/置顶、大小、位置锁定、鼠标穿透和来源可独立保存。"),
                     auditText("显示方式、大小、位置锁定和鼠标穿透分别保存。"));
}

WorkbenchAuditEntry darireri(bool storageProblem)
{
    // True selects the problem text here, the reverse of flags such as `enabled` or `unlocked`.
    return auditLine("darireri", "启动器", auditText(storageProblem ? "配置异常" : "本机配置已加载"),
                     auditText("统一设置、38 键绑定、全局快捷键、应用搜索与数字快启。"),
                     auditText("按键绑定、全局快捷键、应用搜索与数字快速启动。"));
}

} // namespace QuorvelDarireri::WorkbenchAuditLines
