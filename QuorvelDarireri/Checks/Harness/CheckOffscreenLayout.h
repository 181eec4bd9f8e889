#pragma once

class QWidget;

namespace QuorvelDarireri {

/// Lays out a widget tree whose window is never shown, as showing it would: every layout beneath `root` is
/// activated and every widget receives the move and resize events Qt holds back for hidden widgets, so that
/// geometry-driven views (scroll areas, dialog hosts, combos) place their parts. Repeats until a pass changes
/// nothing (at most a few passes). Main thread only; draws nothing and shows nothing.
class CheckOffscreenLayout
{
public:
    static void layoutSubtree(QWidget *root);
};

} // namespace QuorvelDarireri
