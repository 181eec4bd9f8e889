/*
 * Builds two warning cards from plain data. Both calls make a new card with no parent, fill it
 * with text lines from one shared helper and leave placing it to the caller. Nothing is kept
 * between calls, so a changed message or set of failures needs a new card.
 */
#include "QuorvelDarireri/UsagePage/UsageRecoveryNotices.h"

#include "QuorvelDarireri/AIUsage/AIUsageStatisticsSource.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBText.h"

#include <QPointer>
#include <QStringList>

namespace QuorvelDarireri::UsageRecoveryNotices {
namespace {

WBText *notice(const QString &text, WBText::Role role)
{
    auto *made = new WBText(text, 11, role);
    // Messages and file names come from outside the page: as plain text, a "<" in them shows as
    // typed instead of starting markup.
    made->setTextFormat(Qt::PlainText);
    // Only the width changes: the policy keeps the height-for-width a wrapping text needs.
    QSizePolicy wide = made->sizePolicy();
    wide.setHorizontalPolicy(QSizePolicy::Expanding);
    made->setSizePolicy(wide);
    return made;
}

} // namespace

QWidget *usageRecords(const std::string &message)
{
    auto *card = new WBCard(QStringLiteral("用量记录需要恢复"), QStringLiteral("exclamationmark.shield"), 8);
    card->setObjectName(QStringLiteral("qz.usage.recovery.records"));
    card->addContent(notice(QString::fromStdString(message), WBText::Role::warning));
    card->addContent(notice(QStringLiteral("原文件已保留，修复前暂停对应记录的修改。"), WBText::Role::text));
    return card;
}

QWidget *aiFiles(const std::map<std::string, std::string> &storageReadErrors, AIUsageStatisticsSource *ai)
{
    auto *card = new WBCard(QStringLiteral("本机 AI 文件需要恢复"), QStringLiteral("exclamationmark.shield"), 8);
    card->setObjectName(QStringLiteral("qz.usage.recovery.ai"));
    // The map keeps its names in ascending order, whatever order the failures came in.
    QStringList names;
    // Only the keys are shown, not the error texts: failures of "a" and "b" read "a、b
    // 读取失败，原件已保留。".
    for (const auto &[file, error] : storageReadErrors)
        names << QString::fromStdString(file);
    card->addContent(
        notice(names.join(QStringLiteral("、")) + QStringLiteral(" 读取失败，原件已保留。"), WBText::Role::warning));
    auto *open = new WBButton(QStringLiteral("打开 AI 数据目录"), WBButtonStyle(false, false, true));
    open->setObjectName(QStringLiteral("qz.usage.recovery.ai.open"));
    open->setAccessibleName(QStringLiteral("打开 AI 数据目录"));
    // The card is the connection's context, and the guarded pointer turns null once the model is
    // destroyed, so a button that outlives the model does nothing.
    QObject::connect(open, &WBButton::clicked, card, [ai = QPointer(ai)] {
        if (ai)
            ai->openDataDirectory();
    });
    card->addContent(open);
    return card;
}

} // namespace QuorvelDarireri::UsageRecoveryNotices
