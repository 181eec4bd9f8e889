/*
 * One reusable widget that can show any entry of the history list. Its controls are made once;
 * bind() stores the entry, shows and names the controls it needs, places them and asks for a
 * repaint, and the painting then reads the stored entry and the geometry just placed. The list
 * asks for heights through static functions before any row exists, so the numbers there, in the
 * placing and in the painting must change together. Clicks leave through the action callbacks with
 * the id of the entry bound at that moment.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningHistoryRow.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchColourMix.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFormat.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace QuorvelDarireri {

namespace Paint = SpaceCleaningPaint;
using State = ZazovoruVoda::SpaceCleaningRecordState;
using Kind = SpaceCleaningHistoryRow::Kind;

namespace {

QString historyText(const std::string &text)
{
    return QString::fromStdString(text);
}

// The id makes the name differ from entry to entry; the list finds the focused control again by
// it.
QString historyID(const char *prefix, const ZazovoruVoda::Uuid &id)
{
    return QString::fromLatin1(prefix) + QString::fromStdString(id.text());
}

/// A clear child carrying an identifier over a drawn part.
QWidget *historyMarker(QWidget *parent)
{
    // It draws nothing and lets the mouse through, so the row itself must answer for its tooltip
    // in event().
    auto *made = new QWidget(parent);
    made->setAttribute(Qt::WA_TransparentForMouseEvents);
    return made;
}

// statusColourRole names the same groups as text, so a state moved here must be moved there too.
QColor statusColour(State state, const ThemePalette &palette)
{
    switch (state) {
    case State::trashed:
    case State::deleted:
    case State::restored:
        return palette.success();
    case State::failed:
    case State::needsReview:
        return palette.warning();
    default:
        return palette.text();
    }
}

QString methodTitle(ZazovoruVoda::SpaceCleaningMethod method)
{
    // Any method other than permanent reads as a move to the trash.
    return method == ZazovoruVoda::SpaceCleaningMethod::permanent ? QStringLiteral("永久删除")
                                                                  : QStringLiteral("移入废纸篓");
}

// Fixed column widths shared by the column header and the item rows, so the table lines up without measuring.
constexpr double kSizeColumn = 86;
// Columns are counted from the right edge. In a row 600 wide the action column spans 362 to 590,
// the allocated size 264 to 350 and the file size 166 to 252, which leaves the name up to 154.
constexpr double kActionColumn = 228;
constexpr double kColumnSpacing = 12;
constexpr double kRowInset = 10;

// One source for the button's label and for its width in actionBarOnOneLine, so the measured text
// is the one shown. The restore text works the same way.
QString purgeText(const CleaningHistorySearchMatch &match)
{
    return QStringLiteral("永久删除本批 ") + QString::number(match.summary.purgeableCount) + QStringLiteral(" 项");
}

QString restoreBatchText(const CleaningHistorySearchMatch &match)
{
    return QStringLiteral("恢复本批 ") + QString::number(match.summary.restorableCount) + QStringLiteral(" 项");
}

// Counts the whole batch, even when a search matched only some of its items.
QString batchInfo(const CleaningHistorySearchMatch &match)
{
    return QStringLiteral("本批记录 ") + QString::number(match.batch.items.size()) +
           QStringLiteral(" 项 · 扫描时占用 ") + SpaceCleaningFormat::bytes(match.summary.allocatedBytes);
}

QString batchNote(const CleaningHistorySearchMatch &match)
{
    // Purging is asked first: a batch with both purgeable and restorable items shows the purge
    // note.
    if (match.summary.purgeableCount > 0)
        return QStringLiteral("仅处理仍在废纸篓且核验一致的项目");
    if (match.summary.restorableCount > 0)
        return QStringLiteral("恢复前核验文件，不覆盖同名项目");
    return QStringLiteral("文件状态与清理记录已保留");
}

/// The batch header's button: clear over the drawn header content, it takes the click, Tab, Space and Return, and
/// reads as a disclosure, expanded while the batch's table shows.
class HeaderButton final : public QAbstractButton
{
public:
    explicit HeaderButton(QWidget *parent) : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setProperty(WorkbenchFocusRing::radiusProperty, 8);
        WorkbenchAccessibleChoice::mark(this, WorkbenchAccessibleChoice::Kind::disclosure);
    }

protected:
    // Left empty so that the header content the row paints beneath stays visible.
    void paintEvent(QPaintEvent *) override {}
    void keyPressEvent(QKeyEvent *event) override
    {
        // Plain Return clicks here directly; Space, other keys and Return with a modifier go on to
        // the base class.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
};

} // namespace

// All controls are children made here, whatever the row will show. The purge and batch-restore
// buttons start without text, because their labels carry counts that bind() fills in.
SpaceCleaningHistoryRow::SpaceCleaningHistoryRow(Actions actions, QWidget *parent)
    : QWidget(parent), m_actions(std::move(actions)),
      m_restoreItem(new WBButton(QStringLiteral("恢复"), WBButtonStyle(false, false, true), this)),
      m_reveal(WBButton::icon(QStringLiteral("folder"), WBIconButtonStyle(28, false), this)),
      m_purge(new WBButton(QString(), WBButtonStyle(false, true, true), this)),
      m_restoreBatch(new WBButton(QString(), WBButtonStyle(false, false, true), this)),
      m_clearSearch(new WBButton(QStringLiteral("清除搜索"), WBButtonStyle(false, false, true), this)),
      m_name(historyMarker(this)), m_path(new WBText(QString(), 11, WBText::Role::secondary, false, this)),
      m_status(historyMarker(this)), m_bytes(historyMarker(this)), m_allocated(historyMarker(this)),
      m_header(new HeaderButton(this))
{
    // The original path can be selected and copied; it keeps one line, cut in the middle.
    m_path->setSelectable(true);
    m_path->stackUnder(m_status);
    // The two sizes are drawn in their columns and read between the name and the status.
    DarireriAccessibility::setRole(m_bytes, QAccessible::StaticText);
    DarireriAccessibility::setRole(m_allocated, QAccessible::StaticText);
    // stackUnder puts a widget directly before the status, so placing the file size first and the
    // allocated size second gives the order name, path, file size, allocated size, status.
    m_bytes->stackUnder(m_status);
    m_allocated->stackUnder(m_status);
    // The controls stand after the texts, and are read after them.
    for (QWidget *control : {static_cast<QWidget *>(m_restoreItem), static_cast<QWidget *>(m_reveal),
                             static_cast<QWidget *>(m_purge), static_cast<QWidget *>(m_restoreBatch),
                             static_cast<QWidget *>(m_clearSearch), static_cast<QWidget *>(m_header)})
        control->raise();
    // Every entry is a group for assistive technology: a batch header holds its button, an item row its texts and
    // controls.
    WorkbenchAccessibleChoice::setValue(this, QString());
    // Connected once for the row's life. The handlers read m_binding when clicked, so a recycled
    // row acts for the entry it shows now, not for the one it was made for.
    connect(m_header, &QAbstractButton::clicked, this, [this] {
        if (m_binding.kind == Kind::batchHeader && m_binding.match && m_actions.toggle)
            m_actions.toggle(m_binding.match->batch.id);
    });
    // These two names do not depend on the entry, so they are set once; those with a count or a
    // file name are set in bind().
    m_restoreItem->setAccessibleName(QStringLiteral("恢复"));
    m_clearSearch->setAccessibleName(QStringLiteral("清除搜索"));
    connect(m_restoreItem, &QAbstractButton::clicked, this, [this] {
        if (m_binding.item && m_actions.restoreItem)
            m_actions.restoreItem(m_binding.item->id);
    });
    connect(m_reveal, &QAbstractButton::clicked, this, [this] {
        if (m_binding.item && m_actions.reveal)
            m_actions.reveal(m_binding.item->id);
    });
    connect(m_purge, &QAbstractButton::clicked, this, [this] {
        if (m_binding.match && m_actions.purge)
            m_actions.purge(m_binding.match->batch.id);
    });
    connect(m_restoreBatch, &QAbstractButton::clicked, this, [this] {
        if (m_binding.match && m_actions.restoreBatch)
            m_actions.restoreBatch(m_binding.match->batch.id);
    });
    connect(m_clearSearch, &QAbstractButton::clicked, this, [this] {
        if (m_actions.clearSearch)
            m_actions.clearSearch();
    });
}

// The sums follow the parts from top to bottom. A narrow header comes to 98 and a narrow item to
// 145, against 36 and 53 in the wide form; an item's last pixel is the line paintItem draws.
int SpaceCleaningHistoryRow::heightFor(Kind kind, bool wide, double width)
{
    switch (kind) {
    case Kind::batchHeader:
        return wide ? 36 : 12 + 18 + 10 + 16 + 10 + 20 + 12;
    case Kind::matchLine:
        return 10 + 16 + 10;
    case Kind::columnHeader:
        return 32;
    case Kind::item:
        return wide ? 52 + 1 : 12 + 36 + 10 + 34 + 10 + 30 + 12 + 1;
    case Kind::actionBar:
        // An estimate by width alone: 88 for a narrow bar under 560, otherwise 48, also for a
        // width of 0. layoutEntries replaces it with a height that measures the texts.
        return 14 + 34 + (width > 0 && !wide && width < 560 ? 12 + 28 : 0);
    case Kind::searchHint:
        return 14 + 28;
    case Kind::separator:
        return 1;
    }
    // Reached only by a value outside the listed kinds.
    return 0;
}

// Used by the list for the bar's height and by placeControls for its buttons; both must pass the
// same width, or the buttons would be placed for a height the row does not have.
bool SpaceCleaningHistoryRow::actionBarOnOneLine(const CleaningHistorySearchMatch &match, double width)
{
    const QFontMetricsF small(Paint::font(11, QFont::Medium));
    // The two text lines stand one above the other, so the wider one counts.
    const double info = std::max(small.horizontalAdvance(batchInfo(match)),
                                 QFontMetricsF(Paint::font(11)).horizontalAdvance(batchNote(match)));
    double buttons = 0;
    // The purge button takes at least 120, the same floor placeControls applies.
    if (match.summary.purgeableCount > 0)
        buttons += std::max(120.0, QFontMetricsF(Paint::font(12)).horizontalAdvance(purgeText(match)) + 44);
    if (match.summary.restorableCount > 0)
        buttons +=
            (buttons > 0 ? 8 : 0) + QFontMetricsF(Paint::font(12)).horizontalAdvance(restoreBatchText(match)) + 24;
    // With texts 200 wide, a purge text of 90 and a restore text of 70, the buttons need 134 + 8 +
    // 94 = 236 and the bar 200 + 20 + 236 = 456, which fits in 600 but not in 440.
    return info + 8 + 12 + buttons <= width;
}

// Rebinds the row completely, as it may have shown another kind before. An item entry needs its
// item pointer, and the header, match line and action bar need the match pointer; these are read
// without a test.
void SpaceCleaningHistoryRow::bind(const Binding &binding)
{
    // Stored first, because placeControls and the painting read the member and not the argument.
    m_binding = binding;
    const CleaningHistorySearchMatch *match = binding.match;
    const CleaningHistoryItemDisplay *item = binding.item;
    QString identifier;
    QString accessible;
    const bool header = binding.kind == Kind::batchHeader;
    m_header->setVisible(header);
    if (header) {
        m_header->setObjectName(historyID("space-cleaning-history-expand-", match->batch.id));
        m_header->setAccessibleName((binding.expanded ? QStringLiteral("收起") : QStringLiteral("展开")) +
                                    QStringLiteral("清理记录 ") +
                                    SpaceCleaningFormat::dateTime(match->batch.date, binding.zone));
        WorkbenchAccessibleChoice::setChosen(m_header, binding.expanded);
        WorkbenchAccessibleChoice::setValue(m_header,
                                            binding.expanded ? QStringLiteral("已展开") : QStringLiteral("已收起"));
    } else {
        // A row that is no header gives up the old batch's name, so a lookup does not end at a
        // hidden button.
        m_header->setObjectName(QString());
    }
    switch (binding.kind) {
    case Kind::matchLine:
        identifier = historyID("space-cleaning-history-batch-matches-", match->batch.id);
        // Three matches in a batch of 40 read as 3 of 40, followed by the remark that the totals
        // above are for the full batch. paintEvent draws this same accessible name.
        accessible = QStringLiteral("匹配 ") + QString::number(match->items.size()) + QStringLiteral(" / 共 ") +
                     QString::number(match->batch.items.size()) + QStringLiteral(" 项 · 上方合计为完整批次");
        break;
    case Kind::item:
        identifier = historyID("space-cleaning-history-item-", item->id);
        accessible = historyText(item->name);
        break;
    case Kind::actionBar:
        // The bar's drawn texts name its group: the batch's totals and what its buttons will touch.
        accessible = batchInfo(*match) + QStringLiteral("，") + batchNote(*match);
        break;
    case Kind::searchHint:
        accessible = QStringLiteral("搜索中仅支持逐项恢复；清除搜索后可操作完整批次。");
        break;
    // Headers, column headers and separators leave the row itself unnamed; the batch header's name
    // sits on its button.
    default:
        break;
    }
    setObjectName(identifier);
    setAccessibleName(accessible);

    const bool isItem = binding.kind == Kind::item;
    // Whether the item can be restored decides if the button shows; a busy or updating page only
    // disables it, so the row's layout does not jump.
    m_restoreItem->setVisible(isItem && item->canRestore);
    m_restoreItem->setEnabled(!binding.busy && !binding.updating);
    m_reveal->setVisible(isItem && item->resultURL.has_value());
    // Revealing changes no file, so a busy page does not block it; only an updating list does.
    m_reveal->setEnabled(!binding.updating);
    m_name->setVisible(isItem);
    m_path->setVisible(isItem);
    m_status->setVisible(isItem);
    m_bytes->setVisible(isItem);
    m_allocated->setVisible(isItem);
    if (isItem) {
        m_restoreItem->setObjectName(historyID("space-cleaning-history-restore-item-", item->id));
        m_reveal->setObjectName(historyID("space-cleaning-history-reveal-", item->id));
        m_reveal->setAccessibleName(QStringLiteral("在文件管理器中查看 ") + historyText(item->name));
        m_name->setObjectName(historyID("space-cleaning-history-name-", item->id));
        m_name->setAccessibleName(historyText(item->name));
        m_path->setObjectName(historyID("space-cleaning-history-original-path-", item->id));
        // The full path is kept because placeControls writes a shortened one into the label; the
        // accessible name, set below, stays whole.
        m_fullPath = historyText(item->originalURL.path());
        m_path->setAccessibleName(m_fullPath);
        m_bytes->setAccessibleName(QStringLiteral("文件大小 ") + SpaceCleaningFormat::bytes(item->bytes));
        m_allocated->setAccessibleName(QStringLiteral("磁盘占用 ") + SpaceCleaningFormat::bytes(item->allocatedBytes));
        m_status->setObjectName(historyID("space-cleaning-history-status-", item->id));
        // The explanation is joined to the status with a blank, as its drawn line may be cut
        // short; without one the status stands alone.
        m_status->setAccessibleName(
            historyText(item->statusText) +
            (item->explanation.empty() ? QString() : QStringLiteral(" ") + historyText(item->explanation)));
        m_status->setToolTip(historyText(item->explanation));
        QStringList tip{QStringLiteral("原位置：") + historyText(item->originalURL.path())};
        // A trashed, deleted or failed item is not in this list and gets no current-location line.
        const bool moved = item->state == State::isolated || item->state == State::deleting ||
                           item->state == State::restoring || item->state == State::restored ||
                           item->state == State::needsReview;
        // The line also needs a result location that differs from the original: an item restored
        // to its old place shows the original path only.
        if (item->resultURL && *item->resultURL != item->originalURL && moved)
            tip << QStringLiteral("当前位置：") + historyText(item->resultURL->path());
        if (!item->explanation.empty())
            tip << historyText(item->explanation);
        // Lines are added only when they have content, so the help has one to three lines. event()
        // shows it.
        m_name->setToolTip(tip.join(QLatin1Char('\n')));
    }
    const bool bar = binding.kind == Kind::actionBar;
    m_purge->setVisible(bar && match->summary.purgeableCount >= 1);
    m_restoreBatch->setVisible(bar && match->summary.restorableCount >= 1);
    // A query disables the batch buttons too, since they act on the whole batch while the table
    // shows only the matches.
    const bool batchDisabled = binding.busy || binding.updating || binding.activeQuery;
    m_purge->setEnabled(!batchDisabled);
    m_restoreBatch->setEnabled(!batchDisabled);
    if (bar) {
        m_purge->setObjectName(historyID("space-cleaning-history-purge-", match->batch.id));
        m_purge->setLabel({purgeText(*match), QStringLiteral("doc.badge.minus"), {}, {}});
        m_purge->setAccessibleName(purgeText(*match));
        m_restoreBatch->setObjectName(historyID("space-cleaning-history-restore-", match->batch.id));
        m_restoreBatch->setLabel({restoreBatchText(*match), {}, {}, {}});
        m_restoreBatch->setAccessibleName(restoreBatchText(*match));
    }
    m_clearSearch->setVisible(binding.kind == Kind::searchHint);
    // Comes after the visibility and the labels, because placing skips hidden controls and uses
    // the size hints of the new texts.
    placeControls();
    // Asked for explicitly: a new entry of the same size would not cause a repaint by a resize.
    update();
}

// Called when the list parks the row. The names are cleared so that a search by name finds the row
// that shows the entry now and not a spare one.
void SpaceCleaningHistoryRow::release()
{
    hide();
    setObjectName(QString());
    for (QWidget *child : {static_cast<QWidget *>(m_restoreItem), static_cast<QWidget *>(m_reveal),
                           static_cast<QWidget *>(m_purge), static_cast<QWidget *>(m_restoreBatch), m_name,
                           static_cast<QWidget *>(m_path), m_status, static_cast<QWidget *>(m_header)})
        child->setObjectName(QString());
}

// The order here is the Tab order within the row; the list joins the stops of all live rows into
// one chain.
std::vector<QWidget *> SpaceCleaningHistoryRow::tabStops() const
{
    std::vector<QWidget *> stops;
    for (QWidget *control : {static_cast<QWidget *>(m_header), static_cast<QWidget *>(m_restoreItem),
                             static_cast<QWidget *>(m_reveal), static_cast<QWidget *>(m_purge),
                             static_cast<QWidget *>(m_restoreBatch), static_cast<QWidget *>(m_clearSearch)})
        if (control->isVisibleTo(this) && (control->focusPolicy() & Qt::TabFocus))
            stops.push_back(control);
    return stops;
}

void SpaceCleaningHistoryRow::resizeEvent(QResizeEvent *)
{
    placeControls();
}

// Runs on bind and on resize. For an item it also fixes the areas of name and status that
// paintItem draws into.
void SpaceCleaningHistoryRow::placeControls()
{
    const double w = width();
    // Covers the row in every kind, but bind() shows it for a batch header only.
    m_header->setGeometry(rect());
    if (m_binding.kind == Kind::item) {
        const bool wide = m_binding.wide;
        // In the narrow form the strip sits above the bottom margin of 12 and the line of 1: in a
        // row 145 high it starts at 102, right after the 12 + 36 + 10 + 34 + 10 above it.
        const QRectF group = wide ? QRectF(w - kRowInset - kActionColumn, 0, kActionColumn, 52)
                                  : QRectF(kRowInset + 34, height() - 1 - 12 - 30, w - 2 * kRowInset - 34, 30);
        // Filled from the right, and what remains goes to the status. With the edge at 590 the
        // reveal button takes 562 to 590, a restore button 60 wide takes 494 to 554, and the
        // status ends at 486.
        double right = group.right();
        if (m_reveal->isVisibleTo(this)) {
            m_reveal->setGeometry(int(right - 28), int(group.center().y() - 14), 28, 28);
            right -= 28 + 8;
        }
        if (m_restoreItem->isVisibleTo(this)) {
            const QSize size = m_restoreItem->sizeHint();
            m_restoreItem->setGeometry(int(right - size.width()), int(group.center().y() - size.height() / 2.0),
                                       size.width(), size.height());
            right -= size.width() + 8;
        }
        // Inset 10, symbol 24 and gap 10 put the texts at 44.
        const double nameLeft = kRowInset + 24 + 10;
        const double nameRight =
            wide ? w - kRowInset - kActionColumn - 2 * (kSizeColumn + kColumnSpacing) - kColumnSpacing : w - kRowInset;
        // Name 18, gap 3 and path 15 make a block of 36, which starts at 8 in the wide row's 52.
        const double nameTop = wide ? (52 - 36) / 2.0 : 12;
        m_name->setGeometry(QRectF(nameLeft, nameTop, std::max(0.0, nameRight - nameLeft), 18).toAlignedRect());
        m_path->setGeometry(QRectF(nameLeft, nameTop + 21, std::max(0.0, nameRight - nameLeft), 15).toAlignedRect());
        // Shortened with the label's own font and current width, so this must follow its
        // setGeometry. An unchanged text is not set again.
        const QString shown = m_path->fontMetrics().elidedText(m_fullPath, Qt::ElideMiddle, m_path->width());
        if (m_path->text() != shown)
            m_path->setText(shown);
        // Comes after the buttons, and is empty and not negative when they use up the strip.
        m_status->setGeometry(
            QRectF(group.left(), group.top(), std::max(0.0, right - group.left()), group.height()).toAlignedRect());
        if (wide) {
            const double sizeRight = w - kRowInset - kActionColumn - kColumnSpacing;
            m_allocated->setGeometry(QRectF(sizeRight - kSizeColumn, 0, kSizeColumn, 52).toAlignedRect());
            m_bytes->setGeometry(
                QRectF(sizeRight - 2 * kSizeColumn - kColumnSpacing, 0, kSizeColumn, 52).toAlignedRect());
        } else {
            // Two equal cells with a gap of 14: a row 400 wide gives cells of 166, from 44 to 210
            // and from 224 to 390. paintItem repeats this sum for the drawn sizes.
            const double cell = (w - 2 * kRowInset - 34 - 14) / 2;
            const double top = 12 + 36 + 10;
            m_bytes->setGeometry(QRectF(kRowInset + 34, top, cell, 34).toAlignedRect());
            m_allocated->setGeometry(QRectF(kRowInset + 34 + cell + 14, top, cell, 34).toAlignedRect());
        }
    } else if (m_binding.kind == Kind::actionBar) {
        // The list sized the row by the same test, so the second line exists whenever it is needed
        // here.
        const bool oneLine = actionBarOnOneLine(*m_binding.match, w);
        double x = oneLine ? w : 0;
        // On one line the 28 high buttons are centred on the 34 high texts, at 17; otherwise they
        // start at 60, below them.
        const double y = oneLine ? 14 + (34 - 28) / 2.0 : 14 + 34 + 12;
        std::vector<WBButton *> shown;
        for (WBButton *button : {m_purge, m_restoreBatch})
            if (button->isVisibleTo(this))
                shown.push_back(button);
        if (oneLine) {
            // Goes backwards from the right edge so that purge stays left of restore: at width 600
            // with buttons of 134 and 94, restore starts at 506 and purge at 364.
            for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
                const int width = std::max((*it)->sizeHint().width(), *it == m_purge ? 120 : 0);
                x -= width;
                (*it)->setGeometry(int(x), int(y), width, 28);
                x -= 8;
            }
        } else {
            // On their own line the buttons start at the left, in the same order.
            for (WBButton *button : shown) {
                const int width = std::max(button->sizeHint().width(), button == m_purge ? 120 : 0);
                button->setGeometry(int(x), int(y), width, 28);
                x += width + 8;
            }
        }
    } else if (m_binding.kind == Kind::searchHint) {
        const QSize size = m_clearSearch->sizeHint();
        m_clearSearch->setGeometry(int(w - size.width()), 14, size.width(), 28);
    }
}

// Paints only what is not a child widget, choosing by the bound kind; the buttons and the path
// label draw themselves on top.
void SpaceCleaningHistoryRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const double w = width();
    switch (m_binding.kind) {
    case Kind::batchHeader:
        paintBatchHeader(painter);
        break;
    case Kind::matchLine:
        Paint::line(painter, QRectF(0, 10, w, 16), accessibleName(), Paint::font(11), palette.secondaryText());
        break;
    case Kind::columnHeader: {
        Paint::roundedFill(painter, rect(), 7, palette.accentWash());
        const QFont font = Paint::font(11);
        const QColor colour = palette.secondaryText();
        // Walks the columns from the right with the same constants as the item rows, so the titles
        // stand over their values.
        double right = w - kRowInset;
        Paint::line(painter, QRectF(right - kActionColumn, 0, kActionColumn, 32), QStringLiteral("处理结果 / 操作"),
                    font, colour);
        right -= kActionColumn + kColumnSpacing;
        Paint::line(painter, QRectF(right - kSizeColumn, 0, kSizeColumn, 32), QStringLiteral("磁盘占用"), font, colour,
                    Qt::AlignRight | Qt::AlignVCenter);
        right -= kSizeColumn + kColumnSpacing;
        Paint::line(painter, QRectF(right - kSizeColumn, 0, kSizeColumn, 32), QStringLiteral("文件大小"), font, colour,
                    Qt::AlignRight | Qt::AlignVCenter);
        right -= kSizeColumn + kColumnSpacing;
        Paint::line(painter, QRectF(kRowInset, 0, std::max(0.0, right - kRowInset), 32),
                    QStringLiteral("项目 / 原位置"), font, colour);
        break;
    }
    case Kind::item:
        paintItem(painter);
        break;
    case Kind::actionBar: {
        const CleaningHistorySearchMatch &match = *m_binding.match;
        Paint::line(painter, QRectF(0, 14, w, 16), batchInfo(match), Paint::font(11, QFont::Medium), palette.text());
        Paint::line(painter, QRectF(0, 14 + 16 + 4, w, 14), batchNote(match), Paint::font(11), palette.secondaryText());
        break;
    }
    case Kind::searchHint:
        // The text ends 8 before the button, whose width placeControls has set already.
        Paint::line(painter, QRectF(0, 14, std::max(0.0, w - m_clearSearch->width() - 8), 28),
                    QStringLiteral("搜索中仅支持逐项恢复；清除搜索后可操作完整批次。"), Paint::font(11),
                    palette.secondaryText());
        break;
    case Kind::separator:
        painter.fillRect(rect(), palette.separator());
        break;
    }
}

// Draws beneath the clear header button. The wide form is one line with fixed columns, the narrow
// one stacks date, facts and badge.
void SpaceCleaningHistoryRow::paintBatchHeader(QPainter &painter)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const CleaningHistorySearchMatch &match = *m_binding.match;
    const double w = width();
    const QString date = SpaceCleaningFormat::day(match.batch.date, m_binding.zone) + QStringLiteral(" ") +
                         SpaceCleaningFormat::time(match.batch.date, m_binding.zone);
    const QString count = QString::number(match.batch.items.size()) + QStringLiteral(" 项");
    const QString size = SpaceCleaningFormat::bytes(match.summary.allocatedBytes);
    const QColor badgeColour = match.summary.hasAttention ? palette.warning() : palette.accent();
    const QString status = historyText(match.summary.status);
    auto badge = [&](double x, double centreY) {
        const QFont font = Paint::font(11);
        const double textWidth = QFontMetricsF(font).horizontalAdvance(status);
        // The pill grows with the status text, 7 on each side, and is 18 high around the given
        // centre.
        const QRectF pill(x, centreY - 9, textWidth + 14, 18);
        Paint::roundedFill(painter, pill, 6, Paint::withOpacity(badgeColour, 0.1));
        // Over its own wash the accent alone stood under 4.5:1 in the warm looks: the title takes it a third of
        // the way to the ink.
        const QColor title =
            match.summary.hasAttention ? badgeColour : workbenchColourMix(badgeColour, palette.ink(), 0.33f);
        Paint::line(painter, pill.adjusted(7, 0, -6, 0), status, font, title);
    };
    auto indicator = [&](double right, double centreY) {
        const QString text = m_binding.expanded ? QStringLiteral("收起") : QStringLiteral("展开");
        const QFont font = Paint::font(11);
        const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
        // Laid out backwards from the right edge: chevron 12, gap 4, then the text.
        const double left = right - 12 - 4 - textWidth;
        Paint::line(painter, QRectF(left, centreY - 8, textWidth + 1, 16), text, font, palette.text());
        painter.save();
        // The origin moves to the chevron's centre so that the half turn for an open batch flips
        // it in place; restore() then undoes both changes for what is drawn next.
        painter.translate(right - 6, centreY);
        if (m_binding.expanded)
            painter.rotate(180);
        Paint::symbol(painter, QPointF(0, 0), 12, QStringLiteral("chevron.down"), palette.text());
        painter.restore();
    };
    const QFont mono = Paint::font(12, QFont::Normal, true);
    if (m_binding.wide) {
        // At width 700 the badge starts at 502, the size spans 390 to 490, the count 310 to 378
        // and the method 198 to 298; the date gets the rest, from 12 to 186.
        double right = w - 12;
        indicator(right, 18);
        right -= 84 + 12;
        badge(right - 90, 18);
        right -= 90 + 12;
        Paint::line(painter, QRectF(right - 100, 0, 100, 36), size, mono, palette.ink(),
                    Qt::AlignRight | Qt::AlignVCenter);
        right -= 100 + 12;
        Paint::line(painter, QRectF(right - 68, 0, 68, 36), count, mono, palette.ink(),
                    Qt::AlignRight | Qt::AlignVCenter);
        right -= 68 + 12;
        Paint::line(painter, QRectF(right - 100, 0, 100, 36), methodTitle(match.batch.method), Paint::font(12),
                    palette.ink());
        right -= 100 + 12;
        Paint::line(painter, QRectF(12, 0, std::max(0.0, right - 12), 36), date, Paint::font(12, QFont::Medium, true),
                    palette.ink());
        return;
    }
    // Leaves 60 at the right for the indicator on the same line.
    Paint::line(painter, QRectF(12, 12, w - 24 - 60, 18), date, Paint::font(12, QFont::Medium, true), palette.ink());
    indicator(w - 12, 21);
    const QFont small = Paint::font(11);
    double x = 12;
    for (const QString &part : {methodTitle(match.batch.method), count, size}) {
        // Each part starts 10 after the width returned for the one before; when the room runs out
        // the width is held at 0.
        x += Paint::line(painter, QRectF(x, 40, std::max(0.0, w - 12 - x), 16), part, small, palette.text()) + 10;
    }
    // The badge line starts at 12 + 18 + 10 + 16 + 10 = 66 and is 20 high, so its centre is 76.
    badge(12, 66 + 10);
}

bool SpaceCleaningHistoryRow::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    // The name and the status are drawn by the row; their markers let the pointer through to it, so the row shows
    // the help of the one under the pointer (the whole explanation of a status cut short, where an item came from).
    const auto *help = static_cast<QHelpEvent *>(event);
    for (QWidget *part : {m_status, m_name}) {
        // A part without help is passed over, and the event then goes to the base class.
        if (part->isVisible() && part->geometry().contains(help->pos()) && !part->toolTip().isEmpty()) {
            // The part's area is passed along, so the tip goes away once the pointer leaves it.
            QToolTip::showText(help->globalPos(), part->toolTip(), this, part->geometry());
            return true;
        }
    }
    return QWidget::event(event);
}

// Needs an item binding that placeControls has already laid out, since name and status are drawn
// into their markers' areas.
void SpaceCleaningHistoryRow::paintItem(QPainter &painter)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const CleaningHistoryItemDisplay &item = *m_binding.item;
    const double w = width();
    const QRectF name = m_name->geometry();
    // Centred 18 below the name's top, the middle of the 36 high name and path block. An item not
    // known to be a directory gets the document symbol.
    Paint::symbol(painter, QPointF(kRowInset + 12, name.top() + 18), 20,
                  item.isDirectory.value_or(false) ? QStringLiteral("folder") : QStringLiteral("doc"),
                  palette.accent());
    Paint::line(painter, name, historyText(item.name), Paint::font(13, QFont::Medium), palette.ink(),
                Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideMiddle);
    const QFont mono = Paint::font(12, QFont::Normal, true);
    if (m_binding.wide) {
        double right = w - kRowInset - kActionColumn - kColumnSpacing;
        Paint::line(painter, QRectF(right - kSizeColumn, 0, kSizeColumn, 52),
                    SpaceCleaningFormat::bytes(item.allocatedBytes), mono, palette.ink(),
                    Qt::AlignRight | Qt::AlignVCenter);
        right -= kSizeColumn + kColumnSpacing;
        Paint::line(painter, QRectF(right - kSizeColumn, 0, kSizeColumn, 52), SpaceCleaningFormat::bytes(item.bytes),
                    mono, palette.ink(), Qt::AlignRight | Qt::AlignVCenter);
    } else {
        // The same top and cell width as in placeControls, so the markers read by assistive
        // technology lie over the drawn sizes.
        const double top = 12 + 36 + 10;
        const double cell = (w - 2 * kRowInset - 34 - 14) / 2;
        const double left = kRowInset + 34;
        Paint::line(painter, QRectF(left, top, cell, 14), QStringLiteral("文件大小"), Paint::font(11),
                    palette.secondaryText());
        Paint::line(painter, QRectF(left, top + 17, cell, 16), SpaceCleaningFormat::bytes(item.bytes), mono,
                    palette.ink());
        Paint::line(painter, QRectF(left + cell + 14, top, cell, 14), QStringLiteral("磁盘占用"), Paint::font(11),
                    palette.secondaryText());
        Paint::line(painter, QRectF(left + cell + 14, top + 17, cell, 16),
                    SpaceCleaningFormat::bytes(item.allocatedBytes), mono, palette.ink());
    }
    const QRectF status = m_status->geometry();
    const bool explained = !item.explanation.empty();
    // Centres one line or two: in a wide row with its centre at 26, a status with an explanation
    // starts at 10 and the explanation at 28, while a status alone starts at 18.
    const double statusTop = status.center().y() - (explained ? 16 + 2 + 14 : 16) / 2.0;
    Paint::line(painter, QRectF(status.left(), statusTop, status.width(), 16), historyText(item.statusText),
                Paint::font(12), statusColour(item.state, palette));
    if (explained)
        Paint::line(painter, QRectF(status.left(), statusTop + 18, status.width(), 14), historyText(item.explanation),
                    Paint::font(11), palette.secondaryText());
    // The last pixel of the height, which heightFor adds for this line.
    painter.fillRect(QRectF(0, height() - 1, w, 1), palette.separator());
}

// Gives the colour group as a word, without needing a palette.
QString SpaceCleaningHistoryRow::statusColourRole(State state)
{
    switch (state) {
    case State::trashed:
    case State::deleted:
    case State::restored:
        return QStringLiteral("success");
    case State::failed:
    case State::needsReview:
        return QStringLiteral("warning");
    default:
        return QStringLiteral("text");
    }
}

} // namespace QuorvelDarireri
