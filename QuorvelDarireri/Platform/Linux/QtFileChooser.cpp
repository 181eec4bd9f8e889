#include "QuorvelDarireri/Platform/Linux/QtFileChooser.h"

#include "QuorvelDarireri/Platform/FileDialogRequest.h"

#include <QApplication>

namespace QuorvelDarireri {

namespace {

FileDialogRequest::Mode qtFileChooserMode(FileChooser::Mode mode)
{
    switch (mode) {
    case FileChooser::Mode::file:
        return FileDialogRequest::Mode::file;
    case FileChooser::Mode::directory:
        return FileDialogRequest::Mode::directory;
    case FileChooser::Mode::directories:
        return FileDialogRequest::Mode::directories;
    case FileChooser::Mode::save:
        return FileDialogRequest::Mode::save;
    }
    return FileDialogRequest::Mode::file;
}

} // namespace

QtFileChooser::~QtFileChooser()
{
    cancel();
}

void QtFileChooser::open(const Request &request, QWidget *parent, Completion completion)
{
    cancel();
    FileDialogRequest dialogRequest;
    dialogRequest.title = request.title;
    dialogRequest.prompt = request.prompt;
    dialogRequest.mode = qtFileChooserMode(request.mode);
    dialogRequest.nameFilters = request.nameFilters;
    dialogRequest.suggestedName = request.suggestedName;
    dialogRequest.startDirectory = request.startDirectory;
    dialogRequest.message = request.message;
    dialogRequest.showsHiddenFiles = request.showsHiddenFiles;
    dialogRequest.defaultSuffix = request.defaultSuffix;
    // Without a window of its own the dialog sits on the window in use, as a sheet would. A pop-up panel in use
    // (a tool window of another window) is passed over for the window it opens from: the panel closes as the
    // dialog takes the keys, and a dialog on it would close with it.
    if (!parent) {
        parent = QApplication::activeWindow();
        while (parent != nullptr && parent->parentWidget() != nullptr &&
               (parent->windowType() == Qt::Tool || parent->windowType() == Qt::Popup))
            parent = parent->parentWidget()->window();
    }
    auto armed = std::make_shared<bool>(true);
    m_armed = armed;
    m_dialog = FileDialogRequest::presentDialog(
        dialogRequest, parent, [armed, completion = std::move(completion)](std::optional<QStringList> paths) {
            if (!*armed)
                return;
            *armed = false;
            if (completion)
                completion(std::move(paths));
        });
}

void QtFileChooser::cancel()
{
    if (m_armed)
        *m_armed = false;
    m_armed.reset();
    if (m_dialog) {
        QFileDialog *dialog = m_dialog.data();
        m_dialog = nullptr;
        // Rejecting closes it, and a dialog that deletes itself on close goes with it.
        dialog->reject();
    }
}

} // namespace QuorvelDarireri
