#include "QuorvelDarireri/Platform/FileDialogRequest.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLocale>
#include <QPixmapCache>
#include <QPointer>
#include <QStyle>
#include <QTreeView>
#include <algorithm>
#include <memory>

namespace QuorvelDarireri {

namespace {

/// The widget dialog's list in the program's language: Qt's own translation leaves the kind of a folder as
/// "Folder" and of a file as "<suffix> File", and calls the size 体积.
class FileDialogListTexts final : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
            return FileDialogRequest::columnTitles().at(section);
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (index.column() != 2 || role != Qt::DisplayRole)
            return QIdentityProxyModel::data(index, role);
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        const QModelIndex source = mapToSource(index);
        if (files && files->isDir(source))
            return QStringLiteral("文件夹");
        const QString suffix = files ? files->fileInfo(source).suffix() : QString();
        return suffix.isEmpty() ? QStringLiteral("文件") : suffix.toUpper() + QStringLiteral(" 文件");
    }
};

/// The widget dialog sizes its date column for "10/29/81 02:02PM"; the system's short form of the widest date of
/// the year ("2026/12/31 23:59" here) did not fit and read "2026/1…". The column takes what that text and its title
/// need, with the cell's own margins.
/// The request's message where the person sees it while choosing, and what a screen reader says of the dialog: the
/// toolkit's dialog takes it as a line of its own under its controls; a dialog the desktop draws (through a portal,
/// whose file chooser has no place for a message) carries it after its title.
void showMessage(QFileDialog &dialog, const QString &message)
{
    dialog.setAccessibleDescription(message);
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
        auto *line = new QLabel(message, &dialog);
        line->setObjectName(QStringLiteral("qz.file-dialog.message"));
        line->setTextFormat(Qt::PlainText);
        line->setWordWrap(true);
        grid->addWidget(line, grid->rowCount(), 0, 1, grid->columnCount());
        return;
    }
    dialog.setWindowTitle(dialog.windowTitle() + QStringLiteral(" · ") + message);
}

void fitDateColumn(QFileDialog &dialog)
{
    auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (tree == nullptr)
        return;
    constexpr int kDateColumn = 3;
    const QFontMetrics metrics(tree->font());
    const QString widest = QLocale::system().toString(
        QDateTime(QDate(QDate::currentDate().year(), 12, 31), QTime(23, 59, 59)), QLocale::ShortFormat);
    const int margin = 2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1) +
                       2 * tree->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, tree->header());
    const int needed =
        std::max(metrics.horizontalAdvance(widest),
                 tree->header()->fontMetrics().horizontalAdvance(FileDialogRequest::columnTitles().at(3))) +
        margin + metrics.averageCharWidth();
    if (tree->header()->sectionSize(kDateColumn) < needed)
        tree->header()->resizeSection(kDateColumn, needed);
}

} // namespace

QString FileDialogRequest::openingFolder(const QString &startDirectory)
{
    // Without a folder of its own, the widget dialog opened in the folder the program was started from, which a
    // person never chose. A named folder that is gone opens at the nearest folder above it that is still there.
    if (!startDirectory.isEmpty()) {
        for (QString path = QDir::cleanPath(QDir(startDirectory).absolutePath()); !path.isEmpty();) {
            if (QFileInfo(path).isDir())
                return path;
            const QString parent = QFileInfo(path).path();
            if (parent == path)
                break;
            path = parent;
        }
    }
    return QDir::homePath();
}

QStringList FileDialogRequest::columnTitles()
{
    return {QStringLiteral("名称"), QStringLiteral("大小"), QStringLiteral("类型"), QStringLiteral("修改日期")};
}

void FileDialogRequest::present(const FileDialogRequest &request, QWidget *parent, Completion completion)
{
    presentDialog(request, parent, std::move(completion));
}

QFileDialog *FileDialogRequest::presentDialog(const FileDialogRequest &request, QWidget *parent, Completion completion)
{
    auto *dialog =
        new QFileDialog(parent ? parent->window() : nullptr, request.title, openingFolder(request.startDirectory));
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
        dialog->setDefaultSuffix(request.defaultSuffix);
        break;
    }
    dialog->setProxyModel(new FileDialogListTexts(dialog));
    fitDateColumn(*dialog);
    if (!request.nameFilters.isEmpty())
        dialog->setNameFilters(request.nameFilters);
    if (!request.prompt.isEmpty())
        dialog->setLabelText(QFileDialog::Accept, request.prompt);
    if (!request.message.isEmpty())
        showMessage(*dialog, request.message);
    if (request.showsHiddenFiles)
        dialog->setFilter(dialog->filter() | QDir::Hidden);
    // The completion must run exactly once, whether the dialog is accepted, rejected or closed.
    auto done = std::make_shared<Completion>(std::move(completion));
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done](int result) {
        if (!*done)
            return;
        Completion call = std::move(*done);
        *done = nullptr;
        if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            call(dialog->selectedFiles());
        else
            call(std::nullopt);
    });
    // Every dialog makes its icons anew (its buttons' and each kind of file's), so their scaled pictures are never
    // found again once it is gone; left in the pixmap cache they added some 50 kB for each dialog opened until the
    // cache's 10 MB were full. The cache is emptied as the dialog goes: what else it held is drawn again once.
    QObject::connect(dialog, &QObject::destroyed, [] { QPixmapCache::clear(); });
    dialog->open();
    return dialog;
}

} // namespace QuorvelDarireri
