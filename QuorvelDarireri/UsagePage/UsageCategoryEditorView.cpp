/*
 * Edits the usage categories through a UsageCategoryEditor that holds the draft, while the widgets
 * mirror it. Input goes to the editor, and its change signal runs synchronize(), which rebuilds
 * the rows when the sequence of ids changed and otherwise only renames their buttons. Saving hands
 * the draft to the appearance model and, once that accepts it, runs the saved callback or drops
 * the editor through the presentation. Keyboard focus and Tab order have to be carried across each
 * rebuild, because the row controls are replaced.
 */
#include "QuorvelDarireri/UsagePage/UsageCategoryEditorView.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchRemake.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/UsageSources/UsageCategoryEditor.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"

#include "ZazovoruVoda/Foundation/Text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <map>

namespace QuorvelDarireri {

using ZazovoruVoda::UsageCardCategory;

namespace {

/// Marks the controls of a category row.
constexpr const char *kRowStopProperty = "qz.usage.category.row-stop";
/// The category a row control belongs to.
constexpr const char *kRowIDProperty = "qz.usage.category.row-id";
/// What a row button does ("上移", "下移", "删除"); its accessible name is that followed by the row's current title.
constexpr const char *kRowVerbProperty = "qz.usage.category.row-verb";

class CategoryDivider final : public QWidget
{
public:
    CategoryDivider()
    {
        // It only divides: a screen reader does not stop on it.
        WorkbenchDecoration::hideFromAccessibility(this);
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The colour is looked up at each paint, so a repaint after a theme change needs no stored
        // state.
        QPainter(this).fillRect(rect(), WorkbenchEnvironment::paletteOf(this).separator());
    }
};

} // namespace

UsageCategoryEditorView::UsageCategoryEditorView(UsageCategoryEditor &editor, ProviderUsagePresentation *presentation,
                                                 UsagePresentationModel *appearance, std::function<void()> onClose,
                                                 std::function<void()> onSaved, QWidget *parent)
    : QWidget(parent), m_editor(&editor), m_presentation(presentation), m_appearance(appearance),
      m_onClose(std::move(onClose)), m_onSaved(std::move(onSaved))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new WBText(QStringLiteral("分类用于卡片标签与列表筛选。删除分类后，连接保留并归入未分类。"), 11,
                                 WBText::Role::text, true, this));
    m_rows = new QVBoxLayout;
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(12);
    column->addLayout(m_rows);
    // Made without a parent; adding it to the installed layout gives it this view as its parent.
    column->addWidget(new CategoryDivider);

    auto *add = new QHBoxLayout;
    add->setSpacing(8);
    m_newName = new WBTextField(this);
    m_newName->setPlaceholderText(QStringLiteral("新分类名称"));
    m_newName->setObjectName(QStringLiteral("qz.usage.category.new-name"));
    m_newName->setAccessibleName(QStringLiteral("新分类名称"));
    add->addWidget(m_newName, 1);
    m_add = new WBButton(QStringLiteral("新增"), WBButtonStyle(), this);
    m_add->setObjectName(QStringLiteral("qz.usage.category.add"));
    m_add->setAccessibleName(QStringLiteral("新增"));
    add->addWidget(m_add);
    column->addLayout(add);
    column->addWidget(
        new WBText(QStringLiteral("「未分类」保留为默认归属。"), 11, WBText::Role::secondary, true, this));
    m_message = new WBText(QString(), 11, WBText::Role::warning, true, this);
    m_message->setObjectName(QStringLiteral("qz.usage.category.message"));
    m_message->setTextFormat(Qt::PlainText);
    column->addWidget(m_message);

    m_cancel = new WBButton(QStringLiteral("取消"), WBButtonStyle(), this);
    m_cancel->setObjectName(QStringLiteral("qz.usage.category.cancel"));
    m_save = new WBButton(QStringLiteral("保存分类"), WBButtonStyle(true), this);
    m_save->setObjectName(QStringLiteral("qz.usage.category.save"));
    m_save->setAccessibleName(QStringLiteral("保存分类"));

    // textEdited fires for the user's edits only, so the setText() in synchronize() is not written
    // back to the editor.
    connect(m_newName, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_editor->setNewCategoryName(text.toStdString()); });
    connect(m_newName, &QLineEdit::returnPressed, this, [this] { m_editor->addCategory(); });
    connect(m_add, &WBButton::clicked, this, [this] { m_editor->addCategory(); });
    connect(m_cancel, &WBButton::clicked, this, &UsageCategoryEditorView::close);
    connect(m_save, &WBButton::clicked, this, &UsageCategoryEditorView::save);
    connect(&editor, &UsageCategoryEditor::changed, this, &UsageCategoryEditorView::synchronize);
    // Without an appearance model the draft can still be edited, but every count reads 0 and
    // save() stops before storing.
    if (appearance) {
        // Goes straight to the rebuild: a preference change can alter the card counts while the
        // ids stay the same, which synchronize() would answer with new button labels only.
        connect(appearance, &UsagePresentationModel::preferencesChanged, this, &UsageCategoryEditorView::rebuildRows);
        connect(appearance, &UsagePresentationModel::messagesChanged, this, &UsageCategoryEditorView::synchronize);
    }
    // Comes last, since it fills the rows, the add field, the add button and the message line
    // built above.
    synchronize();
}

