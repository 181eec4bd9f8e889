/*
 * Paints drawings, tiles and kit controls both directly and through PaintLayerCache, then checks
 * the pixels together with the cache's counters. ScopedPaintLayers turns layers on or off for a
 * scope, and the tests rely on a new scope starting with no kept layers. The counters run on
 * across draws, so they are read before and after the draws of interest and compared as
 * differences. Simple translucent drawings must match exactly, while drawings that round
 * differently may be one level off in a small share of pixels. The later tests cover other
 * threads, changes of state, pages visited again and scopes that force direct drawing.
 */
#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBSegmentedChoice.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSettingRow.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DesignKit/WBStatusPill.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/NativeViews/AngledGradient.h"
#include "QuorvelDarireri/NativeViews/KeyTile.h"
#include "QuorvelDarireri/NativeViews/ResultTile.h"
#include "QuorvelDarireri/Support/DarireriRender.h"
#include "QuorvelDarireri/Support/PaintLayerTesting.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QGridLayout>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace PaintLayerCacheTestCases {

using namespace QuorvelDarireri;
using QuorvelDarireriTests::paintLayerGround;
using QuorvelDarireriTests::ScopedPaintLayers;

/// How far two pictures of one size are apart: the largest difference of any channel and how many pixels differ.
struct PictureDifference
{
    // From 0 to 255, taken over all four channels; 255 also stands for pictures of different
    // sizes.
    int maxLevel = 0;
    qsizetype pixels = 0;
    qsizetype total = 0;
    // With a total of 0, as after a size mismatch, the share is 0 too. A mismatch therefore shows
    // only in maxLevel, and callers have to check both.
    double share() const { return total > 0 ? double(pixels) / double(total) : 0; }
};

PictureDifference pictureDifference(const QImage &a, const QImage &b)
{
    PictureDifference difference;
    // One common 32-bit format lets the rows be read as QRgb, and the levels compared are the
    // premultiplied ones.
    const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (left.size() != right.size()) {
        difference.maxLevel = 255;
        return difference;
    }
    difference.total = qsizetype(left.width()) * left.height();
    for (int y = 0; y < left.height(); ++y) {
        const auto *l = reinterpret_cast<const QRgb *>(left.constScanLine(y));
        const auto *r = reinterpret_cast<const QRgb *>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            if (l[x] == r[x])
                continue;
            ++difference.pixels;
            // Walks the four bytes of a pixel. For 0x80402010 against 0x80412010 the shift of 16
            // gives 0x40 and 0x41, so the level is 1 and the pixel is counted once, however many
            // of its channels differ.
            for (const int shift : {0, 8, 16, 24})
                difference.maxLevel =
                    std::max(difference.maxLevel, std::abs(int((l[x] >> shift) & 0xff) - int((r[x] >> shift) & 0xff)));
        }
    }
    return difference;
}

/// An icon of hard and soft edges, encoded as a target's own icon data would be.
ZazovoruVoda::Bytes paintLayerIconData()
{
    QImage icon(QSize(160, 160), QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the icon is encoded.
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, 160, 160);
        gradient.setColorAt(0, QColor(240, 120, 40));
        gradient.setColorAt(1, QColor(40, 90, 220, 200));
        painter.setBrush(gradient);
        painter.setPen(QPen(Qt::white, 6));
        painter.drawEllipse(QRectF(12, 12, 136, 136));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icon.save(&buffer, "PNG");
    return ZazovoruVoda::Bytes(png.begin(), png.end());
}

