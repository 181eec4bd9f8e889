/*
 * Exercises the small pieces a usage card is built from: the fitted heading and its category tag,
 * the brand letter, the source icon and the enable switch. Most of them are built directly with
 * plain values, and the tests read back geometry, texts, accessibility states or signal counts.
 * The icon's choice is tested through a function that takes its inputs and a picture lookup, so no
 * file is read. Where a piece depends on its surroundings, it gets a shown parent first, because
 * its place, its accessible state and its clicks are only settled there.
 */
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/UsagePage/UsageBrandLogo.h"
#include "QuorvelDarireri/UsagePage/UsageCardTitle.h"
#include "QuorvelDarireri/UsagePage/UsageCategoryTag.h"
#include "QuorvelDarireri/UsagePage/UsageEmptySourceCard.h"
#include "QuorvelDarireri/UsagePage/UsageEnableToggle.h"
#include "QuorvelDarireri/UsagePage/UsageSourceIcon.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

namespace UsageCardPiecesTestCases {

// A heading made with its texts shows its name beside the tag, whole when there is room and cut at its end when
// there is not; a later change of the texts is fitted the same way.
TEST(UsageCardPiecesTest, AHeadingShowsTheNameItWasMadeWith)
{
    struct Case
    {
        // The names hold UTF-8 bytes, so each use goes through `QString::fromUtf8`; `whole` says
        // whether the label must show the full name at that width.
        const char *name;
        int width;
        bool whole;
    };
    // The same long name stands at 300 and at 120, so the width alone decides between whole and
    // cut.
    const Case cases[] = {{"Codex", 300, true}, {"较长的服务连接名称", 300, true}, {"较长的服务连接名称", 120, false}};
    for (const Case &row : cases) {
        SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(row.width));
        // A card places its heading: the card's width decides, not the heading's own wishes.
        QWidget card;
        // At 400 the card is wider than any row's heading, so the card's own edge cuts nothing off
        // and the heading's width is the one limit.
        card.resize(400, 60);
        auto &title = *new UsageCardTitle(QString::fromUtf8(row.name), QStringLiteral("订阅"),
                                          QStringLiteral("traffic-services"), &card);
        title.setGeometry(0, 0, row.width, 36);
        card.show();
        QCoreApplication::processEvents();
        const QString shown = title.nameLabel()->text();
        // The accessible name stays the full name also when the shown text is cut, so a screen
        // reader loses nothing.
        EXPECT_EQ(title.nameLabel()->accessibleName(), QString::fromUtf8(row.name));
        EXPECT_GT(title.nameLabel()->width(), 0);
        // A cut name ends in U+2026 and is longer than one character: an ellipsis alone would tell
        // nothing of the name.
        if (row.whole)
            EXPECT_EQ(shown, QString::fromUtf8(row.name));
        else
            EXPECT_TRUE(shown.endsWith(QChar(0x2026)) && shown.size() > 1) << shown.toStdString();
        EXPECT_LE(title.nameLabel()->geometry().right(), title.tag()->geometry().left());
    }
}

TEST(UsageCardPiecesTest, ACategoryTagKeepsANarrowTitleAndCutsALongOneAt76Points)
{
    const UsageCategoryTag narrow(QStringLiteral("订阅"));
    EXPECT_EQ(narrow.text(), "订阅");
    EXPECT_LT(UsageCategoryTag::textWidth(QStringLiteral("订阅")), UsageCategoryTag::kWidestText);
    // The measured width is fractional and rounded up, then 16 is added for the padding of both
    // ends together: a text of 23.4 would give 24 + 16 = 40.
    EXPECT_EQ(narrow.width(), int(std::ceil(UsageCategoryTag::textWidth(QStringLiteral("订阅")))) + 16);
    EXPECT_EQ(narrow.height(), 20);

    const QString longTitle = QStringLiteral("海外静态住宅代理与备用线路");
    // This precondition makes the rest meaningful: were the title narrow enough in the current
    // font, the tag would have no reason to cut it.
    ASSERT_GT(UsageCategoryTag::textWidth(longTitle), UsageCategoryTag::kWidestText);
    const UsageCategoryTag cut(longTitle, QStringLiteral("custom.1"));
    // The literal 76 pins the limit itself; a cut tag is 76 + 16 = 92 wide whatever its title
    // measures.
    EXPECT_EQ(cut.width(), 76 + 16);
    EXPECT_NE(cut.text(), longTitle);
    EXPECT_TRUE(cut.text().endsWith(QChar(0x2026))) << cut.text().toStdString();
    // The tooltip is where the user finds the whole title once the tag shows a shortened one.
    EXPECT_EQ(cut.toolTip(), longTitle);
    EXPECT_EQ(cut.categoryID(), "custom.1");

    // A hundred cards of the same categories measure each title once.
    const int measured = UsageCategoryTag::measuredTitleCount();
    // Both titles were measured by the tags above, so the count taken just before must not move.
    // Each tag here is gone at the end of its pass, so the measurements have to outlive the tags.
    for (int index = 0; index < 100; ++index)
        UsageCategoryTag again(index % 2 == 0 ? longTitle : QStringLiteral("订阅"));
    EXPECT_EQ(UsageCategoryTag::measuredTitleCount(), measured);
}

