#pragma once

class QUrl;

namespace QuorvelDarireri {

/// Opening a web address, file or folder with the desktop's preferred handler.
class UrlOpening
{
public:
    virtual ~UrlOpening() = default;

    /// Hands the URL to the desktop; false when the desktop refused it or no handler could be started.
    virtual bool open(const QUrl &url) = 0;
};

} // namespace QuorvelDarireri
