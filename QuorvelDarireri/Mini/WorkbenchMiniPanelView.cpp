#include "QuorvelDarireri/Mini/WorkbenchMiniPanelView.h"

#include "QuorvelDarireri/DesignKit/ClickableButton.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/DesignKit/WorkbenchToneText.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniCardView.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniCards.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniHeaderButton.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace QuorvelDarireri {

using ZazovoruVoda::WorkbenchMiniCardID;

namespace {

/// The floating copy of the dragged card, above every card and never in the way of the pointer.
class MiniDragCopy final : public QWidget
{
public:
    MiniDragCopy(const WorkbenchMiniPanelData &data, WorkbenchMiniPanelModel &model, QWidget *parent)
        : QWidget(parent), m_data(data), m_model(model)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        // The card itself stays in the tree where it lies (its slot reads "放置位置"): the copy only follows the
        // pointer, and a screen reader would stop on it as a second, nameless card.
        WorkbenchDecoration::hideFromAccessibility(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_model.dragged())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(14, 8, -14, -20);
        painter.setPen(Qt::NoPen);
        for (int ring = 0; ring < 6; ++ring) {
            painter.setBrush(QColor(0, 0, 0, 8));
            painter.drawRoundedRect(card.translated(0, 5).adjusted(-ring * 2, -ring * 2, ring * 2, ring * 2),
                                    12 + ring * 2, 12 + ring * 2);
        }
        WorkbenchMiniCardView::paintCard(painter, card, *m_model.dragged(), m_data);
    }

private:
    const WorkbenchMiniPanelData &m_data;
    WorkbenchMiniPanelModel &m_model;
};

void miniApplyEnvironment(QWidget *root)
{
    WorkbenchEnvironmentValues values;
    values.theme = Palette::theme();
    values.opacity = Palette::opacity();
    values.appearance = Palette::appearance();
    values.systemLight = Palette::light();
    values.backgroundMotion = false;
    WorkbenchEnvironment::apply(root, values);
}

} // namespace

QLabel *WorkbenchMiniPanelView::panelLabel(const QString &text, double size, QWidget *parent, bool secondary)
{
    auto *label = new QLabel(text, parent);
    label->setFont(WorkbenchFonts::pixelFont(size));
    const ThemePalette palette = Palette::current();
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, secondary ? palette.secondaryText() : palette.text());
    label->setPalette(colours);
    return label;
}

