/*
 * Exercises launch targets, the key bindings that wrap them, and the editor that changes a set of
 * bindings with undo. Targets are checked for their validation order, their identity as opposed to
 * equality, and their JSON form. Bindings add an alias, which is treated differently when made in
 * code and when read back. The editor tests follow the bindings and the history side by side,
 * since a change that doesn't apply must leave both alone.
 */
#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Launcher/DarireriError.h"
#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace LaunchTargetTestCases {

namespace {

// Sets just the three fields that the tests vary; icon, bookmark, keywords and the rest keep their
// defaults, which the JSON test for a bare target depends on.
LaunchTarget target(TargetKind kind, std::string name, std::string location)
{
    LaunchTarget made;
    made.kind = kind;
    made.name = std::move(name);
    made.location = std::move(location);
    return made;
}

// Counts whole pieces, not bytes, so a multi-byte character can be repeated up to an exact
// character limit.
std::string repeated(const std::string &piece, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Turns the exception from validate() into a string that a table can compare, with an empty string
// for a target that passes. The error kind is checked on the way, so a right message under a wrong
// kind still fails.
std::string validationMessage(const LaunchTarget &candidate)
{
    try {
        candidate.validate();
    } catch (const DarireriError &error) {
        EXPECT_EQ(error.kind(), DarireriError::Kind::invalidTarget);
        return error.message();
    }
    return {};
}

// Builds a folder binding without alias whose location follows from the name, so bindings with
// different names also differ in location.
KeyBinding binding(const std::string &name)
{
    return KeyBinding(target(TargetKind::folder, name, "/home/u/" + name), "");
}

} // namespace

TEST(LaunchTargetTest, ValidateReportsTheFirstFailingRule)
{
    // Name and location problems share one message, so a row expecting it can't tell which of the
    // two was refused; each such row therefore breaks only one of them.
    const std::string nameOrAddress = "目标名称或地址无效。";
    const std::string local = "请选择有效的本地目标。";
    // Takes the target by value and returns the changed copy. The filler bytes are no picture, so
    // the row that passes at 131072 bytes shows that size is judged, not content.
    auto withIcon = [](LaunchTarget t, std::size_t bytes) {
        t.iconData = Bytes(bytes, 0x7F);
        return t;
    };
    struct Case
    {
        const char *name;
        LaunchTarget candidate;
        std::string expected;
    };
    // Limits are tested on both sides, such as 256 and 257 characters. Names count grapheme
    // clusters: the thumb with a skin tone is two code points and eight bytes, yet 256 of them
    // pass. The NUL row gives its length of 8 explicitly, because a string built from the bare
    // literal would end at /tmp/a and be valid. The relative app path has the right extension, so
    // its message shows that the path rule comes first.
    const Case cases[] = {
        {"blank name", target(TargetKind::file, "   ", "/tmp/a.txt"), nameOrAddress},
        {"name of 256 Chinese characters", target(TargetKind::file, repeated("文", 256), "/tmp/a"), ""},
        {"name of 257 characters", target(TargetKind::file, repeated("文", 257), "/tmp/a"), nameOrAddress},
        {"name counted in grapheme clusters", target(TargetKind::file, repeated("👍🏽", 256), "/tmp/a"), ""},
        {"empty location", target(TargetKind::shortcut, "Run", ""), nameOrAddress},
        {"location of 8192 characters", target(TargetKind::shortcut, "Run", repeated("x", 8192)), ""},
        {"location of 8193 characters", target(TargetKind::shortcut, "Run", repeated("x", 8193)), nameOrAddress},
        {"icon of 131072 bytes", withIcon(target(TargetKind::tool, "Tool", "clean"), 131072), ""},
        {"icon of 131073 bytes", withIcon(target(TargetKind::tool, "Tool", "clean"), 131073),
         "图标过大，请重新选择图片。"},
        {"desktop entry, extension upper-case",
         target(TargetKind::app, "Notes", "/usr/share/applications/notes.DESKTOP"), ""},
        {"AppImage", target(TargetKind::app, "Editor", "/home/u/Apps/Editor.AppImage"), ""},
        {"app without extension", target(TargetKind::app, "Notes", "/usr/share/applications/notes"),
         "请选择 .desktop 应用。"},
        {"relative app path fails before its extension is looked at", target(TargetKind::app, "Notes", "notes.desktop"),
         local},
        {"shell upper-case extension", target(TargetKind::shell, "Run", "/tmp/run.SH"), ""},
        {"shell wrong extension", target(TargetKind::shell, "Run", "/tmp/run.command"), "请选择 .sh 脚本文件。"},
        {"file with NUL", target(TargetKind::file, "Doc", std::string("/tmp/a\0b", 8)), local},
        {"folder with trailing slash", target(TargetKind::folder, "Home", "/home/u/"), ""},
        {"web without scheme", target(TargetKind::web, "Site", "example.com"),
         "请填写完整的 http:// 或 https:// 网页地址。"},
        {"web with variable", target(TargetKind::web, "Search", "https://example.com/s?q={词}"), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(validationMessage(c.candidate), c.expected) << c.name;
}

TEST(LaunchTargetTest, IdentityIsKindAndLocationWhileEqualityCoversEveryField)
{
    // The copy differs in name and icon but not in kind or location, which are the two parts that
    // id() joins with a colon. Code that looks for changes must compare whole targets, as equal
    // ids don't mean equal content.
    auto a = target(TargetKind::web, "Search", "https://example.com/s?q={q}");
    auto b = a;
    b.name = "Other";
    b.iconData = Bytes{1, 2, 3};
    EXPECT_EQ(a.id(), "web:https://example.com/s?q={q}");
    EXPECT_EQ(a.id(), b.id());
    EXPECT_NE(a, b);
    EXPECT_EQ(title(TargetKind::tool), "Quorvel 工具");
    EXPECT_EQ(symbol(TargetKind::shortcut), "square.stack.3d.up");
    EXPECT_TRUE(isFileSystem(TargetKind::shell));
    EXPECT_FALSE(isFileSystem(TargetKind::web));
}

TEST(LaunchTargetTest, JsonWritesOptionalFieldsOnlyWhenPresentAndRoundTrips)
{
    // Fills the optional fields so that one lost in either direction breaks the round trip.
    auto full = target(TargetKind::app, "计算器", "/usr/share/applications/org.gnome.Calculator.desktop");
    full.bundleIdentifier = "org.gnome.Calculator";
    full.bookmark = Bytes{0, 1, 2, 255};
    full.iconData = Bytes{137, 80, 78, 71};
    full.iconIsCustom = true;
    full.keywords = "calc 计算";
    const Json written = full.toJson();
    // Standard Base64 with padding: bytes 0, 1, 2 give AAEC, and the single 255 left over gives
    // /w==.
    EXPECT_EQ(written.at("bookmark"), "AAEC/w==");
    EXPECT_EQ(LaunchTarget::fromJson(written, ""), full);

    const auto bare = target(TargetKind::folder, "Home", "/home/u");
    const Json bareJson = bare.toJson();
    // Unset fields are left out, not written as null.
    EXPECT_FALSE(bareJson.contains("bundleIdentifier"));
    EXPECT_FALSE(bareJson.contains("iconIsCustom"));
    EXPECT_EQ(LaunchTarget::fromJson(bareJson, ""), bare);

    // When reading, null counts as absent, so both forms give an empty optional.
    const Json withNulls =
        Json::parse(R"({"kind":"file","name":"a","location":"/a","keywords":"","bookmark":null,"iconData":null})");
    EXPECT_EQ(LaunchTarget::fromJson(withNulls, "").bookmark, std::nullopt);

    // One fault per row: an unknown kind, missing keywords, a number as name, and icon data that
    // isn't Base64. Keywords are required even when empty, unlike the optional fields.
    const char *unreadable[] = {
        R"({"kind":"application","name":"a","location":"/a","keywords":""})",
        R"({"kind":"file","name":"a","location":"/a"})",
        R"({"kind":"file","name":7,"location":"/a","keywords":""})",
        R"({"kind":"file","name":"a","location":"/a","keywords":"","iconData":"not base64!"})",
    };
    for (const char *text : unreadable)
        EXPECT_THROW(LaunchTarget::fromJson(Json::parse(text), ""), DecodingError) << text;
}

TEST(KeyBindingTest, AliasIsTrimmedInCodeButKeptAsStoredFromJson)
{
    // Trimming removes the newline as well as the spaces. An empty alias lets title() fall back to
    // the target's name.
    const KeyBinding made(target(TargetKind::folder, "Home", "/home/u"), "  工作 \n");
    EXPECT_EQ(made.alias, "工作");
    EXPECT_EQ(made.title(), "工作");
    EXPECT_EQ(KeyBinding(target(TargetKind::folder, "Home", "/home/u"), "").title(), "Home");

    // The stored alias is a single space and stays so. title() then shows that space rather than
    // Home, because the fallback looks for an empty alias, not a blank one. The alias key itself
    // must be there, or reading throws.
    const Json stored =
        Json::parse(R"({"target":{"kind":"folder","name":"Home","location":"/h","keywords":""},"alias":" "})");
    const KeyBinding read = KeyBinding::fromJson(stored, "");
    EXPECT_EQ(read.alias, " ");
    EXPECT_EQ(read.title(), " ");
    EXPECT_THROW(KeyBinding::fromJson(
                     Json::parse(R"({"target":{"kind":"folder","name":"Home","location":"/h","keywords":""}})"), ""),
                 DecodingError);
}

TEST(BindingEditorTest, SetMovesAndRemovesOnlyOnLauncherKeys)
{
    BindingEditor editor({{"A", binding("a")}, {"B", binding("b")}, {"C", binding("c")}});
    // Launcher keys are upper-case here, so q is refused without a history entry.
    editor.set(binding("new"), "q");
    EXPECT_TRUE(editor.history.empty());
    EXPECT_EQ(editor.bindings.size(), 3u);

    // The last two arguments name keys to be cleared along with the assignment. D gets the
    // binding, A and B are emptied, and all of it is one history step, so a single undo takes it
    // back.
    editor.set(binding("a2"), "D", std::string("A"), std::string("B"));
    EXPECT_EQ(editor.history.size(), 1u);
    EXPECT_FALSE(editor.bindings.contains("A"));
    EXPECT_FALSE(editor.bindings.contains("B"));
    EXPECT_EQ(editor.bindings.at("D").target.name, "a2");

    // Moving from the key itself keeps the key's new binding.
    editor.set(binding("c2"), "C", std::string("C"), std::string("C"));
    EXPECT_EQ(editor.bindings.at("C").target.name, "c2");
}

TEST(BindingEditorTest, SwapAndRemoveRecordStepsOnlyWhenTheyApply)
{
    BindingEditor editor({{"A", binding("a")}});
    // None of these four calls changes anything: a is no launcher key, A is swapped with itself, X
    // and Y are both empty, and B has nothing to remove. Recording them would make later undos
    // appear to do nothing.
    editor.swap("A", "a");
    editor.swap("A", "A");
    editor.swap("X", "Y");
    editor.remove("B");
    EXPECT_TRUE(editor.history.empty());

    // Swapping with an empty key moves the binding. The states now run from A, to B, to none, and
    // the undos below walk back through them.
    editor.swap("A", "B");
    EXPECT_FALSE(editor.bindings.contains("A"));
    EXPECT_EQ(editor.bindings.at("B").target.name, "a");
    editor.remove("B");
    EXPECT_TRUE(editor.bindings.empty());
    editor.undo();
    EXPECT_EQ(editor.bindings.at("B").target.name, "a");
    editor.undo();
    EXPECT_EQ(editor.bindings.at("A").target.name, "a");
    // The history is used up after two undos, so a third must leave the bindings as they are.
    editor.undo();
    EXPECT_EQ(editor.bindings.at("A").target.name, "a");
}

TEST(BindingEditorTest, HistoryKeepsTheLastHundredStates)
{
    BindingEditor editor;
    // Each call records the state before it: first the empty set, then step0 up to step99. That
    // makes 101 states, one more than the limit keeps.
    for (int i = 0; i < 101; ++i)
        editor.set(binding("step" + std::to_string(i)), "A");
    EXPECT_EQ(editor.history.size(), BindingEditor::kHistoryLimit);
    // Undoes once more than there are states kept; the last call finds an empty history and must
    // not disturb step0.
    for (int i = 0; i < 101; ++i)
        editor.undo();
    // The oldest state (no bindings at all) was dropped; the earliest kept is the one after the first step.
    ASSERT_TRUE(editor.bindings.contains("A"));
    EXPECT_EQ(editor.bindings.at("A").target.name, "step0");
    EXPECT_TRUE(editor.history.empty());
}

} // namespace LaunchTargetTestCases
