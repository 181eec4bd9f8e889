#pragma once

#include <QWidget>

namespace QuorvelDarireri {

/// A warning above a page's cards: the warning symbol ("exclamationmark.triangle" in the palette's warning colour,
/// 16 square, 14 in from the top left), the page's message beside it and an optional action after it, on a card
/// surface of radius 10 that leaves 12 clear below the banner. The message is the page's own text widget, so it
/// keeps the page's text size and wrapping; `gap` is the space between the symbol, the message and the action.
class WBWarningBanner final : public QWidget
{
    Q_OBJECT

public:
    WBWarningBanner(QWidget *message, QWidget *action, int gap, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace QuorvelDarireri
