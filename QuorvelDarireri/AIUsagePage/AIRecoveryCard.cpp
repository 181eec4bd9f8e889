/*
 * Builds the card that tells of AI files which could not be read, or returns nullptr when there
 * are none, so a caller must test the result before adding it. The texts are taken once, when the
 * card is made; a card already on screen does not follow later errors.
 */
#include "QuorvelDarireri/AIUsagePage/AIRecoveryCard.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsagePage/AIUsagePageNavigation.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBText.h"

#include <QPointer>
#include <cmath>

namespace QuorvelDarireri {

namespace {

constexpr qreal kLineSpacing = 2.75;
constexpr qreal kMinimumLineHeight = 15.95;

} // namespace

QWidget *makeAIRecoveryCard(AIUsageModel &model)
{
    if (model.sources().storageReadErrors().empty())
        return nullptr;
    auto *notice = new WBCard(QStringLiteral("本机 AI 文件需要恢复"), QStringLiteral("exclamationmark.shield"), 8);
    notice->setObjectName(QStringLiteral("qz.ai.recovery"));
    auto *names = new WBText(AIUsagePageNavigation::recoveryNoticeText(model.sources().storageReadErrors()), 11,
                             WBText::Role::warning);
    names->setTextFormat(Qt::PlainText);
    auto *guidance =
        new WBText(QString::fromStdString(model.sources().storageRecoveryInstructions()), 11, WBText::Role::text);
    // Both run over several lines on a narrow page: they are set apart as the notice's reading text, never cut.
    for (WBText *text : {names, guidance}) {
        text->setLineSpacing(kLineSpacing);
        // Rounded up because a widget's height is a whole number: 15.95 becomes 16, where the cast
        // alone would give 15.
        text->setMinimumHeight(int(std::ceil(kMinimumLineHeight)));
        notice->addContent(text);
    }
    auto *open = new WBButton(QStringLiteral("打开 AI 数据目录"));
    // The card may outlive the model: the pointer then reads null and a click does nothing. The
    // connection itself ends with the card.
    QPointer<AIUsageModel> guarded(&model);
    QObject::connect(open, &WBButton::clicked, notice, [guarded] {
        if (guarded)
            guarded->sources().openDataDirectory();
    });
    notice->addContent(open);
    return notice;
}

} // namespace QuorvelDarireri
