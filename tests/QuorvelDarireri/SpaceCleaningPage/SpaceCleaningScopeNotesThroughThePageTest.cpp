// What each scope of a scan went through, read from the results page: a real scan of a temporary home whose only
// content is a source project in the downloads, so that nothing is recommended, nothing is summarized and nothing is
// missed, and the status bar's scope-notes button opening the coverage sub-page that lists the scopes' lines.

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModelTesting.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include "SpaceCleaningPageRunFixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <string>
#include <utility>
#include <vector>

namespace SpaceCleaningScopeNotesThroughThePageTestCases {

using namespace QuorvelDarireri;

// Both tests scan the same small home. The project has to be on disk before the scan starts,
// because the notes and the absence of issues come from what that scan really reads.
class SpaceCleaningScopeNotesThroughThePage : public SpaceCleaningTesting::SpaceCleaningPageRunFixture
{
protected:
    /// A project with its Git folder in the downloads: its sources are the user's own files, its Git folder kept.
    void writeProject()
    {
        // The names run from part-0.cpp to part-39.cpp, so each pass writes a separate file
        // instead of overwriting the last.
        for (int file = 0; file < 40; ++file)
            top.write(home / "Downloads/project/src" / ("part-" + std::to_string(file) + ".cpp"), "int x;");
        top.write(home / "Downloads/project/.git/HEAD", "ref: refs/heads/main");
    }

    /// The texts the page shows, in the order they stand.
    QStringList shownTexts() const
    {
        QStringList texts;
        // The search goes through all levels below the host, and the visibility test is relative
        // to the host: a text counts unless it or a parent below the host is hidden, even if the
        // host itself is not on screen.
        for (WBText *text : host->findChildren<WBText *>())
            if (text->isVisibleTo(host.get()))
                texts << text->text();
        return texts;
    }
};

// Checks the scan's own data first, then the button, then the sub-page, so a failure tells whether
// the notes were never made or only not shown.
TEST_F(SpaceCleaningScopeNotesThroughThePage, ACleanScanOpensWhatEachScopeFoundFromTheStatusBar)
{
    writeProject();
    mountPage();
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("space-cleaning-start")));
    ASSERT_EQ(cleaning().screen(), CleaningScreen::results) << cleaning().message().value_or("");
    // An empty issue list is the precondition for the button under test: with even one issue the
    // coverage button takes its place.
    ASSERT_TRUE(cleaning().scan().coverageIssues().empty());
    // A local copy, so the sub-page's texts are later compared with the notes as they stood before
    // it opened.
    const std::vector<std::string> notes = cleaning().scan().coverageNotes();
    ASSERT_FALSE(notes.empty());
    const auto downloads = std::find_if(notes.begin(), notes.end(),
                                        [](const std::string &note) { return note.find("~/Downloads") != note.npos; });
    // Has to stop the test here, since the next check dereferences the iterator.
    ASSERT_NE(downloads, notes.end()) << "no line for the downloads scope";
    EXPECT_NE(downloads->find("已检查"), std::string::npos) << *downloads;

    EXPECT_EQ(shown(QStringLiteral("space-cleaning-coverage-issues")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("space-cleaning-summarized-protection")), nullptr);
    // The cast gives null both when nothing is shown under this identifier and when the control is
    // of another type, so the one assertion below covers both.
    auto *button = qobject_cast<WBButton *>(shown(QStringLiteral("space-cleaning-scope-notes")));
    ASSERT_NE(button, nullptr) << "a clean scan leaves no way to read its scope notes";
    EXPECT_EQ(button->label().text, QStringLiteral("范围说明"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("查看本次扫描各范围检查了什么"));
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("范围说明")) << "a screen reader hears what it shows";
    // The palette is read from the button under the environment it has now, before the loop below
    // changes the appearance.
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(button);
    EXPECT_EQ(button->label().color, std::optional<QColor>(palette.secondaryText()));

    // The dark pass comes last, so the sub-page is opened in the dark appearance; the checks after
    // it read only state and texts.
    for (const auto &[appearance, light] : {std::pair{ZazovoruVoda::DarireriAppearance::light, true},
                                            std::pair{ZazovoruVoda::DarireriAppearance::dark, false}}) {
        KitRender::applyEnvironment(host.get(), appearance, light);
        settlePage();
        KitRender::grabOnBackdropAndSave(host.get(), QStringLiteral("space-cleaning-clean-scan-scope-notes"),
                                         appearance, light);
    }

    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("space-cleaning-scope-notes")));
    // The notes share the dialog used for issues, which therefore also opens when there are none.
    EXPECT_EQ(cleaning().dialog(), CleaningDialog::issues());
    ASSERT_NE(shown(QStringLiteral("space-cleaning-issues-dialog")), nullptr);
    const QStringList texts = shownTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("本次扫描已覆盖所选位置。未安装软件对应的可选目录会正常跳过。")));
    EXPECT_TRUE(texts.contains(QStringLiteral("范围说明")));
    // The list lookup compares whole strings, so each note must stand unaltered as the full text
    // of one label; a note split over two labels or given a prefix would fail.
    for (const std::string &note : notes)
        EXPECT_TRUE(texts.contains(QString::fromStdString(note))) << note;
}

TEST_F(SpaceCleaningScopeNotesThroughThePage, TheScopeNotesButtonGivesWayToTheCoverageButton)
{
    writeProject();
    mountPage();
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("space-cleaning-start")));
    ASSERT_EQ(cleaning().screen(), CleaningScreen::results);
    ASSERT_NE(shown(QStringLiteral("space-cleaning-scope-notes")), nullptr);

    // The issue is set on the finished scan's model, so the page stays on the results and only the
    // status bar's choice of button changes. The page must settle before the controls are looked
    // up again.
    cleaning().testing().setCoverageIssues({"~/Downloads/project · 目录读取未完成。"});
    settlePage();
    auto *coverage = qobject_cast<WBButton *>(shown(QStringLiteral("space-cleaning-coverage-issues")));
    ASSERT_NE(coverage, nullptr);
    // The number is the length of the issue list: one entry gives "1 处".
    EXPECT_EQ(coverage->label().text, QStringLiteral("1 处未完整覆盖"));
    EXPECT_EQ(shown(QStringLiteral("space-cleaning-scope-notes")), nullptr) << "two buttons open the same notes";

    // Emptying the list brings the first button back, which shows that the choice follows the
    // current issues and is not fixed when the scan ends.
    cleaning().testing().setCoverageIssues({});
    settlePage();
    EXPECT_EQ(shown(QStringLiteral("space-cleaning-coverage-issues")), nullptr);
    EXPECT_NE(shown(QStringLiteral("space-cleaning-scope-notes")), nullptr);
}

} // namespace SpaceCleaningScopeNotesThroughThePageTestCases