WorkbenchMiniPanelView::WorkbenchMiniPanelView(WorkbenchMiniPanelModel &model, Inputs inputs, QWidget *parent)
    : QWidget(parent), m_model(model), m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("mini-panel-content"));
    setAccessibleName(QStringLiteral("Mini"));
    setAttribute(Qt::WA_TranslucentBackground);
    miniApplyEnvironment(this);
    // The island is a window of its own: the controls Tab reaches in it show the kit's ring as in the workbench.
    WorkbenchFocusRing::cover(this);
    m_board = new QWidget(this);
    m_board->setObjectName(QStringLiteral("mini-board"));
    m_dragCopy = new MiniDragCopy(m_data, m_model, this);
    m_dragCopy->hide();
    m_dropPlaceholder = new QWidget(m_board);
    m_dropPlaceholder->setObjectName(QStringLiteral("mini-drag-placeholder"));
    m_dropPlaceholder->setAccessibleName(QStringLiteral("放置位置"));
    m_dropPlaceholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dropPlaceholder->hide();
    // The two header wings hold their controls, so that assistive technology finds each group as one container.
    for (QWidget **wing : {&m_dateWing, &m_actionsWing}) {
        *wing = new QWidget(this);
        DarireriAccessibility::setRole(*wing, QAccessible::Grouping);
    }
    m_dateWing->setObjectName(QStringLiteral("mini-header-date"));
    m_actionsWing->setObjectName(QStringLiteral("mini-header-actions"));
    for (const char *name :
         {"mini-previous-page", "mini-next-page", "mini-show-configuration", "mini-open-context-date"})
        headerButton(QString::fromLatin1(name))->setParent(m_dateWing);
    // Made in the order they are drawn, which is the order Tab meets them: cancel stands left of save.
    for (const char *name : {"mini-open-context-weather", "mini-cancel", "mini-configure"})
        headerButton(QString::fromLatin1(name))->setParent(m_actionsWing);
    m_productName = panelLabel(QStringLiteral("Quorvel"), 12, m_dateWing);
    m_pageText = panelLabel(QString(), 11, m_dateWing);
    connect(m_header[QStringLiteral("mini-previous-page")], &QAbstractButton::clicked, this,
            [this] { m_model.setPage(m_model.layout().shownPage - 1); });
    connect(m_header[QStringLiteral("mini-next-page")], &QAbstractButton::clicked, this,
            [this] { m_model.setPage(m_model.layout().shownPage + 1); });
    connect(m_header[QStringLiteral("mini-show-configuration")], &QAbstractButton::clicked, this,
            [this] { m_model.toggleConfiguring(); });
    connect(m_header[QStringLiteral("mini-open-context-date")], &QAbstractButton::clicked, this, [this] {
        if (m_inputs.openHeader)
            m_inputs.openHeader(WorkbenchMiniHeaderTarget::home);
    });
    connect(m_header[QStringLiteral("mini-open-context-weather")], &QAbstractButton::clicked, this, [this] {
        if (m_inputs.openHeader)
            m_inputs.openHeader(WorkbenchMiniHeaderTarget::calendarCitySettings);
    });
    // One identifier for edit and save: activating it twice enters edit mode, then saves. The keyboard stays on the
    // button through both, clicked or pressed: "保存布局" takes the place of "编辑布局" and "编辑布局" comes back in
    // it, so the person goes on from where they acted instead of from the island itself. It is on the button before
    // an edit ends, so that an island that hosts a fresh Mini for the saved layout finds it there by its name.
    connect(m_header[QStringLiteral("mini-configure")], &QAbstractButton::clicked, this, [this] {
        if (m_model.isEditing() || m_model.isConfiguring()) {
            keepKeyboardOnLayoutButton();
            m_model.saveEditing();
        } else {
            m_model.beginEditing();
        }
        keepKeyboardOnLayoutButton();
    });
    connect(m_header[QStringLiteral("mini-cancel")], &QAbstractButton::clicked, this, [this] {
        keepKeyboardOnLayoutButton();
        m_model.cancelEditing();
        keepKeyboardOnLayoutButton();
    });
    connect(&m_model, &WorkbenchMiniPanelModel::changed, this, &WorkbenchMiniPanelView::rebuild);
    rebuild();
}

WorkbenchMiniPanelView::~WorkbenchMiniPanelView() = default;

QAbstractButton *WorkbenchMiniPanelView::headerButton(const QString &objectName)
{
    auto *button = new WorkbenchMiniHeaderButton(this);
    button->setObjectName(objectName);
    m_header[objectName] = button;
    return button;
}

void WorkbenchMiniPanelView::keepKeyboardOnLayoutButton()
{
    // A Mini the island has just replaced is on its way out: the fresh one has the keyboard now.
    QAbstractButton *button = m_header[QStringLiteral("mini-configure")];
    if (!button->isVisibleTo(window()) || button->hasFocus())
        return;
    // No reason of a key: after a click the kit draws no keyboard ring on it.
    button->setFocus(Qt::OtherFocusReason);
}

void WorkbenchMiniPanelView::setData(const WorkbenchMiniPanelData &data)
{
    miniApplyEnvironment(this);
    m_data = data;
    // Only the provider cards' reading ages change between refreshes: the clock runs for them alone.
    if (m_inputs.clock && !m_data.externalProviders.empty()) {
        if (!m_ageTicks)
            m_ageTicks =
                connect(m_inputs.clock, &UsageResetClock::secondTicked, this, &WorkbenchMiniPanelView::tickAges);
    } else if (m_ageTicks) {
        disconnect(m_ageTicks);
        m_ageTicks = {};
    }
    m_model.setAvailableCards(m_data.availableCards(), m_data.providerCards());
    for (auto &[card, view] : m_cards)
        view->refresh();
    layoutHeader();
    if (m_model.isConfiguring())
        rebuildPane();
    update();
}