QWidget *UsageCategoryEditorView::dialog(UsageCategoryEditor &editor, ProviderUsagePresentation *presentation,
                                         UsagePresentationModel *appearance, std::function<void()> onClose,
                                         std::function<void()> onSaved)
{
    auto *view = new UsageCategoryEditorView(editor, presentation, appearance, std::move(onClose), std::move(onSaved));
    auto *frame = new WorkbenchDialogFrame(
        QStringLiteral("管理分类"),
        [view = QPointer(view)] {
            // This is the class's own close(), which hides QWidget::close(), so the frame's
            // dismissal takes the same path as the cancel button.
            if (view)
                view->close();
        },
        view, view->actions());
    frame->setObjectName(QStringLiteral("qz.usage.category.editor"));
    return frame;
}

QList<QWidget *> UsageCategoryEditorView::actions() const
{
    return {nullptr, m_cancel, m_save};
}

// Replaces every row with new controls in the editor's order, in three steps: remember which row
// control held the keyboard while taking the old ones out, build the new ones, then hand the focus
// on. Titles come from the editor, not from the old fields.
void UsageCategoryEditorView::rebuildRows()
{
    if (!m_editor)
        return;
    std::vector<std::string> ids;
    for (const UsageCardCategory &category : m_editor->categories())
        if (category.id != UsageCardCategory::kUncategorizedID)
            ids.push_back(category.id);
    // A row control pressed from the keyboard (move, delete) goes with the old rows: its new twin takes the focus
    // over, else its row's name field where the twin cannot be pressed, else the add row when the row went. The
    // control the window gives the keyboard back to counts as well as the one that has it.
    QString focusedStop;
    QString focusedRow;
    // takeAt() passes ownership to the caller, so the items are deleted here. Deleting a layout
    // item leaves its widget alive as a child of the view, which is why the controls are disposed
    // of separately.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QLayout *row = item->layout()) {
            while (QLayoutItem *inner = row->takeAt(0)) {
                if (QWidget *control = inner->widget()) {
                    if (WorkbenchRemake::heldControl(control) == control) {
                        focusedStop = control->objectName();
                        focusedRow = control->property(kRowIDProperty).toString();
                    }
                    // The rebuild may have been started by a click on this very button, so it has
                    // to exist until its signal handling has returned.
                    control->deleteLater();
                }
                delete inner;
            }
        }
        delete item;
    }
    // The sequence the rows now show; synchronize() compares the editor's ids with it to choose
    // between rebuilding and relabelling.
    m_rowIDs = ids;
    std::vector<QWidget *> stops;
    // Counts come from the preferences, not from the draft. Cards with ids a, a, b and one without
    // a category give a 2 and b 1; a row c then reads 0, since looking up a missing key creates a
    // zero.
    std::map<std::string, int> counts;
    if (m_appearance)
        for (const auto &[key, card] : m_appearance->preferences().cards)
            if (card.categoryID)
                ++counts[*card.categoryID];
    for (const UsageCardCategory &category : m_editor->categories()) {
        if (category.id == UsageCardCategory::kUncategorizedID)
            continue;
        // A copy of its own, because the handlers below capture it and run long after this loop's
        // reference has ended.
        const std::string id = category.id;
        const QString title = QString::fromStdString(category.title);
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        auto *name = new WBTextField(title, this);
        name->setPlaceholderText(QStringLiteral("分类名称"));
        name->setObjectName(QStringLiteral("qz.usage.category.name.") + QString::fromStdString(id));
        name->setAccessibleName(QStringLiteral("分类名称"));
        connect(name, &QLineEdit::textEdited, this,
                [this, id](const QString &text) { m_editor->rename(id, text.toStdString()); });
        row->addWidget(name, 1);
        name->setProperty(kRowStopProperty, true);
        name->setProperty(kRowIDProperty, QString::fromStdString(id));
        stops.push_back(name);
        auto *count =
            new WBText(QString::number(counts[id]) + QStringLiteral(" 项"), 11, WBText::Role::secondary, false, this);
        count->setFixedWidth(34);
        count->setAlignment(Qt::AlignCenter);
        row->addWidget(count);
        // Takes stops and title by reference because it is called only within this iteration. The
        // act it receives is kept by the connection, so that one must hold the id by value.
        const auto iconButton = [this, row, &stops, id, &title](const QString &symbol, const QString &verb,
                                                                bool enabled, std::function<void()> act) {
            const QString label = verb + title;
            auto *made = WBButton::icon(symbol, WBIconButtonStyle(28), this);
            made->setAccessibleName(label);
            // The same in every row, unlike the name field's, so finding a button's twin needs the
            // row id as well.
            made->setObjectName(QStringLiteral("qz.usage.category.") + symbol);
            made->setToolTip(label);
            made->setEnabled(enabled);
            connect(made, &WBButton::clicked, this, std::move(act));
            row->addWidget(made);
            made->setProperty(kRowStopProperty, true);
            made->setProperty(kRowIDProperty, QString::fromStdString(id));
            made->setProperty(kRowVerbProperty, verb);
            stops.push_back(made);
        };
        // Whether a row can move is asked once, here. A move changes the sequence of ids, so
        // synchronize() rebuilds the rows and asks again.
        iconButton(QStringLiteral("arrow.up"), QStringLiteral("上移"), m_editor->canMove(id, -1),
                   [this, id] { m_editor->move(id, -1); });
        iconButton(QStringLiteral("arrow.down"), QStringLiteral("下移"), m_editor->canMove(id, 1),
                   [this, id] { m_editor->move(id, 1); });
        iconButton(QStringLiteral("trash"), QStringLiteral("删除"), true, [this, id] { m_editor->remove(id); });
        m_rows->addLayout(row);
    }
    // Holds the new stops in visual order, row by row: name, up, down, delete. orderRowStops()
    // relies on that order.
    m_rowStops.assign(stops.begin(), stops.end());
    orderRowStops();
    // No row control held the keyboard, so the focus stays where it is.
    if (focusedStop.isEmpty())
        return;
    QWidget *twin = nullptr;
    QWidget *nameField = nullptr;
    // If b moves up and its new up button is disabled there, the twin is passed over and b's name
    // field is used. If b was deleted, no stop carries its id and the add field is used.
    for (QWidget *stop : stops) {
        if (stop->property(kRowIDProperty).toString() != focusedRow)
            continue;
        if (!nameField && qobject_cast<WBTextField *>(stop))
            nameField = stop;
        if (stop->objectName() == focusedStop && stop->isEnabled())
            twin = stop;
    }
    QWidget *next = twin ? twin : nameField ? nameField : m_newName;
    // Shown at once (the layout would show it later): a hidden control takes no focus.
    next->show();
    next->setFocus(Qt::OtherFocusReason);
}

