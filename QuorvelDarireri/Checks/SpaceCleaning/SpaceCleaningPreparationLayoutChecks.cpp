/*
 * Measures the preparation page at its current size and prints one result line per layout rule.
 * checkPreparationLayout collects the on-screen rectangles of the two cards, the module and the
 * visible scroll surfaces, then tests lists of identifiers for containment in them, with one point
 * of tolerance. Both cards have to be found first, because the later measurements start from them;
 * without them a single failure is returned. The compact flag relaxes the vertical rules for card
 * content, which may then be reached by scrolling.
 */
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningWorkspaceChecks.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"

#include <QAbstractScrollArea>
#include <iostream>

namespace QuorvelDarireri {

namespace {

using Checks = SpaceCleaningWorkspaceChecks;

// Moves each edge outwards, so that containment tests forgive rounding: a span from 100 to 500
// enlarged by 1 runs from 99 to 501.
QRectF enlarged(const QRectF &rect, double by)
{
    return rect.adjusted(-by, -by, by, by);
}

// The one-point slack is built in, so callers pass containers as measured. With horizontalOnly the
// element's vertical position plays no part.
bool inside(const QRectF &element, const QRectF &container, bool horizontalOnly)
{
    const bool horizontal = element.left() >= container.left() - 1 && element.right() <= container.right() + 1;
    if (horizontalOnly)
        return horizontal;
    return horizontal && element.top() >= container.top() - 1 && element.bottom() <= container.bottom() + 1;
}

// Measures the viewport rather than the scroll area, which leaves scroll bars and frame out of the
// clip.
QRectF clipOnScreen(QAbstractScrollArea *surface)
{
    return Checks::screenFrame(surface->viewport());
}

QString listText(const std::vector<QRectF> &rects)
{
    QStringList parts;
    for (const QRectF &rect : rects)
        parts << Checks::rectText(rect);
    return QStringLiteral("[") + parts.join(QStringLiteral(", ")) + QStringLiteral("]");
}

} // namespace

CheckCounts SpaceCleaningWorkspaceChecks::checkPreparationLayout(QWidget *root, QWidget * /*window*/, bool compact,
                                                                 const QStringList &extraIdentifiers)
{
    CheckCounts counts;
    const QString prefix = QStringLiteral("%1×%2-point preparation").arg(root->width()).arg(root->height());
    // Counts and prints in one step; the flush puts each line out at once, so it is not lost if a
    // later step ends the process.
    const auto line = [&](bool passed, const QString &title) {
        ++counts.checks;
        if (!passed)
            ++counts.failures;
        std::cout << checkResultLine(passed, prefix + QLatin1Char(' ') + title) << '\n' << std::flush;
    };
    const std::optional<QRectF> left = workspaceElementFrame(QStringLiteral("space-cleaning-volume-card"), root);
    const std::optional<QRectF> right =
        workspaceElementFrame(QStringLiteral("space-cleaning-configuration-card"), root);
    if (!left || !right) {
        line(false, QStringLiteral("mounts both complete card surfaces for viewport measurements"));
        return counts;
    }
    const QRectF module = screenFrame(root);
    const std::vector<QAbstractScrollArea *> surfaces = visibleScrollSurfaces(root);
    std::vector<QRectF> leftClips, rightClips;
    for (QAbstractScrollArea *surface : surfaces) {
        const QRectF clip = clipOnScreen(surface);
        // A surface counts as a card's own when it lies within the card and is wider than 70 % of
        // it. For a card 400 wide, a clip of 300 counts and one of 250 does not. A surface that
        // holds the whole page fits in neither card.
        if (containsRect(enlarged(*left, 1), clip) && clip.width() > 0.7 * left->width())
            leftClips.push_back(clip);
        if (containsRect(enlarged(*right, 1), clip) && clip.width() > 0.7 * right->width())
            rightClips.push_back(clip);
    }

    QStringList leftList{QStringLiteral("space-cleaning-home-heading"), QStringLiteral("space-cleaning-disk-occupancy"),
                         QStringLiteral("space-cleaning-disk-available-breakdown"),
                         QStringLiteral("space-cleaning-disk-capacity-note"),
                         QStringLiteral("space-cleaning-disk-updated-at")};
    // Five rows by three columns add fifteen identifiers, such as space-cleaning-disk-total-label.
    for (const char *row : {"total", "used", "free", "reclaimable", "available"})
        for (const char *column : {"label", "value", "unit"})
            leftList << QStringLiteral("space-cleaning-disk-%1-%2").arg(QLatin1String(row), QLatin1String(column));
    QStringList rightList{QStringLiteral("space-cleaning-mode-cleanup"),
                          QStringLiteral("space-cleaning-mode-largeFiles")};
    for (CleaningScopeGroup group : kCleaningScopeGroups)
        rightList << QStringLiteral("space-cleaning-scope-tile-") +
                         QString::fromUtf8(facts(group).rawValue.data(), int(facts(group).rawValue.size()));
    rightList << QStringLiteral("space-cleaning-scope-global") << QStringLiteral("space-cleaning-scope-custom")
              << QStringLiteral("space-cleaning-scope-detail") << QStringLiteral("space-cleaning-scope-detail-title")
              << QStringLiteral("space-cleaning-scope-detail-inclusion") << extraIdentifiers;

    // Elements are tested against `rects`; `card` and `clips` are kept beside it for the text of a
    // failure.
    struct Containers
    {
        std::vector<QRectF> rects;
        QRectF card;
        std::vector<QRectF> clips;
    };
    const auto containersFor = [&](const QRectF &card, const std::vector<QRectF> &clips) {
        // An element has to lie in each of these rectangles, so a clip smaller than its card
        // narrows what passes.
        Containers containers{{card, module}, card, clips};
        containers.rects.insert(containers.rects.end(), clips.begin(), clips.end());
        return containers;
    };
    // Goes through the list in order and stops at the first element missing or outside, saying which.
    const auto examine = [&](const QStringList &identifiers, const Containers &containers, bool horizontalOnly,
                             bool skipMissing) {
        for (const QString &identifier : identifiers) {
            const std::optional<QRectF> frame = workspaceElementFrame(identifier, root);
            if (!frame) {
                // A missing element is passed over here, but one that is found is still measured.
                if (skipMissing)
                    continue;
                printCheckDetail(prefix + QStringLiteral(" missing content=") + identifier);
                return false;
            }
            for (const QRectF &container : containers.rects) {
                if (!inside(*frame, container, horizontalOnly)) {
                    printCheckDetail(prefix + QStringLiteral(" clipped content=") + identifier +
                                     QStringLiteral(" frame=") + rectText(*frame) + QStringLiteral(" card=") +
                                     rectText(containers.card) + QStringLiteral(" clips=") +
                                     listText(containers.clips));
                    return false;
                }
            }
        }
        return true;
    };
    const Containers leftContainers = containersFor(*left, leftClips);
    const Containers rightContainers = containersFor(*right, rightClips);

    // The cards must stand side by side without overlapping. Their vertical extent is compared
    // with the module just when the window is not compact.
    line(left->left() >= module.left() - 1 && right->right() <= module.right() + 1 && right->left() > left->right() &&
             (compact || (containsRect(enlarged(module, 1), *left) && containsRect(enlarged(module, 1), *right))),
         QStringLiteral("keeps both card widths inside the module; only the page may overflow vertically"));
    // When this rule passes, both clip lists are empty, and the card contents below are tested
    // against card and module alone.
    line(leftClips.empty() && rightClips.empty() && surfaces.size() == 1,
         QStringLiteral("preparation has exactly one page scroll surface and no card scroll surfaces"));
    // Vertical bounds count here in compact mode too, so the page must already be scrolled to its
    // footer when this method is called. The rules link is tested against the module, not against
    // a card.
    const bool footer =
        examine({QStringLiteral("space-cleaning-home-actions"), QStringLiteral("space-cleaning-start")},
                Containers{{*right, module}, *right, {}}, false, false) &&
        examine({QStringLiteral("space-cleaning-rules-link")}, Containers{{module, module}, module, {}}, false, false);
    line(footer, QStringLiteral("keeps the complete scan footer and page rules action visible"));
    // Starts false without a surface, since nothing measured is no proof of a missing scroll
    // range.
    bool horizontal = !surfaces.empty();
    bool vertical = true;
    for (QAbstractScrollArea *surface : surfaces) {
        const std::optional<QRectF> document = scrollDocumentBounds(surface);
        // A surface whose document bounds are unknown fails both rules. In a viewport 900 wide, a
        // document of 901 passes and one of 902 does not.
        horizontal = horizontal && document && document->width() <= surface->viewport()->width() + 1;
        vertical = vertical && document && document->height() <= surface->viewport()->height() + 1;
    }
    line(horizontal, QStringLiteral("has no horizontal scroll range in any actual scroll document"));
    if (compact) {
        // Compact mode tolerates unmounted elements in the right list but not in the left. After a
        // failure on the left the right list is not examined, so at most one detail line explains
        // the result.
        line(examine(leftList, leftContainers, true, false) && examine(rightList, rightContainers, true, true),
             QStringLiteral("keeps narrow-window content within its card widths while allowing vertical scrolling"));
    } else {
        line(vertical, QStringLiteral("fits every actual scroll document vertically without a hidden scroll range"));
        line(examine(leftList, leftContainers, false, false),
             QStringLiteral("shows every capacity row, composition, explanation and update inside the left card "
                            "viewport"));
        line(examine(rightList, rightContainers, false, false),
             QStringLiteral("shows both scan modes, all six ranges and the complete explanation inside the right "
                            "card viewport"));
    }
    for (QAbstractScrollArea *surface : surfaces) {
        const QRectF clip = clipOnScreen(surface);
        // The kind is a label for the printed detail and does not touch the counts; a surface that
        // fits neither card is called the page.
        const QString kind = containsRect(enlarged(*left, 1), clip)    ? QStringLiteral("capacity")
                             : containsRect(enlarged(*right, 1), clip) ? QStringLiteral("configuration")
                                                                       : QStringLiteral("page");
        printCheckDetail(prefix + QLatin1Char(' ') + kind + QStringLiteral(" document=") +
                         optionalRectText(scrollDocumentBounds(surface)) + QStringLiteral(" clip=") +
                         rectText(QRectF(surface->viewport()->rect())) + QStringLiteral(" screen=") + rectText(clip));
    }
    return counts;
}

} // namespace QuorvelDarireri