// Each case is painted directly once and through the cache twice. The first cached draw has to
// create the layer and the second has to reuse it, and both must equal the direct picture exactly.
TEST(PaintLayerCacheTest, ATranslucentFillOrWideStrokeFromALayerPaintsTheDirectPixelsAndIsPaintedOnce)
{
    const QRectF face(7.5, 7.5, 65, 65);
    QPainterPath rounded;
    rounded.addRoundedRect(face, 16.25, 16.25);
    const QColor from = QColor::fromRgbF(1, 1, 1, 0.075f);
    const QColor to = QColor::fromRgbF(0, 0, 0, 0.3f);
    // At 2x this pen is 2.4 device pixels wide.
    const QPen rim(QColor::fromRgbF(0, 0, 0, 0.24f), 1.2);
    struct Case
    {
        const char *name;
        double ratio;
        QPointF offset;
        // Applied after the offset, so it scales the drawing but not the offset itself.
        double scale;
        std::function<void(QPainter &)> paint;
        // True where a layer is expected: the first draw then counts one miss and the second one
        // hit. False means that both draws count as direct and nothing is kept.
        bool layered;
    };
    // In the 1x row the face starts at x = 7.5 + 140.5 = 148 and y = 7.5 + 10 = 17.5, so its sides
    // fall on whole pixels while its top and bottom edges cut through the middle of one.
    const std::vector<Case> cases = {
        {"gradient fill at 2x",
         2,
         {68, 49},
         1,
         [&](QPainter &p) { p.fillPath(rounded, angledGradient(face, 70, from, to)); },
         true},
        {"stroke at 2x", 2, {140, 88}, 1, [&](QPainter &p) { p.strokePath(rounded, rim); }, true},
        {"fill at 1x on half a pixel", 1, {140.5, 10}, 1, [&](QPainter &p) { p.fillPath(rounded, from); }, true},
        // A tile in the middle of its hover lift: a scale that moves coordinates off the rasteriser's grid.
        {"lifted", 2, {68, 49}, 1.0123, [&](QPainter &p) { p.fillPath(rounded, from); }, false},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        // The cases share one key and one face, so a layer left over from the case before could be
        // painted for this one. A scope for each case prevents that, and the single miss expected
        // further down depends on it.
        const ScopedPaintLayers layers(true);
        const QImage ground = paintLayerGround(QSize(240, 200) * item.ratio);
        const auto paintInto = [&](QImage &image, bool throughLayer) {
            // Has to come before the painter begins, because the painter takes its device scale
            // from the image at that moment.
            image.setDevicePixelRatio(item.ratio);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(item.offset);
            painter.scale(item.scale, item.scale);
            if (throughLayer)
                PaintLayerCache::draw(painter, face, QStringLiteral("case"), item.paint);
            else
                item.paint(painter);
        };
        // The pictures are copies that detach on their first write, so the ground stays unpainted
        // for the next one.
        QImage direct = ground;
        paintInto(direct, false);
        // Read after the direct picture, so the differences cover exactly the two draws through
        // the cache.
        const PaintLayerCache::Statistics before = PaintLayerCache::statistics();
        QImage layered = ground;
        paintInto(layered, true);
        EXPECT_EQ(layered, direct);
        QImage again = ground;
        paintInto(again, true);
        EXPECT_EQ(again, direct);
        const PaintLayerCache::Statistics after = PaintLayerCache::statistics();
        EXPECT_EQ(after.misses - before.misses, item.layered ? 1u : 0u);
        EXPECT_EQ(after.hits - before.hits, item.layered ? 1u : 0u);
        EXPECT_EQ(after.direct - before.direct, item.layered ? 0u : 2u);
    }
}

