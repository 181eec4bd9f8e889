// The cleaning suite's hover probes of the home cards, run on real whole-card buttons in a fixture window: the
// card's own hover tint over unchanged material passes, and every other change the hover makes fails.
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeLayout.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeProbes.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeCardButtonStyle.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRgb>
#include <QTemporaryDir>
#include <memory>

using namespace QuorvelDarireri;
using ZazovoruVoda::DarireriAppearance;
namespace Layout = SpaceCleaningNativeLayout;
namespace Probes = SpaceCleaningNativeProbes;

namespace SpaceCleaningNativeHoverProbesTestCases {

namespace {

/// What a card's hover does besides (or instead of) the home cards' tint.
enum class Hover {
    tint,
    noTint,
    strongerTint,
    secondBorder,
    otherBackground,
    tintStays,
};

/// A whole-card button of the home page with a plain face of its own, whose hover misbehaves as asked.
class FixtureCard final : public WorkbenchHomeCardButton
{
public:
    FixtureCard(Hover hover, QWidget *parent) : WorkbenchHomeCardButton(styleFor(hover), false, parent), m_hover(hover)
    {
        setObjectName(QStringLiteral("fixture-card"));
    }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemePalette &) override
    {
        const bool other = m_hover == Hover::otherBackground && isHovering();
        QPainterPath shape;
        shape.addRoundedRect(rect, 15, 15);
        painter.fillPath(shape, other ? QColor(96, 104, 150) : QColor(70, 110, 150));
        // Some material of the face in the sampled corner: the tint must lie over it unchanged too.
        painter.fillRect(QRectF(rect.right() - 40, rect.top() + 14, 18, 10), QColor(200, 80, 60));
    }

    void paintEvent(QPaintEvent *event) override
    {
        WorkbenchHomeCardButton::paintEvent(event);
        if (m_hover != Hover::secondBorder || !isHovering())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(120, 170, 255), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), 11, 11);
    }

    void leaveEvent(QEvent *event) override
    {
        // A hover that never ends keeps its tint after the pointer has gone.
        if (m_hover != Hover::tintStays)
            WorkbenchHomeCardButton::leaveEvent(event);
    }

private:
    static WorkbenchHomeCardButtonStyle styleFor(Hover hover)
    {
        WorkbenchHomeCardButtonStyle style = WorkbenchHomeCardButtonStyle::card();
        if (hover == Hover::noTint)
            style.highlight = QColor(255, 255, 255, 0);
        if (hover == Hover::strongerTint)
            style.highlight = QColor(255, 255, 255, 128);
        return style;
    }

    Hover m_hover;
};

/// One probe of a card in a fresh fixture window of the given look, judged under the home cards' tint: the card
/// probe (corner, edge, exit, cursor) or the plain hover probe (the edge patch before and during).
bool probe(Hover hover, DarireriAppearance appearance, bool systemLight, bool compact)
{
    QTemporaryDir evidence;
    EXPECT_TRUE(evidence.isValid());
    QWidget window;
    window.resize(420, 320);
    auto *root = new QWidget(&window);
    root->setGeometry(window.rect());
    root->setAutoFillBackground(true);
    QPalette background = root->palette();
    background.setColor(QPalette::Window, QColor(40, 44, 52));
    root->setPalette(background);
    auto *card = new FixtureCard(hover, root);
    card->setGeometry(30, 30, 264, 200);
    KitRender::applyEnvironment(&window, appearance, systemLight);
    window.show();
    QCoreApplication::processEvents();
    const std::filesystem::path folder = evidence.path().toStdString();
    const QString id = QStringLiteral("fixture-card");
    const QColor tint = Probes::homeCardHoverTint(id, root);
    const bool passed = compact ? Probes::probeCompactCardHover(id, root, folder, tint)
                                : Probes::probeHover(id, root, folder, false, {}, tint);
    EXPECT_TRUE(std::filesystem::exists(folder / (compact ? "hover-card-fixture-card.png" : "hover-fixture-card.png")));
    return passed;
}

} // namespace

