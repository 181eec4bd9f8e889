#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace QuorvelDarireri {

/// The open and save dialogs of the launcher settings and the private space, as an interface so that tests answer in
/// the dialog's place. The real one shows window-modal `QFileDialog`s (see `QtFileChooser`).
class FileChooser
{
public:
    /// `save` asks for a new file's path (an existing one only after the dialog's own overwrite question).
    enum class Mode { file, directory, directories, save };

    struct Request
    {
        /// "选择应用", "添加扫描目录" ...
        QString title{};
        /// The confirming button's text; empty keeps the dialog's own.
        QString prompt{};
        Mode mode = Mode::file;
        /// Name filters ("应用 (*.desktop *.AppImage)"); empty accepts every file.
        QStringList nameFilters{};
        /// The file name a save dialog proposes ("Quorvel 私密备份-2026-12-16.quorvelvault"); empty for none.
        QString suggestedName{};
        /// The folder the dialog opens in; empty leaves the dialog's own choice.
        QString startDirectory{};
        /// The line that says why the pick is asked for; empty for none.
        QString message{};
        /// Hidden files and folders are listed (a session folder such as "~/.codex" is one).
        bool showsHiddenFiles = false;
        /// The suffix a save dialog gives a name typed without one ("json"), as a file type it saves; empty for none.
        QString defaultSuffix{};
    };

    /// The chosen absolute paths, or none when the user cancelled. Called at most once.
    using Completion = std::function<void(std::optional<QStringList>)>;

    virtual ~FileChooser() = default;
    /// Shows the dialog on `parent`'s window (on its own without one) and answers from the event loop.
    virtual void open(const Request &request, QWidget *parent, Completion completion) = 0;
    /// Closes the open dialog; its completion is then never called.
    virtual void cancel() = 0;
};

/// Makes the file choosers the settings, the exports and the usage pages ask with. The root makes the one the
/// program runs on and hands it to each part that asks; a part handed none asks no one (its pick answers as
/// cancelled), and tests hand one whose choosers answer in the user's place.
class FileChooserMaking
{
public:
    virtual ~FileChooserMaking() = default;
    /// A chooser with no dialog open, the caller's own; none when no dialog can be shown.
    virtual std::unique_ptr<FileChooser> makeFileChooser() = 0;
};

} // namespace QuorvelDarireri