// The same three pictures as in the test before, but the layered one is held to a tolerance, while
// the second cached draw must still equal the first exactly.
TEST(PaintLayerCacheTest, WhatRoundsDifferentlyIsLayeredWithinOneLevelOfAFewEdgePixels)
{
    // Opaque sources, dashed strokes and an image's smooth draw through an opacity round their edges differently
    // alone in a layer than over the ground: at most one level of a channel, and only along the edges.
    const QRectF face(7.5, 7.5, 65, 65);
    QPainterPath rounded;
    rounded.addRoundedRect(face, 16.25, 16.25);
    const QColor opaque = QColor::fromRgbF(0.58f, 0.67f, 0.61f, 1);
    const QColor translucent = QColor::fromRgbF(0, 0, 0, 0.24f);
    QImage icon(QSize(160, 160), QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    {
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(240, 120, 40));
        painter.setPen(QPen(Qt::white, 6));
        painter.drawEllipse(QRectF(12, 12, 136, 136));
    }
    struct Case
    {
        const char *name;
        QPointF offset;
        std::function<void(QPainter &)> paint;
    };
    const std::vector<Case> cases = {
        {"dashed stroke of 1.2 device pixels",
         {140.25, 88},
         [&](QPainter &p) {
             // At 2x the pen is 1.2 device pixels wide. A dash pattern counts in pen widths, so
             // {5, 5} asks for 3 points on and 3 points off.
             QPen pen(translucent, 0.6);
             pen.setDashPattern({5, 5});
             p.strokePath(rounded, pen);
         }},
        {"opaque gradient fill",
         {68.5, 49},
         [&](QPainter &p) { p.fillPath(rounded, angledGradient(face, -60, opaque, opaque.darker(140))); }},
        {"opaque stroke", {68, 49}, [&](QPainter &p) { p.strokePath(rounded, QPen(opaque, 1.0)); }},
        {"icon drawn smoothly at 0.82 on a quarter pixel",
         {68.25, 49.75},
         [&](QPainter &p) {
             // The hint and the opacity are set inside the operation so that they apply wherever
             // it is painted, in a layer or on the target. The icon's 160 pixels shrink to 65 * 2
             // = 130, so its pixels are resampled.
             p.setRenderHint(QPainter::SmoothPixmapTransform);
             p.setOpacity(0.82);
             p.drawImage(face, icon);
         }},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        const ScopedPaintLayers layers(true);
        const QImage ground = paintLayerGround(QSize(240, 200) * 2);
        const auto paintInto = [&](QImage &image, bool throughLayer) {
            image.setDevicePixelRatio(2);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(item.offset);
            if (throughLayer)
                PaintLayerCache::draw(painter, face, QStringLiteral("case"), item.paint);
            else
                item.paint(painter);
        };
        QImage direct = ground;
        paintInto(direct, false);
        const PaintLayerCache::Statistics before = PaintLayerCache::statistics();
        QImage layered = ground;
        paintInto(layered, true);
        QImage again = ground;
        paintInto(again, true);
        const PaintLayerCache::Statistics after = PaintLayerCache::statistics();
        // A case that fell back to direct drawing would match perfectly and pass the tolerance, so
        // the counters have to show that a layer was made and used.
        EXPECT_EQ(after.misses - before.misses, 1u) << "layered, not drawn directly";
        EXPECT_EQ(after.hits - before.hits, 1u);
        EXPECT_EQ(again, layered) << "the kept layer paints what it painted the first time";
        // Counted over the whole picture, as a share of the operation's own square of 130 x 130 device pixels.
        PictureDifference difference = pictureDifference(layered, direct);
        // The picture is 480 x 400 = 192000 pixels, and a share of that would let 9600 of them
        // differ. Against the 16900 pixels of the face, 5% allows 845.
        difference.total = 130 * 130;
        EXPECT_LE(difference.maxLevel, 1);
        EXPECT_LE(difference.share(), 0.05) << difference.pixels << " of " << difference.total << " pixels differ";
    }
}

