#include "QuorvelDarireri/Mini/WorkbenchMiniCardView.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleValue.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniCards.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniPanelModel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <optional>

namespace QuorvelDarireri {

using ZazovoruVoda::WorkbenchMiniCardID;

namespace {

/// The network card's curve to assistive technology: a picture of its own inside the card, named for what the two
/// lines show, asked afresh where it lies on every question (the card redraws it with each sample).
class MiniCardCurveAccessible final : public QAccessibleInterface
{
public:
    explicit MiniCardCurveAccessible(WorkbenchMiniCardView *card) : m_card(card) {}

    bool isValid() const override { return m_card != nullptr; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_card ? m_card->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_card ? QAccessible::queryAccessibleInterface(m_card.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? QStringLiteral("最近60秒网络曲线：下载实线、上传虚线") : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        const auto frame = m_card ? m_card->networkCurveFrame() : std::nullopt;
        if (!frame)
            return {};
        const QRect local = frame->toAlignedRect();
        return QRect(m_card->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Graphic; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = rect().isEmpty();
        return state;
    }

private:
    QPointer<WorkbenchMiniCardView> m_card;
};

/// A card to assistive technology: a button whose value is the card's reading and whose named actions move or
/// hide it while the layout is edited. The network card holds its curve as a child while it draws one.
class MiniCardAccessible final : public QAccessibleWidget
{
public:
    explicit MiniCardAccessible(WorkbenchMiniCardView *card) : QAccessibleWidget(card, QAccessible::Button) {}
    ~MiniCardAccessible() override
    {
        if (m_curve)
            QAccessible::deleteAccessibleInterface(*m_curve);
    }

    int childCount() const override { return QAccessibleWidget::childCount() + (hasCurve() ? 1 : 0); }
    QAccessibleInterface *child(int index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        if (index != widgets || !hasCurve())
            return nullptr;
        if (!m_curve) {
            auto *card = static_cast<WorkbenchMiniCardView *>(widget());
            m_curve = QAccessible::registerAccessibleInterface(new MiniCardCurveAccessible(card));
        }
        return QAccessible::accessibleInterface(*m_curve);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (m_curve && hasCurve() && QAccessible::accessibleInterface(*m_curve) == child)
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }

    QString text(QAccessible::Text kind) const override
    {
        const auto *card = static_cast<const WorkbenchMiniCardView *>(widget());
        switch (kind) {
        case QAccessible::Name:
            // The bus carries no value text: the card's reading follows its name.
            return WorkbenchAccessibleValue::spokenName(card->accessibleLabel(), card->accessibleDescription(), role());
        case QAccessible::Value:
            return card->accessibleDescription();
        case QAccessible::Description:
            return card->toolTip();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QStringList actionNames() const override
    {
        const auto *card = static_cast<const WorkbenchMiniCardView *>(widget());
        return QStringList{pressAction()} + card->actionNames();
    }

    void doAction(const QString &name) override
    {
        auto *card = static_cast<WorkbenchMiniCardView *>(widget());
        // Press is the card's click: it opens the card, or focuses it while the layout is edited.
        if (name == pressAction()) {
            if (card->isEnabled())
                card->press();
            return;
        }
        if (card->actionNames().contains(name))
            card->queueAction(name);
    }

private:
    bool hasCurve() const
    {
        return static_cast<const WorkbenchMiniCardView *>(widget())->networkCurveFrame().has_value();
    }

    mutable std::optional<QAccessible::Id> m_curve;
};

QAccessibleInterface *miniCardAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("QuorvelDarireri::WorkbenchMiniCardView") && object && object->isWidgetType())
        return new MiniCardAccessible(static_cast<WorkbenchMiniCardView *>(object));
    return nullptr;
}

} // namespace

WorkbenchMiniCardView::WorkbenchMiniCardView(WorkbenchMiniCardID card, const WorkbenchMiniPanelData &data,
                                             WorkbenchMiniPanelModel &model, QWidget *parent)
    : QWidget(parent), m_card(std::move(card)), m_data(data), m_model(model)
{
    static const bool installed = [] {
        QAccessible::installFactory(miniCardAccessibleFactory);
        return true;
    }();
    (void)installed;
    setObjectName(QStringLiteral("mini-card-") + QString::fromStdString(m_card.rawValue));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setProperty(WorkbenchFocusRing::radiusProperty, 12);
    refresh();
}

QString WorkbenchMiniCardView::accessibleLabel() const
{
    return (m_model.isEditing() ? QStringLiteral("调整") : QStringLiteral("打开")) +
           WorkbenchMiniCards::title(m_card, m_data);
}

QStringList WorkbenchMiniCardView::actionNames() const
{
    if (!m_model.isEditing())
        return {};
    return {QStringLiteral("前移"), QStringLiteral("后移"), QStringLiteral("隐藏卡片")};
}

void WorkbenchMiniCardView::queueAction(const QString &name)
{
    // Assistive technology waits on the action's answer: the change runs just after it, and only while the layout
    // is still being edited then.
    QPointer<WorkbenchMiniPanelModel> model(&m_model);
    const WorkbenchMiniCardID card = m_card;
    QTimer::singleShot(0, &m_model, [model, card, name] {
        if (!model || !model->isEditing())
            return;
        if (name == QStringLiteral("前移"))
            model->moveCard(card, false);
        else if (name == QStringLiteral("后移"))
            model->moveCard(card, true);
        else if (name == QStringLiteral("隐藏卡片"))
            model->setDraftCard(card, false);
    });
}

WorkbenchMaterialSurface WorkbenchMiniCardView::surfaceMaterial()
{
    return WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::card, 12, false,
                                    Palette::current().miniColors(Palette::appearance()).card);
}

std::optional<QRectF> WorkbenchMiniCardView::networkCurveFrame() const
{
    if (m_card != WorkbenchMiniCardID::network ||
        (m_data.device.networkSegments(false).empty() && m_data.device.networkSegments(true).empty()))
        return std::nullopt;
    // Under the 8-point inset, the 18-point header, a 4-point gap, the 18-point rates row and another gap; 12 in
    // from each side, 28 high, as the card paints it.
    return QRectF(12, 8 + 18 + 4 + 18 + 4, std::max(0, width() - 24), 28);
}

void WorkbenchMiniCardView::refresh()
{
    setAccessibleName(accessibleLabel());
    setAccessibleDescription(WorkbenchMiniCards::accessibilityValue(m_card, m_data));
    setToolTip(WorkbenchMiniCards::help(m_card, m_data));
    // While the layout is edited the card rings the card the arrows move itself; otherwise the keyboard's card
    // shows the kit's ring.
    setProperty(WorkbenchFocusRing::ownRingProperty, m_model.isEditing());
    update();
}

void WorkbenchMiniCardView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF rect = QRectF(this->rect());
    const bool isDragged = m_model.dragged() == m_card;
    const ThemePalette palette = Palette::current();
    const QColor accent = palette.miniColors(Palette::appearance()).accent;
    if (isDragged) {
        // The card keeps its place as a dashed drop placeholder; its floating copy follows the pointer.
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = accent;
        fill.setAlphaF(0.08);
        QColor edge = accent;
        edge.setAlphaF(0.45);
        QPen dashed(edge, 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        dashed.setDashPattern({4, 3});
        painter.setPen(dashed);
        painter.setBrush(fill);
        painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        return;
    }
    paintCard(painter, rect, m_card, m_data);
    if (m_model.isEditing() && m_model.focusedCard() == m_card) {
        QColor ring = accent;
        ring.setAlphaF(0.5);
        painter.setPen(QPen(ring, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
}

void WorkbenchMiniCardView::press()
{
    // In edit mode the pressed card also takes the keyboard, so that the arrow keys move it next.
    if (m_model.isEditing())
        setFocus(Qt::OtherFocusReason);
    m_model.activate(m_card);
}

void WorkbenchMiniCardView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_model.activate(m_card);
    QWidget::mouseReleaseEvent(event);
}

void WorkbenchMiniCardView::keyPressEvent(QKeyEvent *event)
{
    if (m_model.isEditing()) {
        switch (event->key()) {
        case Qt::Key_Right:
        case Qt::Key_Down:
            m_model.moveCard(m_card, true);
            return;
        case Qt::Key_Left:
        case Qt::Key_Up:
            m_model.moveCard(m_card, false);
            return;
        default:
            break;
        }
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        m_model.activate(m_card);
        return;
    }
    QWidget::keyPressEvent(event);
}

void WorkbenchMiniCardView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (m_model.isEditing())
        m_model.setFocusedCard(m_card);
}

bool WorkbenchMiniCardView::event(QEvent *event)
{
    // The storage and memory blocks of the capacity card each have a help of their own; the rest of the card
    // has the card's.
    if (event->type() == QEvent::ToolTip && m_card == WorkbenchMiniCardID::capacity) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const double y = help->pos().y();
        QString text = toolTip();
        if (y >= kCapacityStorageTop && y < kCapacityMemoryTop - kCapacityBlockGap)
            text = WorkbenchMiniCards::storageHelp(m_data);
        else if (y >= kCapacityMemoryTop && y < kCapacityMemoryTop + kCapacityBlockHeight)
            text = WorkbenchMiniCards::memoryHelp(m_data);
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

} // namespace QuorvelDarireri
