#pragma once

#include "QuorvelDarireri/Checks/Workbench/NativeControlHitScenario.h"

#include <QObject>
#include <QSlider>
#include <QWidget>

namespace QuorvelDarireri {

class WBSelect;

/// The values one hit-test scenario binds its two controls to: the select's row and the slider's value.
class NativeControlHitState final : public QObject
{
    Q_OBJECT

public:
    explicit NativeControlHitState(QObject *parent = nullptr) : QObject(parent) {}

    int selection() const { return m_selection; }
    void setSelection(int selection);
    double value() const { return m_value; }
    void setValue(double value);

Q_SIGNALS:
    void selectionChanged(int selection);
    void valueChanged(double value);

private:
    int m_selection = 0;
    double m_value = 0.7;
};

/// The fixture's native slider, bound two ways to the state's value over 0.5...0.9 (continuous). It takes the
/// press itself (the window never moves under it), takes keyboard focus and answers the first click. It is found by
/// its accessible name, "Isolated diagnostic slider".
class NativeControlHitSlider final : public QSlider
{
    Q_OBJECT

public:
    static constexpr int kSteps = 1000;

    explicit NativeControlHitSlider(NativeControlHitState *state, QWidget *parent = nullptr);

    double doubleValue() const { return double(value()) / kSteps; }
    void setDoubleValue(double value);

    /// 170 wide unless a width is proposed, always 32 high.
    QSize sizeHint() const override;
};

/// The hosting view of one scenario: it holds the fixture root at its own size and, when the scenario's window is
/// movable by its background, starts a window move on a press that no control took.
class NativeControlHitHostingView final : public QWidget
{
    Q_OBJECT

public:
    NativeControlHitHostingView(QWidget *root, bool movableByBackground, QWidget *parent = nullptr);

    QWidget *root() const { return m_root; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QWidget *m_root;
    bool m_movableByBackground;
};

/// The fixture of the hit-test isolation scenarios: the production select and a native slider in the surroundings
/// the workbench pages give such controls (a title-bar strip and a sidebar column that take no clicks, a padded
/// panel, maybe scrolling, a card on a material surface, the overlay scroller behind the panel, a half-point
/// offset, the appearance settings rows, explicit default modifiers).
class NativeControlHitRoot final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTitleBarHeight = 46;
    static constexpr int kSidebarWidth = 184;

    NativeControlHitRoot(NativeControlHitState *state, const NativeControlHitScenario &scenario,
                         QWidget *parent = nullptr);

    NativeControlHitState *state() const { return m_state; }
    const NativeControlHitScenario &scenario() const { return m_scenario; }
    WBSelect *select() const { return m_select; }
    NativeControlHitSlider *slider() const { return m_slider; }

private:
    QWidget *buildPanel();
    QWidget *buildCard();
    QWidget *buildSimpleRows();
    QWidget *buildProductionRows();
    WBSelect *makeSelect();

    NativeControlHitState *m_state;
    NativeControlHitScenario m_scenario;
    WBSelect *m_select = nullptr;
    NativeControlHitSlider *m_slider = nullptr;
};

} // namespace QuorvelDarireri
