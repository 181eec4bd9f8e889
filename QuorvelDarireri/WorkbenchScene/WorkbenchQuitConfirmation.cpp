/*
 * Asks before quitting in a panel that is painted by hand, with three real buttons laid over it.
 * The buttons and Escape only change the model; its signals come back through refresh, which
 * enables or disables the buttons. The panel's height is measured from the same fonts, texts and
 * gaps that paintEvent draws with, and both the painting and the button layout start from
 * panelRect, so measuring and painting must change together.
 */
#include "QuorvelDarireri/WorkbenchScene/WorkbenchQuitConfirmation.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleLabel.h"
#include "QuorvelDarireri/DesignKit/WBEscapeRoute.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogAccessibility.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchBlurCover.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <cmath>

namespace QuorvelDarireri {

namespace {

constexpr int quitPanelPadding = 24;
constexpr int quitIconSize = 42;
constexpr double quitLineSpacing = 5;
constexpr double quitShadowBlur = 15;
constexpr double quitShadowOffset = 18;
constexpr int quitShadowReach = 48;

// One surface serves every instance; it is built on first use and takes the palette only when it
// paints.
const WorkbenchMaterialSurface &quitPanelSurface()
{
    static const WorkbenchMaterialSurface surface(WorkbenchMaterialSurface::Kind::panel, 15, false, std::nullopt);
    return surface;
}

// 440 less 24 on both sides leaves 392 for the text.
int quitTextWidth()
{
    return WorkbenchQuitConfirmation::kPanelWidth - 2 * quitPanelPadding;
}

} // namespace

QString WorkbenchQuitConfirmation::title()
{
    return QStringLiteral("退出 Quorvel？");
}

QString WorkbenchQuitConfirmation::stopsText()
{
    return QStringLiteral("退出后，后台设备监测、流量记录和 Quorvel 本机提醒都会停止。");
}

QString WorkbenchQuitConfirmation::closeWindowText()
{
    return QStringLiteral("只想收起界面，可以选择关闭窗口。系统提醒事项仍由系统管理。");
}

WorkbenchQuitConfirmation::WorkbenchQuitConfirmation(WorkbenchAppModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("window-quit-confirmation"));
    setAccessibleName(title());
    // The two paragraphs are painted rather than held in labels, so this description is how a
    // screen reader gets their text.
    setAccessibleDescription(stopsText() + closeWindowText());
    // Backdrop and panel are one modal dialog: a screen reader announces it and knows the window behind is inert.
    WorkbenchDialogAccessibility::markDialog(this);
    setFocusPolicy(Qt::StrongFocus);

    m_cancel = new WBButton(QStringLiteral("取消"), WBButtonStyle(), this);
    m_closeWindow = new WBButton(QStringLiteral("只关闭窗口"), WBButtonStyle(), this);
    m_quit = new WBButton(QStringLiteral("退出 Quorvel"), WBButtonStyle(false, true, false), this);
    m_cancel->setObjectName(QStringLiteral("window-quit-cancel"));
    m_closeWindow->setObjectName(QStringLiteral("window-quit-close-window"));
    m_quit->setObjectName(QStringLiteral("window-quit-confirm"));
    // The accessible name is read back from the label, so the spoken and the visible text cannot
    // drift apart.
    for (WBButton *button : {m_cancel, m_closeWindow, m_quit})
        button->setAccessibleName(button->label().text);

    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_model.setConfirmingQuit(false); });
    connect(m_closeWindow, &QAbstractButton::clicked, this, [this] {
        // Taken first: hiding the panel may already remove this view.
        const std::function<void()> closeWindow = m_model.closeWindow;
        m_model.setConfirmingQuit(false);
        if (closeWindow)
            closeWindow();
    });
    connect(m_quit, &QAbstractButton::clicked, this, [this] { m_model.confirmQuit(); });
    // Both signals lead to the same refresh, which reads the current state and can run any number
    // of times.
    connect(&m_model, &WorkbenchAppModel::quitStateChangedSignal, this, &WorkbenchQuitConfirmation::refresh);
    connect(&m_model, &WorkbenchAppModel::changed, this, &WorkbenchQuitConfirmation::refresh);
    refresh();
}

