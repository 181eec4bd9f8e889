/*
 * Draws one search result as a clickable tile and turns mouse and accessibility input into calls
 * of the owner's callbacks. The constructor and bind load an entry; setters and event handlers
 * then change small flags and ask for a repaint, and paintEvent works out plates, detail line and
 * badge from those flags. The selection plate and the accessible selected state need both the
 * selected flag and the visible flag. A callback may re-bind the tile while it runs, so each is
 * run from a local copy.
 */
#include "QuorvelDarireri/NativeViews/ResultTile.h"

#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"
#include "QuorvelDarireri/NativeViews/IconCache.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>
#include <memory>
#include <unordered_map>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::TargetKind;

/// A result as assistive technology reads it: a button that is selected, and holds the accessible focus, while the
/// keyboard's highlight is on it, so that a screen reader says what Return opens.
class ResultTileAccessible final : public QAccessibleWidget
{
public:
    explicit ResultTileAccessible(ResultTile *tile) : QAccessibleWidget(tile, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = tile()->accessibilitySelected();
        // The highlighted tile reports focus even when Qt's keyboard focus is on another widget;
        // real focus is kept as well.
        state.focused = state.focused || state.selected;
        return state;
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString &name) override
    {
        // click() emits clicked, so this ends in the connection made in the tile's constructor and
        // runs actionBlock from there.
        if (name == pressAction() && tile()->isEnabled())
            tile()->click();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    // The cast holds because the factory below makes this interface only for objects whose class
    // name is ResultTile's.
    ResultTile *tile() const { return static_cast<ResultTile *>(widget()); }
};

QAccessibleInterface *resultTileAccessibleFactory(const QString &className, QObject *object)
{
    // Qt offers the factory other classes too; null lets it go on to the next candidate.
    // className() includes the namespace, so the comparison uses the meta-object's own string.
    if (className != QLatin1String(ResultTile::staticMetaObject.className()))
        return nullptr;
    return new ResultTileAccessible(static_cast<ResultTile *>(object));
}

/// Titles seen in one run are few (the installed applications); the bound only guards against a pathological run.
constexpr std::size_t resultTileLatinCacheLimit = 4096;

std::optional<QString> resultTileTransliterate(const std::string &title)
{
    // Making the transliterator compiles its rules (milliseconds); one instance serves the whole run.
    static std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8("Any-Latin; Latin-ASCII; Fullwidth-Halfwidth"), UTRANS_FORWARD, status));
        // A failure is kept as null for the whole run: the static is initialised once, so later
        // calls return none without trying again.
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    if (!transliterator)
        return std::nullopt;
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(title);
    transliterator->transliterate(text);
    std::string folded;
    text.toUTF8String(folded);
    // Both sides are normalised before comparing, so a plain title such as "Safari", which comes
    // out unchanged, gets no second line repeating it.
    if (ZazovoruVoda::SearchEntry::normalize(folded) == ZazovoruVoda::SearchEntry::normalize(title))
        return std::nullopt;
    return QString::fromStdString(folded);
}

} // namespace

ResultTile::ResultTile(ZazovoruVoda::SearchEntry entry, bool selected, std::optional<QString> badge, const QRect &frame,
                       QWidget *parent)
    : ClickableButton(parent), badge(std::move(badge)), m_entry(std::move(entry)), m_selected(selected)
{
    // The static's initialiser runs once, so the factory is installed with the first tile and not
    // again for later ones.
    static const bool described = [] {
        QAccessible::installFactory(resultTileAccessibleFactory);
        return true;
    }();
    (void)described;
    setGeometry(frame);
    setFlat(true);
    setText(QString());
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    describeEntry();
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A copy: the action may re-bind this tile and replace the callback while it runs.
        if (const std::function<void()> action = actionBlock)
            action();
    });
}

namespace {

/// Whether the pointer is over the enabled, shown `tile` now. No leave reaches a tile while a menu it opened holds
/// the pointer, and the menu's action may reload the results into it: then the pointer decides.
bool pointerIsOver(const QWidget &tile)
{
    if (!tile.isEnabled() || !tile.isVisible())
        return false;
    // widgetAt returns the topmost widget, so a popup covering the tile counts as not over it,
    // while a child of the tile counts as over.
    const QWidget *under = QApplication::widgetAt(QCursor::pos());
    return under != nullptr && (under == &tile || tile.isAncestorOf(under));
}

} // namespace

