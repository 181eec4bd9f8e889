#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"

#include "QuorvelDarireri/DesignKit/WorkbenchThemeChoices.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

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
        WorkbenchFluidAssets::setArtworkExecutor(nullptr);
        WorkbenchFluidAssets::setArtworkFolder(QString());
        WorkbenchFluidAssets::clearCache();
    }

    QString file(const QString &name) const { return m_folder.filePath(name); }

    /// A small picture of one colour saved as the look's artwork.
    void saveArtwork(DarireriAppearance look, bool light, const QColor &colour) const
    {
        QImage picture(80, 60, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(file(QString::fromUtf8(ZazovoruVoda::artworkName(look, light)) + ".jpg"), "JPG"));
    }

    /// A shown 40 x 30 background in `host`, its looks prepared on an executor stepped by hand: the preparation
    /// waits for the test, which neither a pool of the kit's own nor the GUI thread would do.
    std::shared_ptr<ZazovoruVoda::SerialExecutor> showSteppedBackground(QWidget &host) const
    {
        auto stepped = std::make_shared<ZazovoruVoda::SerialExecutor>(ZazovoruVoda::SerialExecutor::ManualStepping{});
        WorkbenchFluidAssets::setArtworkExecutor(stepped);
        host.resize(40, 30);
        auto *background = new WorkbenchFluidBackground(&host);
        background->resize(40, 30);
        host.show();
        return stepped;
    }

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
    EXPECT_FALSE(WorkbenchFluidAssets::image(DarireriAppearance::light, true).has_value());
    // A FIFO where a picture belongs is no picture, and reading it does not wait for a writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(file("peach-dune.jpg")).constData(), 0600), 0);
    EXPECT_FALSE(WorkbenchFluidAssets::image(DarireriAppearance::peachDune, true).has_value());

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

TEST_F(WorkbenchPageBackgroundTest, APictureIsReadOnceAndKept)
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
    // Another name is not that picture: without its file there is none.
    EXPECT_FALSE(WorkbenchFluidAssets::image(DarireriAppearance::mistJade, true).has_value());
}

// The photograph has no alpha: kept at three bytes a pixel, each of the two kept pictures takes a quarter less, and
// what it is scaled into is the page the four-byte picture gives.
TEST_F(WorkbenchPageBackgroundTest, TheKeptPictureHoldsThreeBytesAPixelAndScalesIntoTheSamePage)
{
    QImage gradient(80, 60, QImage::Format_RGB32);
    for (int y = 0; y < gradient.height(); ++y)
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixelColor(x, y, QColor(x * 3, y * 4, 255 - x * 2));
    ASSERT_TRUE(gradient.save(file("cyan-amber.jpg"), "JPG"));
    const QImage decoded = QImage(file("cyan-amber.jpg")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(decoded.isNull());

    const std::optional<QImage> kept = WorkbenchFluidAssets::image(DarireriAppearance::system, true);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->format(), QImage::Format_RGB888);
    EXPECT_LE(kept->sizeInBytes(), decoded.sizeInBytes() * 3 / 4 + kept->height() * 4);
    int differing = 0;
    for (int y = 0; y < decoded.height(); ++y)
        for (int x = 0; x < decoded.width(); ++x)
            differing += kept->pixel(x, y) != decoded.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0) << "every pixel as decoded";

    const auto scaled = [](const QImage &source) {
        QImage page(QSize(57, 23), QImage::Format_RGB32);
        page.fill(Qt::black);
        QPainter painter(&page);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(WorkbenchFluidBackground::imageRect(QSizeF(page.size()), QSizeF(source.size()), true),
                          source);
        return page;
    };
    const QImage fromKept = scaled(*kept);
    const QImage fromDecoded = scaled(decoded);
    int largest = 0;
    for (int y = 0; y < fromKept.height(); ++y)
        for (int x = 0; x < fromKept.width(); ++x) {
            const QColor a = fromKept.pixelColor(x, y);
            const QColor b = fromDecoded.pixelColor(x, y);
            largest = std::max(
                {largest, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
        }
    EXPECT_LE(largest, 1);
}

TEST_F(WorkbenchPageBackgroundTest, ANewLooksPictureIsPreparedOnTheExecutorHandedInAndShownOnceReady)
{
    saveArtwork(DarireriAppearance::dark, false, QColor(250, 10, 10));
    QWidget host;
    const auto stepped = showSteppedBackground(host);
    KitRender::applyEnvironment(&host, DarireriAppearance::dark, false);
    EXPECT_EQ(stepped->pendingCount(), 1u);
    EXPECT_FALSE(WorkbenchFluidAssets::cached(DarireriAppearance::dark, false).has_value())
        << "nothing is read on the GUI thread";
    ASSERT_EQ(stepped->runUntilIdle(), 1u);
    const QImage image = KitRender::grab(&host, 1.0);
    const QColor centre = image.pixelColor(20, 15);
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.green(), 60);
    EXPECT_TRUE(WorkbenchFluidAssets::cached(DarireriAppearance::dark, false).has_value());
    EXPECT_EQ(stepped->pendingCount(), 0u) << "a look already prepared is not prepared again";
}

