/*
 * Runs real binding forms wired through BindingFormSources::parts and checks both what the form
 * shows and what reaches the fake owner. The fixture fills a Services struct with hooks: a
 * generated shell script plays the shortcuts tool, and the dialog hook records the request and
 * replies at once with whatever `answer` holds. A test therefore sets the script, `answer` or a
 * service before the call that uses it. Dialog results can be checked straight after the call,
 * while tool output and fetched icons arrive through the event loop and are awaited with
 * QSignalSpy.
 */
#include "QuorvelDarireri/Editors/BindingFormSources.h"

#include "QuorvelDarireri/Editors/BindingForm.h"
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Editors/TargetChoiceList.h"
#include "QuorvelDarireri/Editors/WebIconFetchScheduler.h"
#include "QuorvelDarireri/Fakes/FakeDarireriPanelOwner.h"
#include "QuorvelDarireri/Fakes/LocalHttpServer.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/Platform/Linux/PosixProcessSpawner.h"
#include "QuorvelDarireri/Platform/QtNetworkHTTPTransport.h"
#include "QuorvelDarireri/Support/DarireriRender.h"
#include "QuorvelDarireri/SystemServices/CommandRunner.h"
#include "QuorvelDarireri/SystemServices/WebsiteIconService.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>

using namespace QuorvelDarireri;
namespace BindingFormSourcesTestCases {

using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

// Makes a solid square picture in memory. The default side is 32; the icon file test asks for 300
// so that the result has to be scaled down.
QByteArray png(Qt::GlobalColor colour, int side = 32)
{
    QImage image(side, side, QImage::Format_ARGB32);
    // A QImage built from a size starts with uninitialised pixels, so the fill is what makes the
    // content defined.
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name from which Qt could infer the format, so it is named here.
    image.save(&buffer, "PNG");
    return bytes;
}

class BindingFormSourcesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        DarireriEditorServices hostServices;
        // Locations are read as local paths, whatever the target's kind.
        hostServices.resolveURL = [](const LaunchTarget &made) {
            return std::optional<QUrl>(QUrl::fromLocalFile(QString::fromStdString(made.location)));
        };
        host = std::make_unique<DarireriEditorHost>(owner, hostServices);
        services.runner = &runner;
        // Nothing exists at this path until a test calls tool(); tests that never load Shortcuts
        // leave it absent.
        services.shortcutsToolPath = (folder / "shortcuts").string();
        // The name is the last path component, extension included: "/x/run.sh" becomes "run.sh".
        services.makeTarget = [](TargetKind kind, const std::string &path) {
            LaunchTarget made;
            made.kind = kind;
            made.location = path;
            made.name = std::filesystem::path(path).filename().string();
            return made;
        };
        // Completes inside the call, so a pick is over when the form's method returns. An `answer`
        // of nullopt is a cancelled dialog.
        services.presentDialog = [this](const FileDialogRequest &request, QWidget *,
                                        FileDialogRequest::Completion done) {
            requests.push_back(request);
            // The owner has to be marked as picking before the dialog appears; the shell script
            // test checks that the mark is gone afterwards.
            EXPECT_TRUE(owner.pickerActive);
            done(answer);
        };
    }

    // Writes the script that the loader runs. Calling it again replaces the script, so one test
    // can let the first load succeed and the next one fail.
    void tool(const std::string &body)
    {
        const auto path = folder.write("shortcuts", "#!/bin/sh\n" + body + "\n");
        // A script started by its path needs the execute bit.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }

    // Hands over `services` as they are at this moment, so changes such as the icon transport
    // belong before the call.
    std::unique_ptr<BindingForm> form(TargetKind kind, std::optional<LaunchTarget> given = {})
    {
        return std::make_unique<BindingForm>(owner, *host, "W", kind, std::move(given),
                                             BindingFormSources::parts(owner, services));
    }

    // The cast is unchecked and holds because form() takes its parts from
    // BindingFormSources::parts. Don't use it on a form built with other parts.
    static BindingFormSources &sources(BindingForm &form) { return *static_cast<BindingFormSources *>(form.sources()); }
    static TargetChoiceList &list(BindingForm &form) { return *qobject_cast<TargetChoiceList *>(form.targetChoice()); }

    ZazovoruVodaTests::TemporaryFolder folder;
    // Declared before `runner`, which is built from it, so it is constructed first and destroyed
    // last.
    PosixProcessSpawner spawner;
    CommandRunner runner{spawner};
    QuorvelDarireriTests::FakeDarireriPanelOwner owner;
    std::unique_ptr<DarireriEditorHost> host;
    BindingFormSources::Services services;
    std::vector<FileDialogRequest> requests;
    // Stays in force for later dialogs until a test changes it.
    std::optional<QStringList> answer;
};