// Selection visibility, showsSearchDetails, starred, the press state and the callbacks stay as
// they were; an owner that needs other values sets them itself.
void ResultTile::bind(ZazovoruVoda::SearchEntry entry, bool selected, std::optional<QString> badge, const QRect &frame)
{
    m_entry = std::move(entry);
    m_selected = selected;
    this->badge = std::move(badge);
    // The memo belongs to the previous title. Without this reset an application tile would show
    // the old result's Latin line.
    m_latin.reset();
    m_dropHighlight = false;
    // The tile moves before the hover test, because that test asks what lies under the pointer at
    // the new place.
    setGeometry(frame);
    // A reload while the pointer was away (a menu of this tile held it) finds the plate of the tile shown before.
    if (m_hovering && !pointerIsOver(*this))
        m_hovering = false;
    describeEntry();
    refreshAccessibility();
    update();
}

void ResultTile::describeEntry()
{
    setAccessibleName(QString::fromStdString(m_entry.title()));
    setToolTip(QString::fromStdString(m_entry.target().location));
}

void ResultTile::setSelected(bool selected)
{
    m_selected = selected;
    refreshAccessibility();
    update();
}

void ResultTile::setSelectionVisible(bool visible)
{
    m_selectionVisible = visible;
    refreshAccessibility();
    update();
}

