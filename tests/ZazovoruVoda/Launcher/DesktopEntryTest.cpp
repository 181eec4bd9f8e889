/*
 * Parses small desktop entry texts and checks what can be read back: plain values, localized
 * values, whether the entry is listed as an application, and the argument list built from Exec.
 * Each test goes through DesktopEntry::parse, whose empty result means that the text holds no
 * entry, so presence is asserted before any value is read. The later steps work on the parsed
 * entry, with the locale and the entry's own path passed in by the caller. Table rows carry a name
 * or locale that is streamed into the failure message.
 */
#include "ZazovoruVoda/Launcher/DesktopEntry.h"

#include <gtest/gtest.h>

namespace ZazovoruVoda {
namespace DesktopEntryTestCases {

using Arguments = std::optional<std::vector<std::string>>;

TEST(DesktopEntryTest, ReadsOnlyTheDesktopEntryGroupWithUnescapedValues)
{
    // Doubled backslashes leave one in the text, so parse() sees Text\sEditor and has to turn \s
    // into a space itself. The second Name shows that the first of two equal keys wins, and the
    // line without an equals sign is skipped without spoiling the entry.
    const auto entry = DesktopEntry::parse("# comment\n"
                                           "[Desktop Entry]\n"
                                           "Type = Application\n"
                                           "Name=Text\\sEditor\n"
                                           "Comment=line\\nbreak\\ttab\\\\slash\n"
                                           "Name=Second value is ignored\n"
                                           "broken line without equals\n"
                                           "\n"
                                           "[Desktop Action new-window]\n"
                                           "Exec=should-not-be-read\n");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->value("Type"), "Application");
    EXPECT_EQ(entry->value("Name"), "Text Editor");
    EXPECT_EQ(entry->value("Comment"), "line\nbreak\ttab\\slash");
    // Exec occurs only under the action group, so a value here would mean that reading ran on past
    // the next group header.
    EXPECT_EQ(entry->value("Exec"), std::nullopt);
}

TEST(DesktopEntryTest, TextWithoutTheGroupIsNoEntry)
{
    EXPECT_FALSE(DesktopEntry::parse("").has_value());
    EXPECT_FALSE(DesktopEntry::parse("[Something Else]\nName=x\n").has_value());
    // The literal is split after \x7F because a hex escape takes in every hex digit that follows.
    // Joined with ELF, the E would become part of the escape.
    EXPECT_FALSE(DesktopEntry::parse("\x7F"
                                     "ELF\x02\x01\x01")
                     .has_value());
}

TEST(DesktopEntryTest, MatchesLocalizedKeysInTheStandardOrder)
{
    // The keys cover the lookup steps from most to least specific. For sr_RS@latin there is
    // neither a full match nor an sr_RS key, so sr@latin is taken before plain sr. An encoding
    // suffix such as .UTF-8 plays no part in the match.
    const auto entry = DesktopEntry::parse("[Desktop Entry]\n"
                                           "Name=Files\n"
                                           "Name[zh_CN]=文件\n"
                                           "Name[zh_TW]=檔案\n"
                                           "Name[sr]=Датотеке\n"
                                           "Name[sr@latin]=Datoteke\n"
                                           "Name[de_DE@euro]=Dateien (Euro)\n"
                                           "Name[de]=Dateien\n");
    ASSERT_TRUE(entry.has_value());
    const struct
    {
        const char *locale;
        // Empty when no localized key fits. zh_HK is such a case: the zh_CN and zh_TW keys belong
        // to other countries and there is no plain zh key to fall back on.
        std::optional<std::string> localized;
        // Same lookup, but with the unlocalized Name as last resort, so zh_HK, fr_FR and an empty
        // locale all give Files.
        std::string display;
    } cases[] = {
        {"zh_CN", "文件", "文件"},
        {"zh_CN.UTF-8", "文件", "文件"},
        {"zh_TW", "檔案", "檔案"},
        {"zh_HK", std::nullopt, "Files"},
        {"sr_RS@latin", "Datoteke", "Datoteke"},
        {"sr_RS", "Датотеке", "Датотеке"},
        {"de_DE@euro", "Dateien (Euro)", "Dateien (Euro)"},
        {"de_AT", "Dateien", "Dateien"},
        {"fr_FR", std::nullopt, "Files"},
        {"", std::nullopt, "Files"},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(entry->localizedValue("Name", row.locale), row.localized) << row.locale;
        EXPECT_EQ(entry->displayValue("Name", row.locale), row.display) << row.locale;
    }
}

TEST(DesktopEntryTest, ListsOnlyVisibleApplicationsWithACommand)
{
    // A row that isn't listed differs from the plain application in one respect, except the link,
    // which also swaps Exec for a URL. NoDisplay=false must still be listed, so it is the value
    // that counts and not the presence of the key.
    const struct
    {
        const char *name;
        const char *text;
        bool listed;
    } cases[] = {
        {"plain application", "[Desktop Entry]\nType=Application\nName=A\nExec=a\n", true},
        {"hidden", "[Desktop Entry]\nType=Application\nName=A\nExec=a\nHidden=true\n", false},
        {"NoDisplay", "[Desktop Entry]\nType=Application\nName=A\nExec=a\nNoDisplay=true\n", false},
        {"NoDisplay false", "[Desktop Entry]\nType=Application\nName=A\nExec=a\nNoDisplay=false\n", true},
        {"a link", "[Desktop Entry]\nType=Link\nName=A\nURL=https://example.com\n", false},
        {"no Exec", "[Desktop Entry]\nType=Application\nName=A\n", false},
        {"no Type", "[Desktop Entry]\nName=A\nExec=a\n", false},
    };
    for (const auto &row : cases) {
        const auto entry = DesktopEntry::parse(row.text);
        // Parsing succeeds even without Type or Exec; leaving such an entry out is up to
        // isListedApplication().
        ASSERT_TRUE(entry.has_value()) << row.name;
        EXPECT_EQ(entry->isListedApplication(), row.listed) << row.name;
    }
}

TEST(DesktopEntryTest, BuildsTheCommandLineByTheExecRules)
{
    // Codes act in different ways: file codes vanish together with their argument, %i becomes two
    // arguments, %c is replaced inside the argument that holds it, and %% gives one percent sign.
    // No shell is involved, so ; | $ and & outside quotes are ordinary characters.
    const struct
    {
        const char *name;
        // Two layers of escaping remain once the C++ literal is read. In the escaped quote row the
        // file holds "echo \\"hi\\"", value unescaping leaves "echo \"hi\"", and the Exec quoting
        // rules then give the single argument echo "hi".
        std::string exec; // as written in the file
        // No value means that no command could be built, as for an unknown code or an open quote.
        // A line that leaves no argument at all, such as %U alone, gives the same result rather
        // than an empty list.
        Arguments arguments;
    } cases[] = {
        {"program only", "gedit", Arguments({"gedit"})},
        {"file codes drop out", "gedit %U", Arguments({"gedit"})},
        {"every list code drops out", "app %f %F %u %U --new", Arguments({"app", "--new"})},
        {"icon code", "app %i", Arguments({"app", "--icon", "accessories-text-editor"})},
        {"name code", "app --title=%c", Arguments({"app", "--title=文本编辑器"})},
        {"entry path code", "app --entry %k", Arguments({"app", "--entry", "/apps/editor.desktop"})},
        {"percent sign", "app 100%%", Arguments({"app", "100%"})},
        {"deprecated codes", "app %d %D %n %N %v %m", Arguments({"app"})},
        {"quoted argument with space", "\"/opt/My App/bin/app\" --flag", Arguments({"/opt/My App/bin/app", "--flag"})},
        {"escaped quote inside quotes", "sh -c \"echo \\\\\"hi\\\\\"\"", Arguments({"sh", "-c", "echo \"hi\""})},
        {"escaped dollar inside quotes", "sh -c \"echo \\\\$HOME\"", Arguments({"sh", "-c", "echo $HOME"})},
        {"shell characters stay literal", "app ;rm -rf $HOME|x &", Arguments({"app", ";rm", "-rf", "$HOME|x", "&"})},
        {"quoted empty argument", "app \"\"", Arguments({"app", ""})},
        {"runs of spaces", "  app   a  ", Arguments({"app", "a"})},
        {"unknown field code", "app %x", std::nullopt},
        {"lone percent at the end", "app 50%", std::nullopt},
        {"unterminated quote", "app \"open", std::nullopt},
        {"nothing but codes", "%U", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto &row : cases) {
        // Icon, Name[zh_CN] and the path given to commandLine() below supply what %i, %c and %k
        // expand to; changing one means changing the rows that expect it.
        const auto entry =
            DesktopEntry::parse("[Desktop Entry]\nType=Application\nName=Editor\nName[zh_CN]=文本编辑器\n"
                                "Icon=accessories-text-editor\nExec=" +
                                row.exec + "\n");
        ASSERT_TRUE(entry.has_value()) << row.name;
        EXPECT_EQ(entry->commandLine("/apps/editor.desktop", "zh_CN"), row.arguments) << row.name;
    }
}

TEST(DesktopEntryTest, IconCodeWithoutAnIconAddsNothing)
{
    // Without an Icon key, %i must drop out whole: a leftover --icon would swallow --x as its
    // value. The entry also has no Type or Name, which commandLine() doesn't require.
    const auto entry = DesktopEntry::parse("[Desktop Entry]\nExec=app %i --x\n");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->commandLine("/a.desktop", "zh_CN"), Arguments({"app", "--x"}));
}

} // namespace DesktopEntryTestCases
} // namespace ZazovoruVoda
