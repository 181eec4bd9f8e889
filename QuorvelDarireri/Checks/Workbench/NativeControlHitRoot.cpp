/*
 * Builds a page holding one select and one slider under layers that vary by scenario, so mouse
 * hits can be tried in each arrangement. The root's constructor works from the outside in: strips
 * that let clicks through, then the panel, the card and one of two row layouts, with optional
 * material and scroller layers placed behind. Both controls share one NativeControlHitState: a
 * control writes to it, its signal writes back, and equality tests end the echo. The hosting view
 * wraps a root and can turn presses left unhandled into a window move.
 */
#include "QuorvelDarireri/Checks/Workbench/NativeControlHitRoot.h"

#include "QuorvelDarireri/Checks/Harness/CheckFixtureLook.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchOverlayScrollbars.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>

namespace QuorvelDarireri {

namespace {

QFont nativeControlHitFont(const QWidget *widget, int pixelSize, QFont::Weight weight = QFont::Normal)
{
    // Starts from a copy of the widget's font, so the family and other traits stay and only the
    // size and weight change. The size is in pixels, not points.
    QFont font = widget->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QLabel *nativeControlHitLabel(const QString &text, QWidget *parent, int pixelSize, QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(text, parent);
    // The font comes from the parent, so the parent must already have its final font when the
    // label is made.
    label->setFont(nativeControlHitFont(parent, pixelSize, weight));
    return label;
}

// A clear area that takes no part in hit-testing: clicks over it reach what lies below.
QWidget *nativeControlHitClearArea(QWidget *parent)
{
    auto *area = new QWidget(parent);
    // The attribute covers the area's children as well, so a control placed inside one would get
    // no clicks.
    area->setAttribute(Qt::WA_TransparentForMouseEvents);
    return area;
}

// Lays `background` behind `content`, both at the content's size: one grid cell holds both, and the background,
// created first, stays below.
QWidget *nativeControlHitBehind(QWidget *background, QWidget *content, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // The holder takes over both widgets, whatever parent they had before; callers must place the
    // returned holder, not the content, in their layout.
    background->setParent(holder);
    content->setParent(holder);
    grid->addWidget(background, 0, 0);
    grid->addWidget(content, 0, 0);
    // Stacking follows the order of the children, not the grid. Keeping the background at the
    // bottom lets the content receive presses first where the two overlap.
    background->lower();
    return holder;
}

} // namespace

void NativeControlHitState::setSelection(int selection)
{
    if (selection == m_selection)
        return;
    // Stored before the signal: the select is set again from this signal, and if it reports the
    // same number back, the test above ends the round.
    m_selection = selection;
    Q_EMIT selectionChanged(selection);
}

void NativeControlHitState::setValue(double value)
{
    // An exact comparison is enough here, because setDoubleValue() compares whole steps and leaves
    // a slider that is already on the right step alone.
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged(value);
}

NativeControlHitSlider::NativeControlHitSlider(NativeControlHitState *state, QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    // QSlider holds integers only, so the range 0.5 to 0.9 is expressed in steps of 1 / kSteps.
    // Rounding matters: a product that lands just under a whole number would lose a step if it
    // were merely cut to int.
    setRange(int(std::lround(0.5 * kSteps)), int(std::lround(0.9 * kSteps)));
    // Reports values during a drag, not just on release, so the state follows the handle.
    setTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Isolated diagnostic slider"));
    // Done before the connections, so neither the value taken on from setRange() nor the rounding
    // of the state's value is written back to the state during construction.
    setDoubleValue(state->value());
    // Both ways: the slider writes the state as it moves, and shows what the state holds.
    connect(this, &QSlider::valueChanged, state, [this, state] { state->setValue(doubleValue()); });
    connect(state, &NativeControlHitState::valueChanged, this, &NativeControlHitSlider::setDoubleValue);
}

void NativeControlHitSlider::setDoubleValue(double value)
{
    // The parameter hides QSlider::value(), hence `this->` below. Comparing steps rather than
    // doubles means a difference too small to move the handle causes no new signal. QSlider limits
    // a result outside the range to its nearest end.
    const int steps = int(std::lround(value * kSteps));
    if (steps != this->value())
        setValue(steps);
}

QSize NativeControlHitSlider::sizeHint() const
{
    return {170, 32};
}

// Takes ownership of `root`, which must not be null, and lets it fill the whole view.
NativeControlHitHostingView::NativeControlHitHostingView(QWidget *root, bool movableByBackground, QWidget *parent)
    : QWidget(parent), m_root(root), m_movableByBackground(movableByBackground)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    root->setParent(this);
    layout->addWidget(root);
}

void NativeControlHitHostingView::mousePressEvent(QMouseEvent *event)
{
    // Only presses that no control took arrive here: they move a window that is movable by its background.
    if (m_movableByBackground && event->button() == Qt::LeftButton && window()->windowHandle() != nullptr) {
        // windowHandle() is null until the top-level window has a native window, so the condition
        // tests it before use. The platform then runs the move, and the press is accepted so that
        // it goes no further.
        window()->windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    // Other presses take the QWidget default, which ignores the event and lets it travel on to the
    // parent.
    QWidget::mousePressEvent(event);
}

NativeControlHitRoot::NativeControlHitRoot(NativeControlHitState *state, const NativeControlHitScenario &scenario,
                                           QWidget *parent)
    : QWidget(parent), m_state(state), m_scenario(scenario)
{
    // The explicit default modifiers change nothing but are set, as a page that spells them out would.
    if (scenario.explicitAccessibilityFalse)
        setProperty("accessibilityHidden", false);
    if (scenario.explicitDisabledFalse)
        setEnabled(true);
    // Must come before buildPanel(): the labels copy their parent's font when they are created.
    setFont(nativeControlHitFont(this, 12));

    auto *stack = new QVBoxLayout(this);
    // The one pixel border shifts everything inside: the panel starts at kSidebarWidth + 1 across
    // and kTitleBarHeight + 1 down.
    stack->setContentsMargins(1, 1, 1, 1);
    stack->setSpacing(0);
    QWidget *titleBar = nativeControlHitClearArea(this);
    titleBar->setFixedHeight(kTitleBarHeight);
    stack->addWidget(titleBar);

    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    QWidget *sidebar = nativeControlHitClearArea(this);
    sidebar->setFixedWidth(kSidebarWidth);
    row->addWidget(sidebar);
    // This call also creates the select and the slider and sets their members. The stretch gives
    // the panel all the width beside the fixed sidebar.
    row->addWidget(buildPanel(), 1);
    stack->addLayout(row, 1);

    WorkbenchEnvironment::apply(this, checkFixtureLook());
    // The plain labels read the look's text colour, as the page's labels do.
    QPalette colours = palette();
    // Set on the root alone; Qt passes the colour down to child labels that have no text colour of
    // their own.
    colours.setColor(QPalette::WindowText, checkFixtureLook().palette().text());
    setPalette(colours);
}

// Returns the finished panel for the constructor to place, either in a scroll view or in a plain
// frame, with the scroller layer behind it if the scenario asks for one.
QWidget *NativeControlHitRoot::buildPanel()
{
    // The padded panel content: the title and the card, at most 1360 wide and 629 high, top leading.
    auto *content = new QWidget(this);
    auto *padding = new QVBoxLayout(content);
    padding->setContentsMargins(35, 22, 35, 16);
    padding->setSpacing(0);
    auto *column = new QWidget(content);
    column->setMaximumWidth(1360);
    // With the padding, the content is 22 + 629 + 16 = 667 high. The title takes 58 of the 629,
    // which leaves 571 for the card and the stretch below it.
    column->setFixedHeight(629);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    QLabel *title = nativeControlHitLabel(QStringLiteral("Native control hit-test isolation"), column, 12);
    title->setFixedHeight(58);
    title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    columnLayout->addWidget(title);
    columnLayout->addWidget(buildCard());
    columnLayout->addStretch(1);
    padding->addWidget(column, 0, Qt::AlignTop);

    QWidget *panel = content;
    const bool probe = m_scenario.decoration == NativeControlHitDecoration::probe ||
                       m_scenario.decoration == NativeControlHitDecoration::materialAndProbe;
    if (probe) {
        // The overlay scroller of the workbench's scroll views, lying behind the panel as on a page.
        auto *source = new QScrollBar(Qt::Vertical, this);
        // The explicit hide keeps Qt from showing this bar together with the root. It serves as
        // the overlay's source and is owned by the root.
        source->hide();
        panel = nativeControlHitBehind(new WorkbenchOverlayScrollbars(Qt::Vertical, source), content, this);
    }

    if (m_scenario.scroll)
        return new WorkbenchScrollView(panel, Qt::Vertical, true, this);
    auto *framed = new QWidget(this);
    auto *framedLayout = new QVBoxLayout(framed);
    framedLayout->setContentsMargins(0, 0, 0, 0);
    framedLayout->setSpacing(0);
    panel->setParent(framed);
    framedLayout->addWidget(panel);
    // Takes the spare height, so the panel stays at the top of the frame.
    framedLayout->addStretch(1);
    return framed;
}

// The shift is added to the top margin inside the card, so the content moves while the card's own
// edge stays. A shift of 0.5 rounds up to 1 and gives a margin of 15; a shift of 0 leaves it at
// 14.
QWidget *NativeControlHitRoot::buildCard()
{
    auto *card = new QWidget(this);
    auto *layout = new QVBoxLayout(card);
    // Widget geometry is in whole logical pixels: a half-point shift moves the card's content by the nearest
    // whole pixel that still moves it.
    layout->setContentsMargins(14, 14 + int(std::ceil(m_scenario.shift)), 14, 14);
    layout->setSpacing(0);
    QLabel *caption = nativeControlHitLabel(QStringLiteral("Actual WBSelect and NSSlider"), card, 12);
    caption->setMinimumHeight(28);
    caption->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    layout->addWidget(caption);
    // Just one of the two builders runs, so a root has a single select and a single slider.
    layout->addWidget(m_scenario.productionTrailing ? buildProductionRows() : buildSimpleRows());

    const bool material = m_scenario.decoration == NativeControlHitDecoration::material ||
                          m_scenario.decoration == NativeControlHitDecoration::materialAndProbe;
    if (!material)
        return card;
    auto *surface =
        new WorkbenchMaterialSurfaceWidget(WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::card, 15, false));
    // The margins belong to the card's own layout, so the surface lies behind them too and not
    // just behind the rows.
    return nativeControlHitBehind(surface, card, this);
}

// Starts from the state's present selection and connects both directions. The select has no parent
// yet; addRow() gives it one.
WBSelect *NativeControlHitRoot::makeSelect()
{
    m_select = new WBSelect(QStringLiteral("Isolated diagnostic popup"), m_state->selection(),
                            {{0, QStringLiteral("First")}, {1, QStringLiteral("Second")}});
    connect(m_select, &WBSelect::selectionChanged, m_state,
            [this](const QVariant &selection) { m_state->setSelection(selection.toInt()); });
    connect(m_state, &NativeControlHitState::selectionChanged, m_select,
            [this](int selection) { m_select->setSelection(selection); });
    // Equal minimum and maximum sizes pin the select at 174 by 32 in both row layouts.
    m_select->setFixedSize(174, 32);
    return m_select;
}

QWidget *NativeControlHitRoot::buildSimpleRows()
{
    auto *rows = new QWidget(this);
    auto *layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto addRow = [&](const QString &text, QWidget *control) {
        auto *row = new QWidget(rows);
        // A control 32 high, centred in a row of 64, has 16 pixels of row above it and 16 below.
        // Those bands belong to the row, not to the control.
        row->setFixedHeight(64);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(nativeControlHitLabel(text, row, 12));
        line->addStretch(1);
        control->setParent(row);
        line->addWidget(control, 0, Qt::AlignVCenter);
        layout->addWidget(row);
    };
    addRow(QStringLiteral("Popup"), makeSelect());
    // Created without a parent, like the select; addRow() attaches it to its row.
    m_slider = new NativeControlHitSlider(m_state);
    m_slider->setFixedSize(170, 32);
    addRow(QStringLiteral("Slider"), m_slider);
    return rows;
}

QWidget *NativeControlHitRoot::buildProductionRows()
{
    auto *rows = new QWidget(this);
    auto *layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The trailing widgets have fixed widths of 174 and 224 already, so this choice changes the
    // policy the layout sees, not the width they get.
    const QSizePolicy::Policy trailingPolicy = m_scenario.fixedTrailing ? QSizePolicy::Fixed : QSizePolicy::Preferred;

    const auto addRow = [&](const QString &title, const QString &subtitle, QWidget *trailing) {
        auto *row = new QWidget(rows);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 13, 0, 13);
        line->setSpacing(16);
        auto *labels = new QWidget(row);
        labels->setMaximumWidth(560);
        auto *labelsLayout = new QVBoxLayout(labels);
        labelsLayout->setContentsMargins(0, 0, 0, 0);
        labelsLayout->setSpacing(4);
        QLabel *titleLabel = nativeControlHitLabel(title, labels, 12, QFont::Medium);
        // The minimum heights round up to 18 and 16. With the gap of 4 and the margins of 13 above
        // and below, a row is at least 18 + 4 + 16 + 26 = 64 high, the height of the simple rows.
        titleLabel->setMinimumHeight(int(std::ceil(17.4)));
        // The settings rows' subtitle: 11 pt with 2 pt between its lines.
        auto *subtitleLabel = new WBText(subtitle, 11, WBText::Role::secondary, false, labels);
        subtitleLabel->setLineSpacing(2);
        subtitleLabel->setMinimumHeight(int(std::ceil(15.95)));
        labelsLayout->addWidget(titleLabel);
        labelsLayout->addWidget(subtitleLabel);
        line->addWidget(labels, 0, Qt::AlignLeading | Qt::AlignVCenter);
        // Absorbs the spare width, which pushes the trailing widget to the right edge even when
        // the labels stop at 560.
        line->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        trailing->setParent(row);
        // Replaces the horizontal policy alone; the vertical one is read back and kept.
        trailing->setSizePolicy(trailingPolicy, trailing->sizePolicy().verticalPolicy());
        line->addWidget(trailing, 0, Qt::AlignVCenter);
        layout->addWidget(row);
    };

