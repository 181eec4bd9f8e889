#pragma once

#include "QuorvelDarireri/Platform/DesktopScreens.h"

class QScreen;

namespace QuorvelDarireri {

/// The session's screens as the toolkit reports them: its primary screen first, and its reports of screens that
/// come, go, turn main or change size relayed as they arrive. Made on the GUI thread once the application exists.
class QtDesktopScreens final : public DesktopScreens
{
    Q_OBJECT

public:
    explicit QtDesktopScreens(QObject *parent = nullptr);

    std::vector<DesktopScreen> screens() const override;

private:
    void watch(QScreen *screen);
};

} // namespace QuorvelDarireri
