/*
 * Lets the user add, rename and delete the categories of private texts in one dialog. A single
 * name field serves both adding and renaming: an empty m_editingID means a new category, a set one
 * names the category being renamed. Once the model accepts a change, synchronize brings labels and
 * buttons up to date and rebuilds the rows if what they show differs. Deletion goes through a
 * second dialog built for the presenter's item, with the chosen target kept in m_moveDestination.
 * Typed text, rename and pending deletion are dropped together when the sensitive state is
 * cleared.
 */
#include "QuorvelDarireri/VaultPage/VaultCategoryManager.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchRemake.h"
#include "QuorvelDarireri/Vault/VaultDocumentsModel.h"
#include "QuorvelDarireri/Vault/VaultSessionModel.h"
#include "QuorvelDarireri/VaultPage/VaultFormLabel.h"
#include "QuorvelDarireri/VaultPage/VaultSensitiveState.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchItemModalPresenter.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace QuorvelDarireri {

namespace {

/// One category row, 36 high, on the accent fill while it is being renamed, with a separator below unless last.
class VaultCategoryRow final : public QWidget
{
public:
    // Both flags are fixed for the life of the row; starting or ending a rename makes new rows
    // instead of changing these.
    VaultCategoryRow(bool editing, bool last, QWidget *parent) : QWidget(parent), m_editing(editing), m_last(last)
    {
        setFixedHeight(36);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // Looked up at each paint, so a row holds no colours that could go stale.
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        if (m_editing) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 6, 6);
            painter.fillPath(shape, palette.accentFill());
        }
        // Drawn after the accent fill so that it stays visible on a row being renamed; at a height
        // of 36 it covers the pixel line at y = 35.
        if (!m_last)
            painter.fillRect(QRectF(0, height() - 1, width(), 1), palette.separator());
    }

private:
    bool m_editing;
    bool m_last;
};

} // namespace

