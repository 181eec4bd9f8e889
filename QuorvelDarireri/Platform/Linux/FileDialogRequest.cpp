/*
 * Builds a Qt file dialog from a request, opens it without blocking and reports the outcome
 * through a completion. The plain entry point simply drops the dialog pointer that the builder
 * returns. Settings that depend on the mode come first, then the optional filters and texts, then
 * the handler that turns the dialog's finish into a list of paths or nullopt.
 */
#include "QuorvelDarireri/Platform/Linux/FileDialogRequest.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QPointer>
#include <memory>

namespace QuorvelDarireri {

void FileDialogRequest::present(const FileDialogRequest &request, QWidget *parent, Completion completion)
{
    presentDialog(request, parent, std::move(completion));
}

// The dialog deletes itself once closed, so the returned pointer must not be used past that point.
QFileDialog *FileDialogRequest::presentDialog(const FileDialogRequest &request, QWidget *parent, Completion completion)
{
    auto *dialog = new QFileDialog(parent ? parent->window() : nullptr, request.title, request.startDirectory);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    switch (request.mode) {
    case Mode::file:
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    case Mode::directory:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    case Mode::directories:
        // Only the widget-based dialog lets several folders be taken at once; the portal one takes one.
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setOption(QFileDialog::ReadOnly);
        // The views exist only once the widget-based dialog has been built, so this search has to
        // follow DontUseNativeDialog.
        for (QAbstractItemView *view :
             dialog->findChildren<QAbstractItemView *>(QString(), Qt::FindChildrenRecursively))
            if (view->objectName() == QLatin1String("listView") || view->objectName() == QLatin1String("treeView"))
                view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        break;
    case Mode::save:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        if (!request.suggestedName.isEmpty())
            dialog->selectFile(request.suggestedName);
        break;
    }
    if (!request.nameFilters.isEmpty())
        dialog->setNameFilters(request.nameFilters);
    if (!request.prompt.isEmpty())
        dialog->setLabelText(QFileDialog::Accept, request.prompt);
    if (!request.message.isEmpty())
        dialog->setToolTip(request.message);
    // The completion must run exactly once, whether the dialog is accepted, rejected or closed.
    auto done = std::make_shared<Completion>(std::move(completion));
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) {
        if (!*done)
            return;
        // Taking the callback out and clearing the slot before the call means that a repeated
        // signal, or one raised from inside the callback, finds it empty and returns.
        Completion call = std::move(*done);
        *done = nullptr;
        // Accepting with nothing selected counts as a cancel, so the completion gets nullopt
        // rather than an empty list.
        if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            call(dialog->selectedFiles());
        else
            call(std::nullopt);
    });
    dialog->open();
    return dialog;
}

} // namespace QuorvelDarireri
