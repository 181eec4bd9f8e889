// The thermal pill: its tone per level, its fixed single-line size, its accessibility, and renders in every look
// at ratio 2.
#include "QuorvelDarireri/DeviceStatus/DeviceThermalStatusBadge.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchToneText.h"
#include "QuorvelDarireri/Support/DialogLookProbe.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include "ZazovoruVoda/Device/DeviceSnapshot.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QHBoxLayout>

using namespace QuorvelDarireri;
using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::DeviceThermalLevel;
using ZazovoruVoda::DeviceThermalPresentation;

namespace DeviceThermalStatusBadgeTestCases {

namespace {

DeviceThermalPresentation presentation(DeviceThermalLevel level, std::string title)
{
    DeviceThermalPresentation status(std::nullopt, std::nullopt, ZazovoruVoda::DeviceThermalState::unknown, {}, false,
                                     std::nullopt);
    status.level = level;
    status.title = std::move(title);
    status.symbol = "thermometer.medium";
    status.detail = "CPU 温度 92°C，已达到提醒阈值。";
    return status;
}

/// The pixel of the capsule's title colour: the most opaque pixel of the grabbed badge.
QColor strongestPixel(const QImage &image)
{
    QColor strongest(0, 0, 0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > strongest.alpha())
                strongest = image.pixelColor(x, y);
    return strongest;
}

TEST(DeviceThermalStatusBadgeTest, EachLevelDrawsInItsToneAndUnknownIsNeverGreen)
{
    struct Case
    {
        const char *name;
        DeviceThermalLevel level;
        QColor (ThemePalette::*tone)() const;
    };
    const Case cases[] = {
        {"normal", DeviceThermalLevel::normal, &ThemePalette::success},
        {"warning", DeviceThermalLevel::warning, &ThemePalette::warning},
        {"critical", DeviceThermalLevel::critical, &ThemePalette::danger},
        {"unknown", DeviceThermalLevel::unknown, &ThemePalette::secondaryText},
    };
    for (const KitRender::AppearanceCase &appearance : KitRender::kAppearanceCases) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " +
                         KitRender::appearanceName(appearance.appearance, appearance.systemLight).toStdString());
            QWidget host;
            auto *layout = new QHBoxLayout(&host);
            layout->setContentsMargins(6, 6, 6, 6);
            auto *badge = new DeviceThermalStatusBadge(presentation(c.level, "散热正常"), &host);
            layout->addWidget(badge);
            host.resize(host.sizeHint());
            const QImage image = KitRender::renderAndSave(&host, QStringLiteral("device-thermal-badge-") + c.name,
                                                          appearance.appearance, appearance.systemLight);
            const ThemePalette palette = WorkbenchEnvironment::paletteOf(badge);
            EXPECT_EQ(deviceThermalTone(c.level, palette), (palette.*c.tone)());
            const QColor drawn = strongestPixel(image);
            // The title in its tone as a text over the tone's wash takes it: a third of the way to the ink.
            const QColor tone = WorkbenchToneText::colour((palette.*c.tone)(), palette);
            EXPECT_NEAR(drawn.red(), tone.red(), 40);
            EXPECT_NEAR(drawn.green(), tone.green(), 40);
            EXPECT_NEAR(drawn.blue(), tone.blue(), 40);
        }
    }
}

// Every level's title reads at 4.5:1 over its own wash in every look, on the page's ground and on the Mini's card
// (the grounds a badge stands on): amber and red in the light looks, red in the dark ones and the grey of an
// unknown level on the Mini's tinted card fell under it in the level's tone itself.
TEST(DeviceThermalStatusBadgeTest, EveryLevelsTitleReadsOverItsWashInEveryLook)
{
    for (const DialogLookProbe::Look &look : DialogLookProbe::kLooks) {
        const ThemePalette palette = DialogLookProbe::paletteOf(look);
        for (const QColor &ground : {palette.background(), palette.miniColors(look.appearance).card}) {
            for (const DeviceThermalLevel level : {DeviceThermalLevel::normal, DeviceThermalLevel::warning,
                                                   DeviceThermalLevel::critical, DeviceThermalLevel::unknown}) {
                SCOPED_TRACE(std::string(look.name) + " level " + std::to_string(int(level)) + " on " +
                             ground.name().toStdString());
                QColor wash = deviceThermalTone(level, palette);
                wash.setAlphaF(0.12f);
                const QColor behind = DialogLookProbe::over(wash, ground);
                EXPECT_GE(DialogLookProbe::contrast(
                              WorkbenchToneText::colour(deviceThermalTone(level, palette), palette), behind),
                          4.5);
            }
        }
    }
}

TEST(DeviceThermalStatusBadgeTest, ALongTitleStaysOnOneLineAtItsOwnWidth)
{
    QWidget host;
    auto *layout = new QHBoxLayout(&host);
    auto *shortBadge = new DeviceThermalStatusBadge(presentation(DeviceThermalLevel::warning, "偏热"), &host);
    auto *longBadge = new DeviceThermalStatusBadge(
        presentation(DeviceThermalLevel::critical, "系统高温：CPU 与 GPU 均已持续超过提醒阈值"), &host);
    layout->addWidget(shortBadge);
    layout->addWidget(longBadge);
    host.resize(120, 40); // narrower than the long badge wants
    layout->activate();
    EXPECT_EQ(longBadge->height(), 20);
    EXPECT_EQ(longBadge->width(), longBadge->sizeHint().width());
    EXPECT_GT(longBadge->sizeHint().width(), 3 * shortBadge->sizeHint().width());
    KitRender::renderAndSave(&host, QStringLiteral("device-thermal-badge-long"), DarireriAppearance::dark, false);
}

TEST(DeviceThermalStatusBadgeTest, IsOneElementFoundByItsIdentifierWithTheDetailAsHint)
{
    QWidget host;
    auto *badge = new DeviceThermalStatusBadge(presentation(DeviceThermalLevel::critical, "过热"), &host);
    EXPECT_EQ(host.findChild<DeviceThermalStatusBadge *>("device-thermal-status"), badge);
    EXPECT_EQ(badge->accessibleName(), "过热");
    EXPECT_EQ(badge->accessibleDescription(), "CPU 温度 92°C，已达到提醒阈值。");
    EXPECT_EQ(badge->toolTip(), badge->accessibleDescription());
    EXPECT_TRUE(badge->findChildren<QWidget *>().isEmpty());
    // A text to a screen reader, not an unnamed filler it passes over.
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(badge);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::StaticText);
    EXPECT_EQ(element->text(QAccessible::Name), "过热");
    EXPECT_EQ(element->text(QAccessible::Description), "CPU 温度 92°C，已达到提醒阈值。");
    EXPECT_EQ(element->childCount(), 0);

    badge->setStatus(deviceThermalPresentation(ZazovoruVoda::DeviceSnapshot::placeholder()));
    EXPECT_EQ(badge->status().level, DeviceThermalLevel::unknown);
    EXPECT_EQ(badge->accessibleDescription().toStdString(), badge->status().detail);
}

} // namespace

} // namespace DeviceThermalStatusBadgeTestCases