TEST_F(BindingFormSourcesTest, ShortcutsLoadFromTheToolAndAFailureOffersOneRetryButton)
{
    // Three CRLF lines, the middle one empty: the line endings go, the empty line is dropped, and
    // two names remain.
    tool("printf 'Morning\\r\\n\\r\\n Evening \\r\\n'");
    auto editor = form(TargetKind::shortcut);
    TargetChoiceList &choices = list(*editor);
    editor->loadChoices();
    EXPECT_EQ(choices.messageText(), QStringLiteral("正在读取快捷指令…"));
    // The spy may be attached after loadChoices because the result is delivered once wait() runs
    // the event loop; until then the list still shows its reading text.
    QSignalSpy loaded(sources(*editor).shortcutsLoader(), &ShortcutsListLoader::loaded);
    ASSERT_TRUE(loaded.wait(10000));
    ASSERT_EQ(choices.rows().size(), 2);
    EXPECT_EQ(choices.filteredChoices()[0].name, " Evening "); // spaces are part of the name; listed by name
    EXPECT_EQ(choices.filteredChoices()[1].name, "Morning");

    tool("printf 'Morning\\n'; exit 1"); // names printed, but the tool failed
    QSignalSpy failed(sources(*editor).shortcutsLoader(), &ShortcutsListLoader::failed);
    editor->loadChoices();
    ASSERT_TRUE(failed.wait(10000));
    EXPECT_EQ(choices.messageText(), QStringLiteral("暂时无法读取快捷指令"));
    // The failure is said at once while the focus stays in the filter; the reading line before it was not.
    QStringList alerts;
    for (QLabel *line : choices.findChildren<QLabel *>())
        if (QAccessible::queryAccessibleInterface(line)->role() == QAccessible::AlertMessage)
            alerts << QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name);
    EXPECT_EQ(alerts, QStringList{QStringLiteral("暂时无法读取快捷指令")});
    ASSERT_TRUE(choices.retryButton());
    // "Morning" was printed before the exit code 1, yet it isn't listed: a failed run discards its
    // output, and the earlier rows are gone too.
    EXPECT_TRUE(choices.filteredChoices().empty());

    // "重试" reads again and replaces its button rather than adding a second one.
    choices.retryButton()->invoke();
    EXPECT_EQ(choices.messageText(), QStringLiteral("正在读取快捷指令…"));
    // The script still exits with 1, so the retry ends in a second failure.
    ASSERT_TRUE(failed.wait(10000));
    // A widget released with deleteLater stays among its parent's children until its
    // DeferredDelete event is handled. Without this flush a replaced button could still be counted
    // below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(choices.findChildren<ActionButton *>().size(), 1);

    // After a failure a typed name can still be saved.
    QTest::keyClicks(choices.filterLineEdit(), "Typed");
    EXPECT_TRUE(editor->saveButton()->isEnabled());
}

