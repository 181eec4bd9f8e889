#include "QuorvelDarireri/Launcher/DarireriKeyTileBoard.h"

#include "QuorvelDarireri/Launcher/DarireriPanelFixture.h"
#include "QuorvelDarireri/NativeViews/KeyTile.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QStringList>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

namespace DarireriKeyTileBoardTestCases {

TEST(DarireriKeyTileBoard, SameLayoutRebindsTheKeyTilesInTheirOrder)
{
    QuorvelDarireriTests::DarireriPanelFixture f;
    f.configure([](DarireriConfiguration &c) {
        c.settings.display = DisplayMode::full;
        c.settings.hideUnboundKeys = false;
    });
    f.controller->rebuildContent();
    const auto children = [&] {
        QStringList names;
        for (QWidget *child : f.controller->views().content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            names << QString::fromLatin1(child->metaObject()->className()) + u':' + child->objectName();
        return names;
    };
    const auto tileOf = [&](const char *key) {
        return f.controller->views().content->findChild<KeyTile *>(QStringLiteral("key-tile-") + QLatin1String(key),
                                                                   Qt::FindDirectChildrenOnly);
    };
    const QStringList order = children();
    const QPointer<KeyTile> a = tileOf("A");
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->binding());
    const int made = DarireriKeyTileBoard::of(*f.controller->views().content).tilesMade();

    // A new binding, laid out again at the same mode, scale and size: the same tiles, bound to it.
    f.bind("A");
    f.controller->rebuildContent();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(a);
    EXPECT_EQ(tileOf("A"), a.data());
    ASSERT_TRUE(a->binding());
    EXPECT_EQ(a->binding()->target.name, "keyA");
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->accessibleName(), a->accessibilityLabel());
    EXPECT_EQ(DarireriKeyTileBoard::of(*f.controller->views().content).tilesMade(), made);
    // The header before the keys and the footer after them, as a first layout places them.
    EXPECT_EQ(children(), order);

    // Another display mode makes the tiles anew, and the earlier ones go.
    f.configure([](DarireriConfiguration &c) { c.settings.display = DisplayMode::key; });
    f.controller->rebuildContent();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(a);
    ASSERT_TRUE(tileOf("A"));
    EXPECT_EQ(tileOf("A")->mode(), DisplayMode::key);
    EXPECT_GT(DarireriKeyTileBoard::of(*f.controller->views().content).tilesMade(), made);

    // The applications view keeps no key tile around.
    f.showApplications(3);
    f.controller->rebuildContent();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.controller->views().content->findChildren<KeyTile *>().isEmpty());
    EXPECT_FALSE(tileOf("A"));
}

} // namespace DarireriKeyTileBoardTestCases
