#include "QuorvelDarireri/Editors/BindingTargetChoice.h"

#include "QuorvelDarireri/Editors/TargetChoiceFilter.h"
#include "QuorvelDarireri/Editors/TargetChoiceRow.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/DarireriPanelOwner.h"
#include "QuorvelDarireri/NativeViews/Palette.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

namespace QuorvelDarireri {
namespace {

bool bindingTargetChoiceComposing(const QWidget *widget)
{
    const auto *panel = qobject_cast<const DarireriPanel *>(widget->window());
    return panel != nullptr && panel->processingMarkedKey();
}

} // namespace

BindingTargetChoice::BindingTargetChoice(DarireriPanelOwner &owner, ZazovoruVoda::TargetKind kind, int width,
                                         std::optional<ZazovoruVoda::LaunchTarget> selected, QWidget *parent)
    : QWidget(parent), m_owner(owner), m_ownerGuard(owner.ownerObject()), m_kind(kind),
      m_selected(std::move(selected))
{
    const bool applications = kind == ZazovoruVoda::TargetKind::app;
    const int listHeight = applications ? kApplicationListHeight : kShortcutListHeight;
    resize(width, kListTop + listHeight);

    m_filter = new QLineEdit(this);
    m_filter->setGeometry(0, 0, width, kFilterHeight);
    m_filter->setPlaceholderText(applications ? QStringLiteral("首字母搜应用") : QStringLiteral("搜索或输入快捷指令名称"));
    m_filter->setAccessibleName(QStringLiteral("筛选绑定目标"));
    m_filter->setAttribute(Qt::WA_MacShowFocusRect, false);
    QFont font = m_filter->font();
    font.setPixelSize(13);
    m_filter->setFont(font);
    m_filter->installEventFilter(this);
    connect(m_filter, &QLineEdit::textEdited, this, &BindingTargetChoice::filterTextChanged);

    m_scroll = new QScrollArea(this);
    m_scroll->setGeometry(0, kListTop, width, listHeight);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_choicesView = new QWidget;
    m_choicesView->setAutoFillBackground(false);
    m_choicesView->resize(width, listHeight);
    m_scroll->setWidget(m_choicesView);

    reloadChoiceList();
}

int BindingTargetChoice::rowHeight() const
{
    return m_kind == ZazovoruVoda::TargetKind::app ? 42 : 41;
}

bool BindingTargetChoice::ownerAlive() const
{
    return !m_ownerGuard.isNull();
}

QString BindingTargetChoice::filterText() const
{
    return m_filter->text();
}

QList<TargetChoiceRow *> BindingTargetChoice::rows() const
{
    return m_choicesView->findChildren<TargetChoiceRow *>(QString(), Qt::FindDirectChildrenOnly);
}

TargetChoiceRow *BindingTargetChoice::focusedRow() const
{
    for (TargetChoiceRow *row : rows())
        if (row->keyboardSelected())
            return row;
    return nullptr;
}

QString BindingTargetChoice::messageText() const
{
    return m_message ? m_message->text() : QString();
}

void BindingTargetChoice::clearList()
{
    // Rows are deleted later: the row whose click led here is still inside its own signal.
    for (QObject *child : m_choicesView->children())
        if (auto *widget = qobject_cast<QWidget *>(child)) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
    m_message = nullptr;
    m_retryButton = nullptr;
}

void BindingTargetChoice::showMessage(const QString &text, int y)
{
    auto *label = new QLabel(text, m_choicesView);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, Palette::secondaryText());
    label->setPalette(colours);
    label->setGeometry(0, y, m_scroll->viewport()->width(), 24);
    label->show();
    m_message = label;
}

void BindingTargetChoice::reloadChoiceList()
{
    if (!ownerAlive())
        return;
    if (m_kind != ZazovoruVoda::TargetKind::app && m_kind != ZazovoruVoda::TargetKind::shortcut)
        return;
    if (m_kind == ZazovoruVoda::TargetKind::app)
        m_choices = TargetChoiceFilter::applicationChoices(m_owner.applicationIndex(), m_selected);

    std::optional<std::string> kept;
    if (m_focused >= 0 && m_focused < int(m_filtered.size()))
        kept = m_filtered[std::size_t(m_focused)].id();
    else if (m_selected)
        kept = m_selected->id();
    TargetChoiceFilter filtered = TargetChoiceFilter::apply(m_choices, m_filter->text().toStdString(), kept);
    m_filtered = std::move(filtered.filtered);
    m_focused = filtered.focused;

    clearList();
    const int width = m_scroll->viewport()->width() > 0 ? m_scroll->width() : this->width();
    const int height = std::max(m_scroll->height(), int(m_filtered.size()) * rowHeight());
    m_choicesView->resize(width, height);

    if (m_filtered.empty()) {
        QString text;
        if (m_kind == ZazovoruVoda::TargetKind::app)
            text = m_owner.isScanning() ? QStringLiteral("正在发现应用…") : QStringLiteral("没有匹配的目标");
        else
            text = m_filter->text().isEmpty() ? QStringLiteral("暂无快捷指令") : QStringLiteral("没有匹配的目标");
        showMessage(text, 123);
        return;
    }
    const bool subtitles = !m_filter->text().isEmpty();
    QPointer<BindingTargetChoice> self(this);
    for (std::size_t i = 0; i < m_filtered.size(); ++i) {
        const ZazovoruVoda::LaunchTarget target = m_filtered[i];
        auto *row = new TargetChoiceRow(target, int(i) == m_focused, subtitles,
                                        [self, target] {
                                            if (self)
                                                self->choose(target);
                                        },
                                        m_choicesView);
        row->setGeometry(0, int(i) * rowHeight(), width, rowHeight());
        row->show();
    }
}

