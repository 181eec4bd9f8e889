/*
 * Builds the page shown while the vault is unlocked: a sidebar card with search, category filter
 * and text list, beside a detail card holding either an empty state or the editor for the selected
 * text. Widgets write the person's choices to the documents model, and `synchronize` reads model
 * and session back into the widgets, both after local actions and whenever the session's observer
 * fires. The search query lives only in the search field and is passed to the model when needed.
 * Selection, by contrast, belongs to the model; the page remembers just the last one it saw, to
 * notice a change. One formatting controller serves each editor in turn and must be reset before
 * its editor is deleted.
 */
#include "QuorvelDarireri/VaultPage/VaultUnlockedView.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSearchField.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/Vault/VaultDocumentsModel.h"
#include "QuorvelDarireri/Vault/VaultSessionModel.h"
#include "QuorvelDarireri/VaultPage/VaultBodyTextView.h"
#include "QuorvelDarireri/VaultPage/VaultCategoryManager.h"
#include "QuorvelDarireri/VaultPage/VaultEditorFormatting.h"
#include "QuorvelDarireri/VaultPage/VaultFormLabel.h"
#include "QuorvelDarireri/VaultPage/VaultFormattingToolbar.h"
#include "QuorvelDarireri/VaultPage/VaultModelAdapters.h"
#include "QuorvelDarireri/VaultPage/VaultPrivateTextEditor.h"
#include "QuorvelDarireri/VaultPage/VaultSensitiveState.h"
#include "QuorvelDarireri/VaultPage/VaultTitleField.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchItemModalPresenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QBoxLayout>
#include <QPainter>
#include <QTextBoundaryFinder>

namespace QuorvelDarireri {

namespace {

// Stands in for an empty title in the deletion dialog, which would otherwise quote nothing between
// its brackets.
const QString kUntitled = QStringLiteral("未命名文本");

/// A pane on the card surface of radius 15.
class VaultCardPane final : public QWidget
{
public:
    explicit VaultCardPane(QWidget *parent = nullptr) : QWidget(parent) {}

protected:
    // The palette is looked up on each paint, so nothing here has to be kept up to date when the
    // theme changes; a repaint is enough. Antialiasing keeps the rounded corners smooth.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::card, 15)
            .paint(painter, QRectF(rect()), WorkbenchEnvironment::paletteOf(this));
    }
};

// The model's categories as select options, keyed by id rather than name, so renaming one does not
// disturb a selection. Both selects use it: the filter puts its own "all" entry in front, while
// the editor's select does not, since a text cannot be moved to "all".
QList<WBSelectOption> categoryOptions(const VaultDocumentsModel &model)
{
    QList<WBSelectOption> options;
    for (const auto &[id, name] : model.categoryChoices())
        options.append({QString::fromStdString(id), name});
    return options;
}

} // namespace

