// The private editor's style vocabulary over real documents: stored runs survive a trip through a document unchanged,
// and every formatting change is one exact undo step.
#include "QuorvelDarireri/VaultPage/VaultEditorFormatting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <memory>

namespace QuorvelDarireri {
namespace VaultEditorFormattingTestCases {

using ZazovoruVoda::VaultFontFamily;
using ZazovoruVoda::VaultHighlightColor;
using ZazovoruVoda::VaultTextColor;
using ZazovoruVoda::VaultTextStyleRun;
using Runs = std::vector<VaultTextStyleRun>;

// Leaves the last three attributes at their defaults. This is also the style that text without a
// stored run reads back as, so the tests use it for every unformatted stretch.
VaultTextStyleRun plain(std::int64_t location, std::int64_t length)
{
    return {location, length, VaultFontFamily::system, 14, false, false, false};
}

VaultTextStyleRun styled(std::int64_t location, std::int64_t length, VaultFontFamily family, double size,
                         bool bold = false, bool italic = false, bool underline = false, bool strikethrough = false,
                         VaultTextColor color = VaultTextColor::automatic,
                         VaultHighlightColor highlight = VaultHighlightColor::none)
{
    return {location, length, family, size, bold, italic, underline, strikethrough, color, highlight};
}

// Puts one JSON object on each line, so that a failed comparison shows which run differs.
std::string describe(const Runs &runs)
{
    std::string text;
    for (const VaultTextStyleRun &run : runs)
        text += run.toJson().dump() + "\n";
    return text;
}

// Checks the text as well as returning the runs, so every row of the table also proves that
// loading leaves the body alone. The check is an EXPECT, so the runs still come back for
// comparison when the text differs.
Runs roundTrip(const QString &body, const Runs &runs)
{
    QTextDocument document;
    VaultEditorFormatting::load(document, body, runs);
    EXPECT_EQ(VaultEditorFormatting::bodyText(document), body);
    return VaultEditorFormatting::styleRuns(document);
}

/// Every value a run can hold, once each, over consecutive stretches of `body`.
Runs everyStyleValue(qsizetype &length)
{
    Runs runs;
    std::int64_t at = 0;
    // Each call evaluates styled(at, ...) before the lambda moves `at` on, so every run starts
    // exactly where the one before it ended.
    const auto add = [&](VaultTextStyleRun run) {
        runs.push_back(run);
        at += run.length();
    };
    for (const VaultFontFamily family : ZazovoruVoda::allCases<VaultFontFamily>())
        add(styled(at, 2, family, 16));
    // 10 and 28 are the smallest and largest sizes the editor accepts. The fractions between them
    // must come back exactly, not rounded to a whole or half point.
    for (const double size : {10.0, 13.5, 14.25, 27.75, 28.0})
        add(styled(at, 2, VaultFontFamily::serif, size));
    // Neighbouring runs must differ in at least one attribute, because equal neighbours come back
    // merged and the caller expects this list unchanged. Keep that in mind when adding a value.
    add(styled(at, 2, VaultFontFamily::system, 14, true));
    add(styled(at, 2, VaultFontFamily::system, 14, false, true));
    add(styled(at, 2, VaultFontFamily::system, 14, true, true, true, true));
    for (const VaultTextColor color : ZazovoruVoda::allCases<VaultTextColor>())
        add(styled(at, 2, VaultFontFamily::kaiti, 18, false, false, false, false, color));
    for (const VaultHighlightColor highlight : ZazovoruVoda::allCases<VaultHighlightColor>())
        add(styled(at, 2, VaultFontFamily::monospaced, 12, false, false, true, false, VaultTextColor::red, highlight));
    // The caller builds its body from this length, so the runs cover the text to its last unit
    // with no gap to fill and nothing to cut.
    length = qsizetype(at);
    return runs;
}

struct RoundTripCase
{
    const char *name;
    QString body;
    Runs runs;
    /// What comes back when it differs from `runs` (gaps filled with plain runs, equal neighbours merged).
    std::optional<Runs> expected;
};

TEST(VaultEditorFormattingTest, StoredRunsComeBackFromTheDocumentUnchanged)
{
    qsizetype everyLength = 0;
    const Runs every = everyStyleValue(everyLength);
    const QString everyBody = QString(everyLength, QChar(u'字'));

    // 20,000 runs alternating over a 40,000-unit body with line breaks among them.
    Runs many;
    QString manyBody;
    // Both pieces of text are two UTF-16 units long, so run `index` starts at 2 * index whichever
    // piece was added. Index 7 adds "a\n" at 14 with a bold serif run of size 10 + 7 = 17. Even
    // runs are plain and odd ones bold, so no two neighbours can merge.
    for (int index = 0; index < 20000; ++index) {
        manyBody += index % 7 == 0 ? QStringLiteral("a\n") : QStringLiteral("密码");
        many.push_back(index % 2 == 0 ? plain(2 * index, 2)
                                      : styled(2 * index, 2, VaultFontFamily::serif, 10 + index % 19, true));
    }

    const QString emoji = QString::fromUtf8("a😀b😀");
    // Locations count UTF-16 units. In "a😀b😀" the pairs take units 1 to 2 and 4 to 5, so the runs
    // meet exactly at pair edges. In the Chinese text the breaks are units 3, 7 and 8: the first
    // run holds the break at 3, and the run (8, 1) holds nothing but a break. The run (1, 9) over
    // three units comes back as (1, 2).
    const RoundTripCase cases[] = {
        {"empty body, no runs", QString(), {}, std::nullopt},
        {"one plain run", QStringLiteral("hello"), {plain(0, 5)}, std::nullopt},
        {"touching runs",
         QStringLiteral("abcdef"),
         {styled(0, 2, VaultFontFamily::system, 20, true), plain(2, 2),
          styled(4, 2, VaultFontFamily::system, 20, false, true)},
         std::nullopt},
        {"surrogate pairs inside and at the edges of runs",
         emoji,
         {plain(0, 1), styled(1, 2, VaultFontFamily::system, 18, true), plain(3, 1),
          styled(4, 2, VaultFontFamily::system, 18, false, false, true)},
         std::nullopt},
        {"Chinese text with line breaks inside a run and alone in a run",
         QString::fromUtf8("第一行\n第二行\n\n第四行"),
         {styled(0, 5, VaultFontFamily::kaiti, 22), plain(5, 3), styled(8, 1, VaultFontFamily::serif, 12, true),
          plain(9, 3)},
         std::nullopt},
        {"every style value", everyBody, every, std::nullopt},
        {"20,000 runs", manyBody, many, std::nullopt},
        {"gaps come back as plain runs",
         QStringLiteral("abcdef"),
         {styled(1, 1, VaultFontFamily::serif, 20), styled(4, 1, VaultFontFamily::serif, 20)},
         Runs{plain(0, 1), styled(1, 1, VaultFontFamily::serif, 20), plain(2, 2),
              styled(4, 1, VaultFontFamily::serif, 20), plain(5, 1)}},
        {"equal neighbours merge", QStringLiteral("abcd"), {plain(0, 2), plain(2, 2)}, Runs{plain(0, 4)}},
        {"sizes half a point apart stay apart",
         QStringLiteral("abcd"),
         {styled(0, 2, VaultFontFamily::system, 14.5), plain(2, 2)},
         std::nullopt},
        {"a run past the end is cut to the body",
         QStringLiteral("abc"),
         {styled(1, 9, VaultFontFamily::system, 20)},
         Runs{plain(0, 1), styled(1, 2, VaultFontFamily::system, 20)}},
    };
    for (const RoundTripCase &row : cases) {
        const Runs actual = roundTrip(row.body, row.runs);
        const Runs &expected = row.expected ? *row.expected : row.runs;
        // The runs are compared inside EXPECT_TRUE and printed by hand, cut to 2,000 characters a
        // side, because a failure in the row of 20,000 runs would otherwise flood the log.
        EXPECT_TRUE(actual == expected) << row.name << "\nexpected:\n"
                                        << describe(expected).substr(0, 2000) << "actual:\n"
                                        << describe(actual).substr(0, 2000);
    }
}

TEST(VaultEditorFormattingTest, NoBreakSpacesAndLineBreaksKeepTheirCodeUnits)
{
    // QTextDocument::toPlainText would turn the no-break space into a space and U+2028 into a
    // newline, so bodyText has to keep them apart itself. The body is seven units long, and the
    // single plain run expected below has to cover all seven.
    const QString body = QString::fromUtf8("a\u00a0b\nc\u2028d");
    QTextDocument document;
    VaultEditorFormatting::load(document, body, {});
    EXPECT_EQ(VaultEditorFormatting::bodyText(document), body);
    EXPECT_TRUE(VaultEditorFormatting::styleRuns(document) == Runs{plain(0, body.size())});
}

TEST(VaultEditorFormattingTest, FamiliesOfferedAreTheInstalledOnesUnderTheirOwnNames)
{
    const std::vector<VaultFontFamily> available = VaultEditorFormatting::availableFamilies();
    // An ASSERT, since the next line reads the first element.
    ASSERT_GE(available.size(), 2u);
    EXPECT_EQ(available[0], VaultFontFamily::system);
    for (const VaultFontFamily absent :
         {VaultFontFamily::heiti, VaultFontFamily::helvetica, VaultFontFamily::georgia, VaultFontFamily::menlo})
        EXPECT_EQ(std::count(available.begin(), available.end(), absent), 0);
    // The build machine installs these fonts (scripts/install-deps.sh).
    const std::pair<VaultFontFamily, const char *> installed[] = {
        {VaultFontFamily::serif, "Noto Serif CJK SC"},
        {VaultFontFamily::pingFang, "Noto Sans CJK SC"},
        {VaultFontFamily::kaiti, "AR PL UKai CN"},
    };
    // A count of exactly one also rules out a family being offered twice. The first name in the
    // font's family list is the one Qt tries first, so it has to be the installed face itself.
    for (const auto &[family, name] : installed) {
        EXPECT_EQ(std::count(available.begin(), available.end(), family), 1) << name;
        EXPECT_EQ(VaultEditorFormatting::font(family, false, false, 14).families().value(0), QString::fromUtf8(name));
    }
}

/// An editor over a short text with the controller attached.
class FormattingFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        editor = std::make_unique<QTextEdit>();
        // The text is loaded before the controller is attached, and loading must leave no undo
        // step behind: the undo test expects an empty stack once its own changes are undone.
        VaultEditorFormatting::load(*editor->document(), QStringLiteral("abcdef\nghij"), {});
        formatting.attach(editor.get());
    }

