/*
 * Builds a panel of kit controls and keeps it in step with a ControlSurfaceState. A change runs in
 * a loop: a control's signal calls a state setter, the setter emits changed(), and the fixture
 * writes the whole state back into its controls. The equality test in the setters ends that loop.
 * The constructor creates the controls first, connects them next and calls follow() last, since
 * follow() uses the select, both checkboxes and the revision label without null tests. The state
 * is held by reference and must outlive the fixture.
 */
#include "QuorvelDarireri/Checks/Workbench/ControlSurfaceFixture.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBPageNote.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WorkbenchCalendarDayStyle.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

void ControlSurfaceState::setLight(bool light)
{
    if (m_light == light)
        return;
    // Stored before the signal, because follow() and the swatch handler read light() back while
    // changed() is being emitted.
    m_light = light;
    Q_EMIT changed();
}

void ControlSurfaceState::setChecked(bool checked)
{
    // Stops the echo from the checkbox. For example, setChecked(false) emits changed(), follow()
    // unticks the box, its toggled(false) calls this setter again, and the value already matches.
    if (m_checked == checked)
        return;
    m_checked = checked;
    Q_EMIT changed();
}

void ControlSurfaceState::setUnchecked(bool unchecked)
{
    if (m_unchecked == unchecked)
        return;
    m_unchecked = unchecked;
    Q_EMIT changed();
}

void ControlSurfaceState::setSelection(int selection)
{
    if (m_selection == selection)
        return;
    m_selection = selection;
    Q_EMIT changed();
}

void ControlSurfaceState::setRevision(int revision)
{
    // Passing the current number emits nothing, so a caller that wants another rebuild must pass a
    // different one, such as 1 after 0.
    if (m_revision == revision)
        return;
    m_revision = revision;
    Q_EMIT changed();
}

// The layout makes the probe the parent of `control`. The probe itself is returned without a
// parent, so the caller must place it in a layout or delete it.
ControlSurfaceProbeView *ControlSurfaceProbeView::wrapping(QWidget *control, const QString &name)
{
    auto *probe = new ControlSurfaceProbeView;
    probe->name = name;
    probe->setObjectName(QStringLiteral("control-surface-probe-") + name);
    auto *layout = new QHBoxLayout(probe);
    // Zero margins keep the probe's rectangle equal to the control's; any padding here would shift
    // what a check measures by the probe's name.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(control);
    return probe;
}

ControlSurfaceDayCell::ControlSurfaceDayCell(bool selected, bool today, QWidget *parent)
    : QAbstractButton(parent), m_selected(selected), m_today(today)
{
    setFixedSize(36, 34);
    // Makes Qt repaint the cell when the pointer enters or leaves, which keeps the underMouse()
    // state used in paintEvent() current.
    setAttribute(Qt::WA_Hover);
}

void ControlSurfaceDayCell::paintEvent(QPaintEvent *)
{
    // The production day style, as every calendar of the workbench draws a day: the checks measure its fill and ring.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const WorkbenchCalendarDayStyle style{m_selected, m_today};
    const QRectF cell(rect());
    // Background first, overlay second, so that what the overlay draws lies on top of the fill.
    // Both get the same rectangle and button state.
    style.paintBackground(painter, cell, palette, isEnabled(), isDown(), underMouse());
    style.paintOverlay(painter, cell, palette, isEnabled(), isDown(), underMouse());
}

namespace {

QWidget *controlSurfaceSwatch(const QColor &color)
{
    auto *swatch = new QWidget;
    swatch->setFixedSize(12, 12);
    // A plain child widget leaves its background unpainted by default; without this the Window
    // colour set below would not show.
    swatch->setAutoFillBackground(true);
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, color);
    swatch->setPalette(palette);
    return swatch;
}

/// A row of controls, each centred vertically at its own height.
QHBoxLayout *controlSurfaceRow(const QList<QWidget *> &elements)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (QWidget *element : elements)
        row->addWidget(element, 0, Qt::AlignVCenter);
    // Takes the spare width, so the controls stay packed at the left instead of spreading over the
    // row.
    row->addStretch(1);
    return row;
}

WorkbenchEnvironmentValues controlSurfaceLook(bool light)
{
    WorkbenchEnvironmentValues look;
    look.theme = DarireriTheme::qingbiMist;
    look.opacity = 0.7;
    look.backgroundMotion = false;
    // The explicit appearance and the system flag come from the same argument, so the two cannot
    // disagree within one look.
    look.appearance = light ? DarireriAppearance::light : DarireriAppearance::dark;
    look.systemLight = light;
    return look;
}

} // namespace