// Cancelling has to silence a run already started: neither names nor a failure may reach the list
// afterwards.
TEST_F(BindingFormSourcesTest, ClosingWhileTheToolRunsLeavesNoTrace)
{
    tool("sleep 0.3; printf 'Late\\n'");
    auto editor = form(TargetKind::shortcut);
    editor->loadChoices();
    QSignalSpy loaded(sources(*editor).shortcutsLoader(), &ShortcutsListLoader::loaded);
    editor->cancelPendingWork();
    // The tool would print after 0.3 s, so 1.5 s leaves ample time for a late result to show
    // itself.
    EXPECT_FALSE(loaded.wait(1500));
    // Still the reading text, so no failure message was written either.
    EXPECT_EQ(list(*editor).messageText(), QStringLiteral("正在读取快捷指令…"));
}

struct RequestCase
{
    const char *name;
    TargetKind kind;
    QString title;
    QString prompt;
    QString message;
    FileDialogRequest::Mode mode;
};

// targetRequest is static and needs no form. Only the folder row asks for directory mode; a tool,
// a script and an application are picked as files.
TEST_F(BindingFormSourcesTest, EachKindsTargetDialog)
{
    const RequestCase cases[] = {
        {"file", TargetKind::file, "绑定文件", "绑定", "选择要绑定到 W 的文件。", FileDialogRequest::Mode::file},
        {"folder", TargetKind::folder, "绑定文件夹", "绑定", "选择要绑定到 W 的文件夹。",
         FileDialogRequest::Mode::directory},
        {"tool", TargetKind::tool, "绑定Quorvel 工具", "绑定", "选择要绑定到 W 的Quorvel 工具。",
         FileDialogRequest::Mode::file},
        {"shell", TargetKind::shell, "选择 Shell 脚本", "选择", "选择要放到 W 的 .sh 文件。",
         FileDialogRequest::Mode::file},
        {"application", TargetKind::app, "绑定应用", "绑定", "选择要绑定到 W 的应用。", FileDialogRequest::Mode::file},
    };
    for (const auto &row : cases) {
        const FileDialogRequest request = BindingFormSources::targetRequest(row.kind, "W", std::nullopt);
        EXPECT_EQ(request.title, row.title) << row.name;
        EXPECT_EQ(request.prompt, row.prompt) << row.name;
        EXPECT_EQ(request.message, row.message) << row.name;
        EXPECT_EQ(request.mode, row.mode) << row.name;
    }
    // Joined into one string so the check doesn't depend on which filter entry carries the
    // patterns.
    EXPECT_TRUE(BindingFormSources::targetRequest(TargetKind::app, "W", std::nullopt)
                    .nameFilters.join(' ')
                    .contains(QStringLiteral("*.desktop *.AppImage")));
    // With a current target the dialog opens in the folder that contains it:
    // "/srv/docs/report.pdf" gives "/srv/docs". The test doesn't create that file.
    LaunchTarget selected;
    selected.kind = TargetKind::file;
    selected.location = "/srv/docs/report.pdf";
    EXPECT_EQ(BindingFormSources::targetRequest(TargetKind::file, "W", selected).startDirectory,
              QStringLiteral("/srv/docs"));
}

TEST_F(BindingFormSourcesTest, APickedTargetIsCheckedThenSavedAndACancelClosesFileLikeForms)
{
    const std::string script = folder.write("run.sh", "echo hi\n").string();
    const std::string text = folder.write("notes.txt", "x").string();
    auto editor = form(TargetKind::shell);

    // A .txt file picked for a shell binding is refused: the form shows an error, selects nothing
    // and saves nothing.
    answer = QStringList{QString::fromStdString(text)};
    editor->pickTargetFromDisk();
    EXPECT_FALSE(owner.pickerActive);
    ASSERT_TRUE(editor->errorLabel());
    EXPECT_EQ(editor->errorLabel()->text(), QStringLiteral("请选择 .sh 脚本文件。"));
    EXPECT_FALSE(editor->selectedTarget());
    EXPECT_TRUE(owner.savedBindings.empty());

    answer = QStringList{QString::fromStdString(script)};
    editor->pickTargetFromDisk();
    // The valid pick is saved without pressing a save button. A count of exactly one also shows
    // that the refused pick left nothing behind.
    ASSERT_EQ(owner.savedBindings.size(), 1u);
    EXPECT_EQ(owner.savedBindings[0].target.location, script);

    answer.reset();
    // Cleared so that a "rebuildContent" found below must come from the cancelled pick.
    owner.calls.clear();
    editor->pickTargetFromDisk();
    EXPECT_NE(std::find(owner.calls.begin(), owner.calls.end(), "rebuildContent"), owner.calls.end())
        << "a cancelled file-like pick closes the editor with refocus";

    // While the owner is quitting no dialog may open, so the number of recorded requests has to
    // stay the same.
    owner.quitting = true;
    const auto asked = requests.size();
    editor->pickTargetFromDisk();
    EXPECT_EQ(requests.size(), asked);
}

