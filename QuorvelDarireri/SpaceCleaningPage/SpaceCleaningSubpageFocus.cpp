/*
 * Decides where the keyboard focus goes when subpages, questions and outcomes of the space
 * cleaning page appear or disappear. The free functions order the tab chain and find or hold a
 * control. The classes remember state between two calls: opened() before closed(), runShown()
 * before outcomeShown(), and synchronized() on each update. In general the focus is moved when it
 * is unset or within the part concerned, so a user working elsewhere is not interrupted.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningSubpageFocus.h"

#include "QuorvelDarireri/DesignKit/WorkbenchFocusKeeper.h"
#include "QuorvelDarireri/DesignKit/WorkbenchRemake.h"

#include <QApplication>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>

namespace QuorvelDarireri {

// Collects the tab stops of each region in their present order, region after region, then links
// neighbours across the whole list. The regions themselves are not collected, and null ones are
// skipped.
void orderTabChain(std::initializer_list<QWidget *> regions)
{
    std::vector<QWidget *> chain;
    QList<QWidget *> shown;
    for (QWidget *region : regions) {
        if (region == nullptr)
            continue;
        shown.append(region);
        // A compound control (a select, whose button takes its focus) is placed with its part below.
        for (QWidget *next = region->nextInFocusChain(); next != region; next = next->nextInFocusChain())
            if (region->isAncestorOf(next) && next->focusProxy() == nullptr && (next->focusPolicy() & Qt::TabFocus))
                chain.push_back(next);
    }
    // Pairs that already follow each other are left alone: with a, b, c and a before b in place,
    // at most b and c are linked.
    for (std::size_t at = 1; at < chain.size(); ++at)
        if (chain[at - 1]->nextInFocusChain() != chain[at])
            QWidget::setTabOrder(chain[at - 1], chain[at]);
    WorkbenchRemake::placeCompoundsBeforeTheirParts(shown);
}

// Makes the area itself a named tab stop when it holds no reachable control, so that it can still
// be scrolled by keyboard. The answer depends on what is visible and enabled now, so it has to be
// asked again when the content changes.
void placeScrollStop(QAbstractScrollArea *area, const QString &name)
{
    auto *scroll = qobject_cast<QScrollArea *>(area);
    QWidget *content = scroll != nullptr ? scroll->widget() : nullptr;
    const bool controls = content != nullptr && firstControl(content) != nullptr;
    const bool region = !controls && !name.isEmpty();
    area->setFocusPolicy(region ? Qt::StrongFocus : Qt::NoFocus);
    area->setAccessibleName(region ? name : QString());
}

void holdKeyboardOn(QWidget *page, QWidget *control)
{
    if (page == nullptr || control == nullptr)
        return;
    if (QWidget *now = QApplication::focusWidget(); control->isVisible() && (!now || page->isAncestorOf(now)))
        WorkbenchFocusKeeper::placed(control);
}

// Follows the focus chain once around, so "first" means tab order, not position. Returns null when
// nothing below the page qualifies.
QWidget *firstControl(QWidget *page)
{
    for (QWidget *next = page->nextInFocusChain(); next != page; next = next->nextInFocusChain())
        if (page->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(page) &&
            next->isEnabled())
            return next;
    return nullptr;
}

void SpaceCleaningSubpageFocus::opened(QWidget *opener, const QString &openerName, QWidget *first)
{
    m_opener = opener;
    m_openerName = openerName;
    if (first)
        first->setFocus(Qt::OtherFocusReason);
}

// The timer belongs to root and is dropped with it. The opener and its name are copied into the
// call, because the members are cleared before it runs.
void SpaceCleaningSubpageFocus::closed(QWidget *root, QWidget *page)
{
    // Applied once the page has settled: the rows and the header made again for the return are in place then, and
    // nothing made after this call takes the focus away again.
    QTimer::singleShot(0, root, [root, page = QPointer<QWidget>(page), opener = m_opener, name = m_openerName] {
        // The opener comes first; if it is gone or hidden, the last visible widget of the same
        // name, which may be its remade successor; then the first visible tab stop of the page.
        QWidget *target = opener && opener->isVisibleTo(root) ? opener.data() : nullptr;
        if (!target && !name.isEmpty())
            for (QWidget *candidate : root->findChildren<QWidget *>(name))
                target = candidate->isVisibleTo(root) ? candidate : target;
        for (QWidget *next = page; !target && page && (next = next->nextInFocusChain()) != page;)
            if (page->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(page))
                target = next;
        if (target && target->isEnabled())
            WorkbenchFocusKeeper::placed(target);
    });
    m_opener = nullptr;
    m_openerName.clear();
}

// Acts once, on the change from confirming to not confirming. The flag is stored before the early
// return, so every update has to pass through here.
void SpaceCleaningQuestionFocus::synchronized(QWidget *root, bool confirming, const QString &focusedName,
                                              QWidget *asker)
{
    const bool closed = m_wasConfirming && !confirming;
    m_wasConfirming = confirming;
    if (!closed || asker == nullptr || focusedName != QStringLiteral("space-cleaning-dialog-return"))
        return;
    QWidget *now = QApplication::focusWidget();
    if ((now == nullptr || !root->isAncestorOf(now)) && asker->isEnabled())
        asker->setFocus(Qt::OtherFocusReason);
}

void SpaceCleaningOutcomeFocus::runShown(bool focusWasInside)
{
    m_pending = focusWasInside;
    m_leftOn = QApplication::focusWidget();
}

void SpaceCleaningOutcomeFocus::outcomeShown(QWidget *root, bool focusWasInside, QWidget *first)
{
    QWidget *now = QApplication::focusWidget();
    // True when the focus was inside as the run appeared and has since been lost or stayed where
    // it was; a user who moved on is left alone.
    const bool untouched = m_pending && (now == nullptr || now == m_leftOn);
    if (first != nullptr && (focusWasInside || untouched || (now != nullptr && root->isAncestorOf(now))))
        first->setFocus(Qt::OtherFocusReason);
    // Cleared whether or not the focus moved, so one run's memory cannot affect the next outcome.
    reset();
}

void SpaceCleaningOutcomeFocus::reset()
{
    m_pending = false;
    m_leftOn = nullptr;
}

} // namespace QuorvelDarireri
