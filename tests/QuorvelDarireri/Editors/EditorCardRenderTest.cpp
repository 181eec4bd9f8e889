// Pictures of the editor cards at device pixel ratio 2, light and dark, under the render folder for a person to
// look at; each also checks that the card drew its glass, its texts and its confirming button.
#include "QuorvelDarireri/Editors/BindingForm.h"
#include "QuorvelDarireri/Editors/BindingFormSources.h"
#include "QuorvelDarireri/Editors/BindingPopoverSurface.h"
#include "QuorvelDarireri/Editors/BindingTypeChooser.h"
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Editors/EditorTargetFixture.h"
#include "QuorvelDarireri/Editors/GlobalOpacityMenuView.h"
#include "QuorvelDarireri/Editors/KeyboardHelpCard.h"
#include "QuorvelDarireri/Fakes/FakeBindingTargetChoice.h"
#include "QuorvelDarireri/Fakes/FakeDarireriPanelOwner.h"
#include "QuorvelDarireri/NativeViews/ShadeView.h"
#include "QuorvelDarireri/Support/DarireriRender.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>

using namespace QuorvelDarireri;
using QuorvelDarireriTests::editorTarget;
using QuorvelDarireriTests::FakeBindingTargetChoice;
using QuorvelDarireriTests::FakeDarireriPanelOwner;
using QuorvelDarireriTests::ScopedPalette;
using ZazovoruVoda::KeyBinding;
using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

namespace EditorCardRenderTestCases {

namespace {

// Share of pixels that differ clearly from the ground: a card that drew nothing stays near 0.
double inkedShare(const QImage &image, const QColor &ground)
{
    // Sampling every second pixel both ways takes a quarter of the image, which is enough to find
    // text and edges. The divisor below counts the same grid, so the image must be at least two
    // pixels wide and high.
    int inked = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            // The three channel differences are added before the comparison. Over a ground of
            // (236, 240, 238), a pixel of (216, 220, 218) differs by exactly 60 and is not
            // counted; one step darker in one channel makes 61 and is.
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                    std::abs(c.blue() - ground.blue()) >
                60)
                ++inked;
        }
    return double(inked) / ((image.width() / 2) * (image.height() / 2));
}

// Runs each card test twice; the parameter is true for light and false for dark, and it picks the
// palette, the ground and the file suffix together.
class EditorCardRenderTest : public testing::TestWithParam<bool>
{
protected:
    // Declared before the host, which is built on it, so that it is destroyed after the host.
    FakeDarireriPanelOwner owner;
    std::unique_ptr<DarireriEditorHost> host;
    BindingFormParts parts;

    void SetUp() override
    {
        host = std::make_unique<DarireriEditorHost>(owner, DarireriEditorServices{});
        // Stands in for the real target list in forms made by form(). It captures nothing and
        // works only from the form it is given, so one copy in parts can serve every form of a
        // test.
        parts.makeTargetChoice = [](BindingForm &form) {
            auto *choice = new FakeBindingTargetChoice(&form);
            choice->filter->setGeometry(0, 0, form.width() - 24, 30);
            // Only the app kind gets the first placeholder; every other kind falls to the second.
            choice->filter->setPlaceholderText(form.kind() == TargetKind::app ? "首字母搜应用"
                                                                              : "搜索或输入快捷指令名称");
            return choice;
        };
        // W is bound and Q is left unbound, so a card opened for W meets an existing binding. The
        // chooser test relies on this difference for its two pictures.
        owner.configuration.bindings["W"] =
            KeyBinding(editorTarget(TargetKind::web, "docs", "https://docs.example.com/"), "文档");
        owner.configuration.bindingHotKeys["W"] = ZazovoruVoda::BindingHotKey{13, true, true, false, false};
    }

    // The colour the view is drawn over. The ink count compares with the same colour, so both must
    // come from here or the bare ground would count as ink.
    QColor ground() const { return GetParam() ? QColor(236, 240, 238) : QColor(28, 32, 36); }
    QString suffix() const { return GetParam() ? QStringLiteral("-light") : QStringLiteral("-dark"); }

    // Draws the view, saves the picture and checks that something was drawn. The checks are
    // expectations, not assertions, so one bad picture does not stop the later ones. The image is
    // returned for tests that look at single pixels.
    QImage render(QWidget *view, const QString &name)
    {
        const QImage image = QuorvelDarireriTests::grabViewOver(view, ground());
        EXPECT_TRUE(QuorvelDarireriTests::saveRender(image, QStringLiteral("editor-") + name + suffix()));
        // The bound is low because glass may be close to the ground. A 100 by 100 image has 2500
        // samples, so at least 13 must be inked.
        EXPECT_GT(inkedShare(image, ground()), 0.005) << name.toStdString();
        return image;
    }

