// The desktop's notification settings, found among installed programs: fake settings programs in a folder of their
// own record how they were started.
#include "QuorvelDarireri/Platform/Linux/DesktopNotificationSettings.h"

#include "QuorvelDarireri/Support/ProcessUntil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace QuorvelDarireri;

namespace DesktopNotificationSettingsTestCases {

namespace {

/// A program that writes its own name and arguments to `started` in the folder and exits.
void installFake(const QString &folder, const QString &name)
{
    // The script is plain shell: for folder `/tmp/x` and name `systemsettings`, starting it with
    // `kcm_notifications` leaves `systemsettings kcm_notifications` in `/tmp/x/started`. The
    // quotes around the path keep a folder with spaces in one piece.
    QFile script(folder + QLatin1Char('/') + name);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho \"%1 $*\" > \"%2/started\"\n").arg(name, folder).toUtf8());
    script.close();
    // Without the owner's execute bit the file would count as a program that cannot be run, which
    // is what the last case of the test relies on.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

TEST(DesktopNotificationSettingsTest, GnomeThenKdeElseNoLink)
{
    struct Case
    {
        const char *name;
        // File names to create in the folder; a trailing `!` marks one that is written without the
        // execute bit.
        QStringList installed;
        // The expected command line, or an empty string where no settings program should be found.
        QString started;
    };
    const Case cases[] = {
        {"GNOME", {"gnome-control-center"}, "gnome-control-center notifications"},
        {"KDE", {"systemsettings"}, "systemsettings kcm_notifications"},
        {"both: GNOME's page", {"systemsettings", "gnome-control-center"}, "gnome-control-center notifications"},
        {"neither", {}, QString()},
        {"a settings program that cannot be run is not installed", {"gnome-control-center!"}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        for (QString program : c.installed) {
            // The mark is cut off before the file is made, so the file carries the real program
            // name and differs from an installed fake by its permissions and its empty content.
            if (program.endsWith(QLatin1Char('!'))) {
                program.chop(1);
                QFile plain(folder.filePath(program));
                ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
                plain.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                continue;
            }
            installFake(folder.path(), program);
        }
        // The temporary folder is the whole search list, so the expected results do not depend on
        // which desktop the test machine has.
        const auto settings = DesktopNotificationSettings::find({folder.path()});
        EXPECT_EQ(settings != nullptr, !c.started.isEmpty());
        // The expectation above does not stop the test when it fails, so this check also keeps a
        // null result from being dereferenced below.
        if (!settings)
            continue;
        settings->open();
        QFile started(folder.filePath(QStringLiteral("started")));
        // The shell creates `started` before `echo` fills it, so existence alone could let the
        // test read an empty file; the size check waits for the text.
        ASSERT_TRUE(TestSupport::processUntil([&] { return started.exists() && started.size() > 0; }));
        ASSERT_TRUE(started.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(started.readAll()).trimmed(), c.started);
    }
}

} // namespace DesktopNotificationSettingsTestCases
