/*
 * Walks two widget trees in step, the card on screen and a fresh one, and queues closures that
 * carry differing figures from the fresh card to the shown one. collect() itself changes no widget
 * and apply() runs the queue afterwards, so a mismatch found late in the tree leaves the screen
 * untouched. The closures hold copies of the values, so the fresh card may be deleted between the
 * two calls. A false result leaves earlier changes queued, so apply() must follow only a collect()
 * that returned true.
 */
#include "QuorvelDarireri/NetworkPage/NetworkCardPatch.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBHistoryChart.h"
#include "QuorvelDarireri/DesignKit/WBProgress.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/NetworkPage/NetworkDailyBars.h"

#include <QLabel>
#include <QWidget>

namespace QuorvelDarireri {

namespace {

// Direct children only: collect() descends by itself, so a recursive search here would compare
// grandchildren a second time at the wrong level.
QList<QWidget *> childWidgets(QWidget *parent)
{
    return parent->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

bool NetworkCardPatch::collect(QWidget *shown, QWidget *built)
{
    // Equal meta objects mean one and the same class, which is what lets the branches below cast
    // `built` statically after testing only `shown`. Null on either side counts as a different
    // shape.
    if (shown == nullptr || built == nullptr || shown->metaObject() != built->metaObject() ||
        shown->objectName() != built->objectName() || shown->minimumSize() != built->minimumSize() ||
        shown->maximumSize() != built->maximumSize())
        return false;
    // The kit's compound controls are compared by what they show, never by their inner widgets.
    if (auto *label = qobject_cast<QLabel *>(shown)) {
        auto *fresh = static_cast<QLabel *>(built);
        // Only the text and the palette of a label are patched; another format, wrapping or font
        // refuses the card.
        if (label->textFormat() != fresh->textFormat() || label->wordWrap() != fresh->wordWrap() ||
            label->font() != fresh->font())
            return false;
        if (label->text() != fresh->text())
            m_changes.push_back([target = QPointer<QLabel>(label), text = fresh->text()] {
                if (target)
                    target->setText(text);
            });
        if (label->palette() != fresh->palette())
            m_changes.push_back([target = QPointer<QLabel>(label), palette = fresh->palette()] {
                if (target)
                    target->setPalette(palette);
            });
        return true;
    }
    if (auto *select = qobject_cast<WBSelect *>(shown)) {
        auto *fresh = static_cast<WBSelect *>(built);
        const auto options = select->options();
        const auto freshOptions = fresh->options();
        // A select is never patched: one differing option or selection refuses the card. The sizes
        // are compared first so that one index is valid in both lists.
        if (select->selection() != fresh->selection() || options.size() != freshOptions.size())
            return false;
        for (qsizetype index = 0; index < options.size(); ++index)
            if (options[index].value != freshOptions[index].value || options[index].title != freshOptions[index].title)
                return false;
        return true;
    }
    if (auto *button = qobject_cast<WBButton *>(shown))
        return button->text() == static_cast<WBButton *>(built)->text() &&
               button->toolTip() == static_cast<WBButton *>(built)->toolTip();
    if (auto *chart = qobject_cast<WBHistoryChart *>(shown)) {
        auto *fresh = static_cast<WBHistoryChart *>(built);
        if (chart->points() != fresh->points())
            m_changes.push_back([target = QPointer<WBHistoryChart>(chart), points = fresh->points()] {
                if (target)
                    target->setPoints(points);
            });
        return true;
    }
    if (auto *bars = qobject_cast<NetworkDailyBars *>(shown)) {
        auto *fresh = static_cast<NetworkDailyBars *>(built);
        if (!(bars->summary() == fresh->summary()))
            m_changes.push_back([target = QPointer<NetworkDailyBars>(bars), summary = fresh->summary()] {
                if (target)
                    target->setSummary(summary);
            });
        return true;
    }
    if (auto *bar = qobject_cast<WBProgress *>(shown)) {
        auto *fresh = static_cast<WBProgress *>(built);
        if (bar->value() != fresh->value())
            m_changes.push_back([target = QPointer<WBProgress>(bar), value = fresh->value()] {
                if (target)
                    target->setValue(value);
            });
        if (bar->color() != fresh->color())
            m_changes.push_back([target = QPointer<WBProgress>(bar), colour = fresh->color()] {
                if (target)
                    target->setColor(colour);
            });
        // Value and colour can be patched, but a differing palette still refuses the card, even
        // with changes already queued above.
        return bar->palette() == fresh->palette();
    }
    // Containers, separators and the card surface: their colours and, in order, their children.
    if (shown->palette() != built->palette())
        return false;
    const QList<QWidget *> children = childWidgets(shown);
    const QList<QWidget *> freshChildren = childWidgets(built);
    if (children.size() != freshChildren.size())
        return false;
    // Children pair up by position, so the same widgets in another order do not match. The first
    // mismatch ends the walk and travels up through each level as false.
    for (qsizetype index = 0; index < children.size(); ++index)
        if (!collect(children[index], freshChildren[index]))
            return false;
    return true;
}

// Changes run in the order they were collected. Each closure tests its QPointer, as a widget may
// have been deleted since collect(), and the emptied list makes a second call do nothing.
void NetworkCardPatch::apply()
{
    for (const auto &change : m_changes)
        change();
    m_changes.clear();
}

} // namespace QuorvelDarireri