TEST_F(BindingFormSourcesTest, AScanFolderIsAddedOnceCommittedAndScanned)
{
    // Resolves symbolic links in the temporary path, so the comparison is with the canonical
    // spelling that gets stored.
    const std::string added = std::filesystem::canonical(std::filesystem::path(folder.path())).string();
    auto editor = form(TargetKind::app);
    // The "/./" ending is another spelling of the same folder; it has to be normalised before it
    // is stored, or the duplicate check would miss it.
    answer = QStringList{QString::fromStdString(added + "/./")};
    editor->chooseScanFolder();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, QStringLiteral("扫描应用文件夹"));
    EXPECT_EQ(requests[0].prompt, QStringLiteral("扫描"));
    EXPECT_EQ(owner.configuration.scanDirectories, (std::vector<std::string>{added}));
    // The exact list fixes the order as well: the configuration is committed before the scan
    // starts.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"commitConfiguration|unforced", "scanApplications|forced"}));

    owner.calls.clear();
    editor->chooseScanFolder(); // already listed: not added twice, still scanned
    EXPECT_EQ(owner.configuration.scanDirectories.size(), 1u);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"commitConfiguration|unforced", "scanApplications|forced"}));

    // When the commit fails the form reports it and the scan is not started, as the single
    // recorded call shows.
    owner.commitAnswer = false;
    owner.calls.clear();
    answer = QStringList{QStringLiteral("/opt")};
    editor->chooseScanFolder();
    EXPECT_EQ(editor->errorLabel()->text(), QStringLiteral("扫描目录暂时无法保存，请重试。"));
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"commitConfiguration|unforced"}));
}

struct IconFileCase
{
    const char *name;
    QByteArray bytes;
    /// Empty when the icon is taken.
    QString error;
};

TEST_F(BindingFormSourcesTest, IconFilesAreSizeCheckedBeforeReadingAndMadeIntoThumbnails)
{
    // The limit is 2 × 1024 × 1024 = 2,097,152 bytes, inclusive; the next two rows sit on it and
    // one byte above.
    const IconFileCase cases[] = {
        {"a picture", png(Qt::green, 300), QString()},
        // Exactly the limit passes the size check; it is then refused as no image, not as too large.
        {"exactly 2 MB of noise", QByteArray(2'097'152, 'x'), WebsiteIconService::invalidImageMessage},
        {"one byte more", QByteArray(2'097'153, 'x'), QStringLiteral("图标文件不得超过 2 MB。")},
        {"not an image", QByteArray("hello"), WebsiteIconService::invalidImageMessage},
    };
    for (const auto &row : cases) {
        // A fresh form per row keeps an icon or error of one row from showing up in the next.
        auto editor = form(TargetKind::web);
        const std::string path =
            folder.write("icon.png", std::string(row.bytes.constData(), row.bytes.size())).string();
        answer = QStringList{QString::fromStdString(path)};
        editor->chooseIconFile();
        EXPECT_EQ(requests.back().title, QStringLiteral("选择网页图标")) << row.name;
        if (row.error.isEmpty()) {
            EXPECT_FALSE(editor->errorLabel() && editor->errorLabel()->isVisible()) << row.name;
            EXPECT_TRUE(editor->webIconIsCustom()) << row.name;
            ASSERT_TRUE(editor->webIconData()) << row.name;
            // Decodes the stored bytes instead of trusting their presence: the 300 × 300 picture
            // has become 128 × 128.
            EXPECT_EQ(QImage::fromData(editor->webIconData()->data(), int(editor->webIconData()->size())).size(),
                      QSize(128, 128))
                << row.name;
        } else {
            ASSERT_TRUE(editor->errorLabel()) << row.name;
            EXPECT_EQ(editor->errorLabel()->text(), row.error) << row.name;
            EXPECT_FALSE(editor->webIconData()) << row.name;
        }
    }
}

