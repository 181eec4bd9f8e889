// Pictures of the launcher's cells at 2x, light and dark, for a person to look at: key tiles per display mode and
// state, a page of result tiles, and the binding list.
#include "QuorvelDarireri/Fakes/FakeDarireriEditing.h"
#include "QuorvelDarireri/Fakes/FakeDarireriPanelOwner.h"
#include "QuorvelDarireri/NativeViews/DarireriBindingListView.h"
#include "QuorvelDarireri/NativeViews/DarireriSearchField.h"
#include "QuorvelDarireri/NativeViews/IconCache.h"
#include "QuorvelDarireri/NativeViews/KeyTile.h"
#include "QuorvelDarireri/NativeViews/ResultTile.h"
#include "QuorvelDarireri/Support/DarireriRender.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <fstream>

namespace LauncherCellsRenderTestCases {

using QuorvelDarireri::IconCache;
using QuorvelDarireri::KeyTile;
using QuorvelDarireri::ResultTile;
using ZazovoruVoda::DisplayMode;
using ZazovoruVoda::KeyBinding;
using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

/// An application-like icon: a rounded square of one hue with a transparent margin, as icon sets draw them.
QImage sampleIcon(int hue, double margin)
{
    // The margin is a fraction of the 128 pixel side, taken off at each edge. With 0.18 the body
    // starts at 23.04 and is 81.92 wide; corner radius and ring scale with the body, so the shape
    // looks alike at every margin.
    QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body(128 * margin, 128 * margin, 128 * (1 - 2 * margin), 128 * (1 - 2 * margin));
    QLinearGradient fill(body.topLeft(), body.bottomRight());
    fill.setColorAt(0, QColor::fromHsv(hue, 120, 250));
    fill.setColorAt(1, QColor::fromHsv(hue, 230, 170));
    QPainterPath path;
    path.addRoundedRect(body, body.width() * 0.22, body.width() * 0.22);
    painter.fillPath(path, fill);
    painter.setPen(QPen(Qt::white, 6));
    painter.drawEllipse(body.center(), body.width() * 0.22, body.width() * 0.22);
    return image;
}

ZazovoruVoda::Bytes pngOf(const QImage &image)
{
    // The buffer writes into this array, so the array is declared first and outlives it. The
    // format is named in the save call because a buffer has no file name to take it from.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return ZazovoruVoda::Bytes(data.begin(), data.end());
}

/// Targets of every kind: applications with their own pictures (and wide margins, so optical fitting shows),
/// a real folder, a deleted application, and kinds that get the placeholder.
struct Targets
{
    // Holds the pictures and desktop entries that the targets refer to by path, so a Targets
    // object has to live until the last picture of its tiles is taken.
    ZazovoruVodaTests::TemporaryFolder folder;

