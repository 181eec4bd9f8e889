/*
 * Builds the part of the binding editor in which the user picks what a key opens, and keeps its
 * controls in step with the editor's state. User input goes one way, from a control's signal into
 * the editor; the editor answers with kindChanged, which rebuilds the section for the new kind, or
 * stateChanged, which runs synchronise over the existing controls. Sections and options are
 * replaced whole rather than changed in place, so the pointers and field lists kept for them must
 * be reset with each rebuild. The text fields are tied to the draft by pointers to its members,
 * which lets one loop refresh them all. Errors and the application list come from the settings
 * model, when there is one.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingTargetForm.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSearchField.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchReservedLine.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingApplicationList.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingDraft.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingEditor.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingText.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettingsModel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

namespace QuorvelDarireri {

using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

namespace {

// The larger gap separates the form's parts, the smaller one ties a caption to the field under it.
constexpr int kTargetFormSpacing = 16;
constexpr int kTargetFormCaptionSpacing = 6;

/// A group button: the accent wash behind the current group's label, drawn before the selectable style.
class WorkbenchBindingGroupButton final : public WBButton
{
public:
    WorkbenchBindingGroupButton(const QString &text, QWidget *parent)
        : WBButton(text, WBSelectableButtonStyle{false, 5, false, std::nullopt, false}, parent)
    {
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const auto *style = std::get_if<WBSelectableButtonStyle>(&buttonStyle());
        if (style && style->selected) {
            // The painter lives only in this block, so it has ended before the base class paints
            // the same widget; two painters must not be active on one widget at a time.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 5, 5);
            painter.fillPath(shape, WorkbenchEnvironment::paletteOf(this).accentWash());
        }
        WBButton::paintEvent(event);
    }
};

QVBoxLayout *workbenchBindingColumn(QWidget *owner, int spacing)
{
    auto *column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

/// Takes a replaced part out of the form at once and deletes it later: the control whose signal asked for the
/// replacement may still be on the stack.
void workbenchBindingRetire(QWidget *part)
{
    part->hide();
    // Losing its parent takes the part out of the form's layout at once, so layout positions
    // counted afterwards are right and findChildren on the form no longer reaches its controls.
    part->setParent(nullptr);
    part->deleteLater();
}

QString workbenchBindingQString(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

WorkbenchBindingTargetForm::WorkbenchBindingTargetForm(WorkbenchBindingEditor &editor, QWidget *parent)
    : QWidget(parent), m_editor(editor)
{
    setAttribute(Qt::WA_NoSystemBackground);
    m_column = workbenchBindingColumn(this, kTargetFormSpacing);

    auto *groups =
        new WorkbenchMaterialSurfaceWidget(WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::control, 8));
    // A widget that is transparent for mouse events keeps them from its children too, so this must
    // be off for the group buttons to receive clicks.
    groups->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    groups->setFixedHeight(32);
    auto *groupRow = new QHBoxLayout(groups);
    groupRow->setContentsMargins(3, 3, 3, 3);
    groupRow->setSpacing(2);
    for (const WorkbenchBindingGroup group : WorkbenchBindingGroups::all) {
        auto *button = new WorkbenchBindingGroupButton(WorkbenchBindingGroups::label(group), groups);
        button->setObjectName(QStringLiteral("qz.darireri.binding.group.") +
                              QString::fromLatin1(WorkbenchBindingGroups::rawValue(group).data()));
        button->setAccessibleName(WorkbenchBindingGroups::label(group));
        WorkbenchAccessibleChoice::mark(button, WorkbenchAccessibleChoice::Kind::currentButton);
        button->setFixedHeight(24);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(button, &QAbstractButton::clicked, this, [this, group] { m_editor.selectGroup(group); });
        groupRow->addWidget(button, 1);
        // The buttons are stored in the order of WorkbenchBindingGroups::all; synchronise relies
        // on this when it uses one index for both.
        m_groupButtons.push_back(button);
    }
    m_column->addWidget(groups);

    // Empty placeholders for the section and the options hold their places in the column, so that
    // the first buildSection and buildOptions have a part to retire like any later call.
    m_section = new QWidget(this);
    m_column->addWidget(m_section);

    m_moreOptions = new WBButton(QStringLiteral("显示名称与更多选项"), WBQuietButtonStyle(), this);
    m_moreOptions->setObjectName(QStringLiteral("qz.darireri.binding.moreOptions"));
    connect(m_moreOptions, &QAbstractButton::clicked, this,
            [this] { m_editor.setMoreOptions(!m_editor.moreOptions()); });
    m_column->addWidget(m_moreOptions, 0, Qt::AlignLeft);

    m_options = new QWidget(this);
    m_column->addWidget(m_options);

    m_error = new WorkbenchBindingText(QString(), 11, WorkbenchBindingText::Role::danger, this);
    m_error->setObjectName(QStringLiteral("qz.darireri.binding.error"));
    m_error->setWordWrap(true);
    // The line keeps its room as a refused save's message comes and goes: the dialog's buttons stay put.
    m_column->addWidget(new WorkbenchReservedLine(m_error, 1, this));

    // A new kind needs other controls, so it rebuilds the section; other changes of state only
    // update the controls that are there, which keeps the focus and the cursor where the user left
    // them.
    connect(&editor, &WorkbenchBindingEditor::kindChanged, this, &WorkbenchBindingTargetForm::buildSection);
    connect(&editor, &WorkbenchBindingEditor::stateChanged, this, &WorkbenchBindingTargetForm::synchronise);
    if (WorkbenchDarireriSettingsModel *model = editor.model()) {
        connect(model, &WorkbenchDarireriSettingsModel::errorChanged, this, &WorkbenchBindingTargetForm::errorChanged);
        connect(model, &WorkbenchDarireriSettingsModel::pickerBusyChanged, this,
                [this, model] { m_pickerFocus.setEnabled(this, !model->pickerBusy()); });
        connect(model, &WorkbenchDarireriSettingsModel::applicationsChanged, this,
                &WorkbenchBindingTargetForm::refreshApplications);
        // The signal tells only of later changes, so a picker that is already open when the form
        // is made has to be taken into account here.
        setEnabled(!model->pickerBusy());
    }
    // Comes last because it runs synchronise and orderTabs, which use the group buttons, the
    // more-options button and the column made above.
    buildSection();
    errorChanged();
}

// Joins the section's fields and the option fields into a new vector. Callers loop over a copy, so
// a rebuild that clears either list does not disturb their iteration.
std::vector<std::pair<WBTextField *, std::string WorkbenchBindingDraft::*>> WorkbenchBindingTargetForm::fields() const
{
    auto all = m_fields;
    all.insert(all.end(), m_optionFields.begin(), m_optionFields.end());
    return all;
}

// Finds the control that edits the given member of the draft, or returns null when the current
// kind or the closed options show none. The section's fields are searched before the option
// fields.
WBTextField *WorkbenchBindingTargetForm::field(std::string WorkbenchBindingDraft::*draftField) const
{
    for (const auto &[widget, edits] : fields())
        if (edits == draftField)
            return widget;
    return nullptr;
}

// Collects the captions from the section first and the options second. Hints are left out because
// their role is secondary, not text.
QStringList WorkbenchBindingTargetForm::captions() const
{
    QStringList captions;
    for (QWidget *part : {m_section, m_options})
        for (const auto *label : part->findChildren<WorkbenchBindingText *>())
            if (label->role() == WorkbenchBindingText::Role::text)
                captions << label->text();
    return captions;
}

// Adds a captioned field that reads and writes one member of the draft. The option flag chooses
// the list that remembers it, and so which rebuild forgets it: buildSection clears m_fields,
// buildOptions clears m_optionFields. A field put in the wrong list would be left there after its
// widget was retired.
WBTextField *WorkbenchBindingTargetForm::addDraftField(QVBoxLayout *column, const QString &caption,
                                                       const QString &placeholder,
                                                       std::string WorkbenchBindingDraft::*draftField, bool option)
{
    auto *group = new QWidget;
    auto *inner = workbenchBindingColumn(group, kTargetFormCaptionSpacing);
    if (!caption.isEmpty())
        inner->addWidget(new WorkbenchBindingText(caption, 12, WorkbenchBindingText::Role::text));
    auto *field = new WBTextField(workbenchBindingQString(m_editor.draftText(draftField)));
    field->setPlaceholderText(placeholder);
    // Without a visible caption the placeholder serves as the spoken name, so the field is not
    // left unnamed.
    field->setAccessibleName(caption.isEmpty() ? placeholder : caption);
    // textEdited is sent for the user's typing but not for setText, so the refresh in synchronise
    // does not write back into the draft.
    connect(field, &QLineEdit::textEdited, this,
            [this, draftField](const QString &text) { m_editor.writeDraft(draftField, text.toStdString()); });
    inner->addWidget(field);
    column->addWidget(group);
    (option ? m_optionFields : m_fields).emplace_back(field, draftField);
    return field;
}

// Offers the two kinds that share a group: file and folder, or shortcut and shell script. A kind
// other than file or folder gets the action pair; for example, folder yields the title "目标类型" with
// the editor's fileKind selected, while shell yields "动作类型" with its actionKind.
void WorkbenchBindingTargetForm::addKindSelect(QVBoxLayout *column)
{
    const bool fileGroup = m_editor.kind() == TargetKind::file || m_editor.kind() == TargetKind::folder;
    const QString title = fileGroup ? QStringLiteral("目标类型") : QStringLiteral("动作类型");
    const QList<WBSelectOption> options =
        fileGroup ? QList<WBSelectOption>{{int(TargetKind::file), QStringLiteral("文件")},
                                          {int(TargetKind::folder), QStringLiteral("文件夹")}}
                  : QList<WBSelectOption>{{int(TargetKind::shortcut), QStringLiteral("快捷指令")},
                                          {int(TargetKind::shell), QStringLiteral("Shell 脚本")}};
    const TargetKind current = fileGroup ? m_editor.fileKind() : m_editor.actionKind();
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    line->addWidget(new WorkbenchBindingText(title, 12, WorkbenchBindingText::Role::text));
    m_kindSelect = new WBSelect(title, int(current), options);
    m_kindSelect->setAccessibleName(title);
    // The group is captured by value, so the select keeps reporting to the setter that matches the
    // options it was built with. The option values are kinds stored as integers and are cast back
    // here.
    connect(m_kindSelect, &WBSelect::selectionChanged, this, [this, fileGroup](const QVariant &value) {
        const auto kind = TargetKind(value.toInt());
        if (fileGroup)
            m_editor.selectFileKind(kind);
        else
            m_editor.selectActionKind(kind);
    });
    line->addWidget(m_kindSelect, 1);
    column->addWidget(row);
}

// Lays out the path field with the panel button beside it, which is why it does not go through
// addDraftField. File and folder share one caption; only a shell script has its own.
void WorkbenchBindingTargetForm::addPathSection(QVBoxLayout *column)
{
    const TargetKind kind = m_editor.kind();
    auto *group = new QWidget;
    auto *inner = workbenchBindingColumn(group, kTargetFormCaptionSpacing);
    inner->addWidget(
        new WorkbenchBindingText(kind == TargetKind::shell ? QStringLiteral("脚本路径") : QStringLiteral("文件路径"),
                                 12, WorkbenchBindingText::Role::text));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *field = new WBTextField(workbenchBindingQString(m_editor.draftText(&WorkbenchBindingDraft::location)));
    field->setObjectName(QStringLiteral("qz.darireri.binding.path"));
    field->setPlaceholderText(QStringLiteral("选择本机目标"));
    field->setAccessibleName(kind == TargetKind::shell ? QStringLiteral("脚本路径") : QStringLiteral("文件路径"));
    connect(field, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_editor.writeDraft(&WorkbenchBindingDraft::location, text.toStdString()); });
    // Listed with the other fields so that synchronise shows a location that was changed elsewhere
    // than by typing here.
    m_fields.emplace_back(field, &WorkbenchBindingDraft::location);
    row->addWidget(field, 1);
    auto *choose = new WBButton(QStringLiteral("选择"), WBButtonStyle());
    choose->setObjectName(QStringLiteral("qz.darireri.binding.choose"));
    choose->setAccessibleName(QStringLiteral("选择"));
    connect(choose, &QAbstractButton::clicked, this, [this] { m_editor.chooseWithPanel(); });
    row->addWidget(choose);
    inner->addLayout(row);
    column->addWidget(group);
}

// Replaces the section with the controls of the editor's current kind. It forgets the old fields,
// retires the old widget, builds the new one, clears pointers to controls the kind does not have,
// and then lets synchronise fill in the state and rebuild the options.
void WorkbenchBindingTargetForm::buildSection()
{
    // Must come before anything that calls synchronise, which would otherwise go on writing into
    // the fields of the retired section.
    m_fields.clear();
    workbenchBindingRetire(m_section);
    m_section = new QWidget(this);
    // Position 0 is the group row, so the section always returns to the place right under it.
    m_column->insertWidget(1, m_section);
    auto *column = workbenchBindingColumn(m_section, kTargetFormSpacing);
    m_hint.clear();
    const TargetKind kind = m_editor.kind();
    switch (kind) {
    case TargetKind::app: {
        auto *group = new QWidget;
        auto *inner = workbenchBindingColumn(group, kTargetFormCaptionSpacing);
        inner->addWidget(new WorkbenchBindingText(QStringLiteral("搜索应用"), 12, WorkbenchBindingText::Role::text));
        auto *search = new WBSearchField(WBSearchField::Look::field);
        search->setText(workbenchBindingQString(m_editor.query()));
        search->setObjectName(QStringLiteral("qz.darireri.binding.search"));
        search->setAccessibleName(QStringLiteral("搜索应用"));
        search->setPlaceholderText(QStringLiteral("名称或首字母"));
        // The left margin is 31: the glyph starts at 10, is 14 wide and leaves a gap of 7 before
        // the text.
        search->setTextMargins(10 + 14 + 7, 0, 10, 0);
        // The magnifying glass at the field's leading edge; clicks on it reach the field.
        auto *glyph = new WBSymbolView(QStringLiteral("magnifyingglass"), 14, &ThemePalette::secondaryText, search);
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        glyph->move(10, 9);
        connect(search, &QLineEdit::textEdited, this,
                [this](const QString &text) { m_editor.setQuery(text.toStdString()); });
        inner->addWidget(search);
        m_search = search;
        column->addWidget(group);

        m_list = new WorkbenchBindingApplicationList([this](const LaunchTarget &target) { m_editor.pick(target); });
        m_listScroll = new WorkbenchScrollView(m_list, Qt::Vertical);
        // The keyboard stops on the rows, not on the view around them: the view follows the row it is on.
        m_listScroll->setFocusPolicy(Qt::NoFocus);
        m_listScroll->setFixedHeight(200);
        column->addWidget(m_listScroll);
        // Records the query these rows were filtered by, so that synchronise refills the list only
        // when the query differs from it.
        m_listedQuery = m_editor.query();
        m_list->setApplications(m_editor.listedApplications());

        auto *buttons = new QHBoxLayout;
        buttons->setContentsMargins(0, 0, 0, 0);
        auto *choose = new WBButton(QStringLiteral("选择应用"), WBButtonStyle(false, false, true));
        choose->setObjectName(QStringLiteral("qz.darireri.binding.chooseApplication"));
        choose->setAccessibleName(QStringLiteral("选择应用"));
        connect(choose, &QAbstractButton::clicked, this, [this] { m_editor.chooseWithPanel(); });
        auto *refresh = new WBButton(QStringLiteral("刷新列表"), WBQuietButtonStyle());
        refresh->setObjectName(QStringLiteral("qz.darireri.binding.refreshApplications"));
        refresh->setAccessibleName(QStringLiteral("刷新列表"));
        connect(refresh, &QAbstractButton::clicked, this, [this] { m_editor.refreshApplicationList(); });
        buttons->addWidget(choose, 0, Qt::AlignVCenter);
        buttons->addStretch(1);
        buttons->addWidget(refresh, 0, Qt::AlignVCenter);
        column->addLayout(buttons);
        break;
    }
    case TargetKind::web: {
        WBTextField *address = addDraftField(column, QStringLiteral("网址"), QStringLiteral("https://www.example.com"),
                                             &WorkbenchBindingDraft::location);
        address->setObjectName(QStringLiteral("qz.darireri.binding.url"));
        m_hint = new WorkbenchBindingText(QStringLiteral("可在网址路径或查询中使用 {变量}，打开时会要求填写。"), 11,
                                          WorkbenchBindingText::Role::secondary);
        m_hint->setWordWrap(true);
        column->addWidget(m_hint);
        break;
    }
    case TargetKind::file:
    case TargetKind::folder:
        addKindSelect(column);
        addPathSection(column);
        break;
    case TargetKind::shortcut:
    case TargetKind::tool: {
        addKindSelect(column);
        WBTextField *name = addDraftField(column, QStringLiteral("快捷指令名称"),
                                          QStringLiteral("输入已有快捷指令的名称"), &WorkbenchBindingDraft::location);
        name->setObjectName(QStringLiteral("qz.darireri.binding.shortcutName"));
        // Remembers how many shortcuts this section was built for; synchronise compares the number
        // with the editor's and rebuilds on a difference. It has to be set before synchronise runs
        // at the end, or the two methods would keep calling each other.
        m_listedShortcuts = m_editor.shortcuts().size();
        if (!m_editor.shortcuts().empty()) {
            // The first option carries an empty value and acts as the prompt; choosing it writes
            // an empty location into the draft. The others carry a shortcut's location as value
            // and show its name.
            QList<WBSelectOption> options{{QString(), QStringLiteral("选择已有快捷指令")}};
            for (const LaunchTarget &shortcut : m_editor.shortcuts())
                options.push_back({workbenchBindingQString(shortcut.location), workbenchBindingQString(shortcut.name)});
            m_shortcutSelect =
                new WBSelect(QStringLiteral("已有快捷指令"),
                             workbenchBindingQString(m_editor.draftText(&WorkbenchBindingDraft::location)), options);
            m_shortcutSelect->setAccessibleName(QStringLiteral("已有快捷指令"));
            // Writes the same draft member as the name field above, so the field and the select
            // are two views of one location.
            connect(m_shortcutSelect, &WBSelect::selectionChanged, this, [this](const QVariant &value) {
                m_editor.writeDraft(&WorkbenchBindingDraft::location, value.toString().toStdString());
            });
            column->addWidget(m_shortcutSelect);
        }
        break;
    }
    case TargetKind::shell:
        addKindSelect(column);
        addPathSection(column);
        m_hint = new WorkbenchBindingText(QStringLiteral("仅保存你选择的 .sh 文件；执行时沿用原有脚本运行方式。"), 11,
                                          WorkbenchBindingText::Role::secondary);
        m_hint->setWordWrap(true);
        column->addWidget(m_hint);
        break;
    }
    // A retired control lives on until its deferred deletion, so its pointer does not become null
    // in time. Clearing it here makes the tests in synchronise and refreshApplications skip
    // controls that no longer belong to the form.
    if (kind != TargetKind::app) {
        m_list.clear();
        m_listScroll.clear();
        m_search.clear();
    }
    if (kind != TargetKind::file && kind != TargetKind::folder && kind != TargetKind::shortcut &&
        kind != TargetKind::shell)
        m_kindSelect.clear();
    if (kind != TargetKind::shortcut || m_editor.shortcuts().empty())
        m_shortcutSelect.clear();
    // Set to the opposite of the wanted state to force buildOptions in the synchronise call below:
    // with the options closed it becomes true, which differs from moreOptions() being false. The
    // options depend on the kind, so they are rebuilt with the section.
    m_optionsShown = !m_editor.moreOptions();
    synchronise();
    // A child added to a form that is already visible does not appear by itself at once, so it is
    // shown explicitly.
    m_section->show();
    orderTabs();
}

// Replaces the options part, leaving it empty and hidden while the options are closed. Open, it
// has the alias and keywords fields, and for a web target a third one for the page's name.
void WorkbenchBindingTargetForm::buildOptions()
{
    m_optionFields.clear();
    workbenchBindingRetire(m_options);
    m_options = new QWidget(this);
    // Looks the place up from the button above it instead of using a fixed number, so the options
    // stay directly below the button that opens them.
    m_column->insertWidget(m_column->indexOf(m_moreOptions) + 1, m_options);
    m_advanced.clear();
    // Recorded before the early return, so that synchronise sees closed options as built and does
    // not build them again on each change of state.
    m_optionsShown = m_editor.moreOptions();
    if (!m_optionsShown) {
        // The explicit hide keeps the layout from showing the empty part and from leaving a
        // 16-point gap for it.
        m_options->hide();
        orderTabs();
        return;
    }
    auto *column = workbenchBindingColumn(m_options, kTargetFormSpacing);
    addDraftField(column, QStringLiteral("显示名称"), QStringLiteral("留空使用目标名称"), &WorkbenchBindingDraft::alias,
                  true);
    addDraftField(column, QStringLiteral("搜索关键词"), QStringLiteral("名称、首字母或自定义关键词"),
                  &WorkbenchBindingDraft::keywords, true);
    if (m_editor.kind() == TargetKind::web)
        addDraftField(column, QStringLiteral("网页名称"), QStringLiteral("留空使用网站域名"),
                      &WorkbenchBindingDraft::name, true);
    m_advanced = new WBButton(QStringLiteral("完整目标选项"), WBQuietButtonStyle());
    m_advanced->setObjectName(QStringLiteral("qz.darireri.binding.advanced"));
    m_advanced->setAccessibleName(QStringLiteral("完整目标选项"));
    m_advanced->setToolTip(QStringLiteral("打开已有目标编辑器，管理自定义图标、变量与目标快捷键"));
    connect(m_advanced, &QAbstractButton::clicked, this, [this] { m_editor.requestAdvanced(); });
    column->addWidget(m_advanced, 0, Qt::AlignLeft);
    m_options->show();
    orderTabs();
}

// Chains the form's controls in the order they are seen. Newly made widgets join the end of the
// window's focus chain, so without this a rebuilt section would be reached by Tab after the
// controls below it.
void WorkbenchBindingTargetForm::orderTabs()
{
    std::vector<QWidget *> stops;
    const auto takesTab = [](const QWidget *widget) { return (widget->focusPolicy() & Qt::TabFocus) != 0; };
    for (int index = 0; index < m_column->count(); ++index) {
        QWidget *part = m_column->itemAt(index)->widget();
        if (part == nullptr)
            continue;
        // A part that takes the focus itself, such as the more-options button, is one stop, and
        // its inner widgets are not searched.
        if (takesTab(part)) {
            stops.push_back(part);
            continue;
        }
        // Within a part its controls stand in the order they were made, which is the order they are laid out in.
        for (QWidget *control : part->findChildren<QWidget *>()) {
            // Skips widgets inside a control that is already a stop, so a compound control is
            // entered once and not again for each of its pieces.
            const bool inStop = std::any_of(stops.begin(), stops.end(),
                                            [control](const QWidget *stop) { return stop->isAncestorOf(control); });
            if (takesTab(control) && !inStop)
                stops.push_back(control);
        }
    }
    // Links neighbours pairwise: stops A, B and C give A to B and then B to C. With fewer than two
    // stops the loop does nothing.
    for (std::size_t index = 1; index < stops.size(); ++index)
        QWidget::setTabOrder(stops[index - 1], stops[index]);
}

// Refills the list from the editor and records the query used. It runs when the model's
// applications change and when synchronise finds a new query; for kinds without a list it does
// nothing.
void WorkbenchBindingTargetForm::refreshApplications()
{
    if (!m_list)
        return;
    m_listedQuery = m_editor.query();
    m_list->setApplications(m_editor.listedApplications());
}

// Brings the controls in line with the editor. Parts whose structure is out of date are rebuilt
// first, then the values are written, and only where they differ for text, so that running it
// after each keystroke is harmless.
void WorkbenchBindingTargetForm::synchronise()
{
    for (std::size_t index = 0; index < m_groupButtons.size(); ++index) {
        const bool current = WorkbenchBindingGroups::all[index] == m_editor.group();
        WBButton *button = m_groupButtons[index];
        button->setSelected(current);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(button);
        QFont font = button->font();
        font.setPixelSize(11);
        const WBButtonLabel label{WorkbenchBindingGroups::label(WorkbenchBindingGroups::all[index]),
                                  {},
                                  font,
                                  current ? palette.ink() : palette.secondaryText()};
        // A keystroke elsewhere in the form must not lay the group row out again.
        const WBButtonLabel &shown = button->label();
        if (shown.text != label.text || shown.font != label.font || shown.color != label.color)
            button->setLabel(label);
        // The current group is the selected state and the value "已选择", never a description.
        WorkbenchAccessibleChoice::setChosen(button, current);
        WorkbenchAccessibleChoice::setValue(button, current ? QStringLiteral("已选择") : QString());
    }
    // Rebuilds when the options were opened or closed, or when the number of open fields does not
    // fit the kind: a web target needs 3 and the others 2, so 3 fields left from a web target no
    // longer match an application.
    if (m_optionsShown != m_editor.moreOptions() ||
        (m_editor.moreOptions() && m_optionFields.size() != (m_editor.kind() == TargetKind::web ? 3u : 2u)))
        buildOptions();
    // Shortcuts can arrive after the section was built: going from 0 to 5 adds a select that did
    // not exist. buildSection runs synchronise itself with the new count, so this outer run has
    // nothing left to do and returns.
    if (m_editor.kind() == TargetKind::shortcut && m_editor.shortcuts().size() != m_listedShortcuts) {
        buildSection();
        return;
    }
    for (const auto &[widget, draftField] : fields()) {
        const QString text = workbenchBindingQString(m_editor.draftText(draftField));
        // Setting the text moves the cursor to the end, so a field that already shows the draft's
        // text is left alone; otherwise typing in the middle of a word would jump.
        if (widget->text() != text)
            widget->setText(text);
    }
    if (m_shortcutSelect)
        m_shortcutSelect->setSelection(workbenchBindingQString(m_editor.draftText(&WorkbenchBindingDraft::location)));
    if (m_search && m_search->text().toStdString() != m_editor.query())
        m_search->setText(workbenchBindingQString(m_editor.query()));
    if (m_list) {
        if (m_listedQuery != m_editor.query())
            refreshApplications();
        // The draft may have no selected application; the list is then given no identity, which
        // removes an earlier selection.
        const auto selected = m_editor.currentDraft().selected;
        m_list->setSelectedIdentity(selected ? std::optional<std::string>(selected->id()) : std::nullopt);
    }
    m_moreOptions->setText(m_editor.moreOptions() ? QStringLiteral("收起目标选项")
                                                  : QStringLiteral("显示名称与更多选项"));
    // The label changes with the state, so the spoken name has to follow it.
    m_moreOptions->setAccessibleName(m_moreOptions->text());
}

bool WorkbenchBindingTargetForm::event(QEvent *event)
{
    // The base class handles the event first, so the colours are read after its own reaction to
    // the change.
    const bool handled = QWidget::event(event);
    // The group labels carry their colours: read them again in the new look.
    if (event->type() == WorkbenchEnvironment::changeEventType())
        synchronise();
    return handled;
}

void WorkbenchBindingTargetForm::errorChanged()
{
    WorkbenchDarireriSettingsModel *model = m_editor.model();
    // An editor without a model has no error to show. The line is then emptied and hidden, while
    // the reserved line around it keeps its height.
    const std::optional<std::string> error = model ? model->error() : std::nullopt;
    const QString message = error ? workbenchBindingQString(*error) : QString();
    // Said as it appears in the open editor, wherever the focus is (on "保存" just pressed).
    DarireriAccessibility::setAlertText(m_error, message);
    m_error->setText(message);
    m_error->setVisible(error.has_value());
}

} // namespace QuorvelDarireri