// A tour of the looks keeps the picture of the look last asked for only, not all six nor the one before it: the
// cross-fade draws its own picture of the old look, and a look that returns has its picture read again from its file.
TEST_F(WorkbenchPageBackgroundTest, OnlyTheLastLooksPictureIsKept)
{
    const DarireriAppearance looks[] = {DarireriAppearance::light, DarireriAppearance::dark,
                                        DarireriAppearance::mistJade};
    for (const DarireriAppearance look : looks) {
        saveArtwork(look, true, QColor(10, 200, 10));
        ASSERT_TRUE(WorkbenchFluidAssets::image(look, true).has_value());
    }
    EXPECT_FALSE(WorkbenchFluidAssets::cached(DarireriAppearance::light, true).has_value());
    EXPECT_FALSE(WorkbenchFluidAssets::cached(DarireriAppearance::dark, true).has_value()) << "the look before went";
    EXPECT_TRUE(WorkbenchFluidAssets::cached(DarireriAppearance::mistJade, true).has_value());
    const std::optional<QImage> again = WorkbenchFluidAssets::image(DarireriAppearance::light, true);
    ASSERT_TRUE(again.has_value()) << "read again from its file";
    EXPECT_EQ(again->size(), QSize(80, 60));
    EXPECT_FALSE(WorkbenchFluidAssets::cached(DarireriAppearance::mistJade, true).has_value());
}

// A look switch lets the picture of the look left go before the new look's is read: the cross-fade shows its own
// picture of the old look, so a switch never holds two full-size pictures at once.
TEST_F(WorkbenchPageBackgroundTest, TheLeftLooksPictureGoesBeforeTheNewLooksIsRead)
{
    saveArtwork(DarireriAppearance::dark, false, QColor(250, 10, 10));
    saveArtwork(DarireriAppearance::indigoTide, false, QColor(10, 10, 250));
    QWidget host;
    const auto stepped = showSteppedBackground(host);
    KitRender::applyEnvironment(&host, DarireriAppearance::dark, false);
    ASSERT_EQ(stepped->runUntilIdle(), 1u);
    KitRender::grab(&host, 1.0);
    ASSERT_TRUE(WorkbenchFluidAssets::cached(DarireriAppearance::dark, false).has_value());

    KitRender::applyEnvironment(&host, DarireriAppearance::indigoTide, false);
    ASSERT_EQ(stepped->pendingCount(), 1u);
    EXPECT_FALSE(WorkbenchFluidAssets::cached(DarireriAppearance::dark, false).has_value())
        << "the look left is gone while the new one is read";

    ASSERT_EQ(stepped->runUntilIdle(), 1u);
    EXPECT_GT(KitRender::grab(&host, 1.0).pixelColor(20, 15).blue(), 200);
    EXPECT_TRUE(WorkbenchFluidAssets::cached(DarireriAppearance::indigoTide, false).has_value());
    EXPECT_FALSE(WorkbenchFluidAssets::cached(DarireriAppearance::dark, false).has_value());
}

// Once the new look is ready the background keeps no scaled picture of the old one, and drawing the old look again
// (a switch back) prepares it again and shows it, as any new look.
TEST_F(WorkbenchPageBackgroundTest, TheOldLooksScaledPictureGoesOnceTheNewOneIsShownAndComesBackOnASwitchBack)
{
    saveArtwork(DarireriAppearance::dark, false, QColor(250, 10, 10));
    saveArtwork(DarireriAppearance::indigoTide, false, QColor(10, 10, 250));
    QWidget host;
    const auto stepped = showSteppedBackground(host);
    const auto centreOf = [&host, &stepped](DarireriAppearance look, std::size_t prepared) {
        KitRender::applyEnvironment(&host, look, false);
        EXPECT_EQ(stepped->runUntilIdle(), prepared);
        return KitRender::grab(&host, 1.0).pixelColor(20, 15);
    };
    EXPECT_GT(centreOf(DarireriAppearance::dark, 1).red(), 200);
    EXPECT_GT(centreOf(DarireriAppearance::indigoTide, 1).blue(), 200);
    // The dark look's picture is still kept, but what was scaled from it is not: it is scaled again off the GUI
    // thread, and drawn as before.
    const QColor back = centreOf(DarireriAppearance::dark, 1);
    EXPECT_GT(back.red(), 200);
    EXPECT_LT(back.blue(), 60);
}

