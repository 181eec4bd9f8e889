#include "ZazovoruVoda/Updates/AppUpdateReleaseNotes.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace AppUpdateReleaseNotesTestCases {

namespace {

using Notes = std::vector<AppUpdateReleaseNote>;

AppUpdateReleaseNote note(std::string title, std::optional<std::string> detail = std::nullopt)
{
    return {std::move(title), std::move(detail)};
}

} // namespace

TEST(AppUpdateReleaseNotesTest, DescriptionsBecomeTheirNotes)
{
    const std::string sixty(60, 'a');
    const std::string sixtyOne(61, 'b');
    struct Row
    {
        const char *name;
        std::string description;
        std::optional<std::string_view> format;
        Notes expected;
    };
    const Row rows[] = {
        {"html paragraphs, entity, script gone",
         "<p>Important &amp; verified</p><script>bad()</script><p>Keep compatibility warning</p>",
         "html",
         {note("Important & verified"), note("Keep compatibility warning")}},
        {"plain paragraphs with details",
         "启动器悬停反馈\n图标与按键框轻微上浮、放大。\n\n升级注意\n升级前请保存现有内容。",
         "plain-text",
         {note("启动器悬停反馈", "图标与按键框轻微上浮、放大。"), note("升级注意", "升级前请保存现有内容。")}},
        {"list items start notes",
         "- First change\n  Important details\n- Second change\n\nA standalone paragraph.",
         "plain-text",
         {note("First change", "Important details"), note("Second change"), note("A standalone paragraph.")}},
        {"a long single line stays a title", sixtyOne, "plain-text", {note(sixtyOne)}},
        {"a 60-character head takes a detail", sixty + "\nmore", "plain-text", {note(sixty, "more")}},
        {"a 61-character head keeps every line in its title",
         sixtyOne + "\nsecond\nthird",
         "plain-text",
         {note(sixtyOne + "\nsecond\nthird")}},
        {"numbered items and headings lose their markers",
         "## 新功能\n1. 第一项\n2) 第二项\n####### not a heading",
         "plain-text",
         {note("新功能"), note("第一项"), note("第二项", "####### not a heading")}},
        {"no format counts as html", "a<br>b<li>c</li>", std::nullopt, {note("a", "b"), note("c")}},
        {"an escaped entity stays escaped once", "&amp;lt;tag&amp;gt;", "html", {note("&lt;tag&gt;")}},
        {"styles go with their content, tags without",
         "<style type=x>p{}</style ><b>bold</b> text",
         "html",
         {note("bold text")}},
        {"carriage returns and line separators split lines",
         "one\r\ntwo\rthree\u2028four",
         "plain-text",
         {note("one", "two\nthree\nfour")}},
        {"plain text keeps its tags", "<p>kept</p>", "plain-text", {note("<p>kept</p>")}},
        {"nothing gives no notes", "", std::nullopt, {}},
        {"only blank lines give no notes", " \n\t\n", "plain-text", {}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(AppUpdateReleaseNotes::releaseNotes(row.description, row.format), row.expected) << row.name;
}

TEST(AppUpdateReleaseNotesTest, ALongDescriptionIsCutBeforeAnyOtherStep)
{
    // A tag opened before the cut and closed after it is no tag any more: it stays as text.
    std::string description(AppUpdateReleaseNotes::kMaximumDescriptionCharacters - 2, 'x');
    description += "<b>";
    description += std::string(50, 'y');
    const auto notes = AppUpdateReleaseNotes::releaseNotes(description, "html");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].title, std::string(AppUpdateReleaseNotes::kMaximumDescriptionCharacters - 2, 'x') + "<b");
}

} // namespace AppUpdateReleaseNotesTestCases
