#pragma once

#include "QuorvelDarireri/Platform/FileManagerRevealing.h"

#include <QDBusConnection>

namespace QuorvelDarireri {

class UrlOpening;

/// Reveals items through the desktop's `org.freedesktop.FileManager1` service (Nautilus, Dolphin, Nemo, Thunar
/// ... own it); without that service, or when it refuses, the folder holding the item is opened instead.
class FileManager1Revealer : public FileManagerRevealing
{
public:
    static constexpr const char *service = "org.freedesktop.FileManager1";
    static constexpr const char *path = "/org/freedesktop/FileManager1";
    static constexpr const char *interface = "org.freedesktop.FileManager1";

    FileManager1Revealer(QDBusConnection bus, UrlOpening &folderOpener, int timeoutMilliseconds = 3000);

    bool reveal(const std::string &path) override;

private:
    QDBusConnection m_bus;
    UrlOpening &m_folderOpener;
    int m_timeoutMilliseconds;
};

} // namespace QuorvelDarireri
