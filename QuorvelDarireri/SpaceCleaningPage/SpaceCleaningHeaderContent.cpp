/*
 * Chooses the header's texts from the model's state. An open dialog that has a sub-page of its own
 * decides first; otherwise the current screen does. The capacity help text is built separately
 * from the model's two disk figures.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningHeaderContent.h"

#include "QuorvelDarireri/SpaceCleaning/CleaningResultsModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"

#include "ZazovoruVoda/Foundation/ByteCount.h"

namespace QuorvelDarireri {

SpaceCleaningHeaderContent SpaceCleaningHeaderContent::of(const SpaceCleaningModel &model)
{
    // The dialog is asked before the screen, so a restore dialog opened over the history shows the
    // restore title and not the history's.
    if (const auto &dialog = model.dialog()) {
        switch (dialog->kind) {
        case CleaningDialog::Kind::restore:
            return {QStringLiteral("恢复本次项目"), QStringLiteral("恢复到原位置前重新核验")};
        case CleaningDialog::Kind::purge:
            return {QStringLiteral("永久删除本次项目"), QStringLiteral("删除后无法恢复")};
        case CleaningDialog::Kind::rules:
            return {QStringLiteral("扫描与保护规则"), QStringLiteral("默认范围与各类项目的处理方式")};
        case CleaningDialog::Kind::issues:
            return {QStringLiteral("扫描覆盖范围"), QStringLiteral("没有得到完整结果的位置与范围说明")};
        case CleaningDialog::Kind::purpose:
        // These two kinds have no header of their own: the break leaves the inner switch and the
        // screen below decides.
        case CleaningDialog::Kind::confirm:
            break;
        }
    }
    const QString title = QStringLiteral("空间清理");
    switch (model.screen()) {
    case CleaningScreen::start:
    case CleaningScreen::scope:
        return {title, QStringLiteral("查看空间占用，选择本次扫描范围")};
    case CleaningScreen::scanning:
        return {title, QStringLiteral("正在检查空间占用，完成后逐项复核")};
    case CleaningScreen::results:
        // The one subtitle that is not fixed text; the results model words it.
        return {title, QString::fromStdString(model.results().resultsSummary())};
    case CleaningScreen::processing:
        return {title, QStringLiteral("重新核验所选项目，安全完成处理")};
    case CleaningScreen::completed:
        return {title, QStringLiteral("查看处理结果与未完成的项目")};
    case CleaningScreen::history:
        return {QStringLiteral("清理记录"), QStringLiteral("查找每次处理的项目、方式与结果")};
    }
    // Reached only by a value outside the listed screens; the subtitle is then empty.
    return {title, QString()};
}

QString SpaceCleaningHeaderContent::capacityExplanation(const SpaceCleaningModel &model)
{
    // Takes an optional, so a figure the model does not have is passed on as missing and not as 0
    // bytes.
    const auto bytes = [](std::optional<std::uint64_t> count) {
        return QString::fromStdString(ZazovoruVoda::ByteCount::formatted(count));
    };
    return QStringLiteral("当前用户目录所在卷，按十进制显示（1 GB = 10 亿字节）。立即空闲 ") +
           bytes(model.diskImmediatelyFree()) + QStringLiteral("，系统可回收（估算） ") +
           bytes(model.diskReclaimableEstimate()) +
           QStringLiteral("。可用空间优先包含系统可回收部分，缺少估算时使用立即空闲；不代表 Quorvel 可清理容量。");
}

} // namespace QuorvelDarireri