// Renames the row buttons in place after a title change: with the title 工作 changed to 家, 删除工作
// becomes 删除家. Name fields carry no verb and are skipped, so the field being typed into is not
// touched.
void UsageCategoryEditorView::relabelRows()
{
    std::map<QString, QString> titles;
    for (const UsageCardCategory &category : m_editor->categories())
        titles[QString::fromStdString(category.id)] = QString::fromStdString(category.title);
    for (const QPointer<QWidget> &stop : m_rowStops) {
        const QString verb = stop ? stop->property(kRowVerbProperty).toString() : QString();
        if (verb.isEmpty())
            continue;
        const QString label = verb + titles[stop->property(kRowIDProperty).toString()];
        if (stop->accessibleName() == label)
            continue;
        stop->setAccessibleName(label);
        stop->setToolTip(label);
    }
}

void UsageCategoryEditorView::orderRowStops()
{
    // Rows made anew would come last in the window's Tab order, after the footer: they follow the stop before the
    // add row (the dialog's close button once the frame holds the view) in their order, so Tab meets them where they
    // stand, above the add row. The rows' own controls, kept or on their way out, are no such stop.
    const auto isRowStop = [](const QWidget *widget) { return widget->property(kRowStopProperty).toBool(); };
    QWidget *previous = m_newName->previousInFocusChain();
    while (previous != m_newName && (previous->focusPolicy() == Qt::NoFocus || isRowStop(previous)))
        previous = previous->previousInFocusChain();
    // The focus chain is a ring, so arriving back at the add field means there is no stop to
    // follow. The order is then left alone, and showEvent() tries again.
    if (previous == m_newName)
        return;
    for (const QPointer<QWidget> &stop : m_rowStops) {
        if (!stop)
            continue;
        QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
}

// The constructor orders the stops before the frame holds the view. Once shown, the chain includes
// the frame's own controls, so the order is worked out again.
void UsageCategoryEditorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    orderRowStops();
}

