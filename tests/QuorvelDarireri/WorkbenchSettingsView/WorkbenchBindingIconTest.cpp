/*
 * Checks that a launch target's own icon data wins over the symbol of its kind, and that painting
 * makes the same choice. Each row of one table becomes a target that goes through the image
 * lookup, the symbol lookup and the painter. The paint result is read back from a transparent
 * canvas, where a single pixel tells whether the picture or the symbol was drawn.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingIcon.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <optional>

namespace QuorvelDarireri {
namespace WorkbenchBindingIconTestCases {

using ZazovoruVoda::Bytes;
using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

// The PNG is encoded in memory through a buffer over the byte array, so the custom icon needs no
// file on disk.
Bytes workbenchBindingIconPng(const QColor &colour)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(data.begin(), data.end());
}

TEST(WorkbenchBindingIcon, OwnIconDataFirstThenTheKindsSymbol)
{
    struct Case
    {
        const char *name;
        TargetKind kind;
        std::optional<Bytes> iconData;
        bool image;
        // Expected in every row, even where the picture wins, because the symbol lookup is given
        // only the kind and cannot know about icon data.
        QString symbol;
    };
    const Case cases[] = {
        {"web with a custom icon shows the image, not the globe", TargetKind::web, workbenchBindingIconPng(Qt::red),
         true, "globe"},
        {"web without icon data", TargetKind::web, std::nullopt, false, "globe"},
        {"shortcut without icon data", TargetKind::shortcut, std::nullopt, false, "square.stack.3d.up"},
        {"tool without icon data", TargetKind::tool, std::nullopt, false, "rectangle.3.group"},
        {"undecodable data falls back to the symbol", TargetKind::shortcut, Bytes{1, 2, 3}, false,
         "square.stack.3d.up"},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        LaunchTarget target;
        target.kind = testCase.kind;
        target.name = target.location = "x";
        if (testCase.kind == TargetKind::web)
            target.location = "https://example.com";
        target.iconData = testCase.iconData;
        EXPECT_EQ(!WorkbenchBindingIcon::image(target).isNull(), testCase.image);
        EXPECT_EQ(WorkbenchBindingIcon::symbol(testCase.kind), testCase.symbol);

        // Painted into an 18-point square, the custom image fills it and keeps its colour.
        QImage canvas(36, 36, QImage::Format_ARGB32_Premultiplied);
        // At ratio 2 the 36-pixel canvas is 18 points wide, so the 18-point rectangle below covers
        // it. Pixel reads still count device pixels, which makes (18, 18) the centre.
        canvas.setDevicePixelRatio(2);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        WorkbenchBindingIcon::paint(painter, QRectF(0, 0, 18, 18), target, WorkbenchEnvironmentValues().palette());
        painter.end();
        if (testCase.image)
            EXPECT_EQ(canvas.pixelColor(18, 18), QColor(Qt::red));
        else
            EXPECT_EQ(canvas.pixelColor(0, 0).alpha(), 0) << "the symbol is inset, the corner stays clear";
    }
}

} // namespace WorkbenchBindingIconTestCases
} // namespace QuorvelDarireri
