// The widget file dialog as a person meets it: a real dialog on a temporary folder, its list read from its views.
#include "QuorvelDarireri/Platform/FileDialogRequest.h"

#include "QuorvelDarireri/Support/ProcessUntil.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QWidget>

namespace FileDialogRequestTestCases {

using namespace QuorvelDarireri;
using ZazovoruVodaTests::TemporaryFolder;

namespace {

/// The text of a row's column in the dialog's detail list, found by the row's name; empty when it is not listed.
QString listedText(const QAbstractItemModel &model, const QModelIndex &parent, const QString &name, int column)
{
    for (int row = 0; row < model.rowCount(parent); ++row)
        if (model.index(row, 0, parent).data().toString() == name)
            return model.index(row, column, parent).data().toString();
    return {};
}

} // namespace

// A dialog's icons are made anew with each dialog, so the pictures the pixmap cache keeps of them are never used
// again once it closed: they go with it, whichever way it closes, instead of piling up with every dialog opened.
TEST(FileDialogRequest, AClosedDialogLeavesNoPicturesInThePixmapCache)
{
    TemporaryFolder folder;
    folder.write("报告.pdf", "%PDF");
    struct Case
    {
        const char *name;
        FileDialogRequest::Mode mode;
        bool accept;
    };
    const Case cases[] = {
        {"an open dialog cancelled", FileDialogRequest::Mode::file, false},
        {"a folder dialog confirmed", FileDialogRequest::Mode::directories, true},
        {"a save dialog cancelled", FileDialogRequest::Mode::save, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FileDialogRequest request;
        request.title = QStringLiteral("选择");
        request.mode = c.mode;
        request.startDirectory = QString::fromStdString(folder.path().string());
        QWidget parent;
        parent.show();
        QPointer<QFileDialog> dialog = FileDialogRequest::presentDialog(request, &parent, [](auto) {});
        ASSERT_TRUE(dialog);
        dialog->grab();
        // Stands for the pictures of the dialog's icons, which the cache took while the dialog was drawn.
        QPixmap picture(16, 16);
        picture.fill(Qt::red);
        const QPixmapCache::Key key = QPixmapCache::insert(picture);
        ASSERT_TRUE(QPixmapCache::find(key, &picture));
        static_cast<QDialog *>(dialog.data())->done(c.accept ? QDialog::Accepted : QDialog::Rejected);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(dialog.isNull());
        EXPECT_FALSE(QPixmapCache::find(key, &picture)) << "the closed dialog's pictures stay in the pixmap cache";
    }
}

TEST(FileDialogRequest, TheListSpeaksTheProgramsLanguage)
{
    TemporaryFolder folder;
    folder.write("报告.pdf", "%PDF");
    folder.write("笔记", "plain");
    std::filesystem::create_directories(folder.path() / "项目");
    for (const FileDialogRequest::Mode mode :
         {FileDialogRequest::Mode::file, FileDialogRequest::Mode::directories, FileDialogRequest::Mode::save}) {
        SCOPED_TRACE(int(mode));
        FileDialogRequest request;
        request.title = QStringLiteral("选择");
        request.mode = mode;
        request.startDirectory = QString::fromStdString(folder.path().string());
        QWidget parent;
        parent.show();
        QPointer<QFileDialog> dialog = FileDialogRequest::presentDialog(request, &parent, [](auto) {});
        ASSERT_TRUE(dialog);
        auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        if (!tree) {
            // The desktop's own dialog stands in: it speaks the desktop's language, not Qt's.
            dialog->close();
            continue;
        }
        QAbstractItemModel *model = tree->model();
        ASSERT_NE(model, nullptr);
        QStringList titles;
        for (int column = 0; column < 4; ++column)
            titles << model->headerData(column, Qt::Horizontal).toString();
        EXPECT_EQ(titles, FileDialogRequest::columnTitles());
        EXPECT_FALSE(titles.contains(QStringLiteral("体积")));

        // The folder is read in the background: its rows come a moment later.
        const QModelIndex root = tree->rootIndex();
        ASSERT_TRUE(TestSupport::processUntil([&] { return !listedText(*model, root, "项目", 0).isEmpty(); }));
        EXPECT_EQ(listedText(*model, root, QStringLiteral("项目"), 2), QStringLiteral("文件夹"));
        if (mode == FileDialogRequest::Mode::file) {
            // Kept with the tests' renders for a person to look at, in the detail view that shows every column.
            if (auto *detail = dialog->findChild<QAbstractButton *>(QStringLiteral("detailModeButton")))
                detail->click();
            QCoreApplication::processEvents();
            const QString renders =
                QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/dialogs");
            QDir().mkpath(renders);
            EXPECT_TRUE(dialog->grab().save(renders + QStringLiteral("/file-dialog-list.png")));
        }
        if (mode != FileDialogRequest::Mode::directories) {
            EXPECT_EQ(listedText(*model, root, QStringLiteral("报告.pdf"), 2), QStringLiteral("PDF 文件"));
            EXPECT_EQ(listedText(*model, root, QStringLiteral("笔记"), 2), QStringLiteral("文件"));
        }
        dialog->close();
    }
}

// The program is started from some folder of a person's shell; a dialog that names no folder opens in the home
// folder instead, and one naming a folder that has gone opens at the nearest one above it.
TEST(FileDialogRequest, ADialogOpensInTheFolderItNamesOrTheHomeFolder)
{
    TemporaryFolder folder;
    std::filesystem::create_directories(folder.path() / "项目" / "资料");
    TemporaryFolder started;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(started.path().string())));
    const QString root = QDir(QString::fromStdString(folder.path().string())).canonicalPath();
    struct Case
    {
        const char *name;
        QString start;
        QString expected;
    };
    const Case cases[] = {
        {"no folder named", QString(), QDir::homePath()},
        {"a folder named", root + QStringLiteral("/项目/资料"), root + QStringLiteral("/项目/资料")},
        {"a folder gone", root + QStringLiteral("/项目/旧的/更旧的"), root + QStringLiteral("/项目")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QDir(FileDialogRequest::openingFolder(c.start)).canonicalPath(), QDir(c.expected).canonicalPath());
        for (const FileDialogRequest::Mode mode : {FileDialogRequest::Mode::file, FileDialogRequest::Mode::save}) {
            FileDialogRequest request;
            request.title = QStringLiteral("选择");
            request.mode = mode;
            request.startDirectory = c.start;
            QWidget parent;
            parent.show();
            QPointer<QFileDialog> dialog = FileDialogRequest::presentDialog(request, &parent, [](auto) {});
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->directory().canonicalPath(), QDir(c.expected).canonicalPath());
            EXPECT_NE(dialog->directory().canonicalPath(),
                      QDir(QString::fromStdString(started.path().string())).canonicalPath())
                << "the dialog opened in the folder the program was started from";
            dialog->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    QDir::setCurrent(previous);
}

// The date column of the detail list holds the system's short form of the widest date, "2026/12/31 23:59", whole.
TEST(FileDialogRequest, TheDateColumnShowsWholeDates)
{
    TemporaryFolder folder;
    folder.write("报告.pdf", "%PDF");
    folder.write("笔记", "plain");
    const QDateTime widest(QDate(QDate::currentDate().year(), 12, 31), QTime(23, 59));
    for (const char *name : {"报告.pdf", "笔记"}) {
        QFile file(QString::fromStdString((folder.path() / name).string()));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(widest, QFileDevice::FileModificationTime));
    }
    FileDialogRequest request;
    request.title = QStringLiteral("选择");
    request.startDirectory = QString::fromStdString(folder.path().string());
    QWidget parent;
    parent.show();
    QPointer<QFileDialog> dialog = FileDialogRequest::presentDialog(request, &parent, [](auto) {});
    ASSERT_TRUE(dialog);
    auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_NE(tree, nullptr) << "the tests' desktop has no dialog of its own: the widget dialog is shown";
    if (auto *detail = dialog->findChild<QAbstractButton *>(QStringLiteral("detailModeButton")))
        detail->click();
    QAbstractItemModel *model = tree->model();
    const QModelIndex root = tree->rootIndex();
    ASSERT_TRUE(TestSupport::processUntil([&] { return !listedText(*model, root, "报告.pdf", 3).isEmpty(); }));
    const QString shown = listedText(*model, root, QStringLiteral("报告.pdf"), 3);
    EXPECT_EQ(shown, QLocale::system().toString(widest, QLocale::ShortFormat));
    QCoreApplication::processEvents();
    // What the list's own delegate needs to draw the date whole, text and margins.
    QModelIndex date;
    for (int row = 0; row < model->rowCount(root); ++row)
        if (model->index(row, 0, root).data().toString() == QStringLiteral("报告.pdf"))
            date = model->index(row, 3, root);
    ASSERT_TRUE(date.isValid());
    QStyleOptionViewItem option;
    option.initFrom(tree);
    option.font = tree->font();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = shown;
    EXPECT_GE(tree->header()->sectionSize(3), tree->itemDelegateForIndex(date)->sizeHint(option, date).width())
        << "the date column cuts \"" << shown.toStdString() << "\"";
    EXPECT_GE(tree->header()->sectionSize(3), tree->header()->sectionSizeHint(3)) << "the column cuts its title";
    const QString renders = QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/dialogs");
    QDir().mkpath(renders);
    EXPECT_TRUE(dialog->grab().save(renders + QStringLiteral("/file-dialog-dates.png")));
    dialog->close();
}

} // namespace FileDialogRequestTestCases