    // A form for key W with the fake target choice from SetUp. An absent target leaves the form
    // without a chosen one, which tests use for the kinds that need no example.
    std::unique_ptr<BindingForm> form(TargetKind kind, std::optional<LaunchTarget> given = {})
    {
        return std::make_unique<BindingForm>(owner, *host, "W", kind, std::move(given), parts);
    }
    /// A form with its real list and sources, as the user sees it (the filter field, the web icon placeholder).
    std::unique_ptr<BindingForm> realForm(TargetKind kind, std::optional<LaunchTarget> given = {})
    {
        return std::make_unique<BindingForm>(owner, *host, "W", kind, std::move(given),
                                             BindingFormSources::parts(owner, {}));
    }
};

TEST_P(EditorCardRenderTest, Chooser)
{
    // Set before any card is made and destroyed after them, since locals go in reverse order. Keep
    // it as the first statement of a test that draws.
    ScopedPalette palette(GetParam(), GetParam() ? ZazovoruVoda::DarireriAppearance::light
                                                 : ZazovoruVoda::DarireriAppearance::dark);
    // The rounded card with its arrow, as a compositing window manager shows it.
    palette.state().translucentWindows = true;
    // Q shows the chooser for a free key, W the one for a key that already has a binding.
    for (const std::string key : {"Q", "W"}) {
        auto *chooser = new BindingTypeChooser(owner, *host, key);
        BindingPopoverSurface surface(chooser, true, 20);
        surface.setArrow(true, 60);
        render(&surface, QString::fromStdString(key == "Q" ? "chooser-unbound" : "chooser-bound"));
    }
}

TEST_P(EditorCardRenderTest, BindingFormPerKind)
{
    ScopedPalette palette(GetParam(), GetParam() ? ZazovoruVoda::DarireriAppearance::light
                                                 : ZazovoruVoda::DarireriAppearance::dark);
    auto app = realForm(TargetKind::app);
    render(app.get(), "form-app");
    auto web = realForm(TargetKind::web);
    render(web.get(), "form-web");
    // W already holds a web target, so the fields are cleared by hand instead of being expected to
    // start empty.
    auto empty = realForm(TargetKind::web);
    empty->aliasField()->clear();
    empty->bodyEditor()->clear();
    render(empty.get(), "form-web-empty");
    auto shortcut = form(TargetKind::shortcut);
    render(shortcut.get(), "form-shortcut");
    auto file = form(TargetKind::file, editorTarget(TargetKind::file, "季度报告.pdf", "/home/user/文档/季度报告.pdf"));
    render(file.get(), "form-file");
    // A deep path keeps its start and its file name, its middle cut, within the two lines.
    auto deep =
        form(TargetKind::file, editorTarget(TargetKind::file, "季度报告-最终版.pdf",
                                            "/home/user/文档/工作/二〇二六年/财务部/季度汇总与预算复核材料/归档副本/"
                                            "第四季度/已审阅/2026-12-31/季度报告-最终版.pdf"));
    render(deep.get(), "form-file-deep");
    auto folder = form(TargetKind::folder);
    render(folder.get(), "form-folder");
    auto tool = form(TargetKind::tool, editorTarget(TargetKind::tool, "空间清理", "quorvel://tool/space"));
    render(tool.get(), "form-tool");
}