void BindingTargetChoice::setChoices(std::vector<ZazovoruVoda::LaunchTarget> choices)
{
    m_choices = std::move(choices);
    reloadChoiceList();
}

void BindingTargetChoice::choose(const ZazovoruVoda::LaunchTarget &target)
{
    if (!ownerAlive())
        return;
    const bool differs = !m_selected || m_selected->id() != target.id();
    m_selected = target;
    m_focused = TargetChoiceFilter::indexOf(m_filtered, target.id()).value_or(0);
    for (TargetChoiceRow *row : rows())
        row->setKeyboardSelected(row->launchTarget().id() == target.id());
    if (m_kind == ZazovoruVoda::TargetKind::shortcut)
        reloadChoiceList();
    if (chosen)
        chosen(target, differs);
}

void BindingTargetChoice::moveFocus(int delta)
{
    if (m_filtered.empty())
        return;
    m_focused = std::clamp(m_focused + delta, 0, int(m_filtered.size()) - 1);
    const QList<TargetChoiceRow *> all = rows();
    for (int i = 0; i < all.size(); ++i)
        all[i]->setKeyboardSelected(i == m_focused);
    scrollToFocusedRow();
}

void BindingTargetChoice::scrollToFocusedRow()
{
    const int top = m_focused * rowHeight();
    m_scroll->ensureVisible(0, top + rowHeight() / 2, 0, rowHeight() / 2 + 1);
}

bool BindingTargetChoice::handleEditorKeyDown(const QKeyEvent &event)
{
    if (m_filtered.empty())
        return false;
    QWidget *focus = window() ? window()->focusWidget() : nullptr;
    const bool inList = focus == m_filter || qobject_cast<TargetChoiceRow *>(focus) != nullptr;
    if (!inList)
        return false;
    const Qt::KeyboardModifiers blocking = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    switch (event.key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (event.modifiers() & blocking)
            return false;
        moveFocus(event.key() == Qt::Key_Down ? 1 : -1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_focused >= 0 && m_focused < int(m_filtered.size()))
            choose(m_filtered[std::size_t(m_focused)]);
        return true;
    default:
        return false;
    }
}

bool BindingTargetChoice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // A key that belongs to an input-method composition is the input method's.
        if (bindingTargetChoiceComposing(this))
            return false;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (m_focused >= 0 && m_focused < int(m_filtered.size()))
                choose(m_filtered[std::size_t(m_focused)]);
            return true; // never a line break, and with an empty list nothing happens
        }
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)
            return handleEditorKeyDown(*key);
    }
    return QWidget::eventFilter(watched, event);
}

void BindingTargetChoice::filterTextChanged()
{
    if (m_kind == ZazovoruVoda::TargetKind::shortcut && m_selected &&
        m_filter->text().toStdString() != m_selected->name)
        m_selected.reset();
    m_focused = 0;
    reloadChoiceList();
    m_scroll->verticalScrollBar()->setValue(0);
    m_scroll->horizontalScrollBar()->setValue(0);
    if (filterEdited)
        filterEdited();
}

void BindingTargetChoice::showLoading()
{
    m_choices.clear();
    m_filtered.clear();
    clearList();
    if (ownerAlive())
        showMessage(QStringLiteral("正在读取快捷指令…"), 122);
}

void BindingTargetChoice::showLoadFailure(std::function<void()> retry)
{
    clearList();
    if (!ownerAlive())
        return;
    showMessage(QStringLiteral("暂时无法读取快捷指令"), 112);
    const int listWidth = m_scroll->width();
    auto *button = new ActionButton(QStringLiteral("重试"), QString(), QRect((listWidth - 96) / 2, 155, 96, 30),
                                    std::move(retry), m_choicesView);
    button->setBorder(true);
    button->show();
    m_retryButton = button;
}

} // namespace QuorvelDarireri