VaultUnlockedView::VaultUnlockedView(VaultSessionModel &session, VaultDocumentsModel &documents,
                                     VaultModelEditorAdapter &adapter, VaultEditorClipboard *clipboard,
                                     double panelHeight, QWidget *parent)
    : QWidget(parent), m_session(session), m_documents(documents), m_adapter(adapter), m_clipboard(clipboard)
{
    setObjectName(QStringLiteral("qz.vault.unlocked"));
    // Made before `buildDetail`, whose toolbar takes a reference to it. Being created here also
    // makes it an older child than any editor, which is why the destructor sets the order of
    // deletion itself.
    m_formatting = new VaultEditorFormatting(this);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(12);
    auto *sidebar = new VaultCardPane(this);
    m_sidebar = sidebar;
    sidebar->setObjectName(QStringLiteral("qz.vault.sidebar"));
    sidebar->setFixedWidth(244);
    // The height is cut to whole pixels, so 640.8 gives 640. `setPanelHeight` does the same for
    // both cards, which keeps their feet level.
    sidebar->setFixedHeight(int(panelHeight));
    buildSidebar(sidebar);
    outer->addWidget(sidebar, 0, Qt::AlignTop);
    auto *detail = new VaultCardPane(this);
    m_detail = detail;
    detail->setObjectName(QStringLiteral("qz.vault.detail"));
    detail->setFixedHeight(int(panelHeight));
    buildDetail(detail);
    outer->addWidget(detail, 1, Qt::AlignTop);

    // The presenter's item is the dialog's whole state: setting a target asks for the dialog, and
    // setting `std::nullopt` closes it. Cancel, Escape, the frame's own close callback, a finished
    // deletion and a changed selection all end that way.
    m_deletion = new WorkbenchItemModalPresenter<VaultDeletionTarget>(this, [this](const VaultDeletionTarget &target) {
        auto *message = new VaultFormLabel(QStringLiteral("「") + (target.title.isEmpty() ? kUntitled : target.title) +
                                               QStringLiteral("」删除后无法撤销，可从此前的加密备份恢复。"),
                                           VaultFormLabel::Role::text, 12);
        message->setWordWrap(true);
        auto *cancel = new WBButton(QStringLiteral("取消"), WBButtonStyle());
        cancel->setShortcut(Qt::Key_Escape);
        auto *remove = new WBButton(QStringLiteral("删除"), WBButtonStyle(false, true));
        remove->setObjectName(QStringLiteral("qz.vault.delete.confirm"));
        // Copied out because `target` is only a reference lent to this factory, while the click
        // comes after the factory has returned. The deletion therefore goes to the text the dialog
        // names, not to whatever is selected at the time of the click.
        const ZazovoruVoda::Uuid id = target.id;
        connect(cancel, &QAbstractButton::clicked, this, [this] { m_deletion->setItem(std::nullopt); });
        connect(remove, &QAbstractButton::clicked, this, [this, id] {
            m_documents.deleteDocument(id);
            m_deletion->setItem(std::nullopt);
        });
        auto *frame =
            new WorkbenchDialogFrame(QStringLiteral("删除这条私密文本？"),
                                     [this] { m_deletion->setItem(std::nullopt); }, message, {nullptr, cancel, remove});
        frame->setObjectName(QStringLiteral("qz.modal.vault.delete"));
        return frame;
    });
    // Builds the category manager when it is presented, not with the page. The callback given to
    // the manager lets it close itself through the same presenter that `closeCategoryManager`
    // uses.
    m_managerPresenter = new WorkbenchModalPresenter(
        this,
        [this]() -> QWidget * {
            m_manager = new VaultCategoryManager(
                m_documents, m_session, m_adapter, [this] { m_managerPresenter->setPresented(false); }, this);
            return m_manager;
        },
        420);

    // These steps come last because the callbacks registered here use the widgets and presenters
    // made above.
    m_sensitive = new VaultSensitiveState(adapter, this, [this] { clearSensitiveState(); });
    // Seeded before the first `synchronize`, so the selection the page opens with does not count
    // as a change there.
    m_lastSelected = m_documents.selectedID();
    m_session.observeSpace(this, [this] { synchronize(); });
    // Fills the page at once; the selects were built without options and the labels without text.
    synchronize();
}

// Left to the base class, child objects go in the order they were added, and the formatting
// controller was added long before the current editor.
VaultUnlockedView::~VaultUnlockedView()
{
    // The editor leaves before the formatting controller it is attached to.
    m_formatting->reset();
    delete m_editor;
}

void VaultUnlockedView::setPanelHeight(double panelHeight)
{
    m_sidebar->setFixedHeight(int(panelHeight));
    m_detail->setFixedHeight(int(panelHeight));
}