TEST(UsageCardPiecesTest, BrandsShowTheFirstLetterOfTheirName)
{
    const struct
    {
        UsageBrandIcon brand;
        const char *name;
        const char *letter;
    } rows[] = {
        {UsageBrandIcon::chatgpt, "GPT", "G"},
        {UsageBrandIcon::claude, "Claude", "C"},
        {UsageBrandIcon::deepseek, "DeepSeek", "D"},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(UsageBrandLogo::displayName(row.brand), row.name);
        const UsageBrandLogo logo(row.brand, 32);
        EXPECT_EQ(logo.text(), row.letter);
        EXPECT_EQ(logo.size(), QSize(32, 32));
    }
}

TEST(UsageCardPiecesTest, TheSourceIconFallsBackFromAMissingPictureToTheAutomaticChoice)
{
    // Stands in for loading a picture: one file name yields a pixmap, and any other icon yields a
    // null one, which is how a deleted file looks to the choice.
    const auto pictureFor = [](const UsageCardIcon &icon) {
        QPixmap picture;
        if (icon.name() == "0a1b2c3d-4e5f-4061-8273-8495a6b7c8d9.png") {
            picture = QPixmap(8, 8);
            picture.fill(Qt::red);
        }
        return picture;
    };
    const UsageCardIcon kept = UsageCardIcon::image("0a1b2c3d-4e5f-4061-8273-8495a6b7c8d9.png");
    const UsageCardIcon deleted = UsageCardIcon::image("ffffffff-4e5f-4061-8273-8495a6b7c8d9.png");
    // The rows fix the order of the choice. An icon the user picked wins, then a default brand,
    // then the AI provider's logo; with neither, a server shows its rack and the rest the globe. A
    // picture that does not load takes the same path as the automatic icon.
    const struct
    {
        const char *name;
        UsageSourceIcon::Inputs inputs;
        std::optional<UsageBrandIcon> brand;
        const char *symbol;
        bool picture;
        /// The AI provider whose logo stands as the icon.
        std::optional<AIProvider> provider = std::nullopt;
    } rows[] = {
        {"a chosen brand",
         {UsageCardIcon::brand(UsageBrandIcon::claude), {}, {}, {}, 32},
         UsageBrandIcon::claude,
         "",
         false},
        {"a chosen symbol",
         {UsageCardIcon::symbol("cpu"), {}, ProviderUsageKind::bandwagon, {}, 32},
         std::nullopt,
         "cpu",
         false},
        {"a picture that loads", {kept, {}, ProviderUsageKind::iproyal, {}, 32}, std::nullopt, "", true},
        {"a deleted picture with a default brand",
         {deleted, {}, {}, UsageBrandIcon::deepseek, 32},
         UsageBrandIcon::deepseek,
         "",
         false},
        {"a deleted picture of an AI card",
         {deleted, AIProvider::codex, {}, {}, 32},
         std::nullopt,
         "",
         false,
         AIProvider::codex},
        {"an AI card's own icon",
         {UsageCardIcon::automatic(), AIProvider::claude, {}, {}, 32},
         std::nullopt,
         "",
         false,
         AIProvider::claude},
        {"a default brand before the provider",
         {UsageCardIcon::automatic(), AIProvider::codex, {}, UsageBrandIcon::chatgpt, 32},
         UsageBrandIcon::chatgpt,
         "",
         false},
        {"a deleted picture of a server",
         {deleted, {}, ProviderUsageKind::bandwagon, {}, 32},
         std::nullopt,
         "server.rack",
         false},
        {"an IPRoyal order",
         {UsageCardIcon::automatic(), {}, ProviderUsageKind::iproyal, {}, 32},
         std::nullopt,
         "globe",
         false},
        {"a 搬瓦工 server",
         {UsageCardIcon::automatic(), {}, ProviderUsageKind::bandwagon, {}, 32},
         std::nullopt,
         "server.rack",
         false},
        {"no kind at all", {UsageCardIcon::automatic(), {}, {}, {}, 32}, std::nullopt, "globe", false},
    };
    // Exactly one of the four results is expected in each row, so checking all four also catches
    // an icon that fills two of them at once.
    for (const auto &row : rows) {
        const auto content = UsageSourceIcon::contentFor(row.inputs, pictureFor);
        EXPECT_EQ(content.brand, row.brand) << row.name;
        EXPECT_EQ(content.provider, row.provider) << row.name;
        EXPECT_EQ(content.symbol.toStdString(), row.symbol) << row.name;
        EXPECT_EQ(!content.picture.isNull(), row.picture) << row.name;
    }
}