// The dismiss function must not be empty, since the frame's close action calls it without a check.
VaultCategoryManager::VaultCategoryManager(VaultDocumentsModel &documents, VaultSessionModel &session,
                                           VaultPlaintextRegistry &registry, std::function<void()> dismiss,
                                           QWidget *watched, QWidget *parent)
    : QWidget(parent), m_documents(documents), m_session(session), m_dismiss(std::move(dismiss))
{
    setObjectName(QStringLiteral("qz.modal.vault.categories"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *note = new VaultFormLabel(QStringLiteral("分类随文本加密保存。「未分类」始终保留。"),
                                    VaultFormLabel::Role::text, 12, body);
    note->setWordWrap(true);
    column->addWidget(note);
    m_emptyRows = new VaultFormLabel(QStringLiteral("还没有自定义分类"), VaultFormLabel::Role::secondaryText, 12, body);
    m_emptyRows->setAlignment(Qt::AlignCenter);
    m_emptyRows->setMinimumHeight(36);
    column->addWidget(m_emptyRows);
    m_rows = new QWidget(body);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    column->addWidget(m_rows);

    auto *actions = new QWidget;
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_name = new WBTextField(actions);
    m_name->setObjectName(QStringLiteral("qz.vault.categories.name"));
    // Category names are private, so input methods are asked neither to store nor to predict them.
    m_name->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    // m_submit is created further down; this is sound because no text changes before the
    // constructor has set it.
    connect(m_name, &QLineEdit::textChanged, this, [this] { m_submit->setEnabled(canSubmit()); });
    connect(m_name, &QLineEdit::returnPressed, this, &VaultCategoryManager::submit);
    row->addWidget(m_name, 1);
    m_cancelRename = new WBButton(QStringLiteral("取消"), WBButtonStyle(), actions);
    // Leaves rename mode without touching the model. The id has to be reset before synchronize,
    // which picks the labels and the highlighted row from it.
    connect(m_cancelRename, &QAbstractButton::clicked, this, [this] {
        m_name->clear();
        m_editingID.reset();
        synchronize();
    });
    row->addWidget(m_cancelRename);
    m_submit = new WBButton(QStringLiteral("新增"), WBButtonStyle(true), actions);
    m_submit->setObjectName(QStringLiteral("qz.vault.categories.submit"));
    connect(m_submit, &QAbstractButton::clicked, this, &VaultCategoryManager::submit);
    row->addWidget(m_submit);

    m_frame = new WorkbenchDialogFrame(
        QStringLiteral("管理分类"), [this] { m_dismiss(); }, body, {actions}, 300, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);

    // The builder makes the confirmation for one category. The count and the list of targets are
    // read while it is built, so they show the model as it is at that moment.
    m_deletion =
        new WorkbenchItemModalPresenter<VaultCategoryDeletion>(this, [this](const VaultCategoryDeletion &target) {
            auto *content = new QWidget;
            auto *layout = new QVBoxLayout(content);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(12);
            auto *message = new VaultFormLabel(QStringLiteral("分类中的 ") + QString::number(textCount(target.id)) +
                                                   QStringLiteral(" 条文本会移到下方分类，文本内容不会删除。"),
                                               VaultFormLabel::Role::text, 12, content);
            message->setWordWrap(true);
            layout->addWidget(message);
            QList<WBSelectOption> options;
            for (const auto &[id, name] : destinations(target.id))
                options.append({QString::fromStdString(id), name});
            // The select starts on m_moveDestination and writes each new choice back to it as an
            // id, not as the shown name; confirmDeletion later reads it from there.
            auto *select = new WBSelect(QStringLiteral("移到分类"), QString::fromStdString(m_moveDestination), options,
                                        WBSelectTrigger::standard(), content);
            select->setObjectName(QStringLiteral("qz.vault.categories.destination"));
            connect(select, &WBSelect::selectionChanged, this,
                    [this](const QVariant &value) { m_moveDestination = value.toString().toStdString(); });
            layout->addWidget(select);
            auto *cancel = new WBButton(QStringLiteral("取消"), WBButtonStyle());
            connect(cancel, &QAbstractButton::clicked, this, [this] { m_deletion->setItem(std::nullopt); });
            auto *remove = new WBButton(QStringLiteral("删除分类并移动文本"), WBButtonStyle(false, true));
            remove->setObjectName(QStringLiteral("qz.vault.categories.delete.confirm"));
            connect(remove, &QAbstractButton::clicked, this, &VaultCategoryManager::confirmDeletion);
            return new WorkbenchDialogFrame(QStringLiteral("删除分类「") + target.name + QStringLiteral("」？"),
                                            [this] { m_deletion->setItem(std::nullopt); }, content,
                                            {nullptr, cancel, remove});
        });

    // Watched on the page beneath: the layer hides the manager while its confirmation is on top, which is no
    // reason to wipe what was typed. The state still goes away with the manager.
    const QPointer<VaultCategoryManager> guard(this);
    // Without a page to watch, the manager watches itself. The guard makes the callback do nothing
    // once the manager is gone.
    m_sensitive = new VaultSensitiveState(registry, watched ? watched : this, [guard] {
        if (guard)
            guard->clearSensitiveState();
    });
    m_sensitive->setParent(this);
    m_session.observeSpace(this, [this] { synchronize(); });
    synchronize();
}

VaultCategoryManager::~VaultCategoryManager() = default;

const std::optional<VaultCategoryDeletion> &VaultCategoryManager::deletion() const
{
    return m_deletion->item();
}

// Spaces alone do not count as a name: "  " is empty once trimmed. The trimmed text is used for
// this test only; submit passes the field's text as typed.
bool VaultCategoryManager::canSubmit() const
{
    return !m_name->text().trimmed().isEmpty();
}

// Goes through all documents on each call, comparing category keys; an id that no document carries
// gives 0.
int VaultCategoryManager::textCount(const std::string &id) const
{
    int count = 0;
    for (const ZazovoruVoda::PrivateDocument &document : m_documents.documents())
        count += document.categoryKey() == id ? 1 : 0;
    return count;
}

// Keeps the model's order and leaves out the category being deleted, so its texts cannot be moved
// into the category that is about to go.
QList<std::pair<std::string, QString>> VaultCategoryManager::destinations(const std::string &deleting) const
{
    QList<std::pair<std::string, QString>> found;
    for (const auto &choice : m_documents.categoryChoices())
        if (choice.first != deleting)
            found.append(choice);
    return found;
}

// Derives the whole dialog from m_editingID, the name field and the models, so it may be called at
// any time and repeated without harm.
void VaultCategoryManager::synchronize()
{
    const bool renaming = m_editingID.has_value();
    const QString asked = renaming ? QStringLiteral("新的分类名称") : QStringLiteral("新分类名称（1–30 个字）");
    m_name->setPlaceholderText(asked);
    // The placeholder is the field's only label, and a screen reader drops it once a letter is typed.
    m_name->setAccessibleName(asked);
    m_cancelRename->setVisible(renaming);
    m_submit->setText(renaming ? QStringLiteral("保存") : QStringLiteral("新增"));
    m_submit->setLabel({renaming ? QStringLiteral("保存") : QStringLiteral("新增"), {}, {}, {}});
    m_submit->setEnabled(canSubmit());
    // Disabling the frame disables everything inside it, so the submit button needs no busy test
    // of its own, even when typing sets its state.
    m_frame->setEnabled(!m_session.busy());
    rebuildRows();
}

// Does nothing when the rows would come out the same, so a session notice that changes nothing
// here leaves the buttons and the keyboard focus alone.
void VaultCategoryManager::rebuildRows()
{
    // The signature holds everything a row shows. Renaming c1, the only category, called Work and
    // with 3 texts, gives the parts c1, c1, Work, 3. The id comes first because the accent fill
    // depends on it.
    QStringList parts{QString::fromStdString(m_editingID.value_or(std::string()))};
    for (const ZazovoruVoda::VaultCategory &category : m_documents.categories())
        parts << QString::fromStdString(category.id) << QString::fromStdString(category.name)
              << QString::number(textCount(category.id));
    const QString signature = parts.join(QChar(0x1f));
    // An empty signature never counts as a match. It arises with no categories and no rename,
    // where the first call must still show the empty label, and clearSensitiveState sets it to
    // force a rebuild.
    if (signature == m_rowsSignature && !m_rowsSignature.isEmpty())
        return;
    m_rowsSignature = signature;
    // A row's button the keyboard is on goes with the old rows: the same button of the new row takes it, or, when its
    // row is gone, the button nearest to where it stood.
    const WorkbenchRemake::Held held(m_rows);
    // takeAt gives up the layout item but not its widget, so the widget is retired and the item
    // deleted separately.
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            WorkbenchRemake::retire(widget);
        delete item;
    }
    const std::vector<ZazovoruVoda::VaultCategory> &categories = m_documents.categories();
    QList<QWidget *> rowButtons;
    m_emptyRows->setVisible(categories.empty());
    m_rows->setVisible(!categories.empty());
    for (std::size_t index = 0; index < categories.size(); ++index) {
        const ZazovoruVoda::VaultCategory &category = categories[index];
        const QString name = QString::fromStdString(category.name);
        // An empty m_editingID equals no id, so no row is highlighted while adding. With three
        // categories, index 2 is the last and gets no separator.
        auto *row = new VaultCategoryRow(m_editingID == category.id, index + 1 == categories.size(), m_rows);
        row->setObjectName(QStringLiteral("qz.vault.categories.row"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(6, 0, 6, 0);
        layout->setSpacing(8);
        // One line in the width the count and the buttons leave: a long name is elided, whole in its help tag.
        auto *title = new VaultFormLabel(QString(), VaultFormLabel::Role::ink, 13, row);
        QFont medium = title->font();
        medium.setWeight(QFont::Medium);
        title->setFont(medium);
        title->setElidedLine(name);
        title->setObjectName(QStringLiteral("qz.vault.categories.row.name"));
        title->setToolTip(name);
        layout->addWidget(title, 1);
        auto *count = new VaultFormLabel(QString::number(textCount(category.id)) + QStringLiteral(" 条文本"),
                                         VaultFormLabel::Role::text, 11, row);
        layout->addWidget(count);
        auto *rename = WBButton::icon(QStringLiteral("pencil"), WBIconButtonStyle(28), row);
        rename->setToolTip(QStringLiteral("重命名"));
        rename->setAccessibleName(QStringLiteral("重命名 ") + name);
        // Copied for the click handlers, which run long after this loop, when the reference into
        // the model's list may no longer hold.
        const std::string id = category.id;
        connect(rename, &QAbstractButton::clicked, this, [this, id] { beginRename(id); });
        layout->addWidget(rename);
        // The layout already puts 8 between neighbours; the extra -6 leaves 2 between the two
        // buttons.
        layout->addSpacing(2 - 8);
        auto *remove = WBButton::icon(QStringLiteral("trash"), WBIconButtonStyle(28, true), row);
        remove->setToolTip(QStringLiteral("删除分类"));
        remove->setAccessibleName(QStringLiteral("删除分类 ") + name);
        connect(remove, &QAbstractButton::clicked, this, [this, id] { requestDeletion(id); });
        layout->addWidget(remove);
        m_rowsLayout->addWidget(row);
        rowButtons << rename << remove;
    }
    // Rows made again come last in the window's Tab order: Tab goes down the rows, then to the field and its
    // buttons below them, as they stand.
    rowButtons << m_name << m_cancelRename << m_submit;
    // Links each widget to the one before it: two categories give 4 row buttons and 3 widgets
    // below, chained by 6 calls.
    for (qsizetype index = 1; index < rowButtons.size(); ++index)
        QWidget::setTabOrder(rowButtons[index - 1], rowButtons[index]);
    // With no categories left the rows are hidden, so there is no button to give the keyboard to.
    if (held.holds() && !categories.empty())
        held.restore(m_rows);
}

// The Return key comes here without passing the button, so the conditions that disable the button
// are tested again.
void VaultCategoryManager::submit()
{
    if (!canSubmit() || m_session.busy())
        return;
    const bool done = m_editingID ? m_documents.renameCategory(*m_editingID, m_name->text())
                                  : m_documents.addCategory(m_name->text());
    // When the model refuses, the text and the rename mode stay, so the user can correct the name
    // and try again.
    if (!done)
        return;
    m_name->clear();
    m_editingID.reset();
    synchronize();
}

void VaultCategoryManager::beginRename(const std::string &id)
{
    m_editingID = id;
    m_name->setText(m_documents.categoryName(id));
    // The focus moves before synchronize rebuilds the rows, so the rebuild does not find the
    // keyboard on the button just clicked.
    m_name->setFocus(Qt::OtherFocusReason);
    synchronize();
}

void VaultCategoryManager::requestDeletion(const std::string &id)
{
    // Set before the item, because the confirmation reads it as its starting choice. A choice left
    // from an earlier deletion could be the very category now being deleted.
    m_moveDestination = "unclassified";
    m_deletion->setItem(VaultCategoryDeletion{id, m_documents.categoryName(id)});
}

void VaultCategoryManager::confirmDeletion()
{
    // Taken as a copy, so the id stays usable whatever happens to the presenter's item during the
    // deletion. If the model refuses, the confirmation stays open with its choice.
    const std::optional<VaultCategoryDeletion> target = m_deletion->item();
    if (!target || !m_documents.deleteCategory(target->id, m_moveDestination))
        return;
    // A rename of the deleted category ends with it; otherwise the next submit would rename an id
    // that is gone. A rename of another category goes on.
    if (m_editingID == target->id) {
        m_name->clear();
        m_editingID.reset();
    }
    m_deletion->setItem(std::nullopt);
    synchronize();
}

// Drops what this dialog holds in plain text: the typed name, the pending deletion with its
// category name, and the signature, which contains every category name.
void VaultCategoryManager::clearSensitiveState()
{
    m_name->clear();
    m_editingID.reset();
    m_deletion->setItem(std::nullopt);
    m_rowsSignature.clear();
}

} // namespace QuorvelDarireri