// Builds the left card from top to bottom: search with the new-text button, then the filter with
// the category button, then the list, which takes the remaining height. Nothing is filled here;
// `synchronize` does that at the end of the constructor.
void VaultUnlockedView::buildSidebar(QWidget *sidebar)
{
    auto *column = new QVBoxLayout(sidebar);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);

    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    m_search = new WBSearchField(WBSearchField::Look::field, sidebar);
    m_search->setPlaceholderText(QStringLiteral("搜索标题"));
    m_search->setAccessibleName(QStringLiteral("搜索标题"));
    m_search->setObjectName(QStringLiteral("qz.vault.search"));
    // The titles searched for are private, so the input method is asked not to store what is typed
    // or to offer predictions from it.
    m_search->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    // The magnifying glass at the field's leading edge, 7 points before the text; clicks on it reach the field.
    m_search->setTextMargins(10 + 14 + 7, 0, 10, 0);
    auto *glass = new WBSymbolView(QStringLiteral("magnifyingglass"), 14, &ThemePalette::secondaryText, m_search);
    glass->setObjectName(QStringLiteral("qz.vault.search.symbol"));
    glass->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The symbol starts at 10 and is 14 wide, so it ends at 24; the gap of 7 puts the text at 31,
    // the sum given as the left margin above. Moving or resizing the symbol means changing that
    // margin too.
    glass->move(10, 9);
    connect(m_search, &QLineEdit::textChanged, this, &VaultUnlockedView::queryDidChange);
    searchRow->addWidget(m_search, 1);
    m_new = WBButton::icon(QStringLiteral("plus"), WBIconButtonStyle(32), sidebar);
    m_new->setToolTip(QStringLiteral("新建文本"));
    m_new->setAccessibleName(QStringLiteral("新建文本"));
    m_new->setObjectName(QStringLiteral("qz.vault.text.new"));
    connect(m_new, &QAbstractButton::clicked, this, &VaultUnlockedView::createDocument);
    searchRow->addWidget(m_new);
    column->addLayout(searchRow);

    auto *filterRow = new QHBoxLayout;
    filterRow->setSpacing(6);
    m_filter = new WBSelect(QStringLiteral("筛选分类"), QString::fromStdString(m_documents.categoryFilter()), {},
                            WBSelectTrigger::standard(), sidebar);
    m_filter->setObjectName(QStringLiteral("qz.vault.filter"));
    // The query goes along with the new filter because the field is its only home. The explicit
    // `synchronize` then refreshes the list and the detail card together, as both read the filter.
    connect(m_filter, &WBSelect::selectionChanged, this, [this](const QVariant &value) {
        m_documents.setCategoryFilter(value.toString().toStdString(), query());
        synchronize();
    });
    filterRow->addWidget(m_filter, 1);
    m_manage = new WBButton(QStringLiteral("管理分类"), WBButtonStyle(), sidebar);
    m_manage->setLabel({QStringLiteral("管理分类"), QStringLiteral("folder.badge.gearshape"), {}, {}});
    m_manage->setToolTip(QStringLiteral("新增、重命名或删除分类"));
    m_manage->setObjectName(QStringLiteral("qz.vault.categories.manage"));
    connect(m_manage, &QAbstractButton::clicked, this, &VaultUnlockedView::openCategoryManager);
    filterRow->addWidget(m_manage);
    column->addLayout(filterRow);

    // Choosing a row only changes the model's selection. This callback does not refresh the page
    // itself, unlike the filter's handler, so the page follows when the observer registered in the
    // constructor runs.
    m_list = new VaultTextList(
        m_documents, [this](const ZazovoruVoda::Uuid &id) { m_documents.selectDocument(id); }, sidebar);
    // A Tab stop of its own (arrows and Page Down scroll it): it says which list it is.
    m_list->setAccessibleName(QStringLiteral("私密文本列表"));
    column->addWidget(m_list, 1);
}

