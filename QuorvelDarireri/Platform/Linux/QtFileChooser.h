#pragma once

#include "QuorvelDarireri/Platform/FileChooser.h"

#include <QFileDialog>
#include <QPointer>
#include <memory>

namespace QuorvelDarireri {

/// File dialogs as window-modal `QFileDialog`s on the caller's window (the active window when
/// none is given), opened without blocking: the answer comes from the event loop. One dialog at a time.
class QtFileChooser final : public FileChooser
{
public:
    QtFileChooser() = default;
    QtFileChooser(const QtFileChooser &) = delete;
    QtFileChooser &operator=(const QtFileChooser &) = delete;
    /// Closes a dialog still open, without an answer.
    ~QtFileChooser() override;

    void open(const Request &request, QWidget *parent, Completion completion) override;
    void cancel() override;

    /// The dialog on screen; none once it has closed.
    QFileDialog *dialog() const { return m_dialog.data(); }

private:
    QPointer<QFileDialog> m_dialog;
    /// Whether the open dialog may still answer; `cancel` disarms it before closing it.
    std::shared_ptr<bool> m_armed;
};

/// Makes `QtFileChooser`s: the file dialogs of the running program.
class QtFileChoosers final : public FileChooserMaking
{
public:
    std::unique_ptr<FileChooser> makeFileChooser() override { return std::make_unique<QtFileChooser>(); }
};

} // namespace QuorvelDarireri
