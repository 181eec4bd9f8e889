#include "QuorvelDarireri/Editors/TargetChoiceList.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Editors/BindingForm.h"
#include "QuorvelDarireri/Editors/EditorCardParts.h"
#include "QuorvelDarireri/Editors/TargetChoiceFilter.h"
#include "QuorvelDarireri/Editors/TargetChoiceRow.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/DarireriPanelOwner.h"
#include "QuorvelDarireri/NativeViews/DarireriSearchField.h"
#include "QuorvelDarireri/NativeViews/PassthroughLabel.h"
#include "QuorvelDarireri/NativeViews/SoftSurface.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace QuorvelDarireri {
namespace {

bool targetChoiceListComposing(const QWidget *widget)
{
    const auto *panel = qobject_cast<const DarireriPanel *>(widget->window());
    return panel != nullptr && panel->processingMarkedKey();
}

} // namespace

TargetChoiceList::TargetChoiceList(BindingForm &form, DarireriPanelOwner &owner, int width)
    : BindingTargetChoice(&form), m_form(form), m_owner(owner), m_ownerGuard(owner.ownerObject()), m_kind(form.kind())
{
    const bool applications = m_kind == ZazovoruVoda::TargetKind::app;
    const int listHeight = applications ? kApplicationListHeight : kShortcutListHeight;
    resize(width, kListTop + listHeight);

    m_filter = new DarireriSearchField(QRect(0, 0, width, kFilterHeight), this);
    m_filter->setPlaceholderText(applications ? QStringLiteral("首字母搜应用")
                                              : QStringLiteral("搜索或输入快捷指令名称"));
    m_filter->setAccessibleName(QStringLiteral("筛选绑定目标"));
    m_filter->installEventFilter(this);
    connect(m_filter, &QLineEdit::textEdited, this, &TargetChoiceList::filterTextChanged);

    if (!applications) {
        m_surface = new SoftSurface(QRect(0, kListTop, width, listHeight), this);
        m_surface->setRadius(8);
    }
    m_choicesView = new QWidget;
    m_choicesView->resize(width, listHeight);
    m_scroll = EditorCardParts::scrollView(this, QRect(0, kListTop, width, listHeight), m_choicesView);
}

int TargetChoiceList::rowHeight() const
{
    return m_kind == ZazovoruVoda::TargetKind::app ? 42 : 41;
}

bool TargetChoiceList::ownerAlive() const
{
    return !m_ownerGuard.isNull();
}

QWidget *TargetChoiceList::filterField() const
{
    return m_filter;
}

QString TargetChoiceList::filterText() const
{
    return m_filter->text();
}

QList<TargetChoiceRow *> TargetChoiceList::rows() const
{
    QList<TargetChoiceRow *> list;
    for (QObject *child : m_choicesView->children())
        if (auto *row = qobject_cast<TargetChoiceRow *>(child); row && !row->isHidden())
            list.append(row);
    return list;
}

QWidget *TargetChoiceList::keyboardSelectedRow() const
{
    for (TargetChoiceRow *row : rows())
        if (row->keyboardSelected())
            return row;
    return nullptr;
}

bool TargetChoiceList::ownsListFocus(const QWidget *view) const
{
    if (view == nullptr)
        return false;
    if (view == m_filter || m_filter->isAncestorOf(view))
        return true;
    const auto *row = qobject_cast<const TargetChoiceRow *>(view);
    return row != nullptr && row->parentWidget() == m_choicesView;
}

QString TargetChoiceList::messageText() const
{
    return m_message ? m_message->text() : QString();
}

void TargetChoiceList::clearList()
{
    // Deleted later: the row whose click led here is still inside its own signal.
    for (QObject *child : m_choicesView->children())
        if (auto *widget = qobject_cast<QWidget *>(child)) {
            widget->hide();
            widget->deleteLater();
        }
    m_message = nullptr;
    m_retryButton = nullptr;
}

void TargetChoiceList::showMessage(const QString &text, int y, bool alert)
{
    auto *label = new PassthroughLabel(text, m_choicesView);
    if (alert)
        DarireriAccessibility::setAlertText(label, text);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(darireriFont(12));
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, Palette::secondaryText());
    label->setPalette(colours);
    label->setGeometry(0, y, m_scroll->width(), 24);
    label->show();
    m_message = label;
}