TEST(UsageCardPiecesTest, TheSourceIconIsHiddenFromAssistiveTechnologyWhateverItShows)
{
    const struct
    {
        const char *name;
        UsageSourceIcon::Inputs inputs;
    } rows[] = {
        {"a brand's letter", {UsageCardIcon::brand(UsageBrandIcon::deepseek), {}, {}, {}, 32}},
        {"a symbol", {UsageCardIcon::symbol("cpu"), {}, {}, {}, 32}},
        {"an AI provider's logo", {UsageCardIcon::automatic(), AIProvider::claude, {}, {}, 32}},
        {"the automatic globe", {UsageCardIcon::automatic(), {}, ProviderUsageKind::iproyal, {}, 32}},
    };
    for (const auto &row : rows) {
        QWidget card;
        auto *icon = new UsageSourceIcon(row.inputs, {}, &card);
        card.show();
        // The children are checked too: a label inside the icon has an accessible element of its
        // own and would be read even with the icon itself hidden.
        QList<QWidget *> shown{icon};
        shown += icon->findChildren<QWidget *>();
        for (QWidget *part : shown) {
            QAccessibleInterface *seen = QAccessible::queryAccessibleInterface(part);
            ASSERT_NE(seen, nullptr) << row.name;
            EXPECT_TRUE(seen->state().invisible) << row.name << ": " << part->metaObject()->className();
            EXPECT_TRUE(seen->text(QAccessible::Name).isEmpty()) << row.name << ": " << part->metaObject()->className();
        }
    }
}

TEST(UsageCardPiecesTest, TheEnableSwitchIsNamedByTheCardKeyAndNeverClicksTheCard)
{
    UsageEmptySourceCard card(QStringLiteral("添加或显示来源"),
                              QStringLiteral("连接来源或调整卡片分类，记录和凭据会保留。"), QStringLiteral("配置用量"),
                              QStringLiteral("square.grid.2x2"));
    card.resize(300, 236);
    const QString key = QStringLiteral("service.6f1c2b3a-0d4e-4f5a-8b6c-7d8e9fa0b1c2");
    // The card is the parent, so it owns the switch and the switch places itself in the card's
    // corner; `true, false` mean on and not disabled.
    auto *toggle = new UsageEnableToggle(QStringLiteral("洛杉矶 VPS"), key, true, false, &card);
    card.show();
    // Both spies are attached before the first click, so their counts cover every click of the
    // test.
    QSignalSpy cardClicks(&card, &UsageCardSurface::clicked);
    QSignalSpy switched(toggle, &UsageEnableToggle::switched);

    WBSettingSwitch *control = toggle->control();
    EXPECT_EQ(control->objectName(), QStringLiteral("qz.usage.enabled.") + key);
    EXPECT_EQ(control->accessibleName(), "洛杉矶 VPS用量更新");
    EXPECT_EQ(control->toolTip(), "停用此来源的用量更新");
    // Centred on the 36-point header, 14 points in from the top and trailing edges.
    EXPECT_EQ(toggle->geometry().right(), 300 - 14 - 1);
    EXPECT_EQ(toggle->geometry().top(), 14);
    EXPECT_EQ(toggle->height(), 36);

    // The switch lies on the clickable card. One click must give one `switched` with the new
    // state, false after on, and no click of the card underneath.
    QTest::mouseClick(control, Qt::LeftButton);
    ASSERT_EQ(switched.count(), 1);
    EXPECT_FALSE(switched.front().front().toBool());
    EXPECT_EQ(control->toolTip(), "启用此来源的用量更新");
    EXPECT_EQ(cardClicks.count(), 0);

    // While its source refreshes the switch shows its state and takes no clicks.
    toggle->setDisabled(true);
    QTest::mouseClick(control, Qt::LeftButton);
    // The count is still the one from the first click, and the state is still off.
    EXPECT_EQ(switched.count(), 1);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(cardClicks.count(), 0);

    // The card itself answers a click inside its rounded shape, not one in a cut-off corner.
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(150, 200));
    EXPECT_EQ(cardClicks.count(), 1);
    // The point (1, 1) is inside the card's rectangle but outside its rounded outline, so the
    // count stays at one.
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(cardClicks.count(), 1);
}

} // namespace UsageCardPiecesTestCases
