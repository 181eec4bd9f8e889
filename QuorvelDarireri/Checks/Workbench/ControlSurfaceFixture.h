#pragma once

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace QuorvelDarireri {

class WBButton;
class WBCheckbox;
class WBPageNote;
class WBSelect;

/// What the control-surface fixture shows. Every setter that changes a value announces `changed()`, and the
/// fixture brings its controls in step at once.
class ControlSurfaceState : public QObject
{
    Q_OBJECT

public:
    explicit ControlSurfaceState(QObject *parent = nullptr) : QObject(parent) {}

    /// Light (true) or dark (false) rendering of the whole fixture.
    bool light() const { return m_light; }
    void setLight(bool light);
    /// Value of the first checkbox.
    bool checked() const { return m_checked; }
    void setChecked(bool checked);
    /// Value of the second checkbox.
    bool unchecked() const { return m_unchecked; }
    void setUnchecked(bool unchecked);
    /// Value of the select.
    int selection() const { return m_selection; }
    void setSelection(int selection);
    /// Shown as text inside the fixture, so that raising it makes every control repaint.
    int revision() const { return m_revision; }
    void setRevision(int revision);

Q_SIGNALS:
    void changed();

private:
    bool m_light = true;
    bool m_checked = true;
    bool m_unchecked = false;
    int m_selection = 0;
    int m_revision = 0;
};

/// A named marker around one measured control: it draws nothing and takes exactly the control's frame, so a check
/// finds that control's rectangle by the probe's name.
class ControlSurfaceProbeView : public QWidget
{
    Q_OBJECT

public:
    explicit ControlSurfaceProbeView(QWidget *parent = nullptr) : QWidget(parent) {}
    /// A probe named `name` holding `control` at its own frame.
    static ControlSurfaceProbeView *wrapping(QWidget *control, const QString &name);

    QString name;
};

/// One cell of a month grid drawn with the calendars' own `WorkbenchCalendarDayStyle`: a selected cell, today or not,
/// is filled with the accent; an unselected today cell gets the accent ring along its edge over the ordinary
/// background, which stays clear unless the cell is hovered or pressed.
class ControlSurfaceDayCell : public QAbstractButton
{
    Q_OBJECT

public:
    ControlSurfaceDayCell(bool selected, bool today, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {36, 34}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected;
    bool m_today;
};

/// The control-surface suite's fixture: production kit controls in the qingbiMist theme at 0.7 opacity, 440 by 360
/// points, on cyan while light and black while dark, each measured control behind a named probe. It follows its
/// state; it is never shown.
class ControlSurfaceFixture : public QWidget
{
    Q_OBJECT

public:
    explicit ControlSurfaceFixture(ControlSurfaceState &state, QWidget *parent = nullptr);

    ControlSurfaceState &state() const { return m_state; }
    WBSelect *select() const { return m_select; }
    WBButton *regularButton() const { return m_regular; }
    WBButton *primaryButton() const { return m_primary; }
    WBCheckbox *checkedBox() const { return m_checked; }
    WBCheckbox *uncheckedBox() const { return m_unchecked; }
    WBPageNote *note() const { return m_note; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    /// Brings the look and every bound control in step with the state.
    void follow();

    ControlSurfaceState &m_state;
    WBSelect *m_select = nullptr;
    WBButton *m_regular = nullptr;
    WBButton *m_primary = nullptr;
    WBCheckbox *m_checked = nullptr;
    WBCheckbox *m_unchecked = nullptr;
    WBPageNote *m_note = nullptr;
    QLabel *m_revision = nullptr;
};

} // namespace QuorvelDarireri
