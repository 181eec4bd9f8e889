#include "QuorvelDarireri/AIUsagePage/AIDialogShell.h"

#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

AIDialogShell::AIDialogShell(const QString &title, std::function<void()> dismiss, QWidget *content,
                             const QList<QWidget *> &actions, std::optional<double> contentHeight, QWidget *parent)
    : WorkbenchDialogFrame(title, std::move(dismiss), content, actions, bodyLimit(contentHeight), parent)
{
}

double AIDialogShell::bodyLimit(std::optional<double> contentHeight)
{
    if (!contentHeight || !std::isfinite(*contentHeight) || *contentHeight <= 0)
        return kUnknownBodyLimit;
    return std::clamp(*contentHeight - 140, 180.0, 600.0);
}

} // namespace QuorvelDarireri
