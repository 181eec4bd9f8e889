/*
 * Shows one found item in a side pane: a fixed header, a scrolling body and a fixed row of two
 * actions. The frame is made once, while the body is thrown away and built again whenever a text
 * key of the item and the model's state differs from the last one. That rebuild is driven by
 * synchronize, which then carries the keyboard focus and the scroll position over to the new body.
 * Buttons and the check box call the model and leave the pane as it is; their effect shows at the
 * next synchronize. State that can change while the same item stays shown therefore has to take
 * part in the key, or the old body remains.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningDetailPane.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchContextClock.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningBottomFade.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningDialogParts.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFormat.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultRow.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultsLayout.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningSubpageFocus.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningSurface.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchOverlayScrollbars.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace QuorvelDarireri {

namespace Paint = SpaceCleaningPaint;
using ZazovoruVoda::SpaceCleaningDirectorySize;
using ZazovoruVoda::SpaceCleaningKind;

namespace {

// Shared by resizeEvent and paintEvent: the header covers 0 to 43, the rule is drawn at 44 and the
// scrolling part starts at 45.
constexpr int kHeaderHeight = 44;

// The model's text is read as UTF-8, which is what fromStdString expects, so names and paths
// outside ASCII come through.
QString detailText(const std::string &text)
{
    return QString::fromStdString(text);
}

/// The glyph of the item's category beside its name and type.
class IdentityGlyph final : public QWidget
{
public:
    // The category is fixed for the widget's life, since a new item gets a new glyph with the rest
    // of the content. It is hidden from accessibility because the type stands beside it as text.
    IdentityGlyph(CleaningFileCategory category, QWidget *parent) : QWidget(parent), m_category(category)
    {
        setFixedSize(24, 28);
        WorkbenchDecoration::hideFromAccessibility(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The palette is asked for at each paint instead of being stored, so a repaint is enough
        // to show other colours.
        SpaceCleaningFileGlyph::paint(painter, QRectF(rect()), m_category, WorkbenchEnvironment::paletteOf(this));
    }

private:
    CleaningFileCategory m_category;
};

/// The facts block: rows of label and value between a rule above and a rule below.
class FactsBlock final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor separator = WorkbenchEnvironment::paletteOf(this).separator();
        // Both rules lie inside the block's own area. The rows stay clear of them through the 12
        // point margins that makeContent gives the layout above and below.
        painter.fillRect(QRectF(0, 0, width(), 1), separator);
        painter.fillRect(QRectF(0, height() - 1, width(), 1), separator);
    }
};

// Shared maker of the pane's small texts. Name, path and fact values ask for a selectable line so
// that they can be copied; explanations and notes keep the default.
WBText *detailLine(const QString &content, int size, WBText::Role role, QWidget *parent, bool selectable = false)
{
    auto *label = new WBText(content, size, role, true, parent);
    label->setSelectable(selectable);
    return label;
}

/// A name or path takes the pane's width whatever its longest word: one longer than the pane (a hash, a name
/// without breaks) is cut at its end instead of widening the content past the pane, where the facts beside it
/// would go out of view.
WBText *paneWide(WBText *line)
{
    // Changing a copy of the label's own policy leaves its vertical part and its height-for-width
    // flag as they were, so a line that wraps still gets the height it needs. Only the width it
    // asks for is disregarded by the layout.
    QSizePolicy policy = line->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    line->setSizePolicy(policy);
    return line;
}

/// The pane's explanations and closing note read as paragraphs, 3 points apart line to line.
WBText *spacedLine(WBText *line)
{
    line->setLineSpacing(3);
    return line;
}

// No value means that the model holds no measurement for this item. That differs from a
// measurement that is there but has checked no entry, and the callers word the two cases
// differently. The result is a copy, so it stays as it was read while the content is built.
std::optional<SpaceCleaningDirectorySize> measurementOf(const SpaceCleaningModel &model,
                                                        const CleaningItemDisplay &item)
{
    const auto found = model.results().directorySizes().find(item.id);
    if (found == model.results().directorySizes().end())
        return std::nullopt;
    return found->second;
}

// A measurement, when there is one, wins over the item's own figures, even if it got nowhere:
// incomplete with 0 entries checked gives "未统计", while incomplete with 40 checked gives "部分 " and
// the bytes so far. Without a measurement the item's own figure is used, marked "至少 " when it is
// known to be incomplete.
QString diskUseValue(const CleaningItemDisplay &item, const std::optional<SpaceCleaningDirectorySize> &measured)
{
    if (measured) {
        if (measured->complete)
            return SpaceCleaningFormat::bytes(measured->allocatedBytes);
        if (measured->checkedEntries > 0)
            return QStringLiteral("部分 ") + SpaceCleaningFormat::bytes(measured->allocatedBytes);
        return QStringLiteral("未统计");
    }
    // Tested before the zero check on purpose: a complete size of 0 bytes is a real result and is
    // shown as a figure, while 0 bytes from an incomplete count says nothing and becomes "未统计".
    if (item.sizeIsComplete)
        return SpaceCleaningFormat::bytes(item.allocatedBytes);
    if (item.allocatedBytes == 0)
        return QStringLiteral("未统计");
    return QStringLiteral("至少 ") + SpaceCleaningFormat::bytes(item.allocatedBytes);
}

} // namespace

// Builds the lasting frame and its connections; the scroll area stays empty until the first
// synchronize. The handlers of the two action buttons read m_item when they are clicked, so they
// need no new connection when another item is shown.
SpaceCleaningDetailPane::SpaceCleaningDetailPane(SpaceCleaningModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("space-cleaning-detail-pane"));

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("space-cleaning-detail-header"));
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(14, 0, 8, 0);
    headerRow->setSpacing(8);
    auto *title = new WBText(QStringLiteral("项目详情"), 15, WBText::Role::ink, false, m_header);
    title->setMedium(true);
    headerRow->addWidget(title);
    headerRow->addStretch(1);
    m_collapse = WBButton::icon(QStringLiteral("sidebar.right"), WBIconButtonStyle(24, false), m_header);
    m_collapse->setObjectName(QStringLiteral("space-cleaning-collapse-detail"));
    m_collapse->setToolTip(QStringLiteral("折叠项目详情"));
    m_collapse->setAccessibleName(QStringLiteral("折叠项目详情"));
    // The pane does not hide itself: the model is told to close the details, and whoever shows the
    // pane follows the model.
    connect(m_collapse, &QAbstractButton::clicked, this, [this] { m_model.results().closeDetails(); });
    headerRow->addWidget(m_collapse);

    m_scroll = new WorkbenchScrollView(nullptr, Qt::Vertical, true, this);
    m_scroll->setObjectName(QStringLiteral("space-cleaning-detail-scroll"));
    // Not a stop of its own: Tab goes to the controls inside, which the area brings into view.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The content is held to the viewport's width, which is what makes the lines passed through
    // paneWide end at the pane's edge.
    m_scroll->setWidgetResizable(true);
    // The last 20 points of the scrolling part fade out, so a cut line reads as "more below".
    m_fade = new SpaceCleaningBottomFade(m_scroll->viewport(), kFadeHeight);
    // Set on the viewport and not on the content, so the fade stays at the lower edge while the
    // content moves beneath it. The viewport takes ownership of the effect.
    m_scroll->viewport()->setGraphicsEffect(m_fade);

    m_actions = new QWidget(this);
    m_actions->setObjectName(QStringLiteral("space-cleaning-detail-actions"));
    auto *actionRow = new QHBoxLayout(m_actions);
    actionRow->setContentsMargins(14, 12, 14, 12);
    actionRow->setSpacing(8);
    m_preview = new WBButton(QStringLiteral("快速预览"), WBButtonStyle(false, false, true), m_actions);
    m_preview->setLabel({QStringLiteral("快速预览"), QStringLiteral("eye"), {}, {}});
    m_preview->setObjectName(QStringLiteral("space-cleaning-detail-preview"));
    m_preview->setAccessibleName(QStringLiteral("快速预览"));
    // m_item is empty until the first synchronize, hence the check before its id is used.
    connect(m_preview, &QAbstractButton::clicked, this, [this] {
        if (m_item)
            m_model.results().previewItem(m_item->id);
    });
    m_reveal = new WBButton(QStringLiteral("文件管理器"), WBButtonStyle(false, false, true), m_actions);
    m_reveal->setLabel({QStringLiteral("文件管理器"), QStringLiteral("folder"), {}, {}});
    m_reveal->setObjectName(QStringLiteral("space-cleaning-detail-finder"));
    m_reveal->setToolTip(QStringLiteral("在文件管理器中查看"));
    m_reveal->setAccessibleName(QStringLiteral("在文件管理器中查看"));
    connect(m_reveal, &QAbstractButton::clicked, this, [this] {
        if (m_item)
            m_model.revealItem(m_item->id);
    });
    for (WBButton *button : {m_preview, m_reveal}) {
        // Equal stretch and an expanding width share the row between the two buttons. The fixed
        // height matters to resizeEvent, which works out the row's height from the preview button
        // alone.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        actionRow->addWidget(button, 1);
    }
}

// Worked out from the model's current dialog each time, with no flag of its own to fall out of
// step. It is false before the first item, for another kind of dialog and for a declaration that
// belongs to another item.
bool SpaceCleaningDetailPane::declarationOpen() const
{
    return m_item && m_model.dialog() && *m_model.dialog() == CleaningDialog::purpose(m_item->id);
}

// Answers from the facts makeContent stored last, so it gives the strings the pane shows, not what
// the model would yield now. The label has to match exactly; an unknown one, or a call before the
// first content, gives an empty string.
QString SpaceCleaningDetailPane::factValue(const QString &label) const
{
    for (const auto &[name, value] : m_facts)
        if (name == label)
            return value;
    return {};
}

// The key is only compared for equality, never taken apart again. It reads declarationOpen, which
// looks at m_item, so m_item must already be the item passed in here.
QString SpaceCleaningDetailPane::stateKey(const CleaningItemDisplay &item, const QTimeZone &zone, bool confirming) const
{
    QString key = detailText(item.id.text());
    key += QLatin1Char('|') + QString::fromUtf8(zone.id()) + QLatin1Char('|') + QString::number(confirming) +
           QString::number(m_model.isBusy()) + QString::number(m_model.results().requiresRescan()) +
           QString::number(item.needsPurposeConfirmation) + QString::number(item.sizeIsComplete) +
           QString::number(item.allocatedBytes) + QString::number(item.bytes) + QString::number(int(item.group));
    key += QLatin1Char('|') + QString::number(declarationOpen()) + QString::number(m_model.acknowledgement()) +
           QString::number(m_model.results().purposeReviewID() && *m_model.results().purposeReviewID() == item.id);
    // The start and the end of a measurement change the key by themselves, even when the figures
    // are the same before and after, because the section's button and status depend on them.
    key += QLatin1Char('|') + QString::number(m_model.results().measuringDirectoryID() &&
                                              *m_model.results().measuringDirectoryID() == item.id);
    // The running count is part of the key: when it goes from 200 to 300 entries, the next
    // synchronize builds the content anew. This is why focus and scroll position need so much care
    // there.
    if (const auto measured = measurementOf(m_model, item))
        key += QLatin1Char('|') + QString::number(measured->logicalBytes) + QLatin1Char('/') +
               QString::number(measured->allocatedBytes) + QLatin1Char('/') +
               QString::number(measured->checkedEntries) + QString::number(measured->complete) +
               detailText(measured->reason.value_or(std::string()));
    return key;
}

// Brings the pane in line with the item and the model. Calling it often is cheap, as an unchanged
// key ends it early. Otherwise the order is fixed: note focus and position, build the new content,
// swap it in, move the focus, delete the old content, and leave scrolling to the next turn of the
// event loop.
void SpaceCleaningDetailPane::synchronize(const CleaningItemDisplay &item, const QTimeZone &zone, bool confirming)
{
    const bool busy = m_model.isBusy();
    // Set on each call, ahead of the early return, because these three controls belong to the
    // lasting frame and are not made anew with the content.
    m_collapse->setEnabled(!busy);
    m_preview->setEnabled(!busy && !confirming);
    m_reveal->setEnabled(!busy && !confirming);

    // Has to be compared before m_item is overwritten on the next line; afterwards it would be
    // true for any item. The key in turn is made after the assignment, since it depends on the new
    // m_item.
    const bool sameItem = m_item && m_item->id == item.id;
    m_item = item;
    const QString key = stateKey(item, zone, confirming);
    if (sameItem && key == m_key)
        return;
    m_key = key;
    // Read before the swap, because setWidget puts the scroll bars back to zero. Another item has
    // no position to keep and starts at the top.
    const int kept = sameItem ? m_scroll->verticalScrollBar()->value() : 0;
    // The content is made anew: a control pressed from the keyboard (the box just ticked, "确认测试用途") keeps the
    // focus in its new copy, and a declaration that opens or closes under it hands the focus on.
    // The size section's one button changes with the measurement (仅统计占用, 停止统计, 重新统计占用): pressed, its
    // successor takes the keyboard, so that 停止统计 is where the person pressed, not some thirty Tabs away.
    QWidget *focused = QApplication::focusWidget();
    const bool focusInContent = focused && m_scroll->widget() && m_scroll->widget()->isAncestorOf(focused);
    // Only the name is carried across, since the widget itself will be deleted. A control made
    // anew must therefore keep its object name from one build to the next to be found again.
    const QString focusedName = focusInContent ? focused->objectName() : QString();
    QWidget *sizeBefore =
        focusInContent ? m_scroll->widget()->findChild<QWidget *>(QStringLiteral("space-cleaning-directory-size"))
                       : nullptr;
    const bool focusInSize = sizeBefore && sizeBefore->isAncestorOf(focused);
    // Built while the old content is still in place, and it also replaces m_facts. The widget has
    // no parent yet; the scroll area adopts it below.
    QWidget *content = makeContent(item, zone, confirming);
    // The old content goes while the keyboard is already on its successor: a focused control deleted first would
    // hand the keyboard on to the next control of the window (its header, as often as not) and scroll there.
    QWidget *old = m_scroll->takeWidget();
    // setWidget deletes the widget the area still holds. Taking the old content out first prevents
    // that and leaves it to this method, which deletes it further down.
    m_scroll->setWidget(content);
    // The content's controls stand between the collapse button and the actions in Tab order, as on screen: made
    // anew, they would otherwise come after everything else of the window.
    orderTabChain({m_header, content, m_actions});
    if (!focusedName.isEmpty()) {
        // The successor is looked for in three steps: the same name, then the size section's
        // button if the focus was in that section, then the declaration. Pressing "确认测试用途", for
        // example, opens the declaration and removes that button, so the first two steps find
        // nothing and the check box gets the focus; cancelling leads back to the button.
        QWidget *again = content->findChild<QWidget *>(focusedName);
        if (!again && focusInSize)
            if (QWidget *size = content->findChild<QWidget *>(QStringLiteral("space-cleaning-directory-size")))
                again = size->findChild<WBButton *>();
        if (!again)
            again = content->findChild<QWidget *>(declarationOpen()
                                                      ? QStringLiteral("space-cleaning-test-purpose-acknowledgement")
                                                      : QStringLiteral("space-cleaning-present-test-purpose"));
        // A disabled widget refuses the focus, so one that is found but switched off does not
        // count as a successor.
        if (again && again->isEnabled()) {
            again->setFocus(Qt::OtherFocusReason);
            m_keptInView = again;
        } else if (focused == QApplication::focusWidget()) {
            // Nothing of the kind in the new content: the nearest control of the pane, its collapse button.
            (m_collapse->isEnabled() ? static_cast<QWidget *>(m_collapse) : m_preview)->setFocus(Qt::OtherFocusReason);
        }
    }
    delete old;
    // The scroll area fills a widget it adopts; the pane's surface shows through instead.
    content->setAutoFillBackground(false);
    if (sameItem) {
        // What the item shows changed (a count went on, the box was ticked): the reader stays where they were, and
        // the control that took the keyboard over stays in view. Once the new content has its height: before, the
        // scroll range is that of an empty area and any position would fall back to the top.
        QPointer<WorkbenchScrollView> scroll(m_scroll);
        QTimer::singleShot(0, this, [this, scroll, kept] {
            if (!scroll)
                return;
            // setValue clamps to the range the bar has at that moment: a kept position of 300 set
            // while the maximum is still 0 would end at 0. Activating the layout and delivering
            // its queued requests settles the content's height first.
            if (QWidget *shown = scroll->widget(); shown && shown->layout())
                shown->layout()->activate();
            QApplication::sendPostedEvents(scroll->widget(), QEvent::LayoutRequest);
            scroll->verticalScrollBar()->setValue(kept);
            // Asked again here because the focus may have moved during the turn in between; then
            // the kept position stands. The margin leaves 12 points above or below the control.
            if (m_keptInView && m_keptInView->hasFocus())
                scroll->ensureWidgetVisible(m_keptInView, 0, 12);
            m_keptInView = nullptr;
        });
    }
    if (!sameItem) {
        // An item taller than the pane keeps its scroller shown: the part below the fade (the review notice "处理前
        // 请复核" last of all) is there to be scrolled to, not cut off unseen.
        QPointer<WorkbenchScrollView> scroll(m_scroll);
        QTimer::singleShot(0, this, [scroll] {
            if (WorkbenchOverlayScrollbars *scroller = scroll ? scroll->overlayScroller(Qt::Vertical) : nullptr)
                scroller->setStaysWhileScrollable(true);
        });
    }
    // A new item or a change of the declaration asks for the scroll. Closing asks as well, but
    // then the scheduled step finds the declaration closed and does nothing, while its new number
    // still cancels an earlier request.
    const bool open = declarationOpen();
    if (!sameItem || !m_everShown || open != m_lastDeclarationOpen) {
        m_everShown = true;
        m_lastDeclarationOpen = open;
        scheduleScrollToDeclaration();
    }
}

// Makes the whole body from the present state and returns it without a parent, to be adopted by
// the scroll area. Nothing in it is updated afterwards: enabled states, texts and figures hold
// until synchronize replaces the body.
QWidget *SpaceCleaningDetailPane::makeContent(const CleaningItemDisplay &item, const QTimeZone &zone, bool confirming)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("space-cleaning-file-detail"));
    auto *column = new QVBoxLayout(content);
    // The lower margin is larger than the fade: at the end of the scroll, 34 less the fade's 20
    // leaves the closing note 14 points clear of it.
    column->setContentsMargins(14, 14, 14, 34);
    column->setSpacing(14);

    // 1. Identity.
    auto *identity = new QWidget(content);
    auto *identityRow = new QHBoxLayout(identity);
    identityRow->setContentsMargins(0, 0, 0, 0);
    identityRow->setSpacing(10);
    identityRow->addWidget(new IdentityGlyph(item.category(), identity), 0, Qt::AlignVCenter);
    auto *names = new QVBoxLayout;
    names->setSpacing(4);
    auto *name = paneWide(detailLine(detailText(item.name), 15, WBText::Role::ink, identity, true));
    name->setObjectName(QStringLiteral("space-cleaning-detail-name"));
    name->setMedium(true);
    names->addWidget(name);
    names->addWidget(detailLine(detailText(item.typeLabel()), 11, WBText::Role::secondary, identity));
    // The stretch hands the names the rest of the row. The name itself asks for no width, so
    // without it the type label alone would decide how wide the column gets.
    identityRow->addLayout(names, 1);
    column->addWidget(identity);

    // 2. The full path.
    auto *path = paneWide(detailLine(detailText(item.url.path()), 11, WBText::Role::secondary, content, true));
    path->setObjectName(QStringLiteral("space-cleaning-detail-path"));
    column->addWidget(path);

    // 3. Facts.
    const auto measured = measurementOf(m_model, item);
    // Size and disk use come from the same copy of the measurement, so the two cannot disagree.
    // The time zone's label is asked for at the item's modification date, not at the present
    // moment.
    m_facts = {
        {QStringLiteral("文件大小"), SpaceCleaningResultTexts::primarySize(item, measured)},
        {QStringLiteral("磁盘占用"), diskUseValue(item, measured)},
        {QStringLiteral("修改时间"), SpaceCleaningFormat::day(item.modifiedDate, zone) + QLatin1Char('\n') +
                                         SpaceCleaningFormat::time(item.modifiedDate, zone)},
        {QStringLiteral("显示时区"),
         detailText(WorkbenchContextClock::timeZoneLabel(zone.id().toStdString(), item.modifiedDate))},
    };
    auto *facts = new FactsBlock(content);
    facts->setObjectName(QStringLiteral("space-cleaning-detail-facts"));
    auto *factRows = new QVBoxLayout(facts);
    factRows->setContentsMargins(0, 12, 0, 12);
    factRows->setSpacing(12);
    for (const auto &[label, value] : m_facts) {
        // A fact reads once, as one element: its label and value are not read again after it.
        auto *row = new QWidget(facts);
        // Carries both texts for accessibility, which is why the two labels inside the row are
        // hidden from it below.
        row->setAccessibleName(label + QLatin1Char(' ') + value);
        DarireriAccessibility::setRole(row, QAccessible::StaticText);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        auto *title = new WBText(label, 11, WBText::Role::secondary, false, row);
        WorkbenchDecoration::hideFromAccessibility(title);
        line->addWidget(title, 0, Qt::AlignTop);
        auto *shown = detailLine(value, 11, WBText::Role::text, row, true);
        WorkbenchDecoration::hideFromAccessibility(shown);
        shown->setAlignment(Qt::AlignRight | Qt::AlignTop);
        line->addWidget(shown, 1);
        factRows->addWidget(row);
    }
    column->addWidget(facts);

    // 4. Why the item is in its group.
    if (const auto explanation = item.detailExplanation()) {
        // Decides the symbol and its tone only. The title is chosen separately, so a protection
        // label can also head a block whose group is not the protected one.
        const bool protectedGroup = item.group == CleaningResultGroup::protected_;
        auto *wash = new SpaceCleaningWash(content);
        wash->setObjectName(QStringLiteral("space-cleaning-detail-explanation"));
        auto *lines = new QVBoxLayout(wash);
        lines->setContentsMargins(10, 10, 10, 10);
        lines->setSpacing(7);
        QString title;
        // The item's own protection label comes first, whatever the group. Without one, a
        // rebuildable item reads "可重建缓存", and the remaining groups fall to the review notice.
        if (const auto protection = item.protectionLabel())
            title = detailText(*protection);
        else
            title = item.group == CleaningResultGroup::rebuildable ? QStringLiteral("可重建缓存")
                                                                   : QStringLiteral("处理前请复核");
        lines->addWidget(new SpaceCleaningSymbolText(
            protectedGroup ? QStringLiteral("lock.shield") : QStringLiteral("info.circle"), title, 11, true,
            protectedGroup ? SpaceCleaningSymbolText::Tone::text : SpaceCleaningSymbolText::Tone::accent, wash));
        lines->addWidget(spacedLine(detailLine(detailText(*explanation), 11, WBText::Role::text, wash)));
        if (const auto note = item.protectionNote())
            lines->addWidget(spacedLine(detailLine(detailText(*note), 11, WBText::Role::secondary, wash)));
        column->addWidget(wash);
    }

    // 5. The size of a protected development folder.
    if (item.kind == SpaceCleaningKind::developmentEnvironment && item.isDirectory)
        column->addWidget(sizeSection(item));

    // 6. The test purpose.
    if (declarationOpen()) {
        // The declaration takes the place of the button that opens it, so the two never stand
        // together. An open one is shown without asking whether the item still needs the
        // confirmation.
        column->addWidget(declaration(item));
    } else if (item.needsPurposeConfirmation) {
        auto *confirm = new WBButton(QStringLiteral("确认测试用途"), WBButtonStyle(), content);
        confirm->setObjectName(QStringLiteral("space-cleaning-present-test-purpose"));
        confirm->setAccessibleName(QStringLiteral("确认测试用途"));
        // Fixed at build time. The three conditions are part of the key, so a change in one of
        // them brings a new button with the right state.
        confirm->setEnabled(!m_model.results().requiresRescan() && !m_model.isBusy() && !confirming);
        // The id is copied into the handler because the item is the caller's and need not exist
        // any more when the button is clicked.
        const ZazovoruVoda::Uuid id = item.id;
        connect(confirm, &QAbstractButton::clicked, this, [this, id] { m_model.results().presentPurposeReview(id); });
        column->addWidget(confirm, 0, Qt::AlignLeft);
    }

    // 7. The closing note.
    column->addWidget(spacedLine(
        detailLine(QStringLiteral("文件大小与磁盘占用可能不同；稀疏、压缩或共享数据会影响实际释放量，以处理后系统"
                                  "可用空间为准。"),
                   11, WBText::Role::secondary, content)));
    // Spare height goes below the note, so a short item stays together at the top of the pane.
    column->addStretch(1);
    return content;
}

// The measurement and the fact that one is running are separate: a run may have no figures yet,
// and figures may remain from a run that has ended. Status, button and figures each combine the
// two in their own way.
QWidget *SpaceCleaningDetailPane::sizeSection(const CleaningItemDisplay &item)
{
    auto *section = new QWidget;
    section->setObjectName(QStringLiteral("space-cleaning-directory-size"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const auto measured = measurementOf(m_model, item);
    const bool measuring =
        m_model.results().measuringDirectoryID() && *m_model.results().measuringDirectoryID() == item.id;
    // A running count wins over the rest and shows 0 until figures arrive. Once it has ended, an
    // incomplete one with 40 entries reads "部分统计" and one with none "容量未知". These are the same
    // bounds as in diskUseValue, so the facts above and this line agree.
    QString status;
    if (measuring)
        status = QStringLiteral("正在统计 · 已检查 ") + QString::number(measured ? measured->checkedEntries : 0) +
                 QStringLiteral(" 项");
    else if (!measured)
        status = QStringLiteral("仅查看容量，不改变清理保护");
    else if (measured->complete)
        status = QStringLiteral("统计完成 · 保持保护");
    else if (measured->checkedEntries > 0)
        status = QStringLiteral("部分统计 · 保持保护");
    else
        status = QStringLiteral("容量未知 · 保持保护");
    auto *statusText = detailLine(status, 11, WBText::Role::text, section);
    statusText->setObjectName(QStringLiteral("space-cleaning-directory-size-status"));
    column->addWidget(statusText);

    // Exactly one of the two buttons is made. When the focus was in this section, synchronize
    // takes the first WBButton it finds here as the successor, so a second one placed before it
    // would catch the keyboard.
    WBButton *button = nullptr;
    if (measuring) {
        button = new WBButton(QStringLiteral("停止统计"), WBButtonStyle(false, false, true), section);
        button->setObjectName(QStringLiteral("space-cleaning-cancel-size"));
        // Unlike the measuring button, this one is not tied to the busy state, so a running count
        // can be stopped.
        connect(button, &QAbstractButton::clicked, this, [this] { m_model.results().cancelDirectorySize(); });
    } else {
        const QString title = measured ? QStringLiteral("重新统计占用") : QStringLiteral("仅统计占用");
        button = new WBButton(title, WBButtonStyle(false, false, true), section);
        // The item's id is part of the name, so the button of one item is not taken for that of
        // another when the focus looks for its successor.
        button->setObjectName(SpaceCleaningResultTexts::identifier("space-cleaning-measure-size-", item.id));
        button->setEnabled(!m_model.isBusy() && !m_model.results().requiresRescan());
        const ZazovoruVoda::Uuid id = item.id;
        connect(button, &QAbstractButton::clicked, this, [this, id] { m_model.results().measureDirectorySize(id); });
    }
    button->setAccessibleName(button->text());
    column->addWidget(button, 0, Qt::AlignLeft);

    // Left out while counting and when nothing was read. A complete measurement still shows its
    // figures with 0 entries checked, as an empty folder is a result too.
    if (measured && !measuring && (measured->complete || measured->checkedEntries > 0)) {
        auto *sizes =
            detailLine((measured->complete ? QString() : QStringLiteral("已读取部分：")) + QStringLiteral("文件大小 ") +
                           SpaceCleaningFormat::bytes(measured->logicalBytes) + QStringLiteral(" · 磁盘占用 ") +
                           SpaceCleaningFormat::bytes(measured->allocatedBytes),
                       11, WBText::Role::secondary, section);
        sizes->setObjectName(QStringLiteral("space-cleaning-directory-size-figures"));
        column->addWidget(sizes);
    }
    if (measured && measured->reason)
        column->addWidget(detailLine(detailText(*measured->reason), 11, WBText::Role::secondary, section));
    column->addWidget(
        detailLine(QStringLiteral("只读取文件信息，不跟随链接或下载云端内容；最多检查 10 万项、32 层。统计容量不代表"
                                  "可释放空间。"),
                   11, WBText::Role::secondary, section));
    return section;
}

// The acknowledgement lives in the model, not in the box. Ticking writes it there, and since it is
// part of the key, the next synchronize builds a new declaration whose confirm button is enabled
// to match.
QWidget *SpaceCleaningDetailPane::declaration(const CleaningItemDisplay &item)
{
    auto *declaration = new QWidget;
    declaration->setObjectName(QStringLiteral("space-cleaning-purpose"));
    auto *column = new QVBoxLayout(declaration);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const bool busy = m_model.isBusy();

    auto *check = new SpaceCleaningWrappedCheck(QStringLiteral("我确认它仅用于测试，不是发布原件或唯一保留归档"), 11,
                                                declaration);
    check->box()->setObjectName(QStringLiteral("space-cleaning-test-purpose-acknowledgement"));
    {
        // The box takes over the model's value without sending toggled, and the connection that
        // writes to the model is made only afterwards. Filling in the state is thus never mistaken
        // for the person ticking the box.
        const QSignalBlocker quiet(check->box());
        check->box()->setChecked(m_model.acknowledgement());
    }
    check->setEnabled(!busy);
    connect(check->box(), &QAbstractButton::toggled, this, [this](bool on) { m_model.setAcknowledgement(on); });
    column->addWidget(check);
    column->addWidget(
        detailLine(QStringLiteral("仅核验这一项，确认后可手动选择。"), 11, WBText::Role::secondary, declaration));

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto *cancel = new WBButton(QStringLiteral("取消"), WBButtonStyle(false, false, true), declaration);
    cancel->setObjectName(QStringLiteral("space-cleaning-cancel-test-purpose"));
    cancel->setAccessibleName(QStringLiteral("取消"));
    cancel->setEnabled(!busy);
    connect(cancel, &QAbstractButton::clicked, this, [this] { m_model.dismissDialog(); });
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    // True while the model is checking this very item; a check of another item leaves the wording
    // alone. Only the title changes, while the button keeps its object name and can be found again
    // by the focus.
    const bool verifying = m_model.results().purposeReviewID() && *m_model.results().purposeReviewID() == item.id;
    const QString title = verifying ? QStringLiteral("正在核验…") : QStringLiteral("确认测试用途");
    auto *confirm = new WBButton(title, WBButtonStyle(true, false, true), declaration);
    confirm->setObjectName(QStringLiteral("space-cleaning-confirm-test-purpose"));
    confirm->setAccessibleName(title);
    // Needs the tick as well as an idle model. The box has no direct connection to this button, so
    // the change arrives with the next build.
    confirm->setEnabled(m_model.acknowledgement() && !busy);
    const ZazovoruVoda::Uuid id = item.id;
    connect(confirm, &QAbstractButton::clicked, this, [this, id] { m_model.results().confirmTestPurpose(id); });
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    return declaration;
}

// Scrolls so that the lower edge of the declaration, where its buttons are, meets the lower edge
// of the viewport. The work is put off by a turn and numbered: of two calls in the same turn, the
// first finds that the number has moved on and leaves the scrolling to the second.
void SpaceCleaningDetailPane::scheduleScrollToDeclaration()
{
    // The layout of a new content settles on the next turn; a later trigger replaces this one.
    const int request = ++m_scrollRequest;
    QPointer<SpaceCleaningDetailPane> self(this);
    QTimer::singleShot(0, this, [self, request] {
        // Checked when the step runs, not when it is asked for, because the declaration may have
        // been closed in between.
        if (!self || request != self->m_scrollRequest || !self->declarationOpen())
            return;
        QWidget *content = self->m_scroll->widget();
        auto *purpose = content ? content->findChild<QWidget *>(QStringLiteral("space-cleaning-purpose")) : nullptr;
        if (!purpose)
            return;
        // Gives the content its full height and lays it out; measured earlier, the declaration's
        // position could still be that of an unfinished layout.
        content->adjustSize();
        const int bottom = purpose->mapTo(content, QPoint(0, purpose->height())).y();
        QScrollBar *bar = self->m_scroll->verticalScrollBar();
        // With the lower edge at 700 and a viewport 400 high, the bar goes to 300. An edge at 250
        // would give -150 and is held at the bar's minimum, so a declaration that already fits
        // near the top causes no odd position.
        bar->setValue(std::clamp(bottom - self->m_scroll->viewport()->height(), bar->minimum(), bar->maximum()));
    });
}

// Places the three parts by hand, leaving one point free above and below the scrolling part for
// the rules. With a height of 600 and a button of 28, the actions take 52 from 548 on and the
// scrolling part gets 502, from 45 up to 547. In a pane too low for them all, its height stops at
// 0 instead of turning negative.
void SpaceCleaningDetailPane::resizeEvent(QResizeEvent *)
{
    const int actions = 12 + m_preview->sizeHint().height() + 12;
    m_header->setGeometry(0, 0, width(), kHeaderHeight);
    m_scroll->setGeometry(0, kHeaderHeight + 1, width(), std::max(0, height() - kHeaderHeight - 1 - 1 - actions));
    m_actions->setGeometry(0, height() - actions, width(), actions);
}

// Draws the rules in the one point gaps that resizeEvent leaves, as child widgets would cover them
// elsewhere. The lower one follows the action row's actual position: with the row at 548 it lies
// at 547.
void SpaceCleaningDetailPane::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor separator = WorkbenchEnvironment::paletteOf(this).separator();
    painter.fillRect(QRectF(0, kHeaderHeight, width(), 1), separator);
    painter.fillRect(QRectF(0, m_actions->y() - 1, width(), 1), separator);
}

} // namespace QuorvelDarireri