// Brings the widgets in line with the editor and can be run at any time, as it reads the whole
// state instead of a single change.
void UsageCategoryEditorView::synchronize()
{
    if (!m_editor)
        return;
    std::vector<std::string> ids;
    for (const UsageCardCategory &category : m_editor->categories())
        if (category.id != UsageCardCategory::kUncategorizedID)
            ids.push_back(category.id);
    // Renaming keeps the rows (and the focus in the field typed into), naming the row buttons by the new title;
    // adding, moving or deleting rebuilds them.
    if (ids != m_rowIDs)
        rebuildRows();
    else
        relabelRows();
    // While the user types, both sides already agree and the cursor stays put; they differ when
    // the editor itself changed the name.
    if (QString::fromStdString(m_editor->newCategoryName()) != m_newName->text())
        m_newName->setText(QString::fromStdString(m_editor->newCategoryName()));
    // The whole list counts towards the limit, including an uncategorized entry, which gets no
    // row.
    m_add->setEnabled(m_editor->categories().size() < UsageCategoryEditor::kMaximumCount);
    // The editor's own complaint goes first; the appearance model's error shows only when the
    // draft has none.
    std::optional<std::string> message = m_editor->validationMessage();
    if (!message && m_appearance)
        message = m_appearance->errorMessage();
    // A refused addition or save says why as it appears, wherever the focus is.
    DarireriAccessibility::setAlertText(m_message, QString::fromStdString(message.value_or("")));
    m_message->setContent(QString::fromStdString(message.value_or("")));
    m_message->setVisible(message.has_value());
}

// Stores the draft and leaves the dialog only if every step succeeds; each early return keeps it
// open with the draft intact.
void UsageCategoryEditorView::save()
{
    if (!m_editor)
        return;
    // A name still waiting in the add field is added first, so saving does not lose it. One made
    // of blanks only counts as empty.
    if (!ZazovoruVoda::Text::trimmed(m_editor->newCategoryName()).empty())
        m_editor->addCategory();
    // Checked after the addition, so a name the editor has just refused stops the save too.
    if (m_editor->validationMessage() || !m_appearance)
        return;
    if (!m_appearance->applyCategories(m_editor->categories()))
        return;
    // The callback replaces the presentation step instead of preceding it. Neither branch goes
    // through close(), since the draft has been stored by now.
    if (m_onSaved)
        m_onSaved();
    else if (m_presentation)
        m_presentation->dropCategoryEditor();
}

// Only asks for the dialog to be closed: the callback decides if one was given, else the
// presentation receives a close request.
void UsageCategoryEditorView::close()
{
    if (m_onClose) {
        m_onClose();
        return;
    }
    if (m_presentation)
        m_presentation->requestCloseCategoryEditor();
}

} // namespace QuorvelDarireri
