#pragma once

#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"

#include <optional>

namespace QuorvelDarireri {

/// The frame of every AI usage dialog: title, close button, a body that scrolls beyond its limit, and the footer's
/// buttons. The body may take the window's content height less 140, held between 180 and 600; 430 where the
/// window's height is not known.
class AIDialogShell final : public WorkbenchDialogFrame
{
    Q_OBJECT

public:
    static constexpr double kUnknownBodyLimit = 430;

    AIDialogShell(const QString &title, std::function<void()> dismiss, QWidget *content,
                  const QList<QWidget *> &actions, std::optional<double> contentHeight, QWidget *parent = nullptr);

    static double bodyLimit(std::optional<double> contentHeight);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    /// Hands the header, body and footer regions to a check's layout registry, when one is installed.
    void registerRegions();
};

} // namespace QuorvelDarireri