// Builds the empty state and the editor area as siblings in one layout, both with stretch 1.
// `synchronizeDetail` shows exactly one of them, and that one fills the card.
void VaultUnlockedView::buildDetail(QWidget *detail)
{
    m_detailLayout = new QVBoxLayout(detail);
    m_detailLayout->setContentsMargins(14, 14, 14, 14);
    m_detailLayout->setSpacing(0);

    m_empty = new QWidget(detail);
    m_empty->setObjectName(QStringLiteral("qz.vault.category.empty"));
    auto *empty = new QVBoxLayout(m_empty);
    empty->setSpacing(14);
    empty->addStretch(1);
    m_emptyMessage = new VaultFormLabel(QString(), VaultFormLabel::Role::secondaryText, 12, m_empty);
    m_emptyMessage->setAlignment(Qt::AlignCenter);
    empty->addWidget(m_emptyMessage, 0, Qt::AlignHCenter);
    m_emptyNew = new WBButton(QStringLiteral("新建文本"), WBButtonStyle(true), m_empty);
    m_emptyNew->setLabel({QStringLiteral("新建文本"), QStringLiteral("plus"), {}, {}});
    m_emptyNew->setObjectName(QStringLiteral("qz.vault.empty.new"));
    connect(m_emptyNew, &QAbstractButton::clicked, this, &VaultUnlockedView::createDocument);
    empty->addWidget(m_emptyNew, 0, Qt::AlignHCenter);
    auto *emptyManage = new WBButton(QStringLiteral("管理分类"), WBQuietButtonStyle(), m_empty);
    connect(emptyManage, &QAbstractButton::clicked, this, &VaultUnlockedView::openCategoryManager);
    empty->addWidget(emptyManage, 0, Qt::AlignHCenter);
    m_emptyError = new VaultFormLabel(QString(), VaultFormLabel::Role::danger, 11, m_empty);
    m_emptyError->setAlignment(Qt::AlignCenter);
    m_emptyError->setWordWrap(true);
    empty->addWidget(m_emptyError);
    empty->addStretch(1);
    m_detailLayout->addWidget(m_empty, 1);

    m_editorArea = new QWidget(detail);
    m_editorArea->setObjectName(QStringLiteral("qz.vault.editor.area"));
    auto *area = new QVBoxLayout(m_editorArea);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    m_title = new VaultTitleField(QString(), m_editorArea);
    connect(m_title, &VaultTitleField::titleEdited, this,
            [this](const QString &title) { m_documents.setSelectedDocumentTitle(title); });
    header->addWidget(m_title, 1);
    // The "unclassified" value is a starting point only; each synchronization with a selected text
    // sets the options, the selection and the folder symbol again.
    m_category = new WBSelect(QStringLiteral("文本分类"), QStringLiteral("unclassified"), {},
                              WBSelectTrigger::symbol(QStringLiteral("folder"), false), m_editorArea);
    m_category->setObjectName(QStringLiteral("qz.vault.editor.category"));
    connect(m_category, &WBSelect::selectionChanged, this, [this](const QVariant &value) {
        const std::string category = value.toString().toStdString();
        // Following matters only under a single category, as "all" keeps listing the text wherever
        // it goes. With the filter on A, a move to B turns the filter to B, but only if the text
        // really reports B afterwards; a move that did not take leaves the filter alone.
        const bool following = m_documents.categoryFilter() != "all";
        m_documents.moveSelectedDocument(category);
        // Under a category filter the list follows the text to its new category.
        if (following && m_documents.selectedDocument() && m_documents.selectedDocument()->categoryKey() == category)
            m_documents.setCategoryFilter(category, query());
        synchronize();
    });
    header->addWidget(m_category);
    m_delete = WBButton::icon(QStringLiteral("trash"), WBIconButtonStyle(28, true), m_editorArea);
    m_delete->setToolTip(QStringLiteral("删除文本"));
    m_delete->setAccessibleName(QStringLiteral("删除文本"));
    m_delete->setObjectName(QStringLiteral("qz.vault.editor.delete"));
    connect(m_delete, &QAbstractButton::clicked, this, &VaultUnlockedView::requestDeletion);
    header->addWidget(m_delete);
    area->addLayout(header);
    area->addSpacing(8);
    m_toolbar = new VaultFormattingToolbar(*m_formatting, m_editorArea);
    area->addWidget(m_toolbar);
    area->addSpacing(10);
    // The editor goes here (index 4), made for each selected text.
    area->addSpacing(8);
    auto *status = new QHBoxLayout;
    status->setSpacing(8);
    // An error reads on one line behind the warning symbol, its whole text in the tooltip.
    m_statusSymbol =
        new WBSymbolView(QStringLiteral("exclamationmark.triangle"), 11, &ThemePalette::danger, m_editorArea);
    m_statusSymbol->setObjectName(QStringLiteral("qz.vault.editor.status.symbol"));
    m_statusSymbol->setFixedSize(13, 13);
    status->addWidget(m_statusSymbol);
    m_status = new VaultFormLabel(QString(), VaultFormLabel::Role::text, 11, m_editorArea);
    m_status->setObjectName(QStringLiteral("qz.vault.editor.status"));
    status->addWidget(m_status);
    // The model's error takes the save line's place in a line of its own: an alert a screen reader says as it
    // appears (a failed write while the person types), where the plain save line changes quietly.
    m_statusError = new VaultFormLabel(QString(), VaultFormLabel::Role::danger, 11, m_editorArea);
    m_statusError->setObjectName(QStringLiteral("qz.vault.editor.error"));
    DarireriAccessibility::setAlertText(m_statusError, QString());
    // Hidden explicitly, since `statusLabel` tells by this flag which of the two lines is current.
    m_statusError->hide();
    status->addWidget(m_statusError);
    m_retry = new WBButton(QStringLiteral("重试保存"), WBButtonStyle(false, false, true), m_editorArea);
    connect(m_retry, &QAbstractButton::clicked, this, [this] { m_documents.retrySave(); });
    status->addWidget(m_retry);
    status->addStretch(1);
    m_count = new VaultFormLabel(QString(), VaultFormLabel::Role::text, 11, m_editorArea);
    m_count->setObjectName(QStringLiteral("qz.vault.editor.count"));
    status->addWidget(m_count);
    area->addLayout(status);
    m_detailLayout->addWidget(m_editorArea, 1);
}