/// A picture whose colour runs left to right and top to bottom, so that a wrong crop or scale shows.
QImage gradientArtwork(const QSize &size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixelColor(x, y, QColor(x * 255 / size.width(), y * 255 / size.height(), 128));
    return picture;
}

/// The largest difference of a colour channel between two pictures of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            largest = std::max(
                {largest, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue())});
        }
    return largest;
}

// Read for a size it must cover, the picture is decoded no larger than covering it takes (one side fits, the other
// overflows as the page's crop expects), and never larger than the file.
TEST_F(WorkbenchPageBackgroundTest, APictureReadToCoverASizeIsDecodedOnlyThatLarge)
{
    ASSERT_TRUE(gradientArtwork(QSize(800, 500)).save(file("mist-jade.jpg"), "JPG"));
    struct Case
    {
        const char *name;
        QSize cover;
        QSize decoded;
    };
    for (const Case &c :
         {Case{"a wide tile", QSize(210, 92), QSize(210, 132)}, Case{"a tall area", QSize(40, 300), QSize(480, 300)},
          Case{"larger than the file", QSize(1600, 1200), QSize(800, 500)},
          Case{"no size", QSize(), QSize(800, 500)}}) {
        SCOPED_TRACE(c.name);
        const std::optional<QImage> read =
            WorkbenchFluidAssets::load(QStringLiteral("mist-jade"), m_folder.path(), c.cover);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->size(), c.decoded);
    }
}

// The look picker's tile previews each look's page as the page crops it, from a picture decoded at the tile's size:
// the pictures the pages keep are neither pushed out (the look shown stays, ready for its page) nor joined by the
// other looks' full-size pictures.
TEST_F(WorkbenchPageBackgroundTest, APreviewLooksLikeThePageAndLeavesTheKeptPicturesAlone)
{
    const QSize full(800, 500);
    const DarireriAppearance tiles[] = {DarireriAppearance::light,      DarireriAppearance::mistJade,
                                        DarireriAppearance::peachDune,  DarireriAppearance::dark,
                                        DarireriAppearance::indigoTide, DarireriAppearance::amethystNight};
    for (const DarireriAppearance look : tiles) {
        const bool light = ZazovoruVoda::prefersLight(look).value_or(false);
        ASSERT_TRUE(gradientArtwork(full).save(file(QString::fromUtf8(ZazovoruVoda::artworkName(look, light)) + ".jpg"),
                                               "JPG"));
    }
    ASSERT_TRUE(WorkbenchFluidAssets::image(DarireriAppearance::dark, false).has_value());

    for (const DarireriAppearance look : {DarireriAppearance::mistJade, DarireriAppearance::amethystNight}) {
        const bool light = ZazovoruVoda::prefersLight(look).value_or(false);
        SCOPED_TRACE(light ? "light" : "dark");
        const QImage preview = WorkbenchFluidBackground::previewPicture(look, light, QSize(105, 46), 2.0);
        EXPECT_EQ(preview.size(), QSize(210, 92));
        EXPECT_EQ(preview.devicePixelRatio(), 2.0);
        // The page's own drawing of the whole picture at that size, light and dark crops alike.
        QImage page(QSize(210, 92), QImage::Format_RGB32);
        page.fill(Qt::black);
        QPainter painter(&page);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(
            WorkbenchFluidBackground::imageRect(QSizeF(page.size()), QSizeF(full), light),
            *WorkbenchFluidAssets::load(QString::fromUtf8(ZazovoruVoda::artworkName(look, light)), m_folder.path()));
        painter.end();
        EXPECT_LE(largestDifference(preview, page), 12);
    }

    // The header's picker draws all six previews.
    QWidget host;
    auto *choices = new WorkbenchThemeChoices(DarireriAppearance::dark, true, {}, &host);
    host.resize(332, 260);
    choices->resize(host.size());
    KitRender::applyEnvironment(&host, DarireriAppearance::dark, false);
    const QImage drawn = KitRender::grab(&host, 2.0);
    for (const DarireriAppearance look : tiles) {
        QAbstractButton *tile = choices->choice(look);
        ASSERT_NE(tile, nullptr);
        // Left to right the gradient reddens, top to bottom it greens: each tile shows its own crop of it.
        const QPoint centre = tile->mapTo(&host, QPoint(tile->width() / 2, 23)) * 2;
        const QColor seen = drawn.pixelColor(centre);
        EXPECT_GT(seen.red(), 90) << ZazovoruVoda::rawValue(look);
        EXPECT_LT(seen.red(), 165) << ZazovoruVoda::rawValue(look);
        EXPECT_NEAR(seen.blue(), 128, 12) << ZazovoruVoda::rawValue(look);
    }
    EXPECT_TRUE(WorkbenchFluidAssets::cached(DarireriAppearance::dark, false).has_value())
        << "the shown look's picture stays";
    for (const DarireriAppearance look : tiles)
        if (look != DarireriAppearance::dark)
            EXPECT_FALSE(WorkbenchFluidAssets::cached(look, ZazovoruVoda::prefersLight(look).value_or(false)))
                << ZazovoruVoda::rawValue(look) << "'s full-size picture is not kept";
}