    addRow(QStringLiteral("外观"), QStringLiteral("工作台、启动器与浮层保持一致"), makeSelect());

    auto *opacity = new QWidget(rows);
    opacity->setFixedWidth(224);
    auto *opacityLayout = new QVBoxLayout(opacity);
    opacityLayout->setContentsMargins(0, 0, 0, 0);
    opacityLayout->setSpacing(2);
    auto *sliderLine = new QHBoxLayout;
    sliderLine->setSpacing(10);
    m_slider = new NativeControlHitSlider(m_state, opacity);
    m_slider->setMinimumWidth(150);
    // Of the 224 available, the percent label takes 36 and the spacing 10. That leaves 178, so the
    // slider reaches its maximum of 170.
    m_slider->setMaximumWidth(170);
    m_slider->setFixedHeight(32);
    sliderLine->addWidget(m_slider, 1);
    QLabel *percent = nativeControlHitLabel(QStringLiteral("70%"), opacity, 12);
    percent->setFixedWidth(36);
    percent->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    sliderLine->addWidget(percent);
    opacityLayout->addLayout(sliderLine);
    auto *legend = new QHBoxLayout;
    // The labels at the two ends name the slider's limits, 0.5 and 0.9, and have to change along
    // with the range set in its constructor.
    legend->addWidget(nativeControlHitLabel(QStringLiteral("50% · 更通透"), opacity, 11));
    legend->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    legend->addWidget(nativeControlHitLabel(QStringLiteral("90% · 更清晰"), opacity, 11));
    opacityLayout->addLayout(legend);
    // The trailing widget here is the whole block, so the slider sits one level deeper than in the
    // simple rows, and its centre lies above the row's because the legend is below it.
    addRow(QStringLiteral("界面不透明度"), QStringLiteral("卡片、导航、菜单与 Mini 同步调整"), opacity);
    return rows;
}

} // namespace QuorvelDarireri