// Renders one sheet of tiles with layers off and with layers on, in both palettes at 2x and in the
// light one at 1x. The tiles mix display modes, bound and unbound keys, and targets with and
// without icon data.
TEST(PaintLayerCacheTest, TilesRenderWithLayersWithinOneLevelOfAFewPixels)
{
    ZazovoruVoda::LaunchTarget gone;
    gone.kind = ZazovoruVoda::TargetKind::app;
    gone.name = "旧编辑器";
    gone.location = "/nonexistent/quorvel-gone.desktop";
    const ZazovoruVoda::SearchEntry entry(gone, std::nullopt, std::nullopt, {});
    ZazovoruVoda::LaunchTarget site;
    site.kind = ZazovoruVoda::TargetKind::web;
    site.name = "站点";
    site.location = "https://example.org/";
    // The other target has no icon data, so the tiles made from this one are those that bring an
    // encoded picture into the comparison.
    site.iconData = paintLayerIconData();
    const ZazovoruVoda::SearchEntry iconEntry(site, std::nullopt, std::nullopt, {});
    // At 1x the keycap's rim and hairline and the plates' rims are at most a device pixel wide: drawn directly, since
    // a layer of them comes out two levels apart at a join.
    for (const auto &[light, ratio] : {std::pair{true, 2.0}, std::pair{false, 2.0}, std::pair{true, 1.0}}) {
        SCOPED_TRACE(std::string(light ? "light" : "dark") + " at " + std::to_string(int(ratio)) + "x");
        // Held over both renders, so that the direct and the layered sheet are painted in the same
        // look.
        const QuorvelDarireriTests::ScopedPalette palette(light);
        // Builds a new sheet on each call, so the layered render cannot inherit widget state from
        // the direct one. The sheet owns its tiles, and being declared after the layer scope it is
        // destroyed first.
        const auto render = [&](bool layersOn) {
            const ScopedPaintLayers layers(layersOn);
            QWidget sheet;
            sheet.resize(580, 260);
            new KeyTile("A", ZazovoruVoda::DisplayMode::full, std::nullopt, false, QRect(16, 16, 80, 98), &sheet);
            new KeyTile("B", ZazovoruVoda::DisplayMode::full, std::nullopt, true, QRect(112, 16, 80, 98), &sheet);
            new KeyTile("C", ZazovoruVoda::DisplayMode::key, ZazovoruVoda::KeyBinding(gone, ""), false,
                        QRect(208, 16, 80, 80), &sheet);
            new KeyTile("D", ZazovoruVoda::DisplayMode::full, ZazovoruVoda::KeyBinding(gone, ""), true,
                        QRect(304, 16, 96, 118), &sheet);
            new ResultTile(entry, true, QStringLiteral("1"), QRect(16, 130, 138, 126), &sheet);
            new ResultTile(iconEntry, false, QStringLiteral("2"), QRect(170, 130, 138, 126), &sheet);
            new KeyTile("E", ZazovoruVoda::DisplayMode::full, ZazovoruVoda::KeyBinding(site, ""), false,
                        QRect(420, 16, 80, 98), &sheet);
            QImage image = QuorvelDarireriTests::grabViewOver(&sheet, QColor(40, 70, 110), ratio);
            // Twice: the second paint comes from the kept layers.
            if (layersOn)
                image = QuorvelDarireriTests::grabViewOver(&sheet, QColor(40, 70, 110), ratio);
            return image;
        };
        const QImage direct = render(false);
        const PaintLayerCache::Statistics before = PaintLayerCache::statistics();
        const QImage layered = render(true);
        // Hits show that layers really were reused; if everything had been drawn directly, the
        // pixel checks would pass without testing them.
        EXPECT_GT(PaintLayerCache::statistics().hits, before.hits);
        const PictureDifference difference = pictureDifference(layered, direct);
        EXPECT_LE(difference.maxLevel, 1);
        EXPECT_LE(difference.share(), 0.02) << difference.pixels << " of " << difference.total << " pixels differ";
    }
}

TEST(PaintLayerCacheTest, APaintOnAnotherThreadIsDrawnDirectlyAndLeavesTheLayersAlone)
{
    const ScopedPaintLayers layers(true);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(4.5, 4.5, 60, 30), 8, 8);
    const auto paint = [&rounded](QPainter &p) { p.fillPath(rounded, QColor::fromRgbF(0.2f, 0.4f, 0.8f, 0.6f)); };
    // Creates its image and painter on the calling thread, so the same function serves the worker
    // and the interface thread. Only the path is shared, and it is only read.
    const auto picture = [&](bool throughLayer) {
        QImage image = paintLayerGround(QSize(140, 80));
        image.setDevicePixelRatio(2);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        if (throughLayer)
            PaintLayerCache::draw(painter, rounded.boundingRect(), QStringLiteral("worker"), paint);
        else
            paint(painter);
        painter.end();
        return image;
    };
    const PaintLayerCache::Statistics before = PaintLayerCache::statistics();
    QImage direct;
    QImage fromWorker;
    std::thread worker([&] {
        direct = picture(false);
        fromWorker = picture(true);
    });
    // The pictures are written by the worker without a lock and may be read only once it has been
    // joined.
    worker.join();
    EXPECT_EQ(fromWorker, direct);
    const PaintLayerCache::Statistics after = PaintLayerCache::statistics();
    // The sum of the three counters must not move: the worker's draw is not even counted as a
    // direct one.
    EXPECT_EQ(after.hits + after.misses + after.direct, before.hits + before.misses + before.direct);
    // The interface thread still keeps its own layer of the same drawing.
    EXPECT_EQ(picture(true), direct);
    // A miss shows that the worker kept no layer under this key. Had it done so, this draw would
    // have counted as a hit.
    EXPECT_EQ(PaintLayerCache::statistics().misses, after.misses + 1);
}

