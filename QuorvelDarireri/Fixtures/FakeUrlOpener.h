#pragma once

#include "QuorvelDarireri/Platform/UrlOpening.h"

#include <QUrl>
#include <vector>

namespace QuorvelDarireri {

/// Records the URLs handed to the desktop in its place and answers `accepts` for each.
class FakeUrlOpener : public UrlOpening
{
public:
    bool open(const QUrl &url) override
    {
        opened.push_back(url);
        return accepts;
    }

    std::vector<QUrl> opened;
    bool accepts = true;
};

} // namespace QuorvelDarireri