void TargetChoiceList::reloadChoiceList()
{
    if (!ownerAlive())
        return;
    if (m_kind != ZazovoruVoda::TargetKind::app && m_kind != ZazovoruVoda::TargetKind::shortcut)
        return;
    if (m_kind == ZazovoruVoda::TargetKind::app)
        m_choices = TargetChoiceFilter::applicationChoices(m_owner.applicationIndex(), m_form.selectedTarget());

    std::optional<std::string> kept;
    if (m_focused >= 0 && m_focused < int(m_filtered.size()))
        kept = m_filtered[std::size_t(m_focused)].id();
    else if (m_form.selectedTarget())
        kept = m_form.selectedTarget()->id();
    TargetChoiceFilter filtered = TargetChoiceFilter::apply(m_choices, m_filter->text().toStdString(), kept);
    m_filtered = std::move(filtered.filtered);
    m_focused = filtered.focused;

    clearList();
    const int width = m_scroll->width();
    m_choicesView->resize(width, std::max(m_scroll->height(), int(m_filtered.size()) * rowHeight()));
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
    QPointer<BindingForm> form(&m_form);
    for (std::size_t i = 0; i < m_filtered.size(); ++i) {
        const ZazovoruVoda::LaunchTarget target = m_filtered[i];
        auto *row = new TargetChoiceRow(
            target, int(i) == m_focused, subtitles,
            [form, target] {
                if (form)
                    form->choose(target);
            },
            m_choicesView);
        row->setGeometry(0, int(i) * rowHeight(), width, rowHeight());
        row->show();
    }
}

void TargetChoiceList::setChoices(std::vector<ZazovoruVoda::LaunchTarget> choices)
{
    m_choices = std::move(choices);
    reloadChoiceList();
}

void TargetChoiceList::showListMessage(const QString &message)
{
    m_choices.clear();
    m_filtered.clear();
    clearList();
    if (!message.isEmpty() && ownerAlive())
        showMessage(message, 122);
}

void TargetChoiceList::showLoadFailure(std::function<void()> retry)
{
    clearList();
    if (!ownerAlive())
        return;
    showMessage(QStringLiteral("暂时无法读取快捷指令"), 112, true);
    const int listWidth = m_scroll->width();
    auto *button = new ActionButton(QStringLiteral("重试"), QString(), QRect((listWidth - 96) / 2, 155, 96, 30),
                                    std::move(retry), m_choicesView);
    button->setBorder(true);
    button->show();
    m_retryButton = button;
}

void TargetChoiceList::markChosen(const std::string &identityKey)
{
    m_focused = TargetChoiceFilter::indexOf(m_filtered, identityKey).value_or(0);
    for (TargetChoiceRow *row : rows())
        row->setKeyboardSelected(row->launchTarget().id() == identityKey);
}

void TargetChoiceList::moveFocusedChoice(int delta)
{
    if (m_filtered.empty())
        return;
    m_focused = std::clamp(m_focused + delta, 0, int(m_filtered.size()) - 1);
    const QList<TargetChoiceRow *> all = rows();
    for (int i = 0; i < all.size(); ++i)
        all[i]->setKeyboardSelected(i == m_focused);
    m_scroll->ensureVisible(0, m_focused * rowHeight() + rowHeight() / 2, 0, rowHeight() / 2 + 1);
}

void TargetChoiceList::chooseFocused()
{
    if (m_focused >= 0 && m_focused < int(m_filtered.size()))
        m_form.choose(m_filtered[std::size_t(m_focused)]);
}

bool TargetChoiceList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        // A key that belongs to an input-method composition is the input method's.
        if (targetChoiceListComposing(this))
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Never a line break; with an empty list nothing happens.
            chooseFocused();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                return false;
            moveFocusedChoice(key->key() == Qt::Key_Down ? 1 : -1);
            return true;
        default:
            break;
        }
    }
    return BindingTargetChoice::eventFilter(watched, event);
}

void TargetChoiceList::filterTextChanged()
{
    m_form.clearError();
    // For Shortcuts an edited name is a typed name: the pick holds only while the text is exactly its name.
    if (m_kind == ZazovoruVoda::TargetKind::shortcut && m_form.selectedTarget() &&
        m_filter->text().toStdString() != m_form.selectedTarget()->name)
        m_form.setSelectedTarget(std::nullopt);
    m_focused = 0;
    reloadChoiceList();
    m_scroll->verticalScrollBar()->setValue(0);
    m_scroll->horizontalScrollBar()->setValue(0);
    m_form.updateSaveButton();
}

} // namespace QuorvelDarireri