/// The kit's small controls painted at 2x, the way a settings list shows them: over a translucent ground of every
/// colour, or over the same colours opaque (where Qt blends text with its gamma).
QImage paintLayerControls(QWidget &host, bool opaque)
{
    QImage image = paintLayerGround(host.size() * 2);
    // Unpremultiplying first brings back the straight colour: red 64 at alpha 128 becomes about
    // 127. Setting the alpha alone would keep 64 and darken the ground.
    if (opaque)
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qUnpremultiply(image.pixel(x, y)) | 0xff000000);
    image.setDevicePixelRatio(2);
    QPainter painter(&image);
    // With DrawChildren as the only flag the host's own background is left out, so the controls
    // are painted straight over the ground.
    host.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}

TEST(PaintLayerCacheTest, TheKitControlsFromLayersLookAsDrawnDirectlyAndFollowEveryChangeOfState)
{
    // Each control is painted with layers and without, before and after a change of its state or of the look: a
    // layer kept under a key that misses what changed would show the old state.
    struct Case
    {
        const char *name;
        // Returns a control parented to the host, which owns it; the cases never delete it.
        std::function<QWidget *(QWidget *host)> make;
        // Changes either the control itself or the environment of its host. It runs on a control
        // that may already have painted, so it must work on a live widget.
        std::function<void(QWidget *control, QWidget *host)> change;
    };
    // Switches the look through the host and leaves the control alone, so the control has to pick
    // the change up from its surroundings.
    const auto darker = [](QWidget *, QWidget *host) {
        WorkbenchEnvironmentValues values;
        values.appearance = ZazovoruVoda::DarireriAppearance::dark;
        WorkbenchEnvironment::apply(host, values);
    };
    const std::vector<Case> cases = {
        {"switch turned on", [](QWidget *host) { return new WBSettingSwitch(QStringLiteral("显示"), false, host); },
         [](QWidget *control, QWidget *) { static_cast<WBSettingSwitch *>(control)->setOn(true); }},
        {"dimmed switch enabled",
         [](QWidget *host) {
             auto *made = new WBSettingSwitch(QStringLiteral("锁定"), true, host);
             made->setEnabled(false);
             return made;
         },
         [](QWidget *control, QWidget *) { control->setEnabled(true); }},
        {"switch in the dark look",
         [](QWidget *host) { return new WBSettingSwitch(QStringLiteral("穿透"), false, host); }, darker},
        {"select in the dark look",
         [](QWidget *host) {
             auto *made = new WBSelect(QStringLiteral("组件大小"), false,
                                       {{false, QStringLiteral("标准")}, {true, QStringLiteral("小号")}},
                                       WBSelectTrigger::standard(), host);
             made->setFixedWidth(112);
             return made;
         },
         darker},
        {"button dimmed", [](QWidget *host) { return new WBButton(QStringLiteral("查看桌面"), WBButtonStyle(), host); },
         [](QWidget *control, QWidget *) { control->setEnabled(false); }},
        {"dimmed compact button enabled",
         [](QWidget *host) {
             auto *made = new WBButton(QStringLiteral("重置位置"), WBButtonStyle(false, false, true), host);
             made->setEnabled(false);
             return made;
         },
         [](QWidget *control, QWidget *) { control->setEnabled(true); }},
        {"primary button in the dark look",
         [](QWidget *host) { return new WBButton(QStringLiteral("保存"), WBButtonStyle(true), host); }, darker},
        {"check box checked", [](QWidget *host) { return new WBCheckbox(QStringLiteral("开机时启动"), host); },
         [](QWidget *control, QWidget *) { static_cast<WBCheckbox *>(control)->setChecked(true); }},
        {"check box in the dark look",
         [](QWidget *host) {
             auto *made = new WBCheckbox(QStringLiteral("开机时启动"), host);
             made->setChecked(true);
             return made;
         },
         darker},
        {"segmented choice moved to its second segment",
         [](QWidget *host) {
             return new WBSegmentedChoice(
                 0, {{0, QStringLiteral("日")}, {1, QStringLiteral("周")}, {2, QStringLiteral("月")}}, 58.0,
                 QStringLiteral("range"), std::nullopt, host);
         },
         [](QWidget *control, QWidget *) { static_cast<WBSegmentedChoice *>(control)->setSelection(1); }},
        {"segmented choice in the dark look",
         [](QWidget *host) {
             return new WBSegmentedChoice(0, {{0, QStringLiteral("开")}, {1, QStringLiteral("关")}}, 58.0,
                                          QStringLiteral("switch"), std::nullopt, host);
         },
         darker},
        {"status pill no longer good",
         [](QWidget *host) { return new WBStatusPill(QStringLiteral("可用"), true, host); },
         [](QWidget *control, QWidget *) { static_cast<WBStatusPill *>(control)->setGood(false); }},
        {"status pill in the dark look",
         [](QWidget *host) { return new WBStatusPill(QStringLiteral("独立显示"), false, host); }, darker},
        {"text field in the dark look",
         [](QWidget *host) {
             auto *made = new WBTextField(QStringLiteral("Quorvel"), host);
             made->setFixedWidth(150);
             return made;
         },
         darker},
        {"symbol in the dark look",
         [](QWidget *host) { return new WBSymbolView(QStringLiteral("cpu"), 16, &ThemePalette::accent, host); },
         darker},
    };
    // Doubles the cases: each is run over a translucent and then over an opaque ground. The lambda
    // is called on the spot, and the loop keeps the vector it returns alive until the end.
    for (const auto &[item, opaque] : [&cases] {
             std::vector<std::pair<Case, bool>> grounds;
             for (const Case &each : cases)
                 for (const bool opaque : {false, true})
                     grounds.emplace_back(each, opaque);
             return grounds;
         }()) {
        SCOPED_TRACE(std::string(item.name) + (opaque ? " over an opaque ground" : " over a translucent ground"));
        // This local name hides the function of the same name, which is why the call inside is
        // qualified.
        const auto paintLayerControls = [opaque](QWidget &host) {
            return PaintLayerCacheTestCases::paintLayerControls(host, opaque);
        };
        const auto build = [&item = item](QWidget &host, bool changed) {
            WorkbenchEnvironment::apply(&host, WorkbenchEnvironmentValues{});
            QWidget *control = item.make(&host);
            // Size and position are fixed before any change is applied, so both states give
            // pictures of one size. If the sizes differed, pictureDifference would report 0
            // differing pixels and the check that the change is visible would fail.
            control->move(6, 5);
            control->resize(control->sizeHint().expandedTo(control->minimumSize()));
            host.resize(control->width() + 12, control->height() + 10);
            if (changed)
                item.change(control, &host);
            return control;
        };
        QImage directBefore;
        QImage directAfter;
        {
            // The direct pictures are finished inside this block, so layers are off here and the
            // scope has ended before the one with layers begins. Each state gets its own widget,
            // which keeps the second picture free of anything left by painting the first.
            const ScopedPaintLayers layers(false);
            QWidget before;
            build(before, false);
            directBefore = paintLayerControls(before);
            QWidget after;
            build(after, true);
            directAfter = paintLayerControls(after);
        }
        const ScopedPaintLayers layers(true);
        QWidget host;
        QWidget *control = build(host, false);
        const QImage first = paintLayerControls(host);
        // Read after the first picture has filled the cache. Painting the unchanged control again
        // must add hits and no miss, which also shows that its keys do not vary from one paint to
        // the next.
        const PaintLayerCache::Statistics before = PaintLayerCache::statistics();
        const QImage second = paintLayerControls(host);
        const PaintLayerCache::Statistics after = PaintLayerCache::statistics();
        EXPECT_GT(after.hits, before.hits);
        EXPECT_EQ(after.misses, before.misses);
        EXPECT_EQ(second, first);
        const PictureDifference beforeDifference = pictureDifference(first, directBefore);
        EXPECT_LE(beforeDifference.maxLevel, 1);
        EXPECT_LE(beforeDifference.share(), 0.05)
            << beforeDifference.pixels << " of " << beforeDifference.total << " pixels differ";

        // The layers of the first state are still kept while the changed control paints.
        item.change(control, &host);
        const QImage changed = paintLayerControls(host);
        // A change that altered no pixel would make the comparison with the direct picture of the
        // new state meaningless, as a stale layer would pass it too.
        EXPECT_GT(pictureDifference(changed, first).pixels, 0);
        const PictureDifference afterDifference = pictureDifference(changed, directAfter);
        EXPECT_LE(afterDifference.maxLevel, 1);
        EXPECT_LE(afterDifference.share(), 0.05)
            << afterDifference.pixels << " of " << afterDifference.total << " pixels differ";
    }
}

