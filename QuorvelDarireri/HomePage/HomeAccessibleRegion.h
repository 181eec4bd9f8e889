#pragma once

#include <QWidget>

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
};

} // namespace QuorvelDarireri
