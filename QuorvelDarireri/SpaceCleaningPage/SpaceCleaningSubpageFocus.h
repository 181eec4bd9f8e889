#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QAbstractScrollArea;
#include <initializer_list>

namespace QuorvelDarireri {

/// Lays the window's Tab chain through `regions` in the order given, each region's controls in their own order: a
/// region made again later (a header, a footer made anew for what they show) would otherwise come last in the
/// window, after the page below it.
void orderTabChain(std::initializer_list<QWidget *> regions);

/// Whether Tab stops on the scroll area `area` itself: not when its content holds a control (Tab goes through those,
/// and the area brings each into view); one whose content only explains is read and scrolled from the keyboard as
/// one region named `name` (the sub-page's heading), or no stop when `name` is empty.
void placeScrollStop(QAbstractScrollArea *area, const QString &name);

/// The first control of `page` in Tab order that is shown and enabled, where the keyboard goes on a page that took
/// the place of the one whose control the person pressed, which went with it; none when it has none.
QWidget *firstControl(QWidget *page);

/// Gives the keyboard to `control` of `page` as the person's place, which the window's keeper, looking where a
/// removed control left the keyboard, leaves alone. Not when the keyboard is outside the page.
void holdKeyboardOn(QWidget *page, QWidget *control);

/// Where the keyboard goes when a cleaning sub-page opens over the page whose control opened it, and back when it
/// closes. The opener is kept by its identifier too: the page it stands on may make its rows again meanwhile.
class SpaceCleaningSubpageFocus
{
public:
    /// The sub-page opened while `opener` (named `openerName`, gone when the page made it again) had the focus:
    /// the focus goes to `first`.
    void opened(QWidget *opener, const QString &openerName, QWidget *first);
    /// The sub-page closed: the focus goes back to the opener when it is shown inside `root`, else to the first
    /// control of `page` in Tab order (a page made anew).
    void closed(QWidget *root, QWidget *page);

private:
    QPointer<QWidget> m_opener;
    QString m_openerName;
};

/// Where the keyboard goes when the cleanup question closes by the page header's way back: the button went with the
/// header made anew, and the keyboard goes back to the cleanup button that asked the question.
class SpaceCleaningQuestionFocus
{
public:
    /// The page inside `root` was made again; `confirming`: the question is open now; `focusedName`: the name of
    /// the control inside the page that had the keyboard before (empty: none); `asker`: the shown results' cleanup
    /// button, none on another page.
    void synchronized(QWidget *root, bool confirming, const QString &focusedName, QWidget *asker);

private:
    bool m_wasConfirming = false;
};

/// Where the keyboard goes when a cleaning run ends: the control that started it went with its page as the run
/// began, and the toolkit passed the keyboard on to whatever came next in the window (its header, as often as not).
/// The outcome is what the keyboard user reads next, so its page takes the keyboard, unless the user put it
/// elsewhere while the run went on.
class SpaceCleaningOutcomeFocus
{
public:
    /// The run's page came on screen; `focusWasInside`: the keyboard was on the page before.
    void runShown(bool focusWasInside);
    /// The outcome's page came on screen inside `root`: the focus goes to `first` when the keyboard was on the
    /// page before (`focusWasInside`) or the run left it where the toolkit had put it.
    void outcomeShown(QWidget *root, bool focusWasInside, QWidget *first);
    /// Another page came on screen.
    void reset();

private:
    bool m_pending = false;
    QPointer<QWidget> m_leftOn;
};

} // namespace QuorvelDarireri
