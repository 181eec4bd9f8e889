#pragma once

#include <functional>

class QUrl;

namespace QuorvelDarireri {

/// Opening a web address, file or folder with the desktop's preferred handler.
class UrlOpening
{
public:
    /// Called once, on the calling thread, with whether the handler opened the URL.
    using Answer = std::function<void(bool opened)>;

    virtual ~UrlOpening() = default;

    /// Hands the URL to the desktop; false when the desktop refused it or no handler could be started.
    virtual bool open(const QUrl &url) = 0;

    /// Hands the URL to the desktop and tells `answered` whether the handler it chose opened it, which the desktop
    /// may learn only after this returns. Openers that cannot tell more answer `open`'s result at once.
    virtual void openThen(const QUrl &url, Answer answered)
    {
        const bool opened = open(url);
        if (answered)
            answered(opened);
    }
};

} // namespace QuorvelDarireri
