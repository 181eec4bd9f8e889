/*
 * Builds the dialog that lists one row per launcher key and drives the second dialog that edits a
 * key. A row's button calls open(), which sets the presenter's item; the presenter's factory
 * builds the editor for that item, and an empty item closes it. Binding data flows one way: the
 * model signals a change and configurationChanged() refills the rows and the count. The optional
 * inspection is filled when the manager appears and emptied when it disappears or is destroyed.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingManager.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Launcher/LauncherSettingsOwner.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchItemModalPresenter.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingEditor.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingInspection.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingManagerRow.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingPresence.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingText.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettingsModel.h"

#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

/// The count line of the actions row, in the palette's secondary colour at 11 points.
class WorkbenchBindingManagerCount final : public QLabel
{
public:
    explicit WorkbenchBindingManagerCount(QWidget *parent) : QLabel(parent)
    {
        QFont font = this->font();
        font.setPixelSize(11);
        setFont(font);
        setTextFormat(Qt::PlainText);
        applyColour();
    }

protected:
    bool event(QEvent *event) override
    {
        // The label is created without a parent, so the colour set in the constructor is not yet
        // that of the dialog. ParentChange reads the palette again once the label has its place.
        // The PaletteChange event that setPalette() raises is not matched here, so there is no
        // recursion.
        if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::ParentChange)
            applyColour();
        return QLabel::event(event);
    }

private:
    void applyColour()
    {
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, WorkbenchEnvironment::paletteOf(this).secondaryText());
        setPalette(palette);
    }
};

} // namespace

WorkbenchBindingManager::WorkbenchBindingManager(WorkbenchDarireriSettingsModel &model, std::function<void()> dismiss,
                                                 WorkbenchBindingInspection *inspection, QWidget *parent)
    : QWidget(parent), m_model(&model), m_dismiss(std::move(dismiss)), m_inspection(inspection)
{
    setObjectName(QStringLiteral("qz.modal.darireri.bindings"));
    setAccessibleName(QStringLiteral("按键绑定"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoSystemBackground);

    auto *list = new QWidget;
    list->setAttribute(Qt::WA_NoSystemBackground);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The callbacks below outlive this constructor and hold the manager through this guarded
    // pointer, so one that arrives after its destruction does nothing.
    const QPointer<WorkbenchBindingManager> self(this);
    for (const std::string &key : KeyboardLayout::keys()) {
        auto *row = new WorkbenchBindingManagerRow(key, [self, key] {
            if (self)
                self->open(key);
        });
        // A non-owning pointer: addWidget() makes the row a child of `list`, which owns it. The
        // vector keeps the order of KeyboardLayout::keys().
        m_rows.push_back(row);
        rows->addWidget(row);
    }

    m_count = new WorkbenchBindingManagerCount(nullptr);
    m_done = new WBButton(QStringLiteral("完成"), WBButtonStyle(true));
    m_done->setAccessibleName(QStringLiteral("完成"));
    connect(m_done, &QAbstractButton::clicked, this, [self] {
        if (self && self->m_dismiss)
            self->m_dismiss();
    });
    m_frame = new WorkbenchDialogFrame(
        QStringLiteral("按键绑定"),
        [self] {
            if (self && self->m_dismiss)
                self->m_dismiss();
        },
        list, {m_count, nullptr, m_done}, kMaximumBodyHeight, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);

    m_editing = new WorkbenchItemModalPresenter<WorkbenchBindingRequest>(
        this,
        [self](const WorkbenchBindingRequest &request) -> QWidget * {
            if (!self || !self->m_model)
                return nullptr;
            // Copied because the advanced callback below needs the key long after this call has
            // returned.
            const std::string key = request.id;
            auto *editor = new WorkbenchBindingEditor(
                *self->m_model, key,
                [self] {
                    if (self)
                        self->closeEditor();
                },
                [self, key](TargetKind kind) {
                    if (self)
                        self->openAdvanced(key, kind);
                },
                self->m_inspection);
            // m_editor is a QPointer, so it turns null by itself when the editor is destroyed;
            // nothing here has to reset it.
            self->m_editor = editor;
            return editor;
        },
        kEditorWidth);
    // The host's close request reaches the editor as a request: it decides whether unsaved work needs asking.
    m_editing->setOnRequestDismiss([self] {
        if (self && self->m_model)
            self->m_model->requestEditorClose();
    });

    connect(&model, &WorkbenchDarireriSettingsModel::configurationChanged, this,
            &WorkbenchBindingManager::configurationChanged);
    // The signal reports only later changes, so the first fill is made by hand. It needs m_rows
    // and m_count, which is why it comes after both are built.
    configurationChanged();
    m_presence = new WorkbenchBindingPresence(
        this,
        [self] {
            if (self)
                self->appeared();
        },
        [self] {
            if (self)
                self->disappeared();
        });
}

WorkbenchBindingManager::~WorkbenchBindingManager()
{
    m_presence->end();
    // Emptied here as well as in disappeared(), so no callback stays behind in the mailbox
    // whichever way the manager ends; clearing twice is harmless. The inspection is a raw pointer
    // and must outlive the manager.
    if (m_inspection) {
        m_inspection->openKey = {};
        m_inspection->clearEditorCallbacks();
    }
}

void WorkbenchBindingManager::configurationChanged()
{
    if (!m_model)
        return;
    const auto &bindings = m_model->configuration().bindings;
    for (WorkbenchBindingManagerRow *row : m_rows) {
        // Every row is set on each change, not only the bound ones: a key missing from the map
        // gets nullopt, which returns its row to the unbound look after a binding is removed.
        const auto found = bindings.find(row->key());
        row->setBinding(found == bindings.end() ? std::nullopt : std::optional<KeyBinding>(found->second));
    }
    // The 38 is literal text, not taken from m_rows, so it has to be kept in step with
    // KeyboardLayout::keys().
    m_count->setText(QStringLiteral("38 个键位 · 已绑定 ") + QString::number(bindings.size()));
}

WorkbenchBindingManagerRow *WorkbenchBindingManager::row(const std::string &key) const
{
    for (WorkbenchBindingManagerRow *row : m_rows)
        if (row->key() == key)
            return row;
    return nullptr;
}

std::optional<std::string> WorkbenchBindingManager::editingKey() const
{
    // Asks the presenter's item rather than m_editor, so the answer does not depend on the editor
    // widget being built.
    if (const auto &item = m_editing->item())
        return item->id;
    return std::nullopt;
}

void WorkbenchBindingManager::open(const std::string &key)
{
    // An unknown key returns before anything is touched, so an editor that is already open stays
    // and the model keeps its error.
    if (!KeyboardLayout::isKey(key) || !m_model)
        return;
    // The error lives in the model, not in one editor, so it is cleared before the next editor is
    // built; otherwise a failure from the previous key would carry over.
    m_model->setError(std::nullopt);
    m_editing->setItem(WorkbenchBindingRequest{key});
}

void WorkbenchBindingManager::closeEditor()
{
    m_editing->setItem(std::nullopt);
}

void WorkbenchBindingManager::openAdvanced(const std::string &key, TargetKind kind)
{
    // Read before the dialogs close, because m_dismiss() may end this manager; no member is used
    // after that call.
    const WeakLauncherSettingsOwner owner = m_model ? m_model->owner() : nullptr;
    closeEditor();
    if (m_dismiss)
        m_dismiss();
    if (!owner)
        return;
    // Both dialogs close first; the launcher panel then opens over a workbench without modals.
    QTimer::singleShot(0, owner.object(), [owner, key, kind] {
        if (!owner)
            return;
        owner->show();
        owner->showBindingEditor(key, kind, std::nullopt);
    });
}

void WorkbenchBindingManager::appeared()
{
    // The dialog itself takes the keys (Return for "完成"), with no focus ring on any one control.
    setFocus(Qt::OtherFocusReason);
    if (!m_inspection)
        return;
    const QPointer<WorkbenchBindingManager> self(this);
    m_inspection->openKey = [self](const std::string &key) {
        if (self)
            self->open(key);
    };
}

// Clears the editor's callbacks too, so a driver finds an empty mailbox even if an editor was open
// when the manager went.
void WorkbenchBindingManager::disappeared()
{
    if (!m_inspection)
        return;
    m_inspection->openKey = {};
    m_inspection->clearEditorCallbacks();
}

void WorkbenchBindingManager::keyPressEvent(QKeyEvent *event)
{
    // Enter on the number pad carries KeypadModifier, so that bit is masked out; Ctrl+Return or
    // Shift+Return still fails the test and goes to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && m_done->isEnabled()) {
        // Takes the same path as a mouse click, ending in m_dismiss(). The return follows at once
        // because the manager may be on its way out by then.
        m_done->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool WorkbenchBindingManager::event(QEvent *event)
{
    // The base class handles the event first and its result is returned, so announcing the look
    // after a change of parent does not alter whether the event counts as handled.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange)
        announceWorkbenchBindingLook(this);
    return handled;
}

} // namespace QuorvelDarireri
