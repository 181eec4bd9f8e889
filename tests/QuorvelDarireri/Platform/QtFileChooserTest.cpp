/*
 * Opens QtFileChooser dialogs and checks how the fields of a request appear on the QFileDialog and
 * what the callback receives. Since open returns while the dialog is still showing, the tests act
 * as the user through dialog(): they pick a folder and a file, then call accept or reject.
 * Confirming answers with paths and rejecting answers with none, while cancelling through the
 * chooser or destroying it gives no answer at all.
 */
#include "QuorvelDarireri/Platform/Linux/QtFileChooser.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QWidget>

using namespace QuorvelDarireri;

namespace QtFileChooserTestCases {

namespace {

/// A shown window for the dialog to sit on, and what the chooser answered.
struct ChooserFixture
{
    // Declared before the chooser so that it is destroyed after it: the dialog is a child of this
    // window, and the chooser can still close it while both exist.
    QWidget window;
    QtFileChooser chooser;
    // An empty answer alone could mean "rejected" or "not answered yet"; the counter tells the two
    // apart and also shows a callback that ran twice.
    int answers = 0;
    std::optional<QStringList> answer;

    ChooserFixture()
    {
        window.resize(400, 300);
        window.show();
    }

    // The callback writes into this fixture, so the fixture has to outlive any answer.
    void open(const FileChooser::Request &request)
    {
        chooser.open(request, &window, [this](std::optional<QStringList> paths) {
            ++answers;
            answer = std::move(paths);
        });
    }
};

// Leaves the mode at its default, which picks one existing file.
FileChooser::Request applicationRequest()
{
    FileChooser::Request request;
    request.title = QStringLiteral("选择应用");
    request.nameFilters = {QStringLiteral("应用 (*.desktop *.AppImage)")};
    return request;
}

} // namespace

TEST(QtFileChooser, OpensAWindowModalDialogOnTheCallersWindowWithoutBlocking)
{
    ChooserFixture fixture;
    FileChooser::Request request;
    request.title = QStringLiteral("添加扫描目录");
    request.prompt = QStringLiteral("添加");
    request.mode = FileChooser::Mode::directories;

    fixture.open(request);

    QFileDialog *dialog = fixture.chooser.dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("添加扫描目录"));
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("添加"));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->parentWidget(), &fixture.window);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    // Visible and still unanswered after open has returned: this is what shows that the call does
    // not block.
    EXPECT_EQ(fixture.answers, 0);
    fixture.chooser.cancel();
}

TEST(QtFileChooser, OpensInTheStartFolderWithItsMessageAndHiddenFiles)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    std::filesystem::create_directories(folder.path() / ".codex/sessions");
    ChooserFixture fixture;
    FileChooser::Request request;
    request.title = QStringLiteral("选择 Codex 本机会话目录");
    request.mode = FileChooser::Mode::directory;
    request.startDirectory = QString::fromStdString(folder.path().string());
    request.message = QStringLiteral("仅读取用量元数据，不保存对话正文。");
    request.showsHiddenFiles = true;
    fixture.open(request);
    QFileDialog *dialog = fixture.chooser.dialog();
    ASSERT_NE(dialog, nullptr);
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link, which would make equal folders differ as text.
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(),
              QDir(QString::fromStdString(folder.path().string())).canonicalPath());
    // The message is a line the dialog shows, and what a screen reader says of the dialog.
    const QLabel *line = dialog->findChild<QLabel *>(QStringLiteral("qz.file-dialog.message"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), request.message);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(dialog->accessibleDescription(), request.message);
    EXPECT_EQ(dialog->windowTitle(), request.title);
    // The check is on the dialog's filter and not on its list of entries, which the file system
    // model fills in later.
    EXPECT_TRUE(dialog->filter().testFlag(QDir::Hidden));
    fixture.chooser.cancel();

    // Without the flag hidden folders stay out of the list.
    request.showsHiddenFiles = false;
    // The same chooser opens a second dialog here, which works because the first one was
    // cancelled.
    fixture.open(request);
    ASSERT_NE(fixture.chooser.dialog(), nullptr);
    EXPECT_FALSE(fixture.chooser.dialog()->filter().testFlag(QDir::Hidden));
    fixture.chooser.cancel();
}

TEST(QtFileChooser, AnswersTheConfirmedFileOnce)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    // The file must really exist, as a dialog in ExistingFile mode does not accept a name that is
    // missing on disk.
    const auto entry = folder.write("editor.desktop", "[Desktop Entry]\nType=Application\nName=Editor\n");
    ChooserFixture fixture;
    fixture.open(applicationRequest());
    QFileDialog *dialog = fixture.chooser.dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("应用 (*.desktop *.AppImage)")});
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);

    dialog->setDirectory(QString::fromStdString(folder.path().string()));
    dialog->selectFile(QString::fromStdString(entry.string()));
    // The dialog's own accept runs through its public base, as its button does.
    static_cast<QDialog *>(dialog)->accept();

    // The answer arrives within accept itself; no event loop has to run in between.
    EXPECT_EQ(fixture.answers, 1);
    ASSERT_TRUE(fixture.answer);
    EXPECT_EQ(*fixture.answer, QStringList{QString::fromStdString(entry.string())});
}