/// The mean relative luminance (WCAG 2.1) of `rect` of `image`, sampled every fourth pixel.
double meanLuminance(const QImage &image, const QRect &rect)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    double sum = 0;
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); y += 4)
        for (int x = rect.left(); x <= rect.right(); x += 4) {
            const QRgb pixel = image.pixel(x, y);
            sum += 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) + 0.0722 * channel(qBlue(pixel));
            ++count;
        }
    return count == 0 ? 0 : sum / count;
}

// The six pictures the program ships, as the program finds them beside itself (the build copies them beside this
// test program too): each decodes, is large enough to cover a standard window at 2x with little enlarging, and
// where the window's chrome and the welcome stand on it without a card (the upper fifth) it is pale where the
// program writes ink (mist-jade, peach-dune) and deep where it writes white, so those texts keep 4.5:1 against it.
TEST(WorkbenchShippedArtworkTest, EachLookHasItsOwnPictureToneWhereTextStandsOnIt)
{
    WorkbenchFluidAssets::setArtworkFolder(QString());
    WorkbenchFluidAssets::clearCache();
    struct Row
    {
        DarireriAppearance appearance;
        bool systemLight;
        const char *name;
    };
    const Row rows[] = {
        {DarireriAppearance::light, true, "cyan-amber"},
        {DarireriAppearance::mistJade, false, "mist-jade"},
        {DarireriAppearance::peachDune, false, "peach-dune"},
        {DarireriAppearance::dark, true, "ink-gold"},
        {DarireriAppearance::indigoTide, true, "indigo-tide"},
        {DarireriAppearance::amethystNight, true, "amethyst-night"},
        {DarireriAppearance::system, true, "cyan-amber"},
        {DarireriAppearance::system, false, "ink-gold"},
    };
    // Told apart by their pixels: a picture read again once its look comes back is the same picture.
    std::vector<QImage> seen;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(QString::fromUtf8(ZazovoruVoda::artworkName(row.appearance, row.systemLight)),
                  QLatin1String(row.name));
        const std::optional<QImage> picture = WorkbenchFluidAssets::image(row.appearance, row.systemLight);
        ASSERT_TRUE(picture.has_value()) << "not found in " << WorkbenchFluidAssets::artworkFolder().toStdString();
        EXPECT_GE(picture->width(), 1920);
        EXPECT_GE(picture->height(), 1200);
        const double top = meanLuminance(*picture, QRect(0, 0, picture->width(), picture->height() / 5));
        const bool pale = WorkbenchFluidAssets::paleBehindChrome(row.appearance);
        if (pale)
            EXPECT_GT(top, 0.55) << "ink on it needs a pale sky";
        else
            EXPECT_LT(top, 0.15) << "white on it needs a deep sky";
        if (std::find(seen.begin(), seen.end(), *picture) == seen.end())
            seen.push_back(*picture);
    }
    // Six pictures, one per look; the system look borrows the light and the dark one's.
    EXPECT_EQ(seen.size(), 6u);
    WorkbenchFluidAssets::clearCache();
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

// The artwork is decoration: assistive technology never meets it, neither as a stop nor as an unnamed element
// beside the pages; the page drawn over it is read as before.
TEST_F(WorkbenchPageBackgroundTest, TheArtworkIsHiddenFromAssistiveTechnology)
{
    QWidget host;
    host.resize(320, 200);
    auto *background = new WorkbenchFluidBackground(&host);
    background->resize(320, 200);
    auto *preview = new WorkbenchFluidBackground(DarireriAppearance::dark, &host);
    auto *page = new QWidget(&host);
    page->setAccessibleName(QStringLiteral("页面"));
    host.show();
    for (WorkbenchFluidBackground *artwork : {background, preview}) {
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(artwork);
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->state().invisible);
        EXPECT_FALSE(read->state().focusable);
        EXPECT_TRUE(read->text(QAccessible::Name).isEmpty());
    }
    QAccessibleInterface *pageRead = QAccessible::queryAccessibleInterface(page);
    ASSERT_NE(pageRead, nullptr);
    EXPECT_FALSE(pageRead->state().invisible);
}

} // namespace WorkbenchPageBackgroundTestCases
} // namespace QuorvelDarireri
