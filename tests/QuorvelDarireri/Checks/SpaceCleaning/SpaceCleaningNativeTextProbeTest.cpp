// The cleaning suite reads what an element says to a screen reader as its label and its value: a card's readings,
// a row's date. A description (the hint a screen reader offers on request) is not part of that text.
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeProbes.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

using namespace QuorvelDarireri;
namespace Probes = SpaceCleaningNativeProbes;

namespace SpaceCleaningNativeTextProbeTestCases {

TEST(SpaceCleaningNativeTextProbe, TheTextIsTheLabelsAndValuesOfTheIdentifiedElementsAndNeverTheirDescriptions)
{
    QWidget root;
    auto *card = new QLabel(QStringLiteral("存储"), &root);
    card->setObjectName(QStringLiteral("fixture-card"));
    card->setAccessibleDescription(QStringLiteral("打开存储详情"));
    auto *field = new QLineEdit(QStringLiteral("2026-10-25"), &root);
    field->setObjectName(QStringLiteral("fixture-field"));
    field->setAccessibleName(QStringLiteral("日期"));
    field->setAccessibleDescription(QStringLiteral("输入日期"));

    struct Case
    {
        const char *identifier;
        QString text;
    };
    const Case cases[] = {
        {"fixture-card", QStringLiteral("存储")},
        {"fixture-field", QStringLiteral("日期 2026-10-25")},
        {"missing", QString()},
    };
    for (const Case &item : cases)
        EXPECT_EQ(Probes::accessibilityText(QString::fromLatin1(item.identifier), &root, false), item.text)
            << item.identifier;
}

} // namespace SpaceCleaningNativeTextProbeTestCases
