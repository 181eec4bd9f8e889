/*
 * Shows the current selection and cleaning method of the space cleaning model and passes the
 * user's choices back to it. Button clicks and checkbox toggles call the model and change no text
 * here; synchronize() then reads the model again, rewrites labels, enabled states and visibility,
 * and ends in arrange(), which places everything from fields synchronize() has set. The summary,
 * note and question are drawn by paintEvent() on the footer itself, while invisible markers carry
 * the same texts for assistive technology, so the positions in arrange() and paintEvent() have to
 * agree. MethodTrack is the background of the method selector and the parent of its two options.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningSelectionFooter.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBSegmentedChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleMarker.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFormat.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultsLayout.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QSignalBlocker>

namespace QuorvelDarireri {

namespace Paint = SpaceCleaningPaint;
using Layout = SpaceCleaningResultsLayout;
using ZazovoruVoda::SpaceCleaningMethod;

namespace {

// The summary line (18), a gap (6) and the row with the note and its two actions (24), 48 in all.
// arrange() and paintEvent() repeat these parts as 18 + 6, so they change together.
constexpr int kSummaryHeight = 18 + 6 + 24;

/// The method selector's rounded track behind its two options. The selector is one control to the pointer: while
/// it is enabled and the pointer is anywhere over it (the gap between the options included), the track takes the
/// segments' hover tint, which also shows through the chosen option's translucent fill.
class MethodTrack final : public QWidget
{
public:
    // WA_Hover makes Qt send the hover events that event() listens for besides Enter and Leave.
    explicit MethodTrack(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_Hover); }

    bool hovered() const { return m_hovered; }

protected:
    // Only records the pointer state; each event still goes on to QWidget, so its normal handling
    // is kept.
    bool event(QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
            setHovered(true);
            break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
            setHovered(false);
            break;
        default:
            break;
        }
        return QWidget::event(event);
    }

    // The hover tint depends on isEnabled(), so locking or unlocking the selector in synchronize()
    // has to redraw the track even when the pointer does not move.
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange)
            update();
        QWidget::changeEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        // Half a pixel in on each side, so that the stroke of width 1 lies wholly inside the
        // widget: at a width of 100 the box runs from 0.5 to 99.5 and its right edge covers 99 to
        // 100.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        Paint::roundedFill(painter, box, 8, palette.controlFill());
        // Hover goes in as 1.0 or 0.0, with no steps between. The tint is laid over the base fill
        // and under the border, which therefore keeps its colour.
        const double tint = WBSegmentOptionStyle::tintOpacity(false, isEnabled(), false, m_hovered ? 1.0 : 0.0);
        if (tint > 0)
            Paint::roundedFill(painter, box, 8, Paint::withOpacity(palette.accent(), tint));
        Paint::roundedStroke(painter, box, 8, palette.border(), 1);
    }

private:
    // HoverMove arrives repeatedly while the pointer travels over the track; the comparison keeps
    // those events from repainting it each time.
    void setHovered(bool hovered)
    {
        if (hovered == m_hovered)
            return;
        m_hovered = hovered;
        update();
    }

    bool m_hovered = false;
};

} // namespace

// Builds the child widgets once and connects them; texts that depend on the selection stay empty
// until the first synchronize(). The model is held by reference and used by every handler, so it
// has to outlive the footer.
SpaceCleaningSelectionFooter::SpaceCleaningSelectionFooter(SpaceCleaningModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("space-cleaning-selection-footer"));
    // The box draws nothing itself. It holds the summary's rectangle, which paintEvent() reads
    // back, and its accessible name; the two text actions are its siblings, not its children.
    m_summaryBox = new QWidget(this);
    m_summaryBox->setObjectName(QStringLiteral("space-cleaning-selection-summary"));
    m_summaryBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_viewSelected = new WBButton(QString(), WBTextActionButtonStyle(), this);
    m_viewSelected->setObjectName(QStringLiteral("space-cleaning-view-selected"));
    connect(m_viewSelected, &QAbstractButton::clicked, this, [this] { m_model.results().toggleOnlySelected(); });
    m_clearSelection = new WBButton(QString(), WBTextActionButtonStyle(), this);
    m_clearSelection->setObjectName(QStringLiteral("space-cleaning-clear-selection"));
    connect(m_clearSelection, &QAbstractButton::clicked, this, [this] { m_model.results().clearSelection(); });

    // Parent of the selector, the remember checkbox and the cleanup button, so that the three are
    // moved and hidden together when the confirmation takes over.
    m_methodActions = new QWidget(this);
    m_methodActions->setObjectName(QStringLiteral("space-cleaning-method-actions"));
    // Both options are children of the track, so disabling the track in synchronize() disables
    // them as well.
    m_methodSelector = new MethodTrack(m_methodActions);
    m_methodSelector->setObjectName(QStringLiteral("space-cleaning-method-selector"));
    m_methodSelector->setAccessibleName(QStringLiteral("处理方式"));
    m_trash = new WBButton(QStringLiteral("移入废纸篓"), WBSelectableButtonStyle(), m_methodSelector);
    m_trash->setObjectName(QStringLiteral("space-cleaning-method-trash"));
    m_trash->setAccessibleName(QStringLiteral("移入废纸篓"));
    WorkbenchAccessibleChoice::mark(m_trash, WorkbenchAccessibleChoice::Kind::oneOfGroup);
    connect(m_trash, &QAbstractButton::clicked, this,
            [this] { m_model.processing().setMethod(SpaceCleaningMethod::trash); });
    m_permanent = new WBButton(QStringLiteral("永久删除"), WBSelectableButtonStyle(), m_methodSelector);
    m_permanent->setObjectName(QStringLiteral("space-cleaning-method-permanent"));
    m_permanent->setAccessibleName(QStringLiteral("永久删除"));
    WorkbenchAccessibleChoice::mark(m_permanent, WorkbenchAccessibleChoice::Kind::oneOfGroup);
    connect(m_permanent, &QAbstractButton::clicked, this,
            [this] { m_model.processing().setMethod(SpaceCleaningMethod::permanent); });
    m_remember = new WBCheckbox(QStringLiteral("记住处理方式"), m_methodActions);
    m_remember->setObjectName(QStringLiteral("space-cleaning-remember-method"));
    // The boxes act on their state, not their clicks: a screen reader's toggle flips one without a click.
    connect(m_remember, &QAbstractButton::toggled, this,
            [this](bool on) { m_model.processing().setRememberMethod(on); });
    m_cleanup = new WBButton(QString(), WBButtonStyle(true), m_methodActions);
    m_cleanup->setObjectName(QStringLiteral("space-cleaning-cleanup"));
    connect(m_cleanup, &QAbstractButton::clicked, this, [this] { m_model.processing().requestCleanup(); });

    // Laid over the whole footer by arrange(), with its origin at the footer's origin, so
    // positions inside the panel equal those paintEvent() draws at.
    m_confirmation = new QWidget(this);
    m_confirmation->setObjectName(QStringLiteral("space-cleaning-confirmation"));
    m_acknowledge = new WBCheckbox(QString(), m_confirmation);
    m_acknowledge->setObjectName(QStringLiteral("space-cleaning-permanent-acknowledgement"));
    connect(m_acknowledge, &QAbstractButton::toggled, this, [this](bool on) { m_model.setAcknowledgement(on); });
    m_cancel = new WBButton(QStringLiteral("取消"), WBButtonStyle(), m_confirmation);
    m_cancel->setAccessibleName(QStringLiteral("取消"));
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_model.dismissDialog(); });
    m_confirm = new WBButton(QString(), WBButtonStyle(false, true), m_confirmation);
    m_confirm->setObjectName(QStringLiteral("space-cleaning-confirm-execute"));
    // Method and remember flag are read from the model at the moment of the click, not from the
    // widgets or from values captured when the question opened.
    connect(m_confirm, &QAbstractButton::clicked, this, [this] {
        m_model.processing().beginProcessing(m_model.processing().method(), m_model.processing().rememberMethod());
    });
    // The footer draws its texts; assistive technology reads them where they stand, the confirmation's question
    // and its consequences before its checkbox and buttons.
    const auto text = [](QWidget *parent) {
        auto *made = new WorkbenchAccessibleMarker(QString(), parent);
        DarireriAccessibility::setRole(made, QAccessible::StaticText);
        return made;
    };
    m_noteText = text(m_summaryBox);
    m_confirmTitleText = text(m_confirmation);
    m_confirmBytesText = text(m_confirmation);
    m_confirmDescriptionText = text(m_confirmation);
    // Each marker is inserted directly below the checkbox in the stacking order, which is also the
    // order of the child list: title, then title and bytes, then title, bytes and description,
    // each time followed by the checkbox.
    for (QWidget *marker : {m_confirmTitleText, m_confirmBytesText, m_confirmDescriptionText})
        marker->stackUnder(m_acknowledge);
}

// Safe to repeat with unchanged data: the footer's own drawing is requested only when the painted
// key at the end differs. The order matters, since labels and texts have to be set before
// arrange() measures them.
void SpaceCleaningSelectionFooter::synchronize(double availableWidth, bool confirming)
{
    m_confirming = confirming;
    // The widths come from the number of all results, not of the selected ones, so ticking items
    // does not resize the cleanup button or switch the arrangement.
    const std::size_t count = m_model.results().items().size();
    m_cleanupWidth = Layout::cleanupButtonWidth(count);
    m_actionsWidth = Layout::methodActionsWidth(count);
    // Both modes are decided here from the page's width, whereas arrange() places by the footer's
    // own width; a resize alone therefore never changes the mode.
    m_wide = Layout::wideFooter(availableWidth, count);
    m_oneLine = Layout::methodActionsOnOneLine(availableWidth, count);
    const bool busy = m_model.isBusy();
    const int selected = m_model.results().selectedCount();
    const int simulators = m_model.results().selectedSimulatorCount();
    const bool permanent = m_model.processing().method() == SpaceCleaningMethod::permanent;
    const QString bytes = SpaceCleaningFormat::bytes(m_model.results().selectedAllocatedBytes());

    m_summary = selected > 0
                    ? QStringLiteral("已选 ") + QString::number(selected) + QStringLiteral(" 项 · 占用 ") + bytes
                    : QStringLiteral("尚未选择文件");
    m_summaryBox->setAccessibleName(m_summary);
    // Permanent deletion outranks the simulators. With the trash method, three files and one
    // simulator selected, the note speaks of the simulator and takes the warning colour; without
    // the simulator it says that the items can be restored.
    m_noteWarns = permanent || simulators >= 1;
    m_note = permanent         ? QStringLiteral("永久删除无法恢复")
             : simulators >= 1 ? QStringLiteral("模拟器无法恢复")
                               : QStringLiteral("废纸篓内可恢复");
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    m_viewSelected->setLabel(
        {m_model.results().onlySelected() ? QStringLiteral("返回分类") : QStringLiteral("查看已选"), QString(),
         Paint::font(11), palette.accent()});
    m_clearSelection->setLabel({QStringLiteral("取消选择"), QString(), Paint::font(11), palette.secondaryText()});
    // With nothing selected the actions keep their place but cannot be seen, clicked or reached.
    for (WBButton *button : {m_viewSelected, m_clearSelection}) {
        // Disabled also while work runs or the question is open, because changing the selection
        // then would no longer match what is being processed or asked.
        button->setEnabled(selected > 0 && !busy && !confirming);
        button->setVisible(selected > 0);
    }

    // The question's wording and the confirm button's label depend on the method, so it cannot be
    // switched while the question is open.
    const bool methodLocked = busy || confirming;
    WorkbenchAccessibleChoice::setValue(m_methodSelector,
                                        permanent ? QStringLiteral("永久删除") : QStringLiteral("移入废纸篓"));
    m_trash->setSelected(!permanent);
    m_permanent->setSelected(permanent);
    WorkbenchAccessibleChoice::setChosen(m_trash, !permanent);
    WorkbenchAccessibleChoice::setChosen(m_permanent, permanent);
    m_trash->setLabel({QStringLiteral("移入废纸篓"), QString(),
                       Paint::font(12, !permanent ? QFont::Medium : QFont::Normal),
                       !permanent ? palette.ink() : palette.text()});
    m_permanent->setLabel({QStringLiteral("永久删除"), QString(),
                           Paint::font(12, permanent ? QFont::Medium : QFont::Normal),
                           permanent ? palette.danger() : palette.text()});
    m_methodSelector->setEnabled(!methodLocked);
    {
        // Showing the model is no choice of the user's.
        const QSignalBlocker quiet(m_remember);
        m_remember->setChecked(m_model.processing().rememberMethod());
    }
    m_remember->setEnabled(!methodLocked);
    m_cleanup->setButtonStyle(WBButtonStyle(!permanent, permanent));
    // The label counts the selected items, and its wording follows the method, as the style set
    // just before does.
    m_cleanup->setLabel({(permanent ? QStringLiteral("永久删除 ") : QStringLiteral("移入废纸篓 ")) +
                             QString::number(selected) + QStringLiteral(" 项"),
                         QString(), Paint::font(13, QFont::Normal, true), std::nullopt});
    m_cleanup->setEnabled(m_model.canClean());

    m_confirmTitle = (permanent ? QStringLiteral("永久删除这 ") : QStringLiteral("处理这 ")) +
                     QString::number(selected) + QStringLiteral(" 项？");
    m_confirmBytes = QStringLiteral("磁盘占用 ") + bytes;
    if (permanent) {
        m_confirmDescription = QStringLiteral("这些文件不会进入废纸篓，清理记录只能保留操作信息，无法恢复文件。");
        if (simulators >= 1)
            m_confirmDescription += QStringLiteral("其中 ") + QString::number(simulators) +
                                    QStringLiteral(" 台模拟器通过 Xcode 的 simctl 删除。");
    } else {
        m_confirmDescription.clear();
        // Files and simulators are counted apart. Five selected with two simulators gives a clause
        // for 3 items going to the trash and one for 2 simulators deleted directly; with two
        // simulators alone the first clause is left out.
        if (selected - simulators >= 1)
            m_confirmDescription = QString::number(selected - simulators) + QStringLiteral(" 项移入废纸篓，可以恢复；");
        m_confirmDescription += QString::number(simulators) +
                                QStringLiteral(" 台模拟器不能移入废纸篓，将通过 Xcode 的 simctl 直接删除，无法恢复。");
    }
    m_acknowledge->setText(permanent ? QStringLiteral("我理解永久删除无法恢复")
                                     : QStringLiteral("我理解模拟器删除后无法恢复"));
    {
        // Without the blocker, setChecked() would emit toggled and write the value just read back
        // into the model.
        const QSignalBlocker quiet(m_acknowledge);
        m_acknowledge->setChecked(m_model.acknowledgement());
    }
    m_acknowledge->setEnabled(!busy);
    m_confirm->setLabel({permanent ? QStringLiteral("确认永久删除") : QStringLiteral("确认处理"), QString(),
                         std::nullopt, std::nullopt});
    m_confirm->setAccessibleName(m_confirm->label().text);
    // The acknowledgement is required on top of canClean(), for both methods; the checkbox changes
    // the model, so the button follows at the next synchronize().
    m_confirm->setEnabled(m_model.canClean() && m_model.acknowledgement());
    // The question takes the place of the cleanup button that asked it: the keyboard goes to its checkbox, the
    // first thing to answer, and back to the cleanup button when the question closes, instead of falling to
    // whatever comes next in the window.
    QWidget *focused = QApplication::focusWidget();
    // Opening and closing are both determined before any visibility changes, since hiding the
    // widget that has the focus makes Qt move it and the origin would be lost. isVisibleTo() tells
    // the panel's previous state even while the footer's window is not shown.
    const bool opening =
        confirming && !m_confirmation->isVisibleTo(this) && focused && m_methodActions->isAncestorOf(focused);
    const bool closing =
        !confirming && m_confirmation->isVisibleTo(this) && focused && m_confirmation->isAncestorOf(focused);
    // The panel and the two parts it replaces are switched here, before the focus is moved below:
    // a hidden widget cannot take it.
    m_confirmation->setVisible(confirming);
    m_methodActions->setVisible(!confirming);
    m_summaryBox->setVisible(!confirming);
    if (opening)
        m_acknowledge->setFocus(Qt::OtherFocusReason);
    else if (closing)
        m_cleanup->setFocus(Qt::OtherFocusReason);
    // These two are children of the footer, so hiding the summary box does not hide them, and the
    // selection count above may just have shown them.
    if (confirming)
        for (WBButton *button : {m_viewSelected, m_clearSelection})
            button->setVisible(false);
    // Comes after all labels and texts, because button size hints and the height of the wrapped
    // description depend on them.
    arrange();
    // The footer draws its texts itself and its controls repaint themselves, so it is drawn again only when a text
    // it shows changed: a change of the list alone leaves it as it was.
    QString painted = m_confirming ? QStringLiteral("confirm\n") + m_confirmTitle + QLatin1Char('\n') + m_confirmBytes +
                                         QLatin1Char('\n') + m_confirmDescription
                                   : QStringLiteral("summary\n") + m_summary + QLatin1Char('\n') + m_note +
                                         QString::number(m_noteWarns);
    // The summary is drawn at this box, so a move has to count as a change even if the words stay
    // the same, as when the footer goes from narrow to wide. Its height is constant and is left
    // out.
    const QRect summary = m_summaryBox->geometry();
    painted += QStringLiteral("\n%1,%2,%3").arg(summary.x()).arg(summary.y()).arg(summary.width());
    if (painted != m_painted) {
        m_painted = painted;
        update();
    }
}

// Follows the fields of the last synchronize(). The confirmation's height also depends on the
// current width through the wrapped description. Otherwise the results are 76 (wide, one line),
// 102 (wide, two lines), 120 (narrow, one line) and 162 (narrow, two lines).
int SpaceCleaningSelectionFooter::idealHeight() const
{
    if (m_confirming) {
        const double description =
            Paint::wrappedHeight(m_confirmDescription, Paint::font(11), std::max(1.0, width() - 28.0));
        return int(std::ceil(14 + 18 + 6 + description + 12 + 32 + 14));
    }
    // On two lines the actions take 74: two rows of 32 with a gap of 10.
    const int actions = m_oneLine ? 32 : 32 + 10 + 32;
    if (m_wide)
        return 14 + std::max(kSummaryHeight, actions) + 14;
    return 14 + kSummaryHeight + 12 + actions + 14;
}

// Places all children from the modes, widths and texts stored by synchronize(), for the current
// width. It reads no model, so resizeEvent() can call it at any time. Hidden parts are placed too
// and are right when they appear.
void SpaceCleaningSelectionFooter::arrange()
{
    const int w = width();
    const int inner = std::max(0, w - 28);
    // Method actions.
    const int cleanupWidth = int(m_cleanupWidth);
    const int selectorWidth = int(Layout::kMethodSelectorWidth);
    // On one line or beside the summary, the actions keep their computed width. Stacked on two
    // lines they span the inner width, which moves the cleanup button to the footer's right margin
    // while the selector stays at the left.
    int actionsWidth = m_oneLine ? int(m_actionsWidth) : (m_wide ? int(m_actionsWidth) : inner);
    const int actionsHeight = m_oneLine ? 32 : 32 + 10 + 32;
    if (m_oneLine) {
        m_methodSelector->setGeometry(0, 0, selectorWidth, 32);
        m_remember->setGeometry(selectorWidth + 12, 0, int(Layout::kRememberMethodWidth), 32);
        m_cleanup->setGeometry(actionsWidth - cleanupWidth, 0, cleanupWidth, 32);
    } else {
        m_methodSelector->setGeometry(0, 0, selectorWidth, 32);
        m_cleanup->setGeometry(actionsWidth - cleanupWidth, 0, cleanupWidth, 32);
        m_remember->setGeometry(0, 32 + 10, int(Layout::kRememberMethodWidth), 32);
    }
    // The options share what is left after an inset of 2 at each end and a gap of 2. For a
    // selector of 200 each gets 97, covering 2 to 99 and 101 to 198.
    m_trash->setGeometry(2, 3, (selectorWidth - 4 - 2) / 2, 26);
    m_permanent->setGeometry(2 + (selectorWidth - 4 - 2) / 2 + 2, 3, (selectorWidth - 4 - 2) / 2, 26);
    int summaryTop = 14;
    if (m_wide) {
        // The lower of the two blocks is centred against the higher one. With actions on one line
        // (32 against 48) they start at 22 and the summary at 14; on two lines (74) the actions
        // start at 14 and the summary at 27.
        const int top = 14 + (std::max(kSummaryHeight, actionsHeight) - actionsHeight) / 2;
        m_methodActions->setGeometry(w - 14 - actionsWidth, top, actionsWidth, actionsHeight);
        summaryTop = 14 + (std::max(kSummaryHeight, actionsHeight) - kSummaryHeight) / 2;
        m_summaryBox->setGeometry(14, summaryTop, std::max(0, w - 28 - 16 - actionsWidth), kSummaryHeight);
    } else {
        m_summaryBox->setGeometry(14, 14, inner, kSummaryHeight);
        m_methodActions->setGeometry(w - 14 - actionsWidth, 14 + kSummaryHeight + 12, actionsWidth, actionsHeight);
    }
    // The actions start after the left margin (14), the note's fixed width (110) and a gap (8);
    // the same 110 is used when the note is drawn and when its marker is placed.
    int x = 14 + 110 + 8;
    for (WBButton *button : {m_viewSelected, m_clearSelection}) {
        const QSize size = button->sizeHint();
        // Centred in the row of 24 below the summary line: a button 20 high starts 2 below the
        // row's top.
        button->setGeometry(x, summaryTop + 18 + 6 + (24 - size.height()) / 2, size.width(), size.height());
        x += size.width() + 10;
    }
    // Confirmation.
    m_confirmation->setGeometry(rect());
    // The button row ends at the margin below the ideal height, not below the actual one, so it
    // stays right under the description.
    const int bottom = idealHeight() - 14 - 32;
    const QSize confirm = m_confirm->sizeHint();
    const QSize cancel = m_cancel->sizeHint();
    m_confirm->setGeometry(w - 14 - confirm.width(), bottom, confirm.width(), 32);
    m_cancel->setGeometry(w - 14 - confirm.width() - 8 - cancel.width(), bottom, cancel.width(), 32);
    // The checkbox gets the rest of the row. At a width of 600 with confirm 100 and cancel 60
    // wide, it covers 14 to 410, cancel starts at 418 and confirm at 486.
    m_acknowledge->setGeometry(14, bottom, std::max(0, w - 14 - confirm.width() - 8 - cancel.width() - 8 - 14), 32);
    m_noteText->setText(m_note);
    // Relative to the summary box, the marker's parent; paintEvent() adds the box's position to
    // reach the same place.
    m_noteText->place(QRectF(0, 18 + 6, 110, 24));
    m_confirmTitleText->setText(m_confirmTitle);
    m_confirmTitleText->place(QRectF(14 + 22, 14, w / 2.0 - 22, 18));
    m_confirmBytesText->setText(m_confirmBytes);
    m_confirmBytesText->place(QRectF(w / 2.0, 14, w / 2.0 - 14, 18));
    m_confirmDescriptionText->setText(m_confirmDescription);
    // Measured with the same font and width as in idealHeight(), so the marker ends where the
    // space reserved for the text ends.
    m_confirmDescriptionText->place(QRectF(
        14, 14 + 18 + 6, w - 28, Paint::wrappedHeight(m_confirmDescription, Paint::font(11), std::max(1.0, w - 28.0))));
}

// Buttons, wrapped text and markers all depend on the width, so they are placed again; the texts
// and modes stay those of the last synchronize().
void SpaceCleaningSelectionFooter::resizeEvent(QResizeEvent *)
{
    arrange();
}

// Draws the card and then either the question or the summary with its note. Child widgets paint
// themselves on top, so nothing here draws a control.
void SpaceCleaningSelectionFooter::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::card, 15)
        .paint(painter, QRectF(rect()), palette, QRectF(event->rect()));
    if (m_confirming) {
        const QFont title = Paint::font(13, QFont::Medium);
        Paint::symbol(painter, QPointF(14 + 8, 14 + 9), 13, QStringLiteral("trash.slash"), palette.ink());
        Paint::line(painter, QRectF(14 + 22, 14, width() / 2.0, 18), m_confirmTitle, title, palette.ink());
        Paint::line(painter, QRectF(width() / 2.0, 14, width() / 2.0 - 14, 18), m_confirmBytes,
                    Paint::font(13, QFont::Normal, true), palette.ink(), Qt::AlignRight | Qt::AlignVCenter);
        // The rectangle starts where arrange() puts the description's marker and has the same
        // width, so lines break as they were measured; its height is merely generous.
        Paint::wrapped(painter, QRectF(14, 14 + 18 + 6, width() - 28, height()), m_confirmDescription, Paint::font(11),
                       palette.text());
        return;
    }
    // Uses the box as arrange() left it, which covers the wide and narrow arrangements without
    // asking for the mode.
    const QRect summary = m_summaryBox->geometry();
    Paint::line(painter, QRectF(summary.left(), summary.top(), summary.width(), 18), m_summary,
                Paint::font(13, QFont::Medium, true), palette.ink());
    Paint::line(painter, QRectF(summary.left(), summary.top() + 18 + 6, 110, 24), m_note, Paint::font(11),
                m_noteWarns ? palette.warning() : palette.secondaryText());
}

} // namespace QuorvelDarireri