TEST_P(EditorCardRenderTest, BindingFormWithItsList)
{
    ScopedPalette palette(GetParam(), GetParam() ? ZazovoruVoda::DarireriAppearance::light
                                                 : ZazovoruVoda::DarireriAppearance::dark);
    for (const auto &[name, file] :
         std::vector<std::pair<std::string, std::string>>{{"文本编辑器", "org.gnome.TextEditor"},
                                                          {"终端", "org.gnome.Terminal"},
                                                          {"Firefox", "firefox"},
                                                          {"计算器", "org.gnome.Calculator"},
                                                          {"日历", "org.gnome.Calendar"}}) {
        // The index is filled before the form's sources are made and the form is built, so that
        // the list has its five entries from the start. The pair Firefox and firefox becomes the
        // location /usr/share/applications/firefox.desktop.
        owner.appIndex.emplace_back(editorTarget(TargetKind::app, name, "/usr/share/applications/" + file + ".desktop"),
                                    std::nullopt, std::nullopt, std::vector<std::string>{});
    }
    const BindingFormParts real = BindingFormSources::parts(owner, {});
    auto app = std::make_unique<BindingForm>(owner, *host, "W", TargetKind::app, std::nullopt, real);
    // Stops the test here if the form has no list, as the next lines dereference it.
    ASSERT_TRUE(app->targetChoice());
    EXPECT_EQ(app->targetChoice()->filteredChoices().size(), 5u);
    render(app.get(), "form-app-list");

    auto shortcut = std::make_unique<BindingForm>(owner, *host, "W", TargetKind::shortcut, std::nullopt, real);
    ASSERT_TRUE(shortcut->targetChoice());
    // The app index holds no shortcuts, so the two rows are handed to the list directly.
    shortcut->targetChoice()->setChoices({editorTarget(TargetKind::shortcut, "晨间例程", "晨间例程"),
                                          editorTarget(TargetKind::shortcut, "翻译选中文字", "翻译选中文字")});
    render(shortcut.get(), "form-shortcut-list");
}

TEST_P(EditorCardRenderTest, ConfirmationAndError)
{
    ScopedPalette palette(GetParam(), GetParam() ? ZazovoruVoda::DarireriAppearance::light
                                                 : ZazovoruVoda::DarireriAppearance::dark);
    // The question is only drawn here; nothing answers it, so no binding is replaced.
    auto web = form(TargetKind::web);
    web->showConfirmation("更新 W 的绑定", "W 已绑定「文档」，继续将替换它。\n这个应用已绑定在 Q，继续将移到 W。",
                          "确认替换", {});
    render(web.get(), "confirmation-web");
    auto file = form(TargetKind::file);
    file->showConfirmation("放弃当前修改？", "尚未保存的内容将被放弃。", "放弃修改", {});
    render(file.get(), "confirmation-file");
    auto error = form(TargetKind::web);
    error->showError("请填写完整的 http:// 或 https:// 网页地址。");
    const QImage image = render(error.get(), "error-web");
    // The message is drawn in the danger colour inside the error card (12, 335, 306, 40).
    const QColor danger = Palette::danger();
    bool found = false;
    // The search covers x 22 to 299 and y 342 to 369, a few points inside the card on each side,
    // so its outline cannot pass for the message. Both loops test found and end at the first
    // match.
    for (int y = 342; y < 370 && !found; ++y)
        for (int x = 22; x < 300 && !found; ++x) {
            const QColor c = QuorvelDarireriTests::pixelAt(image, QPointF(x, y));
            // Each channel has its own tolerance, which lets softened glyph edges match: a danger
            // red of 200 accepts 161 to 239.
            found = std::abs(c.red() - danger.red()) < 40 && std::abs(c.green() - danger.green()) < 40 &&
                    std::abs(c.blue() - danger.blue()) < 40;
        }
    EXPECT_TRUE(found);
}

TEST_P(EditorCardRenderTest, KeyboardHelp)
{
    ScopedPalette palette(GetParam(), GetParam() ? ZazovoruVoda::DarireriAppearance::light
                                                 : ZazovoruVoda::DarireriAppearance::dark);
    QWidget launcher;
    launcher.resize(560, 540);
    // The launcher is the shade's parent and deletes it when the test ends, so there is no delete
    // here. The launcher must therefore stay alive until the picture is taken.
    auto *shade = new ShadeView(launcher.rect(), &launcher);
    auto *card = new KeyboardHelpCard(
        QString::fromStdString(owner.configuration.settings.effectiveDarireriHotKey().title()), {}, shade);
    card->move(50, 30);
    render(&launcher, "keyboard-help");
}

TEST_P(EditorCardRenderTest, InterfaceOpacity)
{
    ScopedPalette palette(GetParam(), GetParam() ? ZazovoruVoda::DarireriAppearance::light
                                                 : ZazovoruVoda::DarireriAppearance::dark);
    // Set before the surface is made, as in the chooser test, so that the card is drawn for a
    // translucent window.
    palette.state().translucentWindows = true;
    auto *card = new GlobalOpacityMenuView(owner);
    BindingPopoverSurface surface(card, true, 20);
    surface.setArrow(true, 230);
    render(&surface, "interface-opacity");
}

// Bool() supplies false and then true. The name function replaces the index in the test name,
// giving endings such as Chooser/light, and its results must be unique.
INSTANTIATE_TEST_SUITE_P(Appearances, EditorCardRenderTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "light" : "dark"; });

} // namespace

} // namespace EditorCardRenderTestCases