ControlSurfaceFixture::ControlSurfaceFixture(ControlSurfaceState &state, QWidget *parent)
    : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("control-surface-fixture"));
    setFixedSize(440, 360);
    WorkbenchEnvironment::apply(this, controlSurfaceLook(state.light()));
    // Repeats the theme and the 0.7 opacity of controlSurfaceLook(). The same values stand again
    // in the swatch handler and in follow(), so a change to one has to be made in all of them.
    const ThemePalette palette(DarireriTheme::qingbiMist, state.light(), DarireriAppearance::system, 0.7);

    auto *content = new QVBoxLayout(this);
    content->setContentsMargins(16, 16, 16, 16);
    content->setSpacing(12);
    content->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    m_regular = new WBButton(QStringLiteral("管理分类"), WBButtonStyle());
    // Options 1 and 2 carry the same label on purpose of identity: only the numeric value tells
    // them apart, so a check cannot rely on the text.
    m_select = new WBSelect(QStringLiteral("全部分类"), QVariant(state.selection()),
                            {{QVariant(0), QStringLiteral("全部分类")},
                             {QVariant(1), QStringLiteral("订阅")},
                             {QVariant(2), QStringLiteral("订阅")}});
    m_select->setFixedWidth(164);
    auto *compact = new WBButton(QStringLiteral("返回"), WBButtonStyle(false, false, true));
    // The select goes in without a probe; it is reached through select(), while the two buttons
    // beside it are also found by probe name.
    content->addLayout(
        controlSurfaceRow({ControlSurfaceProbeView::wrapping(m_regular, QStringLiteral("regular")), m_select,
                           ControlSurfaceProbeView::wrapping(compact, QStringLiteral("compact"))}));

    m_primary = new WBButton(QStringLiteral("保存"), WBButtonStyle(true));
    // The swatches are the reference colours: the accent of this same rendering.
    auto *primarySwatch = controlSurfaceSwatch(palette.accent());
    auto *selectionSwatch = controlSurfaceSwatch(palette.accent());
    auto *todaySwatch = controlSurfaceSwatch(palette.accent());
    // The four day cells cover each combination of selected and today, followed by one accent
    // swatch for each thing compared with it.
    content->addLayout(controlSurfaceRow({
        ControlSurfaceProbeView::wrapping(m_primary, QStringLiteral("primary")),
        ControlSurfaceProbeView::wrapping(new ControlSurfaceDayCell(false, false), QStringLiteral("day-ordinary")),
        ControlSurfaceProbeView::wrapping(new ControlSurfaceDayCell(false, true), QStringLiteral("day-today")),
        ControlSurfaceProbeView::wrapping(new ControlSurfaceDayCell(true, false), QStringLiteral("day-selected")),
        ControlSurfaceProbeView::wrapping(new ControlSurfaceDayCell(true, true), QStringLiteral("day-selected-today")),
        ControlSurfaceProbeView::wrapping(primarySwatch, QStringLiteral("primary-swatch")),
        ControlSurfaceProbeView::wrapping(selectionSwatch, QStringLiteral("selection-swatch")),
        ControlSurfaceProbeView::wrapping(todaySwatch, QStringLiteral("today-swatch")),
    }));

    m_note = new WBPageNote(QStringLiteral("存储按十进制显示（1 GB = 10 亿字节）。"));
    content->addWidget(ControlSurfaceProbeView::wrapping(m_note, QStringLiteral("note")));

    m_checked = new WBCheckbox(QStringLiteral("实时网络"));
    m_unchecked = new WBCheckbox(QStringLiteral("运行内存"));
    content->addWidget(ControlSurfaceProbeView::wrapping(m_checked, QStringLiteral("checked")));
    content->addWidget(ControlSurfaceProbeView::wrapping(m_unchecked, QStringLiteral("unchecked")));

    m_revision = new QLabel;
    // The revision only forces a rebuild; a screen reader has nothing to say about it.
    WorkbenchDecoration::hideFromAccessibility(m_revision);
    content->addWidget(m_revision);
    content->addStretch(1);

    // toInt() gives 0 for a value that is not a number, which is also the value of the first
    // option.
    connect(m_select, &WBSelect::selectionChanged, this,
            [this](const QVariant &selection) { m_state.setSelection(selection.toInt()); });
    connect(m_checked, &QCheckBox::toggled, this, [this](bool on) { m_state.setChecked(on); });
    connect(m_unchecked, &QCheckBox::toggled, this, [this](bool on) { m_state.setUnchecked(on); });
    connect(&m_state, &ControlSurfaceState::changed, this, &ControlSurfaceFixture::follow);

    // Swatches follow the look of each rendering.
    connect(&m_state, &ControlSurfaceState::changed, this, [this, primarySwatch, selectionSwatch, todaySwatch] {
        // The swatches are local pointers captured by the handler. They belong to the fixture's
        // widget tree, and passing `this` as context drops the connection when the fixture is
        // destroyed.
        const ThemePalette look(DarireriTheme::qingbiMist, m_state.light(), DarireriAppearance::system, 0.7);
        for (QWidget *swatch : {primarySwatch, selectionSwatch, todaySwatch}) {
            QPalette colours = swatch->palette();
            colours.setColor(QPalette::Window, look.accent());
            swatch->setPalette(colours);
        }
    });
    // The checkboxes were created without a value, so this first call gives them the state's
    // values. The toggled signals it causes find those values already stored and emit nothing
    // further.
    follow();
}

void ControlSurfaceFixture::follow()
{
    WorkbenchEnvironment::apply(this, controlSurfaceLook(m_state.light()));
    m_select->setSelection(QVariant(m_state.selection()));
    m_checked->setChecked(m_state.checked());
    m_unchecked->setChecked(m_state.unchecked());
    // A new number changes the label's text, which is how a revision reaches the widgets at all.
    m_revision->setText(QString::number(m_state.revision()));
    const ThemePalette palette(DarireriTheme::qingbiMist, m_state.light(), DarireriAppearance::system, 0.7);
    QPalette colours = m_revision->palette();
    colours.setColor(QPalette::WindowText, palette.text());
    m_revision->setPalette(colours);
    // The fixture's own background depends on light(), so it needs a repaint of its own besides
    // those of its children.
    update();
}

void ControlSurfaceFixture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_state.light() ? QColor(Qt::cyan) : QColor(Qt::black));
}

} // namespace QuorvelDarireri
