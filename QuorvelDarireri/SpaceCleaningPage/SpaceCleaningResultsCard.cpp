/*
 * Builds the results card: tabs and search on top, a row of sort headers, the result list and a
 * status bar. Control and data go in a circle: a click or an edit calls the model, and
 * `synchronize` later reads the model back into the controls, so the handlers do not restyle the
 * controls themselves. `synchronize` sets texts and visibility first, then calls `arrange`, which
 * measures them, and hands the list its state last. A resize repeats only the placing and the
 * list's update, with the time zone and confirming flag kept from the last `synchronize`. The
 * status texts are drawn by the card itself and mirrored in markers for assistive technology.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultsCard.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSearchField.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleMarker.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFormat.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultList.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultRow.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultsLayout.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningSurface.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>

namespace QuorvelDarireri {

namespace Paint = SpaceCleaningPaint;
namespace Texts = SpaceCleaningResultTexts;
using Layout = SpaceCleaningResultsLayout;

namespace {

// `arrange`, `paintEvent` and the partial repaint in `synchronize` all use these heights, so the
// drawn bands stay under the placed widgets.
constexpr int kHeaderHeight = 34;
constexpr int kSortSelectorHeight = 26;
constexpr int kStatusHeight = 34;

// The key's raw text, used in the headers' object names and as the sort selector's values, which
// `cleaningSortKey` turns back into a key. The length is passed along, so the raw value need not
// be null-terminated.
QString raw(CleaningSortKey key)
{
    return QString::fromUtf8(rawValue(key).data(), int(rawValue(key).size()));
}

} // namespace

/// A result tab: title, figure (count and size) and, when current, the accent capsule along its bottom.
class SpaceCleaningResultsCard::TabButton final : public ClickableButton
{
public:
    TabButton(CleaningResultTab tab, QWidget *parent) : ClickableButton(parent), m_tab(tab)
    {
        // A tab of the tab row: the current one reads as selected, beside its value.
        WorkbenchAccessibleChoice::mark(this, WorkbenchAccessibleChoice::Kind::tab);
    }
    // Takes over what the tab shows. The accessible name and state are written before the early
    // return, so they are up to date even when nothing has to be drawn again.
    void set(QString title, QString figure, bool current, QString accessible)
    {
        setAccessibleName(accessible);
        WorkbenchAccessibleChoice::setChosen(this, current);
        WorkbenchAccessibleChoice::setValue(this, current ? QStringLiteral("当前分类") : QStringLiteral("切换查看"));
        // The card rebinds every tab on each change of the model; a tab that reads the same is not drawn again.
        if (title == m_title && figure == m_figure && current == m_current)
            return;
        m_title = std::move(title);
        m_figure = std::move(figure);
        m_current = current;
        // The size hint depends on both texts, so the layout is told of the change; the card's
        // `arrange` reads the new hint when it places the tabs.
        updateGeometry();
        update();
    }
    bool current() const { return m_current; }
    const QString &figure() const { return m_figure; }
    QSize sizeHint() const override
    {
        // The title is measured in the medium weight even when it is drawn in the normal one, so a
        // tab keeps its width when it becomes current and its neighbours do not shift. For
        // example, 52.3 + 6 + 40.2 = 98.5 is rounded up to 99, and one more pixel gives 100.
        const double title = QFontMetricsF(Paint::font(12, QFont::Medium)).horizontalAdvance(m_title);
        const double figure = QFontMetricsF(Paint::font(11, QFont::Normal, true)).horizontalAdvance(m_figure);
        return QSize(int(std::ceil(title + 6 + figure)) + 1, 28);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        painter.setOpacity(isEnabled() ? 1.0 : 0.4);
        // The value `Paint::line` returns places the figure 6 pixels after the title. The text
        // takes the upper 26 of the 28 pixels, which leaves the last 2 for the capsule.
        const double drawn = Paint::line(painter, QRectF(0, 0, width(), 26), m_title,
                                         Paint::font(12, m_current ? QFont::Medium : QFont::Normal),
                                         m_current ? palette.ink() : palette.secondaryText());
        Paint::line(painter, QRectF(drawn + 6, 0, std::max(0.0, width() - drawn - 6), 26), m_figure,
                    Paint::font(11, QFont::Normal, true), palette.secondaryText());
        if (m_current)
            Paint::roundedFill(painter, QRectF(0, height() - 2, width(), 2), 1, palette.accent());
    }

private:
    CleaningResultTab m_tab;
    QString m_title;
    QString m_figure;
    bool m_current = false;
};

/// A sortable column header: title, and the direction chevrons for the current key or the neutral arrows.
class SpaceCleaningResultsCard::SortHeader final : public ClickableButton
{
public:
    SortHeader(CleaningSortKey key, QString title, bool trailing, QWidget *parent)
        : ClickableButton(parent), m_key(key), m_title(std::move(title)), m_trailing(trailing)
    {
        // `title` has already been moved into `m_title`, so the texts here must be made from the
        // member.
        setObjectName(QStringLiteral("space-cleaning-sort-") + raw(key));
        setAccessibleName(QStringLiteral("按") + m_title + QStringLiteral("排序"));
        setToolTip(QStringLiteral("点击按") + m_title + QStringLiteral("排序，再次点击切换升序或降序"));
    }
    void set(bool current, bool ascending)
    {
        // The spoken value is set before the comparison. A header starts as not current and
        // descending, so a first call with just these values would otherwise return without giving
        // it any value.
        WorkbenchAccessibleChoice::setValue(
            this, current ? (ascending ? QStringLiteral("升序") : QStringLiteral("降序")) : QStringLiteral("未排序"));
        if (current == m_current && ascending == m_ascending)
            return;
        m_current = current;
        m_ascending = ascending;
        update();
    }
    QString symbolName() const
    {
        // The direction shows only on the current key. The other headers get the same `ascending`
        // flag but draw the neutral arrows whatever it is.
        if (!m_current)
            return QStringLiteral("arrow.up.arrow.down");
        return m_ascending ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
    }
    QSize sizeHint() const override
    {
        // Measured in the medium weight, so the header does not grow when it becomes current; 5 is
        // the gap and 10 the room for the symbol.
        const double title = QFontMetricsF(Paint::font(11, QFont::Medium)).horizontalAdvance(m_title);
        return QSize(int(std::ceil(title + 5 + 10)) + 1, kHeaderHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        painter.setOpacity(isEnabled() ? 1.0 : 0.4);
        const QFont font = Paint::font(11, m_current ? QFont::Medium : QFont::Normal);
        const double title = QFontMetricsF(font).horizontalAdvance(m_title);
        const double total = title + 5 + 10;
        // A trailing header is set against its right edge, as the sizes are in the rows. With a
        // width of 100 and a title of 48, the total is 63 and the title starts at 37; the symbol's
        // centre is then at 95, 5 from the edge.
        const double left = m_trailing ? width() - total : 0;
        Paint::line(painter, QRectF(left, 0, title + 1, height()), m_title, font,
                    m_current ? palette.ink() : palette.secondaryText());
        Paint::symbol(painter, QPointF(left + title + 5 + 5, height() / 2.0), 9, symbolName(),
                      m_current ? palette.accent() : palette.secondaryText());
    }

private:
    CleaningSortKey m_key;
    QString m_title;
    bool m_trailing;
    bool m_current = false;
    bool m_ascending = false;
};

// Creates every control once and connects it to the model, which is held by reference and so must
// outlive the card. Positions, enabled states and most texts wait for `synchronize` and `arrange`.
SpaceCleaningResultsCard::SpaceCleaningResultsCard(SpaceCleaningModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    m_tabGroup = new QWidget(this);
    m_tabGroup->setObjectName(QStringLiteral("space-cleaning-result-summary"));
    for (const CleaningResultTab tab :
         {CleaningResultTab::recommended, CleaningResultTab::reviewable, CleaningResultTab::protected_}) {
        auto *button = new TabButton(tab, m_tabGroup);
        const std::string_view name = tab == CleaningResultTab::recommended  ? "recommended"
                                      : tab == CleaningResultTab::reviewable ? "reviewable"
                                                                             : "protected";
        // `data()` is passed without a length; this works because the three names are string
        // literals and end in a zero.
        button->setObjectName(QStringLiteral("space-cleaning-tab-") + QString::fromUtf8(name.data()));
        // The tab is captured by value, since the loop variable is gone by the time of a click.
        connect(button, &QAbstractButton::clicked, this, [this, tab] { m_model.results().selectTab(tab); });
        m_tabs.emplace(tab, button);
    }

    m_search = new SpaceCleaningWash(this, 12);
    m_search->setObjectName(QStringLiteral("space-cleaning-search"));
    // The field and the clear button are children of the wash, so `arrange` places them relative
    // to it and not to the card.
    m_searchField = new WBSearchField(WBSearchField::Look::bare, m_search);
    m_searchField->setObjectName(QStringLiteral("space-cleaning-search-field"));
    m_searchField->setPlaceholderText(QStringLiteral("搜索名称或目录"));
    // The prompt is the only words the field has: a screen reader says it as the field's name, not only while empty.
    m_searchField->setAccessibleName(QStringLiteral("搜索名称或目录"));
    m_searchField->setFont(Paint::font(12));
    m_searchField->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    // `textEdited` reports typing but not `setText`. When `synchronize` writes the model's text
    // into the field, it therefore does not come back here as a new search.
    connect(m_searchField, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_model.results().setSearchText(text.toStdString()); });
    m_clearSearch = WBButton::icon(QStringLiteral("xmark.circle.fill"), WBIconButtonStyle(24), m_search);
    m_clearSearch->setObjectName(QStringLiteral("space-cleaning-search-clear"));
    m_clearSearch->setAccessibleName(QStringLiteral("清除搜索"));
    connect(m_clearSearch, &QAbstractButton::clicked, this, [this] {
        m_model.results().setSearchText(std::string());
        // The button goes away with the search text: the keyboard stays in the search, ready for the next one.
        m_searchField->setFocus(Qt::OtherFocusReason);
    });

    m_selectVisible = new SpaceCleaningSelectionControl(this);
    m_selectVisible->setObjectName(QStringLiteral("space-cleaning-select-visible"));
    m_selectVisible->setAccessibleName(QStringLiteral("选择当前显示的可处理项目"));
    connect(m_selectVisible, &QAbstractButton::clicked, this, [this] { m_model.results().toggleVisibleSelection(); });
    const std::pair<CleaningSortKey, const char *> headers[] = {{CleaningSortKey::name, "名称"},
                                                                {CleaningSortKey::directory, "所在目录"},
                                                                {CleaningSortKey::type, "类型"},
                                                                {CleaningSortKey::modified, "修改日期"},
                                                                {CleaningSortKey::size, "文件大小"}};
    for (const auto &[key, title] : headers) {
        auto *header = new SortHeader(key, QString::fromUtf8(title), key == CleaningSortKey::size, this);
        // `key = key` makes a plain copy of the structured binding, which a lambda could not
        // capture directly before C++20.
        connect(header, &QAbstractButton::clicked, this, [this, key = key] { m_model.results().setSortKey(key); });
        m_headers.emplace(key, header);
    }
    // Offers the three keys whose headers are hidden in the narrow layout. Name and directory are
    // not in it because their headers stay at every width.
    m_sortSelector = new WBSelect(QStringLiteral("排序依据"), raw(model.results().sortKey()),
                                  {{raw(CleaningSortKey::size), QStringLiteral("文件大小")},
                                   {raw(CleaningSortKey::modified), QStringLiteral("修改日期")},
                                   {raw(CleaningSortKey::type), QStringLiteral("类型")}},
                                  WBSelectTrigger::standard(), this);
    m_sortSelector->setObjectName(QStringLiteral("space-cleaning-sort-selector"));
    m_sortSelector->setControlHeight(kSortSelectorHeight);
    m_sortSelector->setAccessibleName(QStringLiteral("排序依据"));
    connect(m_sortSelector, &WBSelect::selectionChanged, this, [this](const QVariant &value) {
        // A value that is not the raw text of a key gives no key, and the sorting stays as it is.
        if (const auto key = cleaningSortKey(value.toString().toStdString()))
            m_model.results().setSortKey(*key);
    });
    m_sortDirection = WBButton::icon(QStringLiteral("arrow.down"), WBIconButtonStyle(24), this);
    m_sortDirection->setObjectName(QStringLiteral("space-cleaning-sort-direction"));
    m_sortDirection->setAccessibleName(QStringLiteral("切换排序方向"));
    // Sets the key that is already current, the same call as a second click on the current header,
    // so reversing the direction has a single path through the model.
    connect(m_sortDirection, &QAbstractButton::clicked, this,
            [this] { m_model.results().setSortKey(m_model.results().sortKey()); });

    m_list = new SpaceCleaningResultList(model, this);
    // The direction button is the last of the header's controls, shown or not.
    m_list->setTabAnchor(m_sortDirection);

    m_summarized = new WBButton(QString(), WBTextActionButtonStyle(), this);
    m_summarized->setObjectName(QStringLiteral("space-cleaning-summarized-protection"));
    m_summarized->setToolTip(QStringLiteral("符号链接等不可处理的小型保护项目按目录汇总在范围说明中"));
    // Both this button and the coverage button open the issues dialog; they differ in what they
    // count and in when they are shown.
    connect(m_summarized, &QAbstractButton::clicked, this, [this] { m_model.setDialog(CleaningDialog::issues()); });
    m_statusText = new WorkbenchAccessibleMarker(QString(), this);
    DarireriAccessibility::setRole(m_statusText, QAccessible::StaticText);
    m_countText = new WorkbenchAccessibleMarker(QString(), this);
    DarireriAccessibility::setRole(m_countText, QAccessible::StaticText);
    m_coverage = new WBButton(QString(), WBTextActionButtonStyle(), this);
    m_coverage->setObjectName(QStringLiteral("space-cleaning-coverage-issues"));
    connect(m_coverage, &QAbstractButton::clicked, this, [this] { m_model.setDialog(CleaningDialog::issues()); });
}

bool SpaceCleaningResultsCard::summarySideBySide() const
{
    return Layout::summarySideBySide(width());
}

bool SpaceCleaningResultsCard::wideColumns() const
{
    return Layout::wideColumns(width());
}

// The figure as last set on the tab's button, which may be hidden at the time; empty when there is
// no button for the tab.
QString SpaceCleaningResultsCard::tabFigure(CleaningResultTab tab) const
{
    const auto found = m_tabs.find(tab);
    return found != m_tabs.end() ? found->second->figure() : QString();
}

int SpaceCleaningResultsCard::summaryHeight() const
{
    // 60 with tabs and search side by side, 98 with the search below the tabs. The sums mirror the
    // positions in `arrange`: stacked, the search starts at 52, ends at 84 and has 14 below it.
    return summarySideBySide() ? 14 + 32 + 14 : 14 + 28 + 10 + 32 + 14;
}

// Brings the card in line with the model and may be called at any change of it. The zone and the
// confirming flag are kept because `resizeEvent` needs them between calls.
void SpaceCleaningResultsCard::synchronize(const QTimeZone &zone, bool confirming)
{
    m_zone = zone;
    m_confirming = confirming;
    const bool busy = m_model.isBusy();
    const bool largeFiles = m_model.scan().scanMode() == ZazovoruVoda::SpaceCleaningScanMode::largeFiles;
    // The figure is grouped as the user's locale groups integers; the spoken count stays plain decimal.
    const QLocale locale;
    for (auto &[tab, button] : m_tabs) {
        std::size_t count = 0;
        std::uint64_t bytes = 0;
        // The tabs differ by scan mode. A large-file scan hides the recommended tab and gives the
        // reviewable one a size; in other modes the reviewable tab shows a count alone. The
        // protected tab appears when it has items and carries no size.
        bool shown = true;
        switch (tab) {
        case CleaningResultTab::recommended:
            shown = !largeFiles;
            count = m_model.results().recommendedItems().size();
            bytes = m_model.results().recommendedAllocatedBytes();
            break;
        case CleaningResultTab::reviewable:
            count = m_model.results().otherItems().size();
            bytes = largeFiles ? m_model.results().reviewableAllocatedBytes() : 0;
            break;
        case CleaningResultTab::protected_:
            shown = !m_model.results().protectedItems().empty();
            count = m_model.results().protectedItems().size();
            break;
        }
        const QString title = Texts::tabTitle(m_model, tab);
        // With 1234 items an English locale shows "1,234", while the accessible name says "1234
        // 项". A size of 0 adds nothing to either text.
        QString figure = locale.toString(qulonglong(count));
        QString accessible = title + QStringLiteral("，") + QString::number(count) + QStringLiteral(" 项");
        if (bytes > 0) {
            figure += QStringLiteral(" · ") + SpaceCleaningFormat::bytes(bytes);
            accessible += QStringLiteral("，共 ") + SpaceCleaningFormat::bytes(bytes);
        }
        // While only selected items are shown, the list does not stand for a tab, so none is
        // marked as current.
        button->set(title, figure, m_model.results().resultTab() == tab && !m_model.results().onlySelected(),
                    accessible);
        button->setVisible(shown);
        button->setEnabled(!busy && !confirming);
    }

    const QString search = QString::fromStdString(m_model.results().searchText());
    // `setText` moves the cursor to the end of the field. The comparison keeps it from running
    // when the text came from the field itself, so typing in the middle of a word is not
    // disturbed.
    if (m_searchField->text() != search)
        m_searchField->setText(search);
    m_searchField->setEnabled(!busy && !confirming);
    // The field's text and placeholder follow the page's look, not the application palette.
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    // Starts from the field's own palette and replaces three roles, so the others keep their
    // colours.
    QPalette fieldPalette = m_searchField->palette();
    fieldPalette.setColor(QPalette::Text, palette.ink());
    fieldPalette.setColor(QPalette::PlaceholderText, palette.secondaryText());
    fieldPalette.setColor(QPalette::Highlight, palette.accent());
    m_searchField->setPalette(fieldPalette);
    m_clearSearch->setVisible(!search.isEmpty());
    m_clearSearch->setEnabled(!busy && !confirming);

    const bool all = m_model.results().allVisibleSelected();
    // With 3 of 5 selectable items selected the box is mixed, with 5 of 5 it is ticked.
    m_selectVisible->setState(all, m_model.results().someVisibleSelected() && !all);
    // Besides the states that block the other controls, this one waits while the results are being
    // updated or need a rescan, and it needs at least one selectable item on view.
    m_selectVisible->setEnabled(m_model.results().visibleSelectableCount() > 0 &&
                                !m_model.results().isUpdatingResults() && !busy &&
                                !m_model.results().requiresRescan() && !confirming);
    // Hidden headers are brought up to date too, so they are right as soon as a wider card shows
    // them; `arrange` decides which are shown.
    for (auto &[key, header] : m_headers) {
        header->set(m_model.results().sortKey() == key, m_model.results().sortAscending());
        header->setEnabled(!busy && !confirming);
    }
    m_sortSelector->setSelection(raw(m_model.results().sortKey()));
    m_sortSelector->setEnabled(!busy && !confirming);
    const bool ascending = m_model.results().sortAscending();
    m_sortDirection->setLabel({QString(), ascending ? QStringLiteral("arrow.up") : QStringLiteral("arrow.down"),
                               Paint::font(11), std::nullopt});
    m_sortDirection->setToolTip(ascending ? QStringLiteral("当前升序，点击改为降序")
                                          : QStringLiteral("当前降序，点击改为升序"));
    WorkbenchAccessibleChoice::setValue(m_sortDirection, ascending ? QStringLiteral("升序") : QStringLiteral("降序"));
    m_sortDirection->setEnabled(!busy && !confirming);

    QString status = Texts::status(m_model);
    QString count = QString::number(m_model.results().visibleItems().size()) + QStringLiteral(" 项");
    // The status bar is all the card draws of the model; its children repaint themselves when they change, so a
    // keystroke in the search leaves the rest of the card as it was.
    if (status != m_status || count != m_count) {
        m_status = std::move(status);
        m_count = std::move(count);
        placeStatusTexts();
        // Limits the repaint to the strip at the bottom where both texts are drawn.
        update(QRect(0, height() - kStatusHeight, width(), kStatusHeight));
    }
    const int summarized = m_model.scan().summarizedProtectedCount();
    // The note belongs to the protected tab, so it also goes away while only selected items are
    // shown there, and when nothing was summarized.
    m_summarized->setVisible(m_model.results().resultTab() == CleaningResultTab::protected_ && summarized >= 1 &&
                             !m_model.results().onlySelected());
    m_summarized->setLabel({QStringLiteral("另有 ") + QString::number(summarized) + QStringLiteral(" 项已汇总"),
                            QString(), Paint::font(11), std::nullopt});
    const std::size_t issues = m_model.scan().coverageIssues().size();
    m_coverage->setVisible(issues > 0);
    m_coverage->setLabel(
        {QString::number(issues) + QStringLiteral(" 处未完整覆盖"), QString(), Paint::font(11), palette.warning()});

    // Must follow the changes above: hidden tabs and buttons take no room, and the others are
    // placed by size hints that depend on their new labels.
    arrange();
    m_list->synchronize(wideColumns(), zone, confirming);
}

// Places every child from the card's size and the current visibility and texts. It also switches
// between the headers and the sort selector, so a resize alone can change the layout.
void SpaceCleaningResultsCard::arrange()
{
    const int w = width();
    // Summary row.
    int x = 0;
    for (auto &[tab, button] : m_tabs) {
        // `isVisibleTo` leaves out tabs that were hidden on purpose but still counts the shown
        // ones while the card itself is not on screen.
        if (!button->isVisibleTo(this))
            continue;
        const int width = button->sizeHint().width();
        button->setGeometry(x, 0, width, 28);
        x += width + 18;
    }
    // Each tab adds a gap of 18 after it, and the last gap is taken off again: tabs of 100 and 80
    // give x = 216 and a width of 198. With no tab shown, the width is 0 and not -18.
    const int tabsWidth = std::max(0, x - 18);
    if (summarySideBySide()) {
        const int searchWidth = int(Layout::searchWidth(w));
        // The tabs are 28 high and the search 32, so 2 more pixels at the top centre them on each
        // other.
        m_tabGroup->setGeometry(14, 14 + 2, tabsWidth, 28);
        m_search->setGeometry(w - 14 - searchWidth, 14, searchWidth, 32);
    } else {
        m_tabGroup->setGeometry(14, 14, tabsWidth, 28);
        m_search->setGeometry(14, 14 + 28 + 10, std::max(0, w - 28), 32);
    }
    const int clear = m_clearSearch->isVisibleTo(m_search) ? 24 + 7 : 0;
    // The text starts at 31, and the shown clear button takes another 31. In a search 240 wide the
    // field gets 168 pixels with the button and 199 without it.
    m_searchField->setGeometry(10 + 14 + 7, 0, std::max(0, m_search->width() - 10 - 14 - 7 - clear - 10), 32);
    m_clearSearch->setGeometry(m_search->width() - 10 - 24, 4, 24, 24);

    // Column header row, under the same columns as the rows.
    const int headerTop = summaryHeight();
    m_selectVisible->setGeometry(14, headerTop + (kHeaderHeight - 24) / 2, 24, 24);
    const int gap = int(Layout::kColumnGap);
    const int nameLeft = 14 + 24 + gap;
    const int right = w - 14;
    const bool wide = wideColumns();
    int nameRight = right;
    // The constructor has put all five keys into the map, so `operator[]` finds a header here and
    // does not insert an empty one.
    for (const CleaningSortKey key : {CleaningSortKey::type, CleaningSortKey::modified, CleaningSortKey::size})
        m_headers[key]->setVisible(wide);
    m_sortSelector->setVisible(!wide);
    m_sortDirection->setVisible(!wide);
    if (wide) {
        // Repeats the arithmetic of the row's `columns()` in the card's coordinates, from the same
        // layout constants. A change to the order or the gaps has to be made in both places, or
        // the titles leave their columns.
        const int size = right - int(Layout::kSizeWidth);
        const int date = size - gap - int(Layout::kDateWidth);
        const int type = date - gap - int(Layout::kTypeWidth);
        m_headers[CleaningSortKey::size]->setGeometry(size, headerTop, int(Layout::kSizeWidth), kHeaderHeight);
        m_headers[CleaningSortKey::modified]->setGeometry(date, headerTop, int(Layout::kDateWidth), kHeaderHeight);
        m_headers[CleaningSortKey::type]->setGeometry(type, headerTop, int(Layout::kTypeWidth), kHeaderHeight);
        nameRight = type - gap;
    } else {
        // The selector, the gap and the direction button need 96 + 2 + 24 = 122. The size column's
        // width is used when it is larger, so the name header does not run over the sizes below.
        const int group = int(std::max(122.0, Layout::kSizeWidth));
        m_sortDirection->setGeometry(right - 24, headerTop + (kHeaderHeight - 24) / 2, 24, 24);
        m_sortSelector->setGeometry(right - 24 - 2 - 96, headerTop + (kHeaderHeight - kSortSelectorHeight) / 2, 96,
                                    kSortSelectorHeight);
        nameRight = right - group - gap;
    }
    int headerX = nameLeft;
    for (const CleaningSortKey key : {CleaningSortKey::name, CleaningSortKey::directory}) {
        const int width = m_headers[key]->sizeHint().width();
        // A header is cut to the room that is left. With `nameLeft` 50, `nameRight` 130 and
        // headers of 44 and 66, the first spans 50 to 94 and the second starts at 108 with 22
        // pixels. Past `nameRight` the width becomes 0.
        m_headers[key]->setGeometry(headerX, headerTop, std::min(width, std::max(0, nameRight - headerX)),
                                    kHeaderHeight);
        headerX += width + 14;
    }

    // List and status bar.
    const int listTop = headerTop + kHeaderHeight;
    // On a very low card the status bar stops under the headers, so the list's height becomes 0
    // and not negative. With headers ending at 94 and a card 100 high, the result is 94 and not
    // 66.
    const int statusTop = std::max(listTop, height() - kStatusHeight);
    m_list->setGeometry(0, listTop, w, statusTop - listTop);
    const QFont font = Paint::font(11, QFont::Normal, true);
    // The status bar fills from the right: the count first, then the coverage button, then the
    // summarized one. With a width of 800 and a count of 40 the first button ends at 738; if it is
    // 120 wide, the next ends at 610.
    int trailingX = w - 14 - int(std::ceil(QFontMetricsF(font).horizontalAdvance(m_count))) - 8;
    for (WBButton *button : {m_coverage, m_summarized}) {
        if (!button->isVisibleTo(this))
            continue;
        const QSize size = button->sizeHint();
        trailingX -= size.width();
        button->setGeometry(trailingX, statusTop + (kStatusHeight - size.height()) / 2, size.width(), size.height());
        trailingX -= 8;
    }
    placeStatusTexts();
}

// Called from `arrange` and also as soon as a text changes, since the markers' widths follow the
// texts.
void SpaceCleaningResultsCard::placeStatusTexts()
{
    // The status bar's two texts are drawn; assistive technology reads them where they stand.
    const int statusTop = std::max(summaryHeight() + kHeaderHeight, height() - kStatusHeight);
    const double count = QFontMetricsF(Paint::font(11, QFont::Normal, true)).horizontalAdvance(m_count);
    m_statusText->setText(m_status);
    // The marker is as wide as its text but stops where the drawn text does, just before the
    // middle of the card: at a width of 800 the limit is 386.
    m_statusText->place(QRectF(
        14, statusTop,
        std::min(QFontMetricsF(Paint::font(11)).horizontalAdvance(m_status) + 1, std::max(0.0, width() / 2.0 - 14)),
        kStatusHeight));
    m_countText->setText(m_count);
    m_countText->place(QRectF(width() - 14 - count - 1, statusTop, count + 1, kStatusHeight));
}

void SpaceCleaningResultsCard::resizeEvent(QResizeEvent *)
{
    arrange();
    // The new width may have crossed the limit for wide columns, so the list is told again, with
    // the zone and flag from the last `synchronize`.
    m_list->synchronize(wideColumns(), m_zone, m_confirming);
}

void SpaceCleaningResultsCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const int headerTop = summaryHeight();
    // The header band is painted at the height `arrange` uses for the header buttons, which are
    // children and so appear on top of it.
    painter.fillRect(QRect(0, headerTop, width(), kHeaderHeight), palette.accentWash());
    painter.fillRect(QRect(0, headerTop, width(), 1), palette.separator());
    const int statusTop = height() - kStatusHeight;
    painter.fillRect(QRect(0, statusTop, width(), 1), palette.separator());
    const QFont font = Paint::font(11, QFont::Normal, true);
    const double count = QFontMetricsF(font).horizontalAdvance(m_count);
    // The count is right-aligned by its position: the box is the measured width plus one pixel for
    // rounding and ends at the margin of 14. Measuring and drawing must use the same font for this
    // to hold.
    Paint::line(painter, QRectF(width() - 14 - count - 1, statusTop, count + 1, kStatusHeight), m_count, font,
                palette.secondaryText());
    Paint::line(painter, QRectF(14, statusTop, std::max(0.0, width() / 2.0 - 14), kStatusHeight), m_status,
                Paint::font(11), palette.secondaryText());
}

} // namespace QuorvelDarireri
