/*
 * Checks how a draft of typed texts becomes a finished key binding, with no window involved. The
 * tests fill the fields of a draft directly and call binding() with a target kind and the
 * resolver, then look at the returned KeyBinding or at the DarireriError thrown in its place. The
 * kind is an argument and not part of the draft, so the same fields mean different things for a
 * page, a shortcut or a script. Path targets are real files in a temporary folder, while bookmarks
 * come from a fake.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingDraft.h"

#include "QuorvelDarireri/Fakes/FakeFileBookmarks.h"
#include "QuorvelDarireri/SystemServices/TargetResolver.h"

#include "ZazovoruVoda/Launcher/DarireriError.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace QuorvelDarireri {
namespace WorkbenchBindingDraftTestCases {

using ZazovoruVoda::Bytes;
using ZazovoruVoda::KeyBinding;
using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

class WorkbenchBindingDraftTest : public ::testing::Test
{
protected:
    // Writes a real desktop entry first, so the returned target points at a file that exists; a
    // test can delete that file afterwards to get an application that has gone.
    LaunchTarget application(const std::string &name)
    {
        LaunchTarget target;
        target.kind = TargetKind::app;
        target.name = name;
        target.location = folder
                              .write("applications/" + name + ".desktop",
                                     "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/bin/true\n")
                              .string();
        // Must not be empty: the picked application case expects the draft's empty keywords field
        // to replace this text.
        target.keywords = "brought";
        return target;
    }

    // The flag is optional apart from the icon because three states matter: custom, fetched, and
    // no flag at all, which counts as fetched.
    static LaunchTarget web(const std::string &address, std::optional<Bytes> icon, std::optional<bool> custom)
    {
        LaunchTarget target;
        target.kind = TargetKind::web;
        target.name = "Old";
        target.location = address;
        target.iconData = std::move(icon);
        target.iconIsCustom = custom;
        return target;
    }

    ZazovoruVodaTests::TemporaryFolder folder;
    QuorvelDarireriTests::FakeFileBookmarks bookmarks;
    // Built from bookmarks, so it has to stay declared below it: members are initialised in the
    // order of their declaration.
    TargetResolver resolver{bookmarks};
};

TEST_F(WorkbenchBindingDraftTest, BuildsTheBindingOfEachKindWithTrimmedTexts)
{
    const std::string script = folder.write("scripts/run.sh", "#!/bin/sh\n").string();
    std::filesystem::create_directories(folder / "docs");
    // Canonical form, because the folder case compares this text with the resolved location
    // character by character and a symbolic link in the temporary path would make them differ.
    const std::string docs = std::filesystem::canonical(folder / "docs").string();
    const LaunchTarget editor = application("Editor");

    struct Case
    {
        const char *name;
        TargetKind kind;
        // Functions rather than values, so that a draft is built and its result checked inside the
        // loop, under the trace that names the case.
        std::function<WorkbenchBindingDraft()> draft;
        std::function<void(const KeyBinding &)> check;
    };
    const Case cases[] = {
        {"web address and alias trimmed, keywords as typed", TargetKind::web,
         [] {
             WorkbenchBindingDraft draft;
             // The outer spaces and the line break have to go, while the {词} placeholder has to
             // come through unescaped.
             draft.location = "  https://example.com/search?q={词}\n";
             draft.alias = "  搜索 ";
             draft.keywords = " ss ";
             return draft;
         },
         [](const KeyBinding &binding) {
             EXPECT_EQ(binding.target.kind, TargetKind::web);
             EXPECT_EQ(binding.target.location, "https://example.com/search?q={词}");
             EXPECT_EQ(binding.alias, "搜索");
             EXPECT_EQ(binding.target.keywords, " ss ");
             EXPECT_EQ(binding.target.name, "example.com") << "a blank page name gives the host";
         }},
        {"web page name kept exactly", TargetKind::web,
         [] {
             WorkbenchBindingDraft draft;
             draft.location = "https://example.com";
             // The leading space is part of the expected name: a page name is tested for being
             // blank but is not trimmed.
             draft.name = " 我的页面";
             return draft;
         },
         [](const KeyBinding &binding) { EXPECT_EQ(binding.target.name, " 我的页面"); }},
        {"web page name of spaces counts as blank", TargetKind::web,
         [] {
             WorkbenchBindingDraft draft;
             draft.location = "https://docs.example.org/x";
             draft.name = "   ";
             return draft;
         },
         [](const KeyBinding &binding) { EXPECT_EQ(binding.target.name, "docs.example.org"); }},
        {"shortcut name trimmed as name and location, nothing carried over", TargetKind::shortcut,
         [] {
             WorkbenchBindingDraft draft;
             LaunchTarget old;
             old.kind = TargetKind::shortcut;
             old.name = old.location = "Old";
             // The content is irrelevant, the icon only has to be there: its absence from the
             // result shows that a shortcut is built from the typed name, even when the earlier
             // target was a shortcut too.
             old.iconData = Bytes{1, 2, 3};
             draft.selected = old;
             draft.location = "  Morning Focus \t";
             return draft;
         },
         [](const KeyBinding &binding) {
             EXPECT_EQ(binding.target.name, "Morning Focus");
             EXPECT_EQ(binding.target.location, "Morning Focus");
             EXPECT_FALSE(binding.target.iconData.has_value());
         }},
        {"picked application keeps its target, keywords replaced by the field", TargetKind::app,
         [&] {
             WorkbenchBindingDraft draft;
             draft.selected = editor;
             // For an application the picked target decides, so this text must not reach the
             // result.
             draft.location = "ignored";
             return draft;
         },
         [&](const KeyBinding &binding) {
             EXPECT_EQ(binding.target.location, editor.location);
             EXPECT_EQ(binding.target.keywords, "") << "an empty field empties the keywords";
         }},
        {"script typed by path becomes a fresh target", TargetKind::shell,
         [&] {
             WorkbenchBindingDraft draft;
             // Nothing is selected here, so the target and its bookmark have to come from
             // resolving the trimmed path.
             draft.location = "  " + script + " ";
             return draft;
         },
         [&](const KeyBinding &binding) {
             EXPECT_EQ(binding.target.kind, TargetKind::shell);
             EXPECT_EQ(binding.target.location, std::filesystem::canonical(script).string());
             EXPECT_TRUE(binding.target.bookmark.has_value());
         }},
        {"folder chosen earlier is kept with its bookmark", TargetKind::folder,
         [&] {
             WorkbenchBindingDraft draft;
             LaunchTarget chosen = resolver.target(TargetKind::folder, docs);
             // Renamed after resolving, so finding this name in the result shows that the chosen
             // target was kept and not made again from its path.
             chosen.name = "我的文档";
             draft.selected = chosen;
             draft.location = chosen.location;
             return draft;
         },
         [&](const KeyBinding &binding) {
             EXPECT_EQ(binding.target.name, "我的文档");
             EXPECT_EQ(binding.target.location, docs);
         }},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const KeyBinding binding = testCase.draft().binding(testCase.kind, resolver);
        testCase.check(binding);
    }
}

// A draft that cannot be opened makes binding() throw, and the message is compared word for word
// because it is the sentence the user reads.
TEST_F(WorkbenchBindingDraftTest, RefusesWhatCannotBeOpenedWithTheEditorsSentences)
{
    LaunchTarget gone = application("Gone");
    // The target was built while the file existed; removing the file now leaves a selected
    // application whose location leads nowhere.
    std::filesystem::remove(gone.location);
    struct Case
    {
        const char *name;
        TargetKind kind;
        WorkbenchBindingDraft draft;
        std::string message;
    };
    WorkbenchBindingDraft noApplication;
    WorkbenchBindingDraft movedApplication;
    movedApplication.selected = gone;
    WorkbenchBindingDraft relative;
    relative.location = "docs/readme.txt";
    WorkbenchBindingDraft nothingThere;
    nothingThere.location = (folder / "missing.txt").string();
    WorkbenchBindingDraft fileAddress;
    fileAddress.location = "file:///etc/passwd";
    // As empty as noApplication: the kind passed to binding() alone decides which of the two
    // sentences comes back.
    WorkbenchBindingDraft emptyScript;
    const Case cases[] = {
        {"no application picked", TargetKind::app, noApplication, "请选择要绑定的应用。"},
        {"application moved away", TargetKind::app, movedApplication, "应用已移动或不可访问，请重新选择。"},
        {"relative path", TargetKind::file, relative, "目标不存在或不可访问，请重新选择。"},
        {"path naming nothing", TargetKind::folder, nothingThere, "目标不存在或不可访问，请重新选择。"},
        {"empty script path", TargetKind::shell, emptyScript, "目标不存在或不可访问，请重新选择。"},
        {"file address for a web page", TargetKind::web, fileAddress, "请填写完整的 http:// 或 https:// 网页地址。"},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        try {
            testCase.draft.binding(testCase.kind, resolver);
            // Reached when nothing was thrown. It records the failure without leaving the test, so
            // the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const ZazovoruVoda::DarireriError &error) {
            EXPECT_EQ(error.message(), testCase.message);
        }
    }
}

/// A fetched website icon belongs to its address: a new address drops it. An icon the user chose stays.
TEST_F(WorkbenchBindingDraftTest, AFetchedIconGoesWithTheOldAddressACustomIconStays)
{
    const Bytes icon{0x89, 'P', 'N', 'G'};
    struct Case
    {
        const char *name;
        std::optional<bool> custom;
        std::string address;
        bool keepsIcon;
    };
    const Case cases[] = {
        {"fetched, address changed", false, "https://new.example.com", false},
        {"fetched (flag absent), address changed", std::nullopt, "https://new.example.com", false},
        {"fetched, address unchanged", false, "https://old.example.com", true},
        {"fetched, only white space added", false, " https://old.example.com ", true},
        {"custom, address changed", true, "https://new.example.com", true},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        WorkbenchBindingDraft draft(KeyBinding(web("https://old.example.com", icon, testCase.custom), ""));
        draft.location = testCase.address;
        const KeyBinding binding = draft.binding(TargetKind::web, resolver);
        EXPECT_EQ(binding.target.iconData.has_value(), testCase.keepsIcon);
        // Holds also where the icon was dropped: false stays false and an absent flag stays
        // absent.
        EXPECT_EQ(binding.target.iconIsCustom, testCase.custom) << "the flag itself is kept";
    }
}

TEST(WorkbenchBindingDraftValue, MadeFromABindingTakesItsTexts)
{
    LaunchTarget target;
    target.kind = TargetKind::web;
    target.name = "Docs";
    target.location = "https://docs.example.com";
    target.keywords = "wd";
    const WorkbenchBindingDraft draft(KeyBinding(target, "文档"));
    EXPECT_EQ(draft.selected, std::optional<LaunchTarget>(target));
    EXPECT_EQ(draft.location, "https://docs.example.com");
    EXPECT_EQ(draft.name, "Docs");
    EXPECT_EQ(draft.keywords, "wd");
    EXPECT_EQ(draft.alias, "文档");
    // A key without a binding starts from the same state as an empty draft.
    EXPECT_EQ(WorkbenchBindingDraft(std::nullopt), WorkbenchBindingDraft());
}

} // namespace WorkbenchBindingDraftTestCases
} // namespace QuorvelDarireri
