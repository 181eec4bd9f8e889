#pragma once

#include <QWidget>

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
};

} // namespace QuorvelDarireri