TEST_F(BindingFormSourcesTest, TheWebIconIsFetchedFromTheTypedSiteAndAChosenIconStays)
{
    LocalHttpServer server;
    server.routes["/favicon.ico"] = {200, png(Qt::red)};
    // Must be set before form(), which passes the services on.
    services.iconTransport = std::make_shared<QtNetworkHTTPTransport>();
    auto editor = form(TargetKind::web);
    // The {词} placeholder sits in the query, so the site is still known and its icon can be
    // fetched.
    editor->bodyEditor()->setPlainText(QString::fromLatin1(server.origin()) + QStringLiteral("/search?q={词}"));
    WebIconFetchScheduler *icons = sources(*editor).iconScheduler();
    QSignalSpy changed(icons, &WebIconFetchScheduler::iconChanged);
    ASSERT_TRUE(changed.wait(10000));
    ASSERT_TRUE(editor->webIconData());
    EXPECT_FALSE(editor->webIconIsCustom());
    // The remembered origin ends in a slash and leaves out the path and query that were typed.
    EXPECT_EQ(editor->fetchedIconOrigin(), server.origin().toStdString() + "/");
    EXPECT_FALSE(editor->iconView()->pixmap().isNull());

    // A new site clears the icon at once.
    editor->bodyEditor()->setPlainText(QStringLiteral("https://{host}/"));
    // No event loop ran since the edit, so the old icon is dropped synchronously. With {host} as
    // the host there is no definite site to fetch from.
    EXPECT_FALSE(editor->webIconData());
    EXPECT_FALSE(editor->fetchedIconOrigin());

    const std::string path = folder.write("chosen.png", png(Qt::blue).toStdString()).string();
    answer = QStringList{QString::fromStdString(path)};
    editor->chooseIconFile();
    ASSERT_TRUE(editor->webIconIsCustom());
    // This site does serve an icon, so the absence of a pending fetch comes from the chosen icon
    // and not from an unusable address.
    editor->bodyEditor()->setPlainText(QString::fromLatin1(server.origin()) + QStringLiteral("/other"));
    EXPECT_FALSE(icons->isPending()); // typing neither clears nor fetches a chosen icon
    EXPECT_TRUE(editor->webIconData());
}

TEST_F(BindingFormSourcesTest, ThePlaceholderIconRendersLightAndDark)
{
    for (const bool light : {true, false}) {
        // Created before the form so that the form is built and drawn under this palette, and
        // restored at the end of the loop pass.
        QuorvelDarireriTests::ScopedPalette palette(light, light ? ZazovoruVoda::DarireriAppearance::light
                                                                 : ZazovoruVoda::DarireriAppearance::dark);
        auto editor = form(TargetKind::web);
        const QImage image =
            QuorvelDarireriTests::grabViewOver(editor.get(), light ? QColor(226, 232, 236) : QColor(36, 32, 29));
        EXPECT_TRUE(QuorvelDarireriTests::saveRender(image, light ? QStringLiteral("web-binding-form-light")
                                                                  : QStringLiteral("web-binding-form-dark")));
    }
    const QImage placeholder = BindingFormSources::placeholderIcon(2);
    // The argument is a scale: 52 × 2 = 104 pixels a side.
    EXPECT_EQ(placeholder.size(), QSize(104, 104));
    EXPECT_GT(QuorvelDarireriTests::pixelAt(placeholder, {6, 26}).lightness(), 230); // the light tile
}

} // namespace BindingFormSourcesTestCases