/// A page of cards holding every kit control that paints from layers, in one look, as a module page lays them out.
std::unique_ptr<QWidget> paintLayerKitPage(ZazovoruVoda::DarireriAppearance appearance)
{
    auto page = std::make_unique<QWidget>();
    auto *grid = new QGridLayout(page.get());
    grid->setSpacing(12);
    grid->setContentsMargins(24, 24, 24, 24);
    // Places six cards in rows of three: index 4 goes to row 1, column 1. The index also varies
    // the states, with even cards checked, odd ones showing a good pill, and the chosen segment
    // cycling through all three.
    for (int index = 0; index < 6; ++index) {
        auto *card = new WBCard(QStringLiteral("卡片 %1").arg(index + 1), QStringLiteral("cpu"), 8);
        auto *box = new WBCheckbox(QStringLiteral("开机时启动"));
        box->setChecked(index % 2 == 0);
        card->addContent(box);
        card->addContent(new WBSegmentedChoice(
            index % 3, {{0, QStringLiteral("日")}, {1, QStringLiteral("周")}, {2, QStringLiteral("月")}}, 58.0,
            QStringLiteral("range"), std::nullopt));
        card->addContent(new WBSettingRow(QStringLiteral("数据位置"), QStringLiteral("~/.local/share/Quorvel"),
                                          new WBStatusPill(QStringLiteral("可用"), index % 2 == 1)));
        card->addContent(new WBTextField(QStringLiteral("Quorvel")));
        grid->addWidget(card, index / 3, index % 3);
    }
    WorkbenchEnvironmentValues values;
    values.appearance = appearance;
    WorkbenchEnvironment::apply(page.get(), values);
    page->resize(760, 520);
    // Lets show() run the usual showing and layout steps without putting a window on the screen.
    page->setAttribute(Qt::WA_DontShowOnScreen);
    page->show();
    // Lays the page out at once instead of waiting for an event, so the controls have their final
    // geometry when the first frame is painted.
    grid->activate();
    return page;
}