TEST(QtFileChooser, ASaveDialogProposesTheNameAndAnswersANewPath)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    ChooserFixture fixture;
    FileChooser::Request request;
    request.title = QStringLiteral("导出加密备份");
    request.mode = FileChooser::Mode::save;
    request.suggestedName = QStringLiteral("Quorvel 私密备份-2026-12-16.quorvelvault");
    fixture.open(request);
    QFileDialog *dialog = fixture.chooser.dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
    // With this option off the dialog asks before it replaces a file. The target below is new, so
    // accept is not held up by that question.
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));

    // The file does not exist yet: a save dialog takes it where an open dialog would not.
    const QString target = QString::fromStdString((folder.path() / "备份.quorvelvault").string());
    dialog->setDirectory(QString::fromStdString(folder.path().string()));
    dialog->selectFile(target);
    static_cast<QDialog *>(dialog)->accept();

    EXPECT_EQ(fixture.answers, 1);
    ASSERT_TRUE(fixture.answer);
    // The path comes back as chosen, with its Chinese name intact and although nothing has been
    // written there.
    EXPECT_EQ(*fixture.answer, QStringList{target});
}

// A save dialog of one file type (the function audit's JSON) lists that type and gives a name typed without its
// suffix the type's own; a name that has it keeps it as typed.
TEST(QtFileChooser, ASaveDialogOfOneTypeGivesABareNameTheTypesSuffix)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    struct Case
    {
        const char *typed;
        const char *answered;
    };
    // 审计 has no suffix and becomes 审计.json. The other two already end in .json and must not become
    // 审计.json.json or 审计.v2.json.json.
    for (const Case &c :
         {Case{"审计", "审计.json"}, Case{"审计.json", "审计.json"}, Case{"审计.v2.json", "审计.v2.json"}}) {
        SCOPED_TRACE(c.typed);
        // A new fixture for each row, so an answer left from the row before cannot satisfy the
        // checks.
        ChooserFixture fixture;
        FileChooser::Request request;
        request.title = QStringLiteral("导出功能审计");
        request.mode = FileChooser::Mode::save;
        request.suggestedName = QStringLiteral("Quorvel 功能审计.json");
        request.nameFilters = {QStringLiteral("JSON (*.json)")};
        request.defaultSuffix = QStringLiteral("json");
        fixture.open(request);
        QFileDialog *dialog = fixture.chooser.dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("导出功能审计"));
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("JSON (*.json)")});
        EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("json"));
        dialog->setDirectory(QString::fromStdString(folder.path().string()));
        // Replaces the suggested name from the request, as typing into the name field would, so
        // the answer depends on the typed name alone.
        dialog->selectFile(QString::fromStdString((folder.path() / c.typed).string()));
        static_cast<QDialog *>(dialog)->accept();
        ASSERT_TRUE(fixture.answer);
        EXPECT_EQ(*fixture.answer, QStringList{QString::fromStdString((folder.path() / c.answered).string())});
    }
}

TEST(QtFileChooser, ARejectedDialogAnswersNone)
{
    ChooserFixture fixture;
    fixture.open(applicationRequest());

    // Stands for the user closing the dialog or pressing its cancel button.
    fixture.chooser.dialog()->reject();

    EXPECT_EQ(fixture.answers, 1);
    // The callback did run, but with nullopt instead of an empty list, so the caller can tell a
    // refusal from a choice.
    EXPECT_FALSE(fixture.answer);
}

TEST(QtFileChooser, ACancelledOrAbandonedDialogClosesWithoutAnAnswer)
{
    // The first round cancels and keeps the chooser, the second destroys the chooser while its
    // dialog is open. Both must close the dialog silently.
    for (const bool chooserGoes : {false, true}) {
        ChooserFixture fixture;
        // Held by pointer, apart from the fixture's own chooser, so that it can be destroyed in
        // the middle of the test.
        auto chooser = std::make_unique<QtFileChooser>();
        int answers = 0;
        chooser->open(applicationRequest(), &fixture.window, [&answers](std::optional<QStringList>) { ++answers; });
        // QPointer turns null when the dialog is deleted; a raw pointer would dangle and could not
        // show that.
        QPointer<QFileDialog> dialog = chooser->dialog();
        ASSERT_TRUE(dialog);

        if (chooserGoes)
            chooser.reset();
        else
            chooser->cancel();
        // A deletion requested with deleteLater happens only when its event is delivered. No event
        // loop runs here, so these events are sent by hand before the dialog is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(answers, 0) << chooserGoes;
        EXPECT_FALSE(dialog) << chooserGoes;
        // Only the cancelled chooser is still there to be asked, and it must have let go of its
        // dialog.
        if (chooser) {
            EXPECT_EQ(chooser->dialog(), nullptr);
        }
    }
}

} // namespace QtFileChooserTestCases
