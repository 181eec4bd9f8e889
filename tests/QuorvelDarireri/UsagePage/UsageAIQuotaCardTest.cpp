// The AI quota card's window rows and single-window note in the colours their texts are given: what is left of a
// window in the level colour of its used share, the note's second line in the secondary text colour.
#include "QuorvelDarireri/UsagePage/UsageAIQuotaCard.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

namespace UsageAIQuotaCardTestCases {

namespace {

const Date kNow = Date::fromUnixSeconds(1767254400);

UsageAIQuotaCard::Inputs oneWindow(double usedPercent)
{
    UsageAIQuotaCard::Inputs inputs;
    inputs.summary.provider = AIProvider::codex;
    inputs.summary.state = AIUsageState::ready;
    AIQuotaSnapshot snapshot;
    snapshot.provider = AIProvider::codex;
    snapshot.observedAt = kNow.addingSeconds(-60);
    snapshot.shortWindow = AIQuotaWindow::make(usedPercent, 300, kNow.addingSeconds(3600));
    inputs.summary.snapshot = snapshot;
    return inputs;
}

WBText *textStartingWith(QWidget &card, const QString &start)
{
    for (WBText *text : card.findChildren<WBText *>())
        if (text->text().startsWith(start))
            return text;
    return nullptr;
}

} // namespace

TEST(UsageAIQuotaCard, WhatIsLeftOfAWindowIsInTheLevelColourOfItsUsedShare)
{
    struct Case
    {
        const char *name;
        double usedPercent;
    };
    const Case cases[] = {
        {"little used", 12}, {"half used", 55}, {"mostly used", 85}, {"nearly exhausted", 97}, {"exhausted", 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UsageAIQuotaCard card(oneWindow(c.usedPercent), kNow);
        card.resize(320, 220);
        card.show();
        QApplication::processEvents();
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(&card);
        WBText *remaining = textStartingWith(card, QStringLiteral("剩余 "));
        ASSERT_NE(remaining, nullptr);
        EXPECT_EQ(remaining->palette().color(remaining->foregroundRole()), palette.usageLevelColor(c.usedPercent));
    }
}

TEST(UsageAIQuotaCard, TheSingleWindowNotesSecondLineIsSecondaryText)
{
    UsageAIQuotaCard card(oneWindow(40), kNow);
    card.resize(320, 260);
    card.show();
    QApplication::processEvents();
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(&card);
    WBText *first = textStartingWith(card, QStringLiteral("按来源提供的窗口展示"));
    WBText *second = textStartingWith(card, QStringLiteral("其余周期暂未提供读数"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->palette().color(first->foregroundRole()), palette.text());
    EXPECT_EQ(second->palette().color(second->foregroundRole()), palette.secondaryText());
}

} // namespace UsageAIQuotaCardTestCases
