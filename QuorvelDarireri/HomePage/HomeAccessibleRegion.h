#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

class QHelpEvent;

namespace QuorvelDarireri {

/// One reading of a painted home card as assistive technology reads it: an element of its own inside the card's
/// button, with an identifier and a spoken text, over the place where the card draws that reading. It draws
/// nothing and takes no clicks, so the whole card stays one button.
class HomeAccessibleRegion final : public QWidget
{
    Q_OBJECT

public:
    HomeAccessibleRegion(const QString &identifier, QWidget *card);

    void setSpokenText(const QString &text) { setAccessibleName(text); }

    /// A region takes no pointer events, so the pointer resting on it asks the card beneath: the card shows the
    /// help (tooltip) of the innermost shown region under the pointer that has one, over that region's place, and
    /// answers true; false when none does, for the card's own help.
    static bool showHelp(QWidget *card, QHelpEvent *event);

    /// A text the card draws, and its place in the content element's own coordinates.
    struct DrawnText
    {
        QString text;
        QRect place;
    };
    /// Gives a card's content element one element per text it draws, over its place and in reading order ahead of
    /// the content's identified readings, so that a screen reader meets the texts as the content's children; the
    /// content's description stays free for help. Called again, it renames and moves the same elements. With
    /// `ahead`, a child of `content`, the texts are read just before it instead of first.
    static void setDrawnTexts(QWidget *content, const std::vector<DrawnText> &texts, QWidget *ahead = nullptr);
};

} // namespace QuorvelDarireri
