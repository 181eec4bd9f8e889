#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace QuorvelDarireri {

/// One open dialog of the launcher's cards (binding targets, scan folders, icon files), described as data so that
/// a card can be driven by a test without a dialog on screen.
struct FileDialogRequest
{
    /// `save`: a new file's path, the dialog asking before it names an existing file.
    enum class Mode { file, directory, directories, save };

    QString title;
    /// The confirming button's text ("绑定", "扫描", "添加" ...).
    QString prompt;
    /// The line that says what is being chosen; empty for none.
    QString message;
    Mode mode = Mode::file;
    /// Name filters ("应用 (*.desktop *.AppImage)"); empty accepts every file.
    QStringList nameFilters;
    /// The folder the dialog opens in; empty opens the home folder.
    QString startDirectory;
    /// The file name a save dialog proposes; empty for none.
    QString suggestedName;
    /// Hidden files and folders are listed.
    bool showsHiddenFiles = false;
    /// The suffix a save dialog gives a name typed without one; empty for none.
    QString defaultSuffix;

    /// The chosen absolute paths, or none when the dialog was cancelled.
    using Completion = std::function<void(std::optional<QStringList>)>;
    /// Shows a request and answers once. Cards hold one, defaulting to `present`; tests answer in its place.
    using Presenter = std::function<void(const FileDialogRequest &, QWidget *parent, Completion)>;

    /// The folder a dialog asked to open in `startDirectory` shows: that folder, the nearest existing one above it
    /// when it is gone, the home folder when none is named.
    static QString openingFolder(const QString &startDirectory);
    /// The titles of the widget dialog's list columns: name, size, kind, last change.
    static QStringList columnTitles();

    /// A window-modal dialog on `parent`'s window, opened without blocking (the answer comes from the event loop).
    static void present(const FileDialogRequest &request, QWidget *parent, Completion completion);
    /// The same, answering the dialog shown (it deletes itself when closed), so that its owner can close it.
    static QFileDialog *presentDialog(const FileDialogRequest &request, QWidget *parent, Completion completion);
};

} // namespace QuorvelDarireri