void WorkbenchMiniPanelView::setError(std::optional<QString> error)
{
    if (error == m_error)
        return;
    m_error = std::move(error);
    if (m_model.isConfiguring())
        rebuildPane();
}

void WorkbenchMiniPanelView::tickAges(ZazovoruVoda::Date now)
{
    m_data.now = now;
    for (auto &[card, view] : m_cards)
        if (m_data.externalProvider(card))
            view->refresh();
    if (m_model.dragged() && m_data.externalProvider(*m_model.dragged()))
        m_dragCopy->update();
}

int WorkbenchMiniPanelView::runningMoves() const
{
    int running = 0;
    for (const auto &[card, view] : m_cards)
        for (auto *move : view->findChildren<QPropertyAnimation *>(QString(), Qt::FindDirectChildrenOnly))
            running += move->state() == QAbstractAnimation::Running;
    return running;
}

void WorkbenchMiniPanelView::hideCard(const WorkbenchMiniCardID &card)
{
    // Hidden from the keyboard, the card takes its hide button with it: the keyboard goes on to the hide button of
    // the card that now stands in its place (the next shown one, else the one before, else "配置显示内容" once none
    // is left), not back to the panel, from where the person would walk the whole board again.
    const auto pressed = m_hideButtons.find(card);
    const bool keyboardHere = pressed != m_hideButtons.end() && pressed->second->hasFocus();
    const std::vector<WorkbenchMiniCardID> before = m_model.displayedCards();
    const auto index = std::size_t(std::find(before.begin(), before.end(), card) - before.begin());
    m_model.setDraftCard(card, false);
    if (!keyboardHere)
        return;
    const std::vector<WorkbenchMiniCardID> after = m_model.displayedCards();
    QWidget *target = nullptr;
    if (!after.empty()) {
        const auto found = m_hideButtons.find(after[std::min(index, after.size() - 1)]);
        target = found != m_hideButtons.end() ? found->second : nullptr;
    } else if (m_emptyBoard) {
        target = m_emptyBoard->findChild<QAbstractButton *>(QStringLiteral("mini-open-configuration"));
    }
    if (target != nullptr && target->isVisible())
        target->setFocus(Qt::OtherFocusReason);
}

WorkbenchMiniCardView *WorkbenchMiniPanelView::cardView(const WorkbenchMiniCardID &card) const
{
    const auto found = m_cards.find(card);
    return found == m_cards.end() ? nullptr : found->second;
}

double WorkbenchMiniPanelView::wingWidth(double panelWidth, double notchWidth)
{
    const double gap = notchWidth > 0 ? 8 : 4;
    return std::max(28.0, (panelWidth - notchWidth) / 2 - 34 - gap);
}

QRectF WorkbenchMiniPanelView::boardRect() const
{
    const WorkbenchMiniPageLayout layout = m_model.layout();
    const double top = std::max(44.0, m_inputs.safeTop + 12);
    const double frameLeft = (width() - layout.contentWidth) / 2;
    const double boardWidth = m_model.isConfiguring() ? layout.contentWidth : layout.boardWidth;
    return {frameLeft + (layout.contentWidth - boardWidth) / 2, top, boardWidth, WorkbenchMiniPanelModel::kBoardHeight};
}

void WorkbenchMiniPanelView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_model.setPanelWidth(width());
    rebuild();
}

void WorkbenchMiniPanelView::paintEvent(QPaintEvent *) {}

void WorkbenchMiniPanelView::placeDragCopy()
{
    const WorkbenchMiniCardView *held = m_model.dragged() ? cardView(*m_model.dragged()) : nullptr;
    if (held != nullptr) {
        m_dropPlaceholder->setGeometry(held->geometry());
        m_dropPlaceholder->show();
        m_dropPlaceholder->lower();
    } else {
        m_dropPlaceholder->hide();
    }
    if (!m_model.dragged()) {
        m_dragCopy->hide();
        return;
    }
    // The floating copy follows the pointer, drawn above every card with room for its shadow.
    const QRectF board = boardRect();
    const double height = ZazovoruVoda::WorkbenchMiniPacking::rowSpan(*m_model.dragged()) == 3 ? 113 : 72;
    const QRectF copy(board.left() + m_model.dragPoint().x() - m_model.dragGrab().width(),
                      board.top() + m_model.dragPoint().y() - m_model.dragGrab().height(), 220, height);
    m_dragCopy->setGeometry(copy.adjusted(-14, -8, 14, 20).toAlignedRect());
    m_dragCopy->show();
    m_dragCopy->raise();
    m_dragCopy->update();
}