    void select(int from, int to)
    {
        // The first position sets the anchor and the second extends from it, so the selection
        // covers units from `from` up to but not including `to`. The line break in "abcdef\nghij"
        // is unit 6, and the whole text is 11 units.
        QTextCursor cursor(editor->document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
        // Brings the controller's shown values up to the new selection before a change is made,
        // since a toggle depends on the value it currently shows.
        formatting.refreshFromSelection();
    }

    Runs runs() const { return VaultEditorFormatting::styleRuns(*editor->document()); }

    // Declared before `formatting`, so it is destroyed after it and the controller never outlives
    // the editor it is attached to.
    std::unique_ptr<QTextEdit> editor;
    VaultEditorFormatting formatting;
};

TEST_F(FormattingFixture, EachChangeIsOneUndoStepAndUndoAndRedoAreExact)
{
    struct Step
    {
        const char *name;
        int from;
        int to;
        std::function<void(VaultEditorFormatting &)> change;
    };
    // The ranges overlap on purpose, so that later changes cross the run borders left by earlier
    // ones: the size at 5 to 6 falls inside the bold at 4 to 9, and the family then spans
    // everything. Each step has to alter the runs, or the check against the previous state fails.
    const Step steps[] = {
        {"bold over a line break", 4, 9, [](VaultEditorFormatting &f) { f.toggleFontTrait(2); }},
        {"size inside the bold", 5, 6, [](VaultEditorFormatting &f) { f.setSize(22); }},
        {"family across runs", 0, 11, [](VaultEditorFormatting &f) { f.setFamily(VaultFontFamily::serif); }},
        {"text colour", 1, 3, [](VaultEditorFormatting &f) { f.setTextColor(VaultTextColor::purple); }},
        {"highlight", 2, 8, [](VaultEditorFormatting &f) { f.setHighlightColor(VaultHighlightColor::yellow); }},
        {"underline", 0, 2, [](VaultEditorFormatting &f) { f.toggleUnderline(); }},
        {"strikethrough", 9, 11, [](VaultEditorFormatting &f) { f.toggleStrikethrough(); }},
        {"italic", 3, 10, [](VaultEditorFormatting &f) { f.toggleFontTrait(1); }},
        {"clear", 1, 10, [](VaultEditorFormatting &f) { f.clearFormatting(); }},
    };
    // One undo per change walks the history back exactly: each change is one step.
    std::vector<Runs> history{runs()};
    QTextDocument &document = *editor->document();
    for (const Step &step : steps) {
        int notices = 0;
        // Counts change notices over the whole step. A change that spans several runs must still
        // arrive as a single notice, which needs all its edits grouped in one block.
        const QMetaObject::Connection counting =
            QObject::connect(&document, &QTextDocument::contentsChanged, [&notices] { ++notices; });
        select(step.from, step.to);
        step.change(formatting);
        // The lambda refers to `notices`, which lives only for this pass of the loop, so the
        // connection has to go before the pass ends.
        QObject::disconnect(counting);
        EXPECT_EQ(notices, 1) << step.name;
        EXPECT_FALSE(runs() == history.back()) << step.name;
        EXPECT_EQ(VaultEditorFormatting::bodyText(document), QStringLiteral("abcdef\nghij")) << step.name;
        history.push_back(runs());
    }
    for (std::size_t index = history.size() - 1; index > 0; --index) {
        document.undo();
        EXPECT_TRUE(runs() == history[index - 1]) << "undo of " << steps[index - 1].name << "\n" << describe(runs());
    }
    // Nine undos must use up the stack; a change that had taken two steps would leave one over.
    EXPECT_FALSE(document.isUndoAvailable());
    for (std::size_t index = 1; index < history.size(); ++index) {
        document.redo();
        EXPECT_TRUE(runs() == history[index]) << "redo of " << steps[index - 1].name;
    }
}

TEST_F(FormattingFixture, TheValuesShowTheFirstSelectedCharacterAndAToggleGoesToTheWholeSelection)
{
    // Only the first two of the six characters selected next are bold. The shown value follows the
    // first, so it reads bold, and the toggle then takes bold off all six instead of flipping each
    // character, which leaves the 11 units as one plain run.
    select(0, 2);
    formatting.toggleFontTrait(2);
    select(0, 6);
    EXPECT_TRUE(formatting.bold());
    formatting.toggleFontTrait(2);
    EXPECT_FALSE(formatting.bold());
    EXPECT_TRUE(runs() == (Runs{plain(0, 11)}));
}

TEST_F(FormattingFixture, ACaretChangesOnlyWhatItTypes)
{
    QTextCursor cursor(editor->document());
    cursor.setPosition(3);
    editor->setTextCursor(cursor);
    // With no selection, the two changes below must reach only the caret's typing style: the undo
    // count and the runs stay as they were while the shown values already change.
    const int steps = editor->document()->availableUndoSteps();
    formatting.toggleFontTrait(2);
    formatting.setTextColor(VaultTextColor::green);
    EXPECT_EQ(editor->document()->availableUndoSteps(), steps);
    EXPECT_TRUE(formatting.bold());
    EXPECT_EQ(formatting.textColor(), VaultTextColor::green);
    EXPECT_TRUE(runs() == (Runs{plain(0, 11)}));
    editor->insertPlainText(QStringLiteral("XY"));
    // The two typed units land at 3 and take the pending style, and the eight units after the
    // caret move from 3 to 5 and stay plain.
    EXPECT_TRUE(
        runs() ==
        (Runs{plain(0, 3), styled(3, 2, VaultFontFamily::system, 14, true, false, false, false, VaultTextColor::green),
              plain(5, 8)}))
        << describe(runs());
}

TEST_F(FormattingFixture, RefusedChangesLeaveEverythingAsItWas)
{
    select(0, 4);
    const Runs before = runs();
    const int steps = editor->document()->availableUndoSteps();
    // Both sizes lie half a point outside the accepted range of 10 to 28, and the family has no
    // installed face. A read-only editor and a controller without an editor must refuse in the
    // same way, without adding an undo step.
    formatting.setSize(9.5);
    formatting.setSize(28.5);
    formatting.setFamily(VaultFontFamily::heiti);
    editor->setReadOnly(true);
    formatting.toggleFontTrait(2);
    editor->setReadOnly(false);
    // Detaches the controller: the toggle after it has no editor to work on, and the style falls
    // back to its default value.
    formatting.reset();
    formatting.toggleUnderline();
    EXPECT_TRUE(runs() == before);
    EXPECT_EQ(editor->document()->availableUndoSteps(), steps);
    EXPECT_EQ(formatting.style(), VaultCharacterStyle());
    EXPECT_EQ(formatting.editor(), nullptr);
    // The editor kept its selection of 0 to 4 while detached, so attaching again is enough for the
    // two limit sizes to apply to it. The second replaces the first, leaving size 28.
    formatting.attach(editor.get());
    formatting.setSize(10);
    formatting.setSize(28);
    EXPECT_TRUE(runs() == (Runs{styled(0, 4, VaultFontFamily::system, 28), plain(4, 7)}));
}

TEST(VaultEditorFormattingTest, AStoredFamilyWithoutAFaceKeepsItsNameAndDrawsInTheSystemFont)
{
    QTextDocument document;
    // Opening a document on a machine that lacks the font must not rewrite the stored family. Only
    // the font used for drawing is replaced, so styleRuns still gives back the stored name.
    VaultEditorFormatting::load(document, QStringLiteral("abc"), {styled(0, 3, VaultFontFamily::menlo, 16)});
    const Runs runs = VaultEditorFormatting::styleRuns(document);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].family(), VaultFontFamily::menlo);
    EXPECT_EQ(VaultEditorFormatting::font(VaultFontFamily::menlo, false, false, 16).families(),
              VaultEditorFormatting::font(VaultFontFamily::system, false, false, 16).families());
}

} // namespace VaultEditorFormattingTestCases
} // namespace QuorvelDarireri
