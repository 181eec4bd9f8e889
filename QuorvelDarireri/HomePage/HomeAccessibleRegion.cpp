#include "QuorvelDarireri/HomePage/HomeAccessibleRegion.h"

#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QToolTip>

namespace QuorvelDarireri {

HomeAccessibleRegion::HomeAccessibleRegion(const QString &identifier, QWidget *card) : QWidget(card)
{
    setObjectName(identifier);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // A drawn text or reading: a screen reader takes the toolkit's generic area for filler and may pass it by.
    // Regions that stand for a bar or a picture take their own role after this.
    DarireriAccessibility::setRole(this, QAccessible::StaticText);
}

void HomeAccessibleRegion::setDrawnTexts(QWidget *content, const std::vector<DrawnText> &texts, QWidget *ahead)
{
    static constexpr const char *kDrawnText = "homeDrawnText";
    std::vector<HomeAccessibleRegion *> lines;
    for (HomeAccessibleRegion *child :
         content->findChildren<HomeAccessibleRegion *>(QString(), Qt::FindDirectChildrenOnly))
        if (child->property(kDrawnText).toBool())
            lines.push_back(child);
    const bool grown = lines.size() < texts.size();
    while (lines.size() < texts.size()) {
        auto *line = new HomeAccessibleRegion(QString(), content);
        line->setProperty(kDrawnText, true);
        lines.push_back(line);
    }
    // The drawn texts come first among the content's children, in their order: assistive technology reads the
    // children in that order, and the readings follow below the texts of the header.
    if (grown && ahead != nullptr)
        for (HomeAccessibleRegion *line : lines)
            line->stackUnder(ahead);
    else if (grown)
        for (auto line = lines.rbegin(); line != lines.rend(); ++line)
            (*line)->lower();
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const bool used = index < texts.size();
        lines[index]->setVisible(used);
        if (!used)
            continue;
        lines[index]->setSpokenText(texts[index].text);
        lines[index]->setGeometry(texts[index].place);
    }
}

bool HomeAccessibleRegion::showHelp(QWidget *card, QHelpEvent *event)
{
    const HomeAccessibleRegion *found = nullptr;
    QRect place;
    // Children come after their parents in the list, so the last match is the innermost.
    for (const HomeAccessibleRegion *region : card->findChildren<HomeAccessibleRegion *>()) {
        if (!region->isVisibleTo(card) || region->toolTip().isEmpty())
            continue;
        const QRect area(region->mapTo(card, QPoint(0, 0)), region->size());
        if (area.contains(event->pos())) {
            found = region;
            place = area;
        }
    }
    if (found == nullptr)
        return false;
    QToolTip::showText(event->globalPos(), found->toolTip(), card, place);
    event->accept();
    return true;
}

} // namespace QuorvelDarireri