void WorkbenchQuitConfirmation::refresh()
{
    const bool quitting = m_model.quitting();
    for (WBButton *button : {m_cancel, m_closeWindow})
        button->setEnabled(!quitting);
    m_quit->setEnabled(!quitting);
}

QFont WorkbenchQuitConfirmation::titleFont() const
{
    // The scale is read from the environment on each call, so nothing has to be reset when it
    // changes.
    return WBButtonStyleLabel::font(font(), 20 * WorkbenchEnvironment::of(this).scale, QFont::Medium);
}

QFont WorkbenchQuitConfirmation::bodyFont() const
{
    return WBButtonStyleLabel::font(font(), 12 * WorkbenchEnvironment::of(this).scale, QFont::Normal);
}

// Adds up the line heights with 5 between lines but none after the last: three lines of 16 give 48
// + 10 = 58. An empty gap at the end would push everything below it down.
double WorkbenchQuitConfirmation::paragraphHeight(const QString &text) const
{
    QTextLayout layout(text, bodyFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    bool first = true;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the height is read and the next line is created, because
        // it decides where this line breaks.
        line.setLineWidth(quitTextWidth());
        if (!first)
            y += quitLineSpacing;
        first = false;
        y += line.height();
    }
    layout.endLayout();
    return std::ceil(y);
}

// Wraps with the same font, wrap mode and width as paragraphHeight; a difference in any of them
// would let the text outgrow the space measured for it. The colour is the painter's current pen.
void WorkbenchQuitConfirmation::paintParagraph(QPainter &painter, const QString &text, const QPointF &origin) const
{
    QTextLayout layout(text, bodyFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(quitTextWidth());
        line.setPosition(QPointF(0, y));
        // The spacing added after the last line has no effect here, since y is dropped when the
        // loop ends.
        y += line.height() + quitLineSpacing;
    }
    layout.endLayout();
    layout.draw(&painter, origin);
}

int WorkbenchQuitConfirmation::panelHeight() const
{
    const double titleHeight = std::ceil(QFontMetricsF(titleFont()).height());
    const double buttons = m_quit->sizeHint().height();
    // Icon, title, first paragraph, second paragraph and buttons from top to bottom, with the gaps
    // 16, 12, 8 and 24 between them. paintEvent steps through the same gaps down to the second
    // paragraph, and the buttons are placed from the bottom edge.
    const double content = quitIconSize + 16 + titleHeight + 12 + paragraphHeight(stopsText()) + 8 +
                           paragraphHeight(closeWindowText()) + 24 + buttons;
    return int(std::ceil(content)) + 2 * quitPanelPadding;
}

QRect WorkbenchQuitConfirmation::panelRect() const
{
    const int height = panelHeight();
    return QRect((width() - kPanelWidth) / 2, (this->height() - height) / 2, kPanelWidth, height);
}

void WorkbenchQuitConfirmation::layoutButtons()
{
    const QRect panel = panelRect();
    // QRect's bottom() and right() name the last pixel inside, so 1 is added to get the true edge.
    // In a widget 1000 wide the panel spans 280 to 720, and the buttons end at 696.
    const int bottom = panel.bottom() + 1 - quitPanelPadding;
    int right = panel.right() + 1 - quitPanelPadding;
    // Placed from right to left, 8 apart: quit at the right edge, then close window, with cancel
    // leftmost.
    for (WBButton *button : {m_quit, m_closeWindow, m_cancel}) {
        const QSize size = button->sizeHint();
        button->setGeometry(right - size.width(), bottom - size.height(), size.width(), size.height());
        right -= size.width() + 8;
    }
}

void WorkbenchQuitConfirmation::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
}

bool WorkbenchQuitConfirmation::event(QEvent *event)
{
    // A new environment can change the font scale and with it the panel's height, which moves the
    // buttons without any resize of this widget.
    if (event->type() == WorkbenchEnvironment::changeEventType())
        layoutButtons();
    return QWidget::event(event);
}

void WorkbenchQuitConfirmation::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Escape goes to the panel as a whole: no button is the default one.
    setFocus(Qt::OtherFocusReason);
}