void WorkbenchMiniPanelView::rebuild()
{
    layoutHeader();
    layoutBoard();
    if (m_model.isConfiguring())
        rebuildPane();
    else if (m_paneSurface)
        m_paneSurface->hide();
    placeDragCopy();
    // A card moved by its named action takes the keyboard as one moved by an arrow key keeps it.
    if (m_model.takeFocusRequest() && m_model.focusedCard())
        if (WorkbenchMiniCardView *moved = cardView(*m_model.focusedCard()))
            moved->setFocus(Qt::OtherFocusReason);
    update();
}

void WorkbenchMiniPanelView::layoutBoard()
{
    // Hiding the old cards and buttons can move the keyboard focus, and a focused card tells the model, whose
    // change lays the board out again: that inner pass waits for this one to finish instead of rebuilding the card
    // lists while this one walks them.
    if (m_placingBoard) {
        m_boardStale = true;
        return;
    }
    m_placingBoard = true;
    for (int pass = 0; pass < 3; ++pass) {
        m_boardStale = false;
        placeBoard();
        if (!m_boardStale)
            break;
    }
    m_placingBoard = false;
}

void WorkbenchMiniPanelView::placeBoard()
{
    const QRectF board = boardRect();
    m_board->setGeometry(
        board.toAlignedRect().adjusted(-kMiniBoardMargin, -kMiniBoardMargin, kMiniBoardMargin, kMiniBoardMargin));
    const WorkbenchMiniPageLayout layout = m_model.layout();
    const auto page = m_model.pagePlacements();
    const bool configuring = m_model.isConfiguring();
    const bool empty = m_model.displayedCards().empty();

    std::map<WorkbenchMiniCardID, WorkbenchMiniCardView *> kept;
    std::map<WorkbenchMiniCardID, QAbstractButton *> keptHide;
    // A new order moves the cards already shown to their new places, ease-in-out; anything else (a resize, a
    // page turn, new data) places them at once.
    const std::vector<WorkbenchMiniCardID> &order = m_model.effective().cardOrder;
    const bool reordered = !m_placedOrder.empty() && order != m_placedOrder && !m_inputs.reducesMotion;
    m_placedOrder = order;
    for (const auto &placement : configuring ? std::vector<ZazovoruVoda::WorkbenchMiniPlacement>{} : page) {
        WorkbenchMiniCardView *view = cardView(placement.card);
        const bool existed = view != nullptr;
        if (view == nullptr) {
            view = new WorkbenchMiniCardView(placement.card, m_data, m_model, m_board);
            view->installEventFilter(this);
        }
        m_cards.erase(placement.card);
        kept[placement.card] = view;
        const QRectF rect = WorkbenchMiniPageLayout::cardRect(placement, layout.columnsPerPage)
                                .translated(kMiniBoardMargin, kMiniBoardMargin);
        auto *running = view->findChild<QPropertyAnimation *>(QString(), Qt::FindDirectChildrenOnly);
        if (existed && reordered && view->geometry() != rect.toAlignedRect()) {
            if (running == nullptr) {
                running = new QPropertyAnimation(view, "geometry", view);
                running->setDuration(kReorderMilliseconds);
                running->setEasingCurve(QEasingCurve::InOutQuad);
            }
            running->stop();
            running->setStartValue(view->geometry());
            running->setEndValue(rect.toAlignedRect());
            running->start();
        } else if (running == nullptr || running->state() != QAbstractAnimation::Running ||
                   running->endValue().toRect() != rect.toAlignedRect()) {
            if (running)
                running->stop();
            view->setGeometry(rect.toAlignedRect());
        }
        view->refresh();
        view->show();

        QAbstractButton *hide = nullptr;
        if (const auto found = m_hideButtons.find(placement.card); found != m_hideButtons.end()) {
            hide = found->second;
            m_hideButtons.erase(found);
        } else {
            auto *made = new WorkbenchMiniHeaderButton(m_board);
            made->symbol = QStringLiteral("eye.slash");
            made->round = true;
            made->setProperty(WorkbenchFocusRing::radiusProperty, 11);
            made->setObjectName(QStringLiteral("mini-hide-") + QString::fromStdString(placement.card.rawValue));
            const WorkbenchMiniCardID card = placement.card;
            connect(made, &QAbstractButton::clicked, this, [this, card] { hideCard(card); });
            hide = made;
        }
        keptHide[placement.card] = hide;
        const QString label = QStringLiteral("隐藏") + WorkbenchMiniCards::title(placement.card, m_data);
        hide->setToolTip(label);
        hide->setAccessibleName(label);
        hide->setGeometry(int(rect.right() - 22 + 4), int(rect.top() - 4), 22, 22);
        hide->setVisible(m_model.isEditing() && !m_model.dragged());
        hide->raise();
    }
    chainTabOrder(page, kept, keptHide);
    const auto leaving = std::exchange(m_cards, std::move(kept));
    const auto leavingHide = std::exchange(m_hideButtons, std::move(keptHide));
    for (const auto &[card, view] : leaving) {
        view->hide();
        view->deleteLater();
    }
    for (const auto &[card, button] : leavingHide) {
        button->hide();
        button->deleteLater();
    }

    if (empty && !configuring) {
        if (m_emptyBoard == nullptr) {
            m_emptyBoard = new QWidget(m_board);
            auto *column = new QVBoxLayout(m_emptyBoard);
            column->setSpacing(10);
            column->addStretch();
            auto *text = panelLabel(QStringLiteral("已隐藏全部卡片"), 12, m_emptyBoard);
            text->setAlignment(Qt::AlignCenter);
            column->addWidget(text);
            auto *open = new WorkbenchMiniHeaderButton(m_emptyBoard);
            open->setObjectName(QStringLiteral("mini-open-configuration"));
            open->setText(QStringLiteral("配置显示内容"));
            open->setFixedSize(int(open->idealWidth()) + 4, 24);
            connect(open, &QAbstractButton::clicked, this, [this] { m_model.openConfiguration(); });
            column->addWidget(open, 0, Qt::AlignHCenter);
            column->addStretch();
        }
        m_emptyBoard->setGeometry(
            m_board->rect().adjusted(kMiniBoardMargin, kMiniBoardMargin, -kMiniBoardMargin, -kMiniBoardMargin));
        m_emptyBoard->show();
    } else if (m_emptyBoard) {
        m_emptyBoard->hide();
    }
}

bool WorkbenchMiniPanelView::eventFilter(QObject *watched, QEvent *event)
{
    auto *card = qobject_cast<WorkbenchMiniCardView *>(watched);
    if (card == nullptr || !m_model.isEditing())
        return QWidget::eventFilter(watched, event);
    // The drag is measured from the board's corner, the first card's, within the margin the board widget keeps for
    // the hide controls.
    const auto boardPoint = [&](QMouseEvent *mouse) {
        return card->mapTo(m_board, mouse->position()) - QPointF(kMiniBoardMargin, kMiniBoardMargin);
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            m_pressAt = boardPoint(mouse);
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_pressAt)
            break;
        const QPointF at = boardPoint(mouse);
        if (!m_dragging && QLineF(*m_pressAt, at).length() < 7)
            break;
        if (!m_dragging) {
            m_dragging = true;
            m_model.setGestureActive(true);
        }
        m_model.dragChanged(*m_pressAt, at);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const bool dragged = m_dragging;
        const QPointF at = boardPoint(mouse);
        m_pressAt.reset();
        m_dragging = false;
        if (dragged) {
            m_model.dragEnded(at);
            m_model.setGestureActive(false);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace QuorvelDarireri
