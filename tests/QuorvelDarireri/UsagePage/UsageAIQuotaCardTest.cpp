// The AI quota card's window rows and single-window note in the colours their texts are given: what is left of a
// window in the level colour of its used share, the note's second line in the secondary text colour, the bars in
// the level colour of the look shown, and the footer's age with its clock and zone.
#include "QuorvelDarireri/UsagePage/UsageAIQuotaCard.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBProgress.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include "ZazovoruVoda/ServiceUsage/UsageDatePresentation.h"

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

namespace {

WorkbenchEnvironmentValues look(DarireriAppearance appearance)
{
    WorkbenchEnvironmentValues values;
    values.appearance = appearance;
    return values;
}

/// Whether every window bar of `card` is in its look's level colour for `usedPercent`.
::testing::AssertionResult barsInLevelColour(QWidget &card, double usedPercent)
{
    const QColor wanted = WorkbenchEnvironment::paletteOf(&card).usageLevelColor(usedPercent);
    const QList<WBProgress *> bars = card.findChildren<WBProgress *>();
    if (bars.isEmpty())
        return ::testing::AssertionFailure() << "the card shows no bar";
    for (const WBProgress *bar : bars)
        if (bar->color() != wanted)
            return ::testing::AssertionFailure() << "a bar is " << qPrintable(bar->color().value_or(QColor()).name())
                                                 << ", the look's level colour is " << qPrintable(wanted.name());
    return ::testing::AssertionSuccess();
}

} // namespace

// The bars are in the level colour of the look the card is shown in from the first paint, and follow the grid's look
// when it changes, both ways between a light and a dark look, without the pointer passing over them.
TEST(UsageAIQuotaCard, TheWindowBarsFollowTheLookTheCardIsShownIn)
{
    struct Case
    {
        const char *name;
        DarireriAppearance first;
        DarireriAppearance then;
        double usedPercent;
    };
    const Case cases[] = {
        {"dark, then light", DarireriAppearance::dark, DarireriAppearance::light, 40},
        {"light, then dark", DarireriAppearance::light, DarireriAppearance::indigoTide, 40},
        {"warning level, dark to light", DarireriAppearance::amethystNight, DarireriAppearance::peachDune, 80},
        {"danger level, light to dark", DarireriAppearance::mistJade, DarireriAppearance::dark, 95},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget grid;
        WorkbenchEnvironment::apply(&grid, look(c.first));
        grid.resize(360, 260);
        auto *card = new UsageAIQuotaCard(oneWindow(c.usedPercent), kNow, nullptr, {}, &grid);
        card->resize(320, 236);
        grid.show();
        QApplication::processEvents();
        EXPECT_TRUE(barsInLevelColour(*card, c.usedPercent)) << "at the first paint";
        WorkbenchEnvironment::apply(&grid, look(c.then));
        QApplication::processEvents();
        EXPECT_TRUE(barsInLevelColour(*card, c.usedPercent)) << "after the look changed";
        EXPECT_NE(WorkbenchEnvironment::paletteOf(card).usageLevelColor(c.usedPercent),
                  look(c.first).palette().usageLevelColor(c.usedPercent))
            << "the two looks share the level colour: the case shows nothing";
    }
}

// The footer's age tells the reading's clock and zone on hover and to a screen reader, as the age label does.
TEST(UsageAIQuotaCard, TheFootersAgeCarriesTheReadingsClockAndZone)
{
    UsageAIQuotaCard::Inputs inputs = oneWindow(30);
    inputs.timeZone = "Asia/Shanghai";
    inputs.location = "杭州";
    UsageAIQuotaCard card(inputs, kNow);
    const QString wanted = QString::fromStdString(
        UsageDatePresentation::clockAndZoneText(inputs.summary.snapshot->observedAt, "Asia/Shanghai", "杭州"));
    EXPECT_EQ(card.footer()->toolTip(), wanted);
    EXPECT_TRUE(wanted.contains(QStringLiteral("杭州 · GMT+8 · Asia/Shanghai"))) << qPrintable(wanted);
    inputs.summary.snapshot.reset();
    card.setInputs(inputs, kNow);
    EXPECT_FALSE(card.footer()->isVisible());
    EXPECT_TRUE(card.footer()->toolTip().isEmpty());
}

} // namespace UsageAIQuotaCardTestCases