    // Writes a picture and a desktop entry whose Icon line is the picture's full path, which
    // avoids any lookup in an icon theme. Both files are named after the application, so a name
    // must be valid in a file name, and using one twice overwrites the earlier files.
    LaunchTarget app(const std::string &name, int hue, double margin)
    {
        const std::string png = (folder.path() / (name + ".png")).string();
        sampleIcon(hue, margin).save(QString::fromStdString(png), "PNG");
        const std::string entry = (folder.path() / (name + ".desktop")).string();
        std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=true\nIcon=" << png
                             << "\n";
        return target(TargetKind::app, name, entry);
    }
    // Carries its picture as PNG bytes inside the target instead of a path, so this case needs no
    // file on disk.
    LaunchTarget custom(const std::string &name, int hue)
    {
        LaunchTarget made = target(TargetKind::web, name, "https://www." + name + ".example/");
        made.iconData = pngOf(sampleIcon(hue, 0.04));
        return made;
    }
    LaunchTarget realFolder() { return target(TargetKind::folder, "下载", folder.path().string()); }
    // Points into the real folder at an entry that is not written there, which makes the target
    // count as missing without depending on the machine's own files.
    LaunchTarget deleted() { return target(TargetKind::app, "旧编辑器", (folder.path() / "gone.desktop").string()); }
    static LaunchTarget target(TargetKind kind, const std::string &name, const std::string &location)
    {
        LaunchTarget made;
        made.kind = kind;
        made.name = name;
        made.location = location;
        return made;
    }
};

// Opaque colours to lay under the renders, since tiles are partly transparent and would be hard to
// judge on an empty background.
QColor ground(bool light)
{
    return light ? QColor(0xe6, 0xeb, 0xee) : QColor(0x1e, 0x25, 0x2e);
}

QString appearanceName(bool light)
{
    return light ? QStringLiteral("light") : QStringLiteral("dark");
}

TEST(LauncherCellsRender, KeyTilesPerDisplayModeAndState)
{
    Targets targets;
    const LaunchTarget editor = targets.app("编辑器", 210, 0.18);
    const LaunchTarget deleted = targets.deleted();
    struct State
    {
        const char *name;
        std::optional<KeyBinding> binding;
        bool editing;
        bool hovered;
    };
    // Order matters: the index picks the column and the key letter, and the badge check below
    // relies on "missing" being at index 4. A state inserted before it would move the sampled
    // point onto another tile.
    const std::vector<State> states = {
        {"bound", KeyBinding(editor, ""), false, false},
        {"bound, hovered", KeyBinding(editor, "代码"), false, true},
        {"unbound", std::nullopt, false, false},
        {"unbound, hovered", std::nullopt, false, true},
        {"missing", KeyBinding(deleted, ""), false, false},
        {"editing, bound", KeyBinding(editor, ""), true, false},
        {"editing, unbound", std::nullopt, true, false},
        {"editing, missing", KeyBinding(deleted, ""), true, false},
    };
    const DisplayMode modes[] = {DisplayMode::full, DisplayMode::key, DisplayMode::name, DisplayMode::icon};
    for (const bool light : {true, false}) {
        QuorvelDarireriTests::ScopedPalette palette(light);
        QWidget sheet;
        // Each cell is 96 by 110 points with a 16 point border at the left and top. Eight states
        // and four modes give 784 by 456, and the 110 point rows leave 12 points below the tallest
        // tile of 98.
        sheet.resize(int(states.size()) * 96 + 16, 4 * 110 + 16);
        int row = 0;
        for (const DisplayMode mode : modes) {
            for (std::size_t column = 0; column < states.size(); ++column) {
                const State &state = states[column];
                auto *tile = new KeyTile(
                    std::string(1, char('A' + column)), mode, state.binding, state.editing,
                    QRect(16 + int(column) * 96, 16 + row * 110, 80, int(KeyTile::boundsHeight(mode))), &sheet);
                if (state.hovered) {
                    // The hover starts at 1000 and is stepped once at 1001. That second is far
                    // longer than the animation, so the picture shows the finished lift and does
                    // not vary with the speed of the machine.
                    tile->setHoverClock([] { return 1000.0; });
                    tile->beginHover();
                    tile->setHoverClock([] { return 1001.0; });
                    tile->stepHoverAnimation();
                }
            }
            ++row;
        }
        const QImage image = QuorvelDarireriTests::grabViewOver(&sheet, ground(light));
        EXPECT_TRUE(QuorvelDarireriTests::saveRender(image, QStringLiteral("key-tiles-") + appearanceName(light)));
        // The missing badge is drawn in the warning colour at the tile's top right.
        const QColor badge = QuorvelDarireriTests::pixelAt(image, {16 + 4 * 96 + 72.5, 16 + 3});
        EXPECT_GT(badge.red(), badge.blue());
    }
}

TEST(LauncherCellsRender, AResultPageAndAList)
{
    Targets targets;
    // The first eleven entries cover the different kinds and icon sources. The bindings further
    // down pick from them by index, so reordering them changes what the binding list shows.
    std::vector<LaunchTarget> page = {
        targets.app("终端", 30, 0.12),
        targets.app("Firefox", 15, 0.08),
        targets.app("网易云音乐", 350, 0.2),
        targets.custom("docs", 200),
        targets.realFolder(),
        targets.deleted(),
        Targets::target(TargetKind::file, "报告.pdf", "/nonexistent/报告.pdf"),
        Targets::target(TargetKind::shell, "备份", "/nonexistent/backup.sh"),
        Targets::target(TargetKind::shortcut, "整理桌面", "shortcuts://run?name=x"),
        Targets::target(TargetKind::tool, "截图", "quorvel://tool/screenshot"),
        Targets::target(TargetKind::web, "搜索", "https://www.example.com/s?q={query}"),
    };
    // Fills up to three rows of seven. The size is read before the push, so the first filler is
    // number 12 with hue 11 × 17 = 187, and the last is number 21 with hue 340. The modulo keeps a
    // longer page inside the hue circle.
    while (page.size() < 21)
        page.push_back(targets.app("应用 " + std::to_string(page.size() + 1), int(page.size()) * 17 % 360, 0.1));
    for (const bool light : {true, false}) {
        QuorvelDarireriTests::ScopedPalette palette(light);
        for (const bool searching : {true, false}) {
            QWidget grid;
            grid.resize(1080, 560);
            for (int index = 0; index < 21; ++index) {
                std::optional<QString> badge;
                // Only the first nine results carry a number, and only while searching; the rest
                // keep an empty optional.
                if (searching && index < 9)
                    badge = QString::number(index + 1);
                // Tiles stand 138 points apart in both directions. Index 9 is column 2 of row 1,
                // at x 57 + 276 = 333 and y 198. Seven columns end at 1023, which leaves the same
                // 57 points on the right of the 1080 wide grid.
                auto *tile = new ResultTile(
                    ZazovoruVoda::SearchEntry(page[std::size_t(index)], std::nullopt, std::nullopt, {}), index == 0,
                    badge, QRect(57 + index % 7 * 138, 60 + index / 7 * 138, 138, 126), &grid);
                tile->showsSearchDetails = searching;
                tile->setSelectionVisible(true);
                // Marks indexes 2, 7, 12 and 17, so starred and plain tiles stand side by side in
                // the same picture.
                tile->starred = index % 5 == 2;
            }
            const QImage image = QuorvelDarireriTests::grabViewOver(&grid, ground(light));
            EXPECT_TRUE(QuorvelDarireriTests::saveRender(
                image, QStringLiteral("result-page-") +
                           (searching ? QStringLiteral("searching-") : QStringLiteral("all-")) +
                           appearanceName(light)));
        }

        // The list view is built on references to these two, so both are declared outside the loop
        // that creates it and outlive each view.
        QuorvelDarireriTests::FakeDarireriPanelOwner owner;
        QuorvelDarireriTests::FakeDarireriEditing cards;
        owner.configuration.settings.workbenchAppearance =
            light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
        // The four rows show a plain application, one with an alias, a missing target and a web
        // target with its own picture. Only the second also has a hot key.
        owner.configuration.bindings["1"] = KeyBinding(page[0], "");
        owner.configuration.bindings["2"] = KeyBinding(page[1], "浏览器");
        owner.configuration.bindings["3"] = KeyBinding(page[5], "");
        owner.configuration.bindings["4"] = KeyBinding(page[3], "");
        owner.configuration.bindingHotKeys["2"] = ZazovoruVoda::BindingHotKey{19, true, true, false, false};
        for (const bool editing : {false, true}) {
            // The draft decides whether the list is drawn for editing, so it is cleared or filled
            // before the view is built. It starts from the saved bindings, which keeps both
            // pictures on the same rows.
            owner.draft.reset();
            if (editing)
                owner.draft = ZazovoruVoda::BindingEditor(owner.configuration.bindings);
            QuorvelDarireri::DarireriBindingListView list(owner, cards, QRect(0, 0, 700, 330));
            EXPECT_TRUE(QuorvelDarireriTests::saveRender(QuorvelDarireriTests::grabViewOver(&list, ground(light)),
                                                         QStringLiteral("binding-list-") +
                                                             (editing ? QStringLiteral("editing-") : QString()) +
                                                             appearanceName(light)));
        }

        QWidget bar;
        // Leaves 8 points around the field on each side: 284 + 16 = 300 and 28 + 16 = 44.
        bar.resize(300, 44);
        auto *field = new QuorvelDarireri::DarireriSearchField(QRect(8, 8, 284, 28), &bar);
        field->setPlaceholderText(QStringLiteral("搜索应用、文件或网页"));
        // This field has no parent and is grabbed by itself, so nothing else frees it and it has
        // to be deleted at the end of the pass. The EXPECT checks in between do not return early,
        // so the delete is reached.
        auto *filled = new QuorvelDarireri::DarireriSearchField(QRect(8, 8, 284, 28), nullptr);
        filled->setText(QStringLiteral("网易"));
        EXPECT_TRUE(QuorvelDarireriTests::saveRender(QuorvelDarireriTests::grabViewOver(&bar, ground(light)),
                                                     QStringLiteral("filter-field-empty-") + appearanceName(light)));
        EXPECT_TRUE(QuorvelDarireriTests::saveRender(QuorvelDarireriTests::grabViewOver(filled, ground(light)),
                                                     QStringLiteral("filter-field-text-") + appearanceName(light)));
        delete filled;
    }
}

} // namespace LauncherCellsRenderTestCases
