#pragma once

#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QWidget>
#include <functional>

namespace QuorvelDarireri::TestSupport {

/// A page's window kept for people to look at: at 2x, in the light look and then the dark one, each over the plain
/// ground of its look, as "<renders>/<folder>/<stem>-light.png" and "-dark.png". `settle` runs after each change of
/// look, before the picture is taken.
inline void renderPageInBothLooks(QWidget *window, const QString &folder, const QString &stem,
                                  const std::function<void()> &settle)
{
    for (const bool light : {true, false}) {
        WorkbenchEnvironmentValues look;
        look.appearance = light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        look.systemLight = light;
        WorkbenchEnvironment::apply(window, look);
        settle();
        const QString output =
            QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory()) + QLatin1Char('/') + folder;
        QDir().mkpath(output);
        QImage image(window->size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(light ? QColor(236, 238, 242) : QColor(28, 30, 36));
        QPainter painter(&image);
        window->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        EXPECT_TRUE(QuorvelDarireri::writeReviewPicture(
            image,
            output + QLatin1Char('/') + stem + (light ? QStringLiteral("-light.png") : QStringLiteral("-dark.png"))));
    }
}

} // namespace QuorvelDarireri::TestSupport