QImage paintLayerPageFrame(QWidget &page)
{
    QImage image(page.size() * 2, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Without the fill, two frames of the same page could
    // differ where no control paints.
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(2);
    QPainter painter(&image);
    page.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}

TEST(PaintLayerCacheTest, AKitPageVisitedAgainHiddenAndShownOrMadeAnewKeepsNoFurtherLayers)
{
    // A page left and come back to, or built again when its module is opened once more, paints the very drawings
    // it painted before: each visit must find the layers of the first one rather than add its own.
    struct Case
    {
        const char *name;
        // Takes the owning pointer by reference so that a case can replace the page. When it is
        // made anew, the second page is built before the first is destroyed.
        std::function<void(std::unique_ptr<QWidget> &page, ZazovoruVoda::DarireriAppearance appearance)> revisit;
    };
    const Case cases[] = {
        {"repainted as it stands", [](std::unique_ptr<QWidget> &, ZazovoruVoda::DarireriAppearance) {}},
        {"hidden and shown",
         [](std::unique_ptr<QWidget> &page, ZazovoruVoda::DarireriAppearance) {
             page->hide();
             page->show();
         }},
        {"made anew", [](std::unique_ptr<QWidget> &page,
                         ZazovoruVoda::DarireriAppearance appearance) { page = paintLayerKitPage(appearance); }},
    };
    for (const auto appearance : {ZazovoruVoda::DarireriAppearance::light, ZazovoruVoda::DarireriAppearance::dark}) {
        for (const Case &item : cases) {
            SCOPED_TRACE(std::string(item.name) + " in look " + std::to_string(int(appearance)));
            // Entered for each case and look, so the counts taken after the first frame belong to
            // this page alone. The page is declared later and is therefore destroyed while the
            // scope still holds.
            const ScopedPaintLayers layers(true);
            std::unique_ptr<QWidget> page = paintLayerKitPage(appearance);
            const QImage first = paintLayerPageFrame(*page);
            const int keptAfterFirst = PaintLayerCache::keptLayerCount();
            const qsizetype kilobytesAfterFirst = PaintLayerCache::keptKilobytes();
            // With no layer kept, the later checks for unchanged counts would hold without proving
            // anything.
            ASSERT_GT(keptAfterFirst, 0) << "the page's controls paint from layers";
            const PaintLayerCache::Statistics before = PaintLayerCache::statistics();
            for (int visit = 0; visit < 3; ++visit) {
                item.revisit(page, appearance);
                // Strict equality is possible because the first frame was itself painted with
                // layers on.
                EXPECT_EQ(paintLayerPageFrame(*page), first) << "visit " << visit;
            }
            const PaintLayerCache::Statistics after = PaintLayerCache::statistics();
            // A key that included something tied to one widget or one visit would show up here as
            // a miss, and as growth in the two totals that follow.
            EXPECT_EQ(after.misses, before.misses);
            EXPECT_GT(after.hits, before.hits);
            EXPECT_EQ(PaintLayerCache::keptLayerCount(), keptAfterFirst);
            EXPECT_EQ(PaintLayerCache::keptKilobytes(), kilobytesAfterFirst);
        }
    }
}

TEST(PaintLayerCacheTest, WhatADirectScopeCoversIsDrawnDirectlyAndNeverKept)
{
    // The frames of an animation: one symbol in forty colours, as a highlight fading in paints it.
    struct Case
    {
        const char *name;
        bool active;
        bool takenOnAnotherThread;
        // Layers expected after the forty frames. It also serves as the expected number of misses,
        // since each kept layer is created by one.
        int kept;
    };
    const Case cases[] = {
        {"active scope", true, false, 0},
        {"inactive scope (the animation rests)", false, false, 40},
        {"scope taken on another thread", true, true, 40},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        const ScopedPaintLayers layers(true);
        // Held by pointer so that the scope can be created on either thread and ended partway
        // through the test.
        std::unique_ptr<PaintLayerCache::DirectScope> scope;
        if (item.takenOnAnotherThread)
            std::thread([&scope, &item] {
                // The thread is joined at once, so the scope exists before the first frame. It
                // stays alive during the frames painted here, and the expected 40 layers show that
                // it has no effect on this thread.
                scope = std::make_unique<PaintLayerCache::DirectScope>(item.active);
            }).join();
        else
            scope = std::make_unique<PaintLayerCache::DirectScope>(item.active);
        const PaintLayerCache::Statistics before = PaintLayerCache::statistics();
        for (int frame = 0; frame < 40; ++frame) {
            // Gives each frame its own colour, from (1, 0.5, 0) at frame 0 to about (0.51, 0.5,
            // 0.98) at frame 39. No frame can reuse the layer of another, so forty frames mean
            // forty layers when they are kept.
            const QColor colour = QColor::fromRgbF(1.0f - frame / 80.0f, 0.5f, frame / 40.0f, 0.9f);
            QImage image(QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            image.setDevicePixelRatio(2);
            QPainter painter(&image);
            WorkbenchSymbol::paint(painter, QRectF(2, 2, 16, 16), QStringLiteral("gearshape"), colour);
        }
        const PaintLayerCache::Statistics after = PaintLayerCache::statistics();
        EXPECT_EQ(PaintLayerCache::keptLayerCount(), item.kept);
        EXPECT_EQ(after.misses - before.misses, std::uint64_t(item.kept));
        if (item.kept == 0) {
            // A lower bound, at one direct draw for each frame, which leaves room for a symbol
            // that takes more than one.
            EXPECT_GE(after.direct - before.direct, 40u);
        }
        scope.reset();
        // Once the scope is gone the still frame is kept as any other.
        QImage still(QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
        still.fill(Qt::transparent);
        still.setDevicePixelRatio(2);
        QPainter painter(&still);
        WorkbenchSymbol::paint(painter, QRectF(2, 2, 16, 16), QStringLiteral("gearshape"), Qt::white);
        painter.end();
        // White is none of the forty frame colours, whose green is 0.5, so this frame cannot hit
        // an earlier layer and must add exactly one.
        EXPECT_EQ(PaintLayerCache::keptLayerCount(), item.kept + 1);
    }
}

} // namespace PaintLayerCacheTestCases