// Call this after the flags have changed: the event only names which states changed, and a client
// then reads their values through state().
void ResultTile::refreshAccessibility()
{
    if (!QAccessible::isActive())
        return;
    QAccessible::State changed;
    changed.selected = true;
    changed.focused = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    // The highlight moved here: the accessible focus and selection follow it.
    const bool announce = accessibilitySelected() && isVisible() && !m_accessibilityAnnounced;
    // Remembered so that a visible tile selected twice in a row sends Selection and Focus once.
    // Losing the highlight clears it, and the next arrival is announced again.
    m_accessibilityAnnounced = accessibilitySelected();
    if (announce) {
        QAccessibleEvent selection(this, QAccessible::Selection);
        QAccessible::updateAccessibility(&selection);
        QAccessibleEvent focus(this, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void ResultTile::setDropHighlight(bool highlighted)
{
    // Setting the same value again costs no repaint.
    if (m_dropHighlight == highlighted)
        return;
    m_dropHighlight = highlighted;
    update();
}

std::optional<QString> ResultTile::latinDetail(const std::string &title)
{
    // Titles without a detail are stored too, as an empty optional, so they are not transliterated
    // again.
    static std::unordered_map<std::string, std::optional<QString>> cache;
    if (const auto found = cache.find(title); found != cache.end())
        return found->second;
    // The cache is emptied whole rather than trimmed: with 4096 titles held, the next new one
    // leaves a map of one entry.
    if (cache.size() >= resultTileLatinCacheLimit)
        cache.clear();
    auto detail = resultTileTransliterate(title);
    cache.emplace(title, detail);
    return detail;
}

std::optional<QString> ResultTile::searchDetail() const
{
    if (!showsSearchDetails)
        return std::nullopt;
    const auto &target = m_entry.target();
    switch (target.kind) {
    case TargetKind::file:
        return QStringLiteral("文件");
    case TargetKind::folder:
        return QStringLiteral("文件夹");
    case TargetKind::web: {
        const QString host = QUrl(QString::fromStdString(target.location)).host();
        return host.isEmpty() ? QStringLiteral("网页") : host;
    }
    case TargetKind::shortcut:
        return QStringLiteral("快捷指令");
    case TargetKind::tool:
        return QStringLiteral("Quorvel 工具");
    case TargetKind::shell:
        return QStringLiteral("Shell 脚本");
    case TargetKind::app:
        // The outer optional says whether the line was worked out, the inner one whether there is
        // a line. Filling the outer first is what makes the dereference below valid.
        if (!m_latin)
            m_latin = latinDetail(m_entry.title());
        return *m_latin;
    }
    // Reached only by a kind value that no case names.
    return std::nullopt;
}

// The whole text must parse: "5" gives 5, "07" gives 7, while "a" and an empty text give none.
std::optional<long long> ResultTile::badgeNumber(const QString &badge)
{
    bool ok = false;
    const long long value = badge.toLongLong(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

// The order of the tests is the priority. While searching, a selected, starred tile with badge "3"
// shows Return; unselected it shows 3; outside a search it shows the star. Selection visibility
// plays no part here.
ResultTile::BadgeMark ResultTile::badgeMark() const
{
    if (showsSearchDetails && m_selected)
        return BadgeMark::returnSymbol;
    if (showsSearchDetails && badge && badgeNumber(*badge))
        return BadgeMark::number;
    if (starred)
        return BadgeMark::star;
    return BadgeMark::none;
}

QRectF ResultTile::iconRect() const
{
    return QRectF((width() - kIconSide) / 2, 11, kIconSide, kIconSide);
}

QRectF ResultTile::selectionPlateRect() const
{
    // At width 138 the plate starts at x = 21.5. The half-point offsets let a rim one point wide
    // cover whole pixels at scale 1, and with a detail line the rim ends at 126, the design
    // height.
    return QRectF((width() - 95) / 2.0, 0.5, 95, searchDetail() ? 125 : 117);
}

QRectF ResultTile::badgeRect() const
{
    // At width 138 the disc spans x 94.5 to 114.5 and the icon ends at 99.5, so it overlaps the
    // icon's top-right corner by 5 points across and 9 down.
    return QRectF((width() - kIconSide) / 2 + 56, 0, 20, 20);
}

void ResultTile::changeEvent(QEvent *event)
{
    ClickableButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // A tile disabled under the pointer loses its plate at once. Enabling it does not bring
        // the plate back; that takes another enter event.
        if (!isEnabled())
            m_hovering = false;
        update();
    }
}

void ResultTile::enterEvent(QEnterEvent *event)
{
    ClickableButton::enterEvent(event);
    m_hovering = isEnabled();
    update();
}

void ResultTile::leaveEvent(QEvent *event)
{
    ClickableButton::leaveEvent(event);
    m_hovering = false;
    update();
}

void ResultTile::mousePressEvent(QMouseEvent *event)
{
    // A copy: the context menu runs its own event loop, in which the results may be reloaded and this tile re-bound.
    const std::function<void()> context = contextBlock;
    // The menu's action may also destroy this tile, so the pointer is tested before any member is
    // read after the press handler returns.
    const QPointer<ResultTile> self(this);
    const bool menu = event->button() == Qt::RightButton;
    m_press.pressEvent(*this, *event, context);
    // The test for self has to come before m_hovering. Flipping the flag is enough, as the two
    // values are known to differ.
    if (menu && self && m_hovering != pointerIsOver(*this)) {
        m_hovering = !m_hovering;
        update();
    }
}

void ResultTile::mouseMoveEvent(QMouseEvent *event)
{
    // Without a reorderBlock the move is handled with dragging disallowed.
    moveCellPress(*this, m_press, *event, static_cast<bool>(reorderBlock));
}

void ResultTile::mouseReleaseEvent(QMouseEvent *event)
{
    const auto release = m_press.releaseEvent(*this, *event);
    // A drop returns here, so ending a drag does not also run the tile's action.
    if (release == CellPressTracker::Release::drop) {
        dropCellOnTargets(*this, m_entry.target().id(), reorderBlock,
                          [](const ResultTile &target) { return target.entry().target().id(); });
        return;
    }
    if (release == CellPressTracker::Release::activate) {
        if (const std::function<void()> action = actionBlock)
            action();
    }
}

void ResultTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double width = this->width();
    const bool pressed = isDown();
    const auto detail = searchDetail();

    // The plates and the badge's disc come from layers painted once per look, scale and sub-pixel place: a page of
    // tiles fills these antialiased shapes at every keystroke otherwise.
    if (m_selected && m_selectionVisible) {
        // The same numbers as selectionPlateRect, reusing the detail found above; change both
        // together.
        const QRectF frame((width - 95) / 2, 0.5, 95, detail ? 125 : 117);
        QPainterPath plate;
        plate.addRoundedRect(frame, 16, 16);
        const QColor fill = QColor::fromRgbF(1, 1, 1, Palette::light() ? 0.2f : 0.09f);
        const QPen rim(QColor::fromRgbF(0.357f, 0.576f, 0.741f, 1.0f), 1.0);
        // The corner radius and the rim's colour and width are constants, so the key leaves them
        // out. If one becomes variable it has to join the key, or a stale layer would be drawn.
        const QString key = QStringLiteral("result-selection:") + PaintLayerCache::rectKey(frame) + QLatin1Char(':');
        PaintLayerCache::draw(painter, frame, key + PaintLayerCache::colourKey(fill),
                              [&](QPainter &target) { target.fillPath(plate, fill); });
        const auto strokeRim = [&](QPainter &target) { target.strokePath(plate, rim); };
        if (PaintLayerCache::layersStroke(painter, rim))
            PaintLayerCache::draw(painter, frame, key + QStringLiteral("rim"), strokeRim);
        else
            strokeRim(painter);
    }
    if (pressed || m_dropHighlight || m_hovering) {
        const QRectF frame = iconRect().adjusted(-8, -8, 8, 8);
        QPainterPath plate;
        plate.addRoundedRect(frame, 20, 20);
        // Press beats drop highlight, which beats hover: a tile both hovered and pressed is filled
        // at 0.12, not 0.045. The accent rim below still appears on a pressed tile.
        const QColor fill = Palette::contrast(pressed ? 0.12 : m_dropHighlight ? 0.065 : 0.045);
        PaintLayerCache::draw(painter, frame,
                              QStringLiteral("result-plate:") + PaintLayerCache::rectKey(frame) + QLatin1Char(':') +
                                  PaintLayerCache::colourKey(fill),
                              [&](QPainter &target) { target.fillPath(plate, fill); });
        if (m_dropHighlight)
            painter.strokePath(plate, QPen(Palette::accent(), 1.0));
    }
    // When drawIcon returns false, repaintOnIconArrival arranges for the tile to be painted again.
    if (!drawIcon(painter, m_entry.target(), true, iconRect(), pressed ? 0.82 : 1.0))
        repaintOnIconArrival(*this);
    drawText(painter, QString::fromStdString(m_entry.title()), QRectF(6, 91, width - 12, 20), Palette::ink(),
             Qt::AlignHCenter, 13, QFont::Medium);
    if (detail)
        drawText(painter, *detail, QRectF(6, 111, width - 12, 15), Palette::secondaryText(), Qt::AlignHCenter, 10,
                 QFont::Medium);

    const BadgeMark mark = badgeMark();
    if (mark == BadgeMark::none)
        return;
    const QRectF circle = badgeRect();
    const QColor markColour = QColor::fromRgbF(0.12f, 0.12f, 0.12f, 1.0f);
    const QColor disc = QColor::fromRgbF(0.95f, 0.95f, 0.95f, 0.97f);
    PaintLayerCache::draw(painter, circle,
                          QStringLiteral("result-badge:") + PaintLayerCache::rectKey(circle) + QLatin1Char(':') +
                              PaintLayerCache::colourKey(disc),
                          [&](QPainter &target) {
                              // An outline would be a second operation, and a layer may hold only
                              // one.
                              target.setPen(Qt::NoPen);
                              target.setBrush(disc);
                              target.drawEllipse(circle);
                          });
    switch (mark) {
    case BadgeMark::returnSymbol:
        drawSymbol(painter, QStringLiteral("return"), circle.adjusted(5, 5, -5, -5), markColour);
        break;
    // Both dereferences hold because badgeMark returns number only when the badge is set and
    // parses.
    case BadgeMark::number:
        // The line starts at the rectangle's top: 2.5 points down centres a 10-point digit in the circle.
        drawText(painter, QString::number(*badgeNumber(*badge)), circle.translated(0, 2.5), markColour,
                 Qt::AlignHCenter, 10, QFont::Medium);
        break;
    case BadgeMark::star: {
        const QPointF c = circle.center();
        QPainterPath star;
        // Four tips lie 5.5 points from the centre. Each curve uses one point 1.5 points off both
        // axes as both its controls, which pulls the sides inwards; the star stays well within the
        // disc's radius of 10.
        star.moveTo(c.x(), c.y() - 5.5);
        star.cubicTo(c.x() + 1.5, c.y() - 1.5, c.x() + 1.5, c.y() - 1.5, c.x() + 5.5, c.y());
        star.cubicTo(c.x() + 1.5, c.y() + 1.5, c.x() + 1.5, c.y() + 1.5, c.x(), c.y() + 5.5);
        star.cubicTo(c.x() - 1.5, c.y() + 1.5, c.x() - 1.5, c.y() + 1.5, c.x() - 5.5, c.y());
        star.cubicTo(c.x() - 1.5, c.y() - 1.5, c.x() - 1.5, c.y() - 1.5, c.x(), c.y() - 5.5);
        star.closeSubpath();
        painter.fillPath(star, markColour);
        break;
    }
    // Already handled by the early return above; listed so that the switch names every mark.
    case BadgeMark::none:
        break;
    }
}

} // namespace QuorvelDarireri