TEST(SpaceCleaningNativeHoverProbes, TheHomeCardsTintOverUnchangedMaterialPassesAndEveryOtherHoverChangeFails)
{
    struct Case
    {
        const char *name;
        Hover behaviour;
        bool compact;
        bool plain;
    };
    const Case cases[] = {
        {"the card's own tint", Hover::tint, true, true},
        {"no tint at all", Hover::noTint, false, false},
        {"a stronger tint", Hover::strongerTint, false, false},
        {"a second border inside the edge", Hover::secondBorder, false, false},
        {"another background under the tint", Hover::otherBackground, false, false},
        // Only the card probe looks again after the pointer has gone.
        {"a tint that stays after the pointer left", Hover::tintStays, false, true},
    };
    for (const auto &look : {KitRender::AppearanceCase{DarireriAppearance::light, true},
                             KitRender::AppearanceCase{DarireriAppearance::dark, false}}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " +
                         KitRender::appearanceName(look.appearance, look.systemLight).toStdString());
            testing::internal::CaptureStdout();
            const bool compact = probe(c.behaviour, look.appearance, look.systemLight, true);
            const bool plain = probe(c.behaviour, look.appearance, look.systemLight, false);
            const std::string printed = testing::internal::GetCapturedStdout();
            EXPECT_EQ(compact, c.compact) << printed;
            EXPECT_EQ(plain, c.plain) << printed;
        }
    }
}

// The tint each probe allows is the home cards' own: white at 0.22, at 0.3 of that in a dark look. The count takes
// the unhovered pixel under it; off by 2 is unchanged, by 3 changed; samples that do not match give nothing.
TEST(SpaceCleaningNativeHoverProbes, ChangesAreCountedAgainstTheUnhoveredPictureUnderTheTint)
{
    EXPECT_EQ(Layout::homeCardHoverTint(true), QColor::fromRgbF(1, 1, 1, 0.22));
    EXPECT_NEAR(Layout::homeCardHoverTint(false).alphaF(), 0.066, 1e-4);

    const auto pixels = [](std::initializer_list<QRgb> values) {
        QByteArray bytes;
        for (QRgb value : values)
            bytes.append(reinterpret_cast<const char *>(&value), sizeof(value));
        return std::optional<QByteArray>(bytes);
    };
    const QColor tint = Layout::homeCardHoverTint(true);
    // 100 under white at 0.22: 100 + 155 × 0.22 = 134.1.
    const auto below = pixels({qRgb(100, 100, 100), qRgb(0, 0, 0)});
    struct Case
    {
        const char *name;
        std::optional<QByteArray> hovered;
        QColor tint;
        std::optional<std::int64_t> changed;
    };
    const Case cases[] = {
        {"exactly the tint", pixels({qRgb(134, 134, 134), qRgb(56, 56, 56)}), tint, 0},
        {"two off", pixels({qRgb(136, 132, 134), qRgb(58, 54, 56)}), tint, 0},
        {"three off in one channel", pixels({qRgb(137, 134, 134), qRgb(56, 56, 56)}), tint, 1},
        {"untinted", below, tint, 6},
        {"a clear tint counts plain changes", pixels({qRgb(100, 100, 103), qRgb(0, 0, 0)}), Qt::transparent, 1},
        {"a different length", pixels({qRgb(134, 134, 134)}), tint, std::nullopt},
        {"a missing sample", std::nullopt, tint, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Layout::countChangedBytesUnderTint(below, c.hovered, c.tint), c.changed);
    }
    // A translucent pixel under the tint grows opaque as source over makes it.
    EXPECT_EQ(Layout::countChangedBytesUnderTint(pixels({qRgba(0, 0, 0, 0)}), pixels({qRgba(255, 255, 255, 56)}), tint),
              0);
}

} // namespace SpaceCleaningNativeHoverProbesTestCases
