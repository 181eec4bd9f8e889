/*
 * Lays out and draws the hint as one centred row. The optional prefix and summon texts choose the
 * wording in two parallel places: items gives the pieces to draw, sentence the single accessible
 * name. paintEvent asks for items and itemRects separately and pairs them by index, so both have
 * to come from the same three stored texts.
 */
#include "QuorvelDarireri/NativeViews/DarireriShortcutHint.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace QuorvelDarireri {

namespace {

// Shared by itemRects and paintEvent, so the measured widths fit the drawn text.
QFont shortcutHintFont()
{
    return darireriFont(11, QFont::Medium);
}

} // namespace

DarireriShortcutHint::DarireriShortcutHint(const std::optional<QString> &prefix, const std::optional<QString> &summon,
                                           const QRect &frame, QWidget *parent, const QString &withoutHotKey)
    : FlippedView(frame, parent), m_prefix(prefix), m_summon(summon), m_withoutHotKey(withoutHotKey)
{
    DarireriAccessibility::setRole(this, QAccessible::StaticText);
    // Set once, because the texts it is built from stay as the constructor received them.
    setAccessibleName(sentence(prefix, summon, withoutHotKey));
    setToolTip(QStringLiteral("Tab 切换动作与应用视图"));
}

QString DarireriShortcutHint::defaultWithoutHotKey()
{
    return QStringLiteral("从托盘图标打开启动器");
}

std::vector<DarireriShortcutHint::Item> DarireriShortcutHint::items(const std::optional<QString> &prefix,
                                                                    const std::optional<QString> &summon,
                                                                    const QString &withoutHotKey)
{
    // Only presence counts: a prefix that is present but empty still takes this branch and yields
    // an empty key cap.
    if (prefix)
        return {{QStringLiteral("任意界面按"), false},
                {*prefix, true},
                {QStringLiteral("+"), false},
                {QStringLiteral("键位"), true},
                {QStringLiteral("直接打开对应内容"), false}};
    if (summon)
        return {{QStringLiteral("任意界面按"), false}, {*summon, true}, {QStringLiteral("打开启动器"), false}};
    return {{withoutHotKey, false}};
}

// Tests prefix and summon in the same order as items; changing one without the other would make a
// screen reader announce something different from what is drawn.
QString DarireriShortcutHint::sentence(const std::optional<QString> &prefix, const std::optional<QString> &summon,
                                       const QString &withoutHotKey)
{
    if (prefix)
        return QStringLiteral("任意界面按 ") + *prefix + QStringLiteral(" + 键位 直接打开对应内容");
    if (summon)
        return QStringLiteral("任意界面按 ") + *summon + QStringLiteral(" 打开启动器");
    return withoutHotKey;
}

std::vector<QRectF> DarireriShortcutHint::itemRects() const
{
    const QFontMetricsF metrics(shortcutHintFont());
    const std::vector<Item> row = items(m_prefix, m_summon, m_withoutHotKey);
    std::vector<qreal> widths;
    qreal total = 0;
    for (const Item &item : row) {
        // A key cap is 12 wider than its text; paintEvent uses 6 of that as the left inset, which
        // leaves 6 on the right.
        widths.push_back(metrics.horizontalAdvance(item.text) + (item.keyCap ? 12 : 0));
        total += widths.back();
    }
    // Gaps lie only between items: five items add 4 × 6 = 24. The unsigned subtraction cannot
    // wrap, since items returns at least one entry.
    total += 6 * qreal(row.size() - 1);
    qreal x = (width() - total) / 2;
    std::vector<QRectF> rects;
    for (std::size_t i = 0; i < row.size(); ++i) {
        // A cap always spans 5 to 23 from the top, while text is centred in the full height, so
        // the two share a centre line when the view is 28 high.
        rects.push_back(row[i].keyCap ? QRectF(x, 5, widths[i], 18) : QRectF(x, 0, widths[i], height()));
        x += widths[i] + 6;
    }
    return rects;
}

void DarireriShortcutHint::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setFont(shortcutHintFont());
    const std::vector<Item> row = items(m_prefix, m_summon, m_withoutHotKey);
    const std::vector<QRectF> rects = itemRects();
    for (std::size_t i = 0; i < row.size(); ++i) {
        QRectF textRect(rects[i].x(), 0, rects[i].width(), height());
        if (row[i].keyCap) {
            QPainterPath cap;
            cap.addRoundedRect(rects[i], 4, 4);
            painter.fillPath(cap, Palette::contrast(0.045));
            painter.strokePath(cap, QPen(Palette::contrast(0.13), 0.7));
            // Moves only the left edge, past the cap's padding.
            textRect.adjust(6, 0, 0, 0);
        }
        painter.setPen(Palette::secondaryText());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, row[i].text);
    }
}

} // namespace QuorvelDarireri
