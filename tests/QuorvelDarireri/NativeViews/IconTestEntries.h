#pragma once

#include "QuorvelDarireri/NativeViews/IconCache.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <fstream>
#include <optional>
#include <string>

namespace IconTestSupport {

/// Desktop entries in a temporary folder, each naming its own PNG (a box with a transparent margin) or a theme name
/// no theme has.
struct IconTestEntries
{
    ZazovoruVodaTests::TemporaryFolder folder;

    ZazovoruVoda::LaunchTarget application(const std::string &name, const QColor &colour = QColor(30, 90, 160))
    {
        const std::string png = (folder.path() / (name + ".png")).string();
        QImage image(96, 96, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter(&image).fillRect(QRect(12, 12, 72, 72), colour);
        EXPECT_TRUE(image.save(QString::fromStdString(png), "PNG"));
        return entry(name, png);
    }

    ZazovoruVoda::LaunchTarget themedApplication(const std::string &name)
    {
        return entry(name, "quorvel-no-such-theme-icon");
    }

private:
    ZazovoruVoda::LaunchTarget entry(const std::string &name, const std::string &icon)
    {
        const std::string path = (folder.path() / (name + ".desktop")).string();
        std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=true\nIcon=" << icon
                            << "\n";
        ZazovoruVoda::LaunchTarget target;
        target.kind = ZazovoruVoda::TargetKind::app;
        target.name = name;
        target.location = path;
        return target;
    }
};

/// Resolves a target's icon from the desktop entry it names.
inline QuorvelDarireri::IconCache::PathResolver locationResolver()
{
    return [](const ZazovoruVoda::LaunchTarget &target) -> std::optional<QString> {
        if (target.location.empty())
            return std::nullopt;
        return QString::fromStdString(target.location);
    };
}

} // namespace IconTestSupport
