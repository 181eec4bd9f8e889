#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"

#include "QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace QuorvelDarireri {
namespace WorkbenchPageBackgroundTestCases {

using ZazovoruVoda::DarireriAppearance;

/// Each test gets its own artwork folder and an empty cache, and leaves the defaults behind.
class WorkbenchPageBackgroundTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        WorkbenchFluidAssets::setArtworkFolder(m_folder.path());
        WorkbenchFluidAssets::clearCache();
    }
    void TearDown() override
    {
        WorkbenchFluidAssets::setBuiltInArtworkEnabled(true);
        WorkbenchFluidAssets::setArtworkFolder(QString());
        WorkbenchFluidAssets::clearCache();
    }

    QString file(const QString &name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
};

TEST_F(WorkbenchPageBackgroundTest, PictureCoversTheAreaWithTheDesignedVerticalCrop)
{
    const QRectF light = WorkbenchFluidBackground::imageRect({1000, 500}, {1600, 1200}, true);
    EXPECT_DOUBLE_EQ(light.width(), 1000);
    EXPECT_DOUBLE_EQ(light.height(), 750);
    EXPECT_DOUBLE_EQ(light.center().x(), 500);
    EXPECT_DOUBLE_EQ(light.center().y(), 267.5);
    EXPECT_DOUBLE_EQ(WorkbenchFluidBackground::imageRect({1000, 500}, {1600, 1200}, false).center().y(), 250);

    // A tall area: the width overflows and is cropped equally on both sides.
    const QRectF tall = WorkbenchFluidBackground::imageRect({300, 900}, {1600, 1200}, true);
    EXPECT_DOUBLE_EQ(tall.height(), 900);
    EXPECT_DOUBLE_EQ(tall.left(), -(1200 - 300) / 2.0);
}

TEST_F(WorkbenchPageBackgroundTest, MissingOrUndecodablePicturesFallBackToPlainColours)
{
    WorkbenchFluidAssets::setBuiltInArtworkEnabled(false);
    EXPECT_FALSE(WorkbenchFluidAssets::image(DarireriAppearance::light, true).has_value());

    QWidget host;
    host.resize(40, 30);
    auto *background = new WorkbenchFluidBackground(&host);
    background->resize(40, 30);
    struct Case
    {
        DarireriAppearance appearance;
        bool systemLight;
        QColor expected;
    };
    const Case cases[] = {
        {DarireriAppearance::mistJade, false, QColor(6, 113, 140)},
        {DarireriAppearance::system, true, QColor(6, 113, 140)},
        {DarireriAppearance::indigoTide, true, QColor(0, 0, 0)},
        {DarireriAppearance::system, false, QColor(0, 0, 0)},
    };
    for (const Case &c : cases) {
        KitRender::applyEnvironment(&host, c.appearance, c.systemLight);
        const QImage image = KitRender::grab(&host, 1.0);
        EXPECT_EQ(image.pixelColor(20, 15).rgb(), c.expected.rgb())
            << KitRender::appearanceName(c.appearance, c.systemLight).toStdString();
    }

    // A file that exists but does not decode is not cached: once it is mended, the next call finds it.
    {
        QFile broken(file("ink-gold.jpg"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a jpeg");
    }
    EXPECT_FALSE(WorkbenchFluidAssets::image(DarireriAppearance::dark, false).has_value());
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    ASSERT_TRUE(picture.save(file("ink-gold.jpg"), "JPG"));
    const auto mended = WorkbenchFluidAssets::image(DarireriAppearance::dark, false);
    ASSERT_TRUE(mended.has_value());
    EXPECT_EQ(mended->size(), QSize(64, 48));
}

TEST_F(WorkbenchPageBackgroundTest, FileWinsOverTheBuiltInPictureAndIsKeptOnceLoaded)
{
    QImage picture(80, 60, QImage::Format_RGB32);
    picture.fill(QColor(250, 10, 10));
    ASSERT_TRUE(picture.save(file("cyan-amber.jpg"), "JPG"));
    const auto first = WorkbenchFluidAssets::image(DarireriAppearance::system, true);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->size(), QSize(80, 60));
    QFile::remove(file("cyan-amber.jpg"));
    const auto cached = WorkbenchFluidAssets::image(DarireriAppearance::light, false);
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(cached->size(), QSize(80, 60));

    // The built-in pictures exist for all six names and differ between light and dark schemes.
    const auto jade = WorkbenchFluidAssets::image(DarireriAppearance::mistJade, true);
    const auto night = WorkbenchFluidAssets::image(DarireriAppearance::amethystNight, true);
    ASSERT_TRUE(jade && night);
    EXPECT_GT(qGray(jade->pixel(jade->width() / 2, jade->height() / 2)),
              qGray(night->pixel(night->width() / 2, night->height() / 2)));
}

TEST_F(WorkbenchPageBackgroundTest, PreviewDrawsItsOwnAppearanceInsideAnyWindow)
{
    QWidget host;
    host.resize(320, 200);
    auto *background = new WorkbenchFluidBackground(&host);
    background->resize(160, 200);
    auto *preview = new WorkbenchFluidBackground(DarireriAppearance::dark, &host);
    preview->setGeometry(160, 0, 160, 200);
    EXPECT_TRUE(background->testAttribute(Qt::WA_TransparentForMouseEvents));
    for (const KitRender::AppearanceCase &c : KitRender::kAppearanceCases) {
        const QImage image =
            KitRender::renderAndSave(&host, QStringLiteral("page-background"), c.appearance, c.systemLight);
        // The dark preview stays dark in every window.
        EXPECT_LT(qGray(KitRender::pixelAt(image, {240, 40}).rgb()), 110);
    }
    KitRender::applyEnvironment(&host, DarireriAppearance::light, true);
    const QImage light = KitRender::grab(&host, 1.0);
    EXPECT_GT(qGray(light.pixel(80, 120)), qGray(light.pixel(240, 120)));
}

} // namespace WorkbenchPageBackgroundTestCases
} // namespace QuorvelDarireri
