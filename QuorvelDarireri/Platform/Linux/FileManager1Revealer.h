#pragma once

#include "QuorvelDarireri/Platform/FileManagerRevealing.h"

#include <QDBusConnection>
#include <QObject>

namespace QuorvelDarireri {

class UrlOpening;

/// Reveals items through the desktop's `org.freedesktop.FileManager1` service (Nautilus, Dolphin, Nemo, Thunar
/// ... own it); without that service, or when it refuses, the folder holding the item is opened instead. The
/// service's reply, or the folder opener's answer, is the answer: the call never waits on the GUI thread.
class FileManager1Revealer : public FileManagerRevealing
{
public:
    static constexpr const char *service = "org.freedesktop.FileManager1";
    static constexpr const char *path = "/org/freedesktop/FileManager1";
    static constexpr const char *interface = "org.freedesktop.FileManager1";

    FileManager1Revealer(QDBusConnection bus, UrlOpening &folderOpener, int timeoutMilliseconds = 3000);

    void reveal(const std::string &path, Answer answered) override;

private:
    void openFolder(const QString &item, Answer answered);

    QDBusConnection m_bus;
    UrlOpening &m_folderOpener;
    int m_timeoutMilliseconds;
    // Parent of the calls awaiting the service's reply, which end with this object.
    QObject m_pending;
};

} // namespace QuorvelDarireri