// Where the keyboard goes on entering the page. The test is for no texts at all, not for an empty
// list: when a filter or query merely hides them, the search field is still the answer.
QWidget *VaultUnlockedView::entryControl() const
{
    if (m_documents.documents().empty())
        return m_emptyNew;
    return m_search;
}

void VaultUnlockedView::takeEntryFocus()
{
    QWidget *entry = entryControl();
    if (entry->isEnabled()) {
        entry->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The space shows while its unlock is still finishing, "新建文本" disabled for that moment: the keyboard waits
    // on the search field, never on nothing, and goes on once the button can take it.
    m_search->setFocus(Qt::OtherFocusReason);
    // Taken up by `synchronize` once the session is no longer busy.
    m_entryPending = true;
}

VaultFormLabel *VaultUnlockedView::statusLabel() const
{
    // `isHidden` rather than `isVisible`: it reports whether the label itself was hidden, so the
    // answer holds even while the page or one of its parents is not on screen.
    return m_statusError->isHidden() ? m_status : m_statusError;
}

QString VaultUnlockedView::query() const
{
    return m_search->text();
}

// Goes through the field, so a changed query reaches `queryDidChange` by the same signal as
// typing, and an equal one does nothing.
void VaultUnlockedView::setQuery(const QString &query)
{
    m_search->setText(query);
}

QList<VaultTextRow *> VaultUnlockedView::rows() const
{
    return m_list->rows();
}

VaultFormLabel *VaultUnlockedView::listEmptyLabel() const
{
    return m_list->emptyLabel();
}

const std::optional<VaultDeletionTarget> &VaultUnlockedView::deletion() const
{
    return m_deletion->item();
}

bool VaultUnlockedView::categoryManagerOpen() const
{
    return m_managerPresenter->isPresented();
}

// Counts what a reader sees as characters, not UTF-16 units: an "e" followed by a combining accent
// is one, and so is an emoji stored as a surrogate pair. The finder starts at 0 and returns the
// end of each cluster, so "ab" gives 1, 2, then -1, and the count is 2. Empty text gives -1 at
// once and counts 0.
int VaultUnlockedView::characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// Brings the widgets in line with the model and may be called at any time and repeatedly. While
// the session is locked it returns before reading any text.
void VaultUnlockedView::synchronize()
{
    if (!m_session.isUnlocked())
        return;
    // Handled before the list is filled, because a new selection may clear the query that the list
    // is then filtered by. The id is stored first, so the same change is not handled twice.
    if (m_documents.selectedID() != m_lastSelected) {
        m_lastSelected = m_documents.selectedID();
        selectionDidChange();
    }
    const bool busy = m_session.busy();
    m_new->setEnabled(!busy);
    m_emptyNew->setEnabled(!busy);
    // The wait ends at the first synchronization that finds the session idle, whether or not the
    // focus moves. It moves only if the person is still in the search field, has typed nothing,
    // and there are still no texts; otherwise they have gone on to something else and keep their
    // place.
    if (m_entryPending && !busy) {
        m_entryPending = false;
        if (m_search->hasFocus() && query().isEmpty() && entryControl() == m_emptyNew)
            m_emptyNew->setFocus(Qt::OtherFocusReason);
    }
    QList<WBSelectOption> filters{{QStringLiteral("all"), QStringLiteral("全部分类")}};
    filters.append(categoryOptions(m_documents));
    // Options go in before the selection, so a category added since the last time is already
    // listed when it is selected.
    m_filter->setOptions(filters);
    m_filter->setSelection(QString::fromStdString(m_documents.categoryFilter()));
    synchronizeList();
    synchronizeDetail();
}

void VaultUnlockedView::synchronizeList()
{
    // An empty list has two explanations: with a query nothing matched, without one the category
    // holds nothing.
    m_list->setTexts(m_documents.visiblePositions(query()), m_documents.selectedID(),
                     query().isEmpty() ? QStringLiteral("此分类暂无文本") : QStringLiteral("没有匹配的标题"));
}

void VaultUnlockedView::queryDidChange()
{
    // Only the list and the empty state's message read the query; the selection and the editor stay as they are.
    if (!m_session.isUnlocked())
        return;
    synchronizeList();
    if (!m_documents.selectedID())
        m_emptyMessage->setText(emptyStateMessage());
}

// The query is tested first, so a search without matches says so even under a category filter.
// After that "all" invites a first text, and any other filter names its category.
QString VaultUnlockedView::emptyStateMessage() const
{
    if (!query().isEmpty())
        return QStringLiteral("没有匹配的标题");
    if (m_documents.categoryFilter() == "all")
        return QStringLiteral("新建你的第一条文本");
    return QStringLiteral("「") + m_documents.categoryName(m_documents.categoryFilter()) + QStringLiteral("」暂无文本");
}

// Fills the right card from the selected text. An editor belongs to one text: it is kept and
// updated while the id stays the same, and replaced when the id differs.
void VaultUnlockedView::synchronizeDetail()
{
    const std::optional<ZazovoruVoda::PrivateDocument> document = m_documents.selectedDocument();
    const bool busy = m_session.busy();
    m_empty->setVisible(!document);
    m_editorArea->setVisible(document.has_value());
    if (!document) {
        if (m_editor) {
            // The controller lets go of the editor before it is deleted, so the toolbar never acts
            // on an editor that is gone. The same pair of steps comes before a replacement below.
            m_formatting->reset();
            delete m_editor;
        }
        m_emptyMessage->setText(emptyStateMessage());
        // A refused step (a new text that could not be saved first) is said as it appears.
        DarireriAccessibility::setAlertText(m_emptyError, m_session.errorMessage().value_or(QString()));
        m_emptyError->setText(m_session.errorMessage().value_or(QString()));
        m_emptyError->setVisible(m_session.errorMessage().has_value());
        return;
    }
    if (!m_editor || m_editor->documentID() != document->id) {
        if (m_editor) {
            m_formatting->reset();
            delete m_editor;
        }
        m_editor = new VaultPrivateTextEditor(m_adapter, *m_formatting, m_clipboard, *document, m_editorArea);
        m_editor->setObjectName(QStringLiteral("qz.vault.editor"));
        // Tab from the title goes on into the text, as in a letter: the typing that follows lands in the body,
        // never on the category button that sits beside the title.
        QWidget::setTabOrder(m_title, m_editor->textView());
        // The layout holds the header at 0, a gap at 1, the toolbar at 2 and a gap at 3, so 4 puts
        // the editor above the last gap and the status row. An item added above the editor shifts
        // this number.
        static_cast<QVBoxLayout *>(m_editorArea->layout())->insertWidget(4, m_editor, 1);
    } else {
        m_editor->updateDocument(*document);
    }
    // Harmless on every synchronization while the person types: `setTitle` leaves an equal title
    // and a running composition alone, so the caret does not jump.
    m_title->setTitle(QString::fromStdString(document->title));
    m_title->setBusy(busy);
    // Holds for a text just created, and once only: the id is cleared, so later synchronizations
    // do not pull the focus back from the body. With no id waiting the comparison is false.
    if (m_newTitleFocusID == document->id) {
        m_newTitleFocusID.reset();
        m_title->setFocus(Qt::OtherFocusReason);
    }
    m_category->setOptions(categoryOptions(m_documents));
    const std::string category = document->categoryKey();
    m_category->setSelection(QString::fromStdString(category));
    m_category->setTrigger(WBSelectTrigger::symbol(QStringLiteral("folder"), category != "unclassified"));
    m_category->setEnabled(!busy);
    m_toolbar->setEnabled(!busy);
    m_editor->setEnabled(!busy);

    const std::optional<QString> &error = m_session.errorMessage();
    m_statusSymbol->setVisible(error.has_value());
    m_status->setElidedLine(m_documents.saveStatus());
    // The save line and the error line exclude each other: each is shown just when the other is
    // not.
    m_status->setVisible(!error);
    DarireriAccessibility::setAlertText(m_statusError, error.value_or(QString()));
    m_statusError->setElidedLine(error.value_or(QString()));
    m_statusError->setToolTip(error.value_or(QString()));
    m_statusError->setVisible(error.has_value());
    // Retry is offered only while a save is still waiting; an error from some other step has
    // nothing to save again.
    m_retry->setVisible(error && m_documents.hasPendingSave());
    m_count->setText(QString::number(characterCount(QString::fromStdString(document->body))) + QStringLiteral(" 字"));
}

// Called from `synchronize` alone. An open deletion dialog names the previous text, so it is
// closed. A query that would leave the newly selected text out of the list is cleared: with "abc"
// typed and a text titled "xyz" selected, the search empties, while a matching title keeps it.
void VaultUnlockedView::selectionDidChange()
{
    m_deletion->setItem(std::nullopt);
    const std::optional<ZazovoruVoda::Uuid> selected = m_documents.selectedID();
    if (!selected || query().isEmpty())
        return;
    const std::optional<ZazovoruVoda::PrivateDocument> document = m_documents.selectedDocument();
    if (document && !m_documents.titleMatches(*document, query())) {
        // Quiet because `synchronize` fills the list right after this; the signal would only fill
        // it an extra time.
        const QSignalBlocker quiet(m_search);
        m_search->clear();
    }
}

// When the model returns no id, the page stays as it was, query included. Otherwise the query is
// cleared, since a new text without a title would not match it and its row would be missing from
// the list.
void VaultUnlockedView::createDocument()
{
    const std::optional<ZazovoruVoda::Uuid> created = m_documents.newDocument();
    if (!created)
        return;
    // Set before `synchronize`, which shows the text and gives its title field the focus.
    m_newTitleFocusID = created;
    {
        const QSignalBlocker quiet(m_search);
        m_search->clear();
    }
    synchronize();
}

void VaultUnlockedView::openCategoryManager()
{
    m_managerPresenter->setPresented(true);
    m_session.recordActivity();
}

void VaultUnlockedView::closeCategoryManager()
{
    m_managerPresenter->setPresented(false);
}

void VaultUnlockedView::requestDeletion()
{
    const std::optional<ZazovoruVoda::PrivateDocument> document = m_documents.selectedDocument();
    if (!document)
        return;
    // Takes the id and title as they are now; should the selection change while the dialog is
    // open, `selectionDidChange` closes it.
    m_deletion->setItem(VaultDeletionTarget{document->id, QString::fromStdString(document->title)});
    m_session.recordActivity();
}

// Handed to `m_sensitive` as its callback.
void VaultUnlockedView::clearSensitiveState()
{
    {
        // The inner scope limits the blocking to the clearing, so no list is built from the model
        // in the middle of this method.
        const QSignalBlocker quiet(m_search);
        m_search->clear();
    }
    // The dialog's message spells out a title, so it has to close along with the rest.
    m_deletion->setItem(std::nullopt);
    m_managerPresenter->setPresented(false);
    m_formatting->reset();
    m_title->setTitle(QString());
}

} // namespace QuorvelDarireri