void WorkbenchQuitConfirmation::keyPressEvent(QKeyEvent *event)
{
    if (isPlainEscape(*event)) {
        if (!m_model.quitting())
            m_model.setConfirmingQuit(false);
        // Accepted even while quitting, when it does nothing, so that the key does not travel on
        // to the parent widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WorkbenchQuitConfirmation::mousePressEvent(QMouseEvent *event)
{
    // The backdrop takes every click and does nothing with it.
    event->accept();
}

void WorkbenchQuitConfirmation::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

// Renders the panel's blurred silhouette once and keeps it until the panel size or the pixel ratio
// changes, since blurring on every repaint would be costly. The returned reference points at the
// member, so a later call with other values replaces the image behind it.
const QImage &WorkbenchQuitConfirmation::shadowImage(const QSize &panelSize, qreal ratio)
{
    if (m_shadowPanelSize == panelSize && m_shadowRatio == ratio && !m_shadow.isNull())
        return m_shadow;
    // A margin of 48 on each side gives the blur room to fade out: a panel of 440 by 300 needs an
    // image of 536 by 396, or 1072 by 792 pixels at ratio 2.
    const QSize size = panelSize + QSize(2 * quitShadowReach, 2 * quitShadowReach);
    QImage mask(size * ratio, QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(ratio);
    mask.fill(Qt::transparent);
    {
        // The inner block ends the painter before the mask is read for blurring.
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(quitShadowReach, quitShadowReach), QSizeF(panelSize)), 15, 15);
        painter.fillPath(path, QColor(0, 0, 0, int(std::round(0.35 * 255))));
    }
    // The radius is scaled to device pixels, so 15 becomes 30 at ratio 2 and the shadow looks
    // equally soft on every screen.
    m_shadow = WorkbenchBlurCover::blurred(mask, quitShadowBlur * ratio);
    m_shadow.setDevicePixelRatio(ratio);
    m_shadowPanelSize = panelSize;
    m_shadowRatio = ratio;
    return m_shadow;
}

void WorkbenchQuitConfirmation::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The backdrop is the palette's scrim: clear in every appearance, so nothing is painted for it.
    const QRect panel = panelRect();
    // The ratio comes from the device being painted on, which can differ from the screen's when
    // the widget is rendered into an image.
    const qreal ratio = std::max<qreal>(1, painter.device()->devicePixelRatioF());
    // Moving back by the reach puts the silhouette exactly under the panel; the offset then drops
    // it 18 lower.
    painter.drawImage(QPointF(panel.left() - quitShadowReach, panel.top() - quitShadowReach + quitShadowOffset),
                      shadowImage(panel.size(), ratio));
    quitPanelSurface().paint(painter, panel, palette);

    double y = panel.top() + quitPanelPadding;
    const double x = panel.left() + quitPanelPadding;
    const QRectF iconRect(x, y, quitIconSize, quitIconSize);
    QPainterPath iconShape;
    // Half a point inwards on each side keeps the 1-wide outline inside the icon's square instead
    // of straddling its edge.
    iconShape.addRoundedRect(iconRect.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(iconShape, palette.accentWash());
    painter.setPen(QPen(palette.glassHighlight(), 1));
    painter.drawPath(iconShape);
    // The 22-point symbol is centred in the 42-point square, which leaves 10 on every side.
    WorkbenchSymbol::paint(painter, QRectF(iconRect.center() - QPointF(11, 11), QSizeF(22, 22)),
                           QStringLiteral("power"), palette.accent());
    y += quitIconSize + 16;

    const QFont heading = titleFont();
    const double titleHeight = std::ceil(QFontMetricsF(heading).height());
    painter.setFont(heading);
    painter.setPen(palette.ink());
    painter.drawText(QRectF(x, y, quitTextWidth(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter, title());
    y += titleHeight + 12;

    // Set before the paragraphs because they draw with whatever pen the painter holds, which is
    // still the title's ink here.
    painter.setPen(palette.text());
    paintParagraph(painter, stopsText(), QPointF(x, y));
    // Advances by the measured height, not by what was drawn, so the second paragraph starts where
    // panelHeight reserved its place.
    y += paragraphHeight(stopsText()) + 8;
    paintParagraph(painter, closeWindowText(), QPointF(x, y));
}

} // namespace QuorvelDarireri
