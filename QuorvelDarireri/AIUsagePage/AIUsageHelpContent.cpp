/*
 * Lays out the help text from a fixed table, one title and detail per entry, and ends with a login
 * help link whose click goes back to the model.
 */
#include "QuorvelDarireri/AIUsagePage/AIUsageHelpContent.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBQuietButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBText.h"

#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace QuorvelDarireri {

namespace {

// Both pointers refer to string literals, which live as long as the program, so the table owns
// nothing. The text is read as UTF-8 when shown.
struct HelpEntry
{
    const char *title;
    const char *detail;
};

// The order here is the order on screen; a new entry needs no change to the layout code.
constexpr HelpEntry kEntries[] = {
    {"账户额度",
     "使用来源直接提供的百分比与窗口。超过 15 分钟未更新、窗口重置或读取失败会显示对应状态，不从 Token 反推。"},
    {"本机 Token",
     "仅读取已连接目录内可识别的计量字段。扫描有文件大小、数量和时间范围限制；读取覆盖情况在各来源详情中显示。"},
    {"保留范围",
     "Token 计量最多保留 31 天、20,000 条。断开只停止采集，不删除已记录的计量历史；不保存提示词、对话正文或认证密钥。"},
    {"等价成本", "只按你保存的模型单价估算，未配置的模型不计入金额。它不代表订阅账单、实际扣款或完整账户费用。"},
    // clang-format off
    {"Claude 连接", "通过官方客户端查询会员额度；API 计费登录与会员登录分开识别。独立会员连接由官方登录完成，不改变现有 Claude Code 登录。"},
    // clang-format on
};

} // namespace

// The widget is returned without a parent, so the caller has to place it in a parent or delete it.
QWidget *makeAIUsageHelpContent(AIUsageModel &model)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("qz.ai.help"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    for (const HelpEntry &entry : kEntries) {
        auto *block = new QVBoxLayout;
        block->setSpacing(5);
        auto *title = new WBText(QString::fromUtf8(entry.title), 13, WBText::Role::ink);
        title->setMedium(true);
        block->addWidget(title);
        block->addWidget(new WBText(QString::fromUtf8(entry.detail), 11, WBText::Role::text));
        column->addLayout(block);
    }
    // A link to an address that does not parse is left out rather than shown dead.
    if (QUrl(QString::fromLatin1(AIUsageSourcesModel::kClaudeLoginHelpAddress)).isValid()) {
        auto *link = new WBButton(QStringLiteral("Claude 官方登录说明"), WBQuietButtonStyle{.link = true});
        link->setObjectName(QStringLiteral("qz.ai.help.claude-login"));
        // The content does not keep the model alive: a click after the model is gone does nothing.
        QPointer<AIUsageModel> guarded(&model);
        QObject::connect(link, &WBButton::clicked, content, [guarded] {
            if (guarded)
                guarded->sources().openClaudeLoginHelp();
        });
        // Left alignment keeps the button at its own width instead of stretching it across the
        // column.
        column->addWidget(link, 0, Qt::AlignLeft);
    }
    return content;
}

} // namespace QuorvelDarireri
