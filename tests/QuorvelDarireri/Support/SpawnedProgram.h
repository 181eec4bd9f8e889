#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QThread>
#include <functional>

/// What the end-to-end tests share when they drive a spawned `quorvel`: the places it runs in, and waiting on its
/// state from outside.
namespace QuorvelDarireri::TestSupport {

/// Checks `condition` every 50 ms until it holds or `milliseconds` pass; answers whether it holds. The test's own
/// event loop does not run meanwhile: this waits on another process (its files, its windows, whether it still runs).
inline bool pollUntil(const std::function<bool()> &condition, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QThread::msleep(50);
    }
    return condition();
}

/// The bytes of a file the spawned program reads or writes; `unreadable` when it cannot be opened.
inline QByteArray fileBytes(const QString &path, const QByteArray &unreadable = {})
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : unreadable;
}

/// The test process's environment with every place of the program inside `root`: its data and configuration homes
/// ("data", "config"), its runtime folder ("runtime", made private to the user) and its data directory
/// ("launcher"), on the X server of the test's session, in a UTF-8 locale. The folders are made when missing.
inline QProcessEnvironment spawnedProgramEnvironment(const QDir &root)
{
    for (const char *folder : {"data", "config", "runtime", "launcher"})
        root.mkpath(QString::fromLatin1(folder));
    QFile::setPermissions(root.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", root.filePath("data"));
    environment.insert("XDG_CONFIG_HOME", root.filePath("config"));
    environment.insert("XDG_RUNTIME_DIR", root.filePath("runtime"));
    environment.insert("QUORVEL_DATA_DIRECTORY", root.filePath("launcher"));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    // A UTF-8 locale whatever the runner's: under LANG=C the toolkit writes the windows' Chinese titles into WM_NAME
    // as Latin-1 bytes, and the tools that find the windows by title (xdotool) then see other names.
    environment.insert("LC_ALL", "C.UTF-8");
    return environment;
}

} // namespace QuorvelDarireri::TestSupport
