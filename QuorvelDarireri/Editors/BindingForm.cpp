/*
 * Builds the card that binds a launch target to a key and holds what is being edited: the chosen
 * target, the alias, the location text and the icon. The constructor seeds this state from a given
 * target or from the key's existing binding, then lays out one of three sets of controls according
 * to the kind. User actions come back through guarded callbacks that change the state, ask the
 * host to close the card, or save. Loading choices, picking from disk and icon work are forwarded
 * to a separate sources object, which may be absent.
 */
#include "QuorvelDarireri/Editors/BindingForm.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Editors/BindingTargetChoice.h"
#include "QuorvelDarireri/Editors/BindingTargetSources.h"
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Editors/EditorControls.h"
#include "QuorvelDarireri/Editors/EditorSymbolView.h"
#include "QuorvelDarireri/Editors/MenuAction.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanelOwner.h"
#include "QuorvelDarireri/NativeViews/DarireriScroller.h"
#include "QuorvelDarireri/NativeViews/PassthroughLabel.h"
#include "QuorvelDarireri/NativeViews/SoftSurface.h"
#include "QuorvelDarireri/NativeViews/TargetKindStyle.h"

#include "ZazovoruVoda/Launcher/WebURLTemplate.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

namespace QuorvelDarireri {

using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

namespace {

QString bindingFormText(const std::string &text)
{
    return QString::fromStdString(text);
}

// The site root of a web address template, as the icon fetch names it.
std::optional<std::string> bindingFormSiteRoot(const QString &address)
{
    // The text may be unfinished or no web address at all. An exception from the template becomes
    // an empty answer here, so it cannot leave the form's constructor.
    try {
        return ZazovoruVoda::WebURLTemplate(address.toStdString()).originURL();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// These kinds are picked from a list of targets and get the choice fields. Of the others, web has
// its own fields and the rest share the small file card.
bool bindingFormHasList(TargetKind kind)
{
    return kind == TargetKind::app || kind == TargetKind::shortcut;
}

} // namespace

// The builders place their controls at fixed positions that rely on these sizes. The web and
// shortcut buttons start at y 386 and are 32 high, so they end at 418 of 430; those of the small
// card end at 202 of 214. Both leave a margin of 12, so a changed height needs changed positions
// too.
QSize BindingForm::cardSize(TargetKind kind)
{
    switch (kind) {
    case TargetKind::app:
        return {430, 430};
    case TargetKind::web:
    case TargetKind::shortcut:
        return {330, 430};
    case TargetKind::file:
    case TargetKind::folder:
    case TargetKind::tool:
    case TargetKind::shell:
        break;
    }
    return {330, 214};
}

int BindingForm::rowPitch(TargetKind kind)
{
    return kind == TargetKind::shortcut ? 41 : 42;
}

BindingForm::BindingForm(DarireriPanelOwner &owner, DarireriEditorHost &host, std::string sourceKey, TargetKind kind,
                         std::optional<LaunchTarget> target, const BindingFormParts &parts)
    : m_ownerGuard(owner.ownerObject()), m_owner(owner), m_host(host), m_sourceKey(std::move(sourceKey)), m_kind(kind),
      m_parts(parts)
{
    setObjectName(QStringLiteral("BindingForm"));
    // Kept for the alias below: once m_selectedTarget is filled, it no longer tells whether the
    // target was given or came from the existing binding.
    const bool givenTarget = target.has_value();
    const auto &bindings = owner.editingBindings();
    const auto found = bindings.find(m_sourceKey);
    // Points into the bindings just looked up and is null for a key that has none; it is used only
    // within this constructor.
    const ZazovoruVoda::KeyBinding *binding = found == bindings.end() ? nullptr : &found->second;

    // A given target wins over the stored one. The stored one counts only if its kind matches the
    // card: a key bound to an app but opened as a web card starts without a target.
    if (target)
        m_selectedTarget = std::move(target);
    else if (binding && binding->target.kind == kind)
        m_selectedTarget = binding->target;

    resize(cardSize(kind));
    setRadius(20);

    m_aliasField = new QLineEdit(this);
    m_aliasField->hide();
    // The location text travels in a field that is never placed, so that saving reads one place for every kind. It
    // belongs to no window: a hidden field of the card would still reach a screen reader as an unnamed text.
    m_urlField = new QLineEdit;

    // A form opened with a target (a search result bound to a key) starts without an alias.
    QString alias;
    if (!givenTarget && binding) {
        alias = bindingFormText(binding->alias);
        // A web card shows the stored target's name when the alias is empty: an alias of "" with
        // the name "Docs" fills the field with "Docs".
        if (kind == TargetKind::web && binding->alias.empty())
            alias = bindingFormText(binding->target.name);
    }
    m_aliasField->setText(alias);
    m_urlField->setText(m_selectedTarget ? bindingFormText(m_selectedTarget->location) : QString());

    if (m_selectedTarget) {
        m_webIconData = m_selectedTarget->iconData;
        // A target that does not say whether its icon is custom counts as having a fetched one.
        m_webIconIsCustom = m_selectedTarget->iconIsCustom.value_or(false);
    }
    m_initialIconData = m_webIconData;
    m_initialIconIsCustom = m_webIconIsCustom;
    // A fetched icon belongs to the site of the address it came with, so that site's root is
    // remembered. A custom icon is tied to no site and leaves the origin empty.
    if (m_webIconData && !m_webIconIsCustom)
        m_fetchedIconOrigin = bindingFormSiteRoot(m_urlField->text());

    // Read back from the fields rather than from the binding, so that a name filled in for an
    // empty alias is part of the starting state.
    m_initialAlias = m_aliasField->text();
    m_initialLocation = m_urlField->text();

    // The sources must exist before the layout is built, because the web fields ask them for the
    // icon image at once. The factory therefore receives a form that has its texts and icon data
    // but no visible controls yet.
    if (m_parts.makeSources)
        m_sources = m_parts.makeSources(*this);
    buildLayout();
}

BindingForm::~BindingForm()
{
    // Comes first, while the fields and the sources are still alive.
    cancelPendingWork();
    // This field has no parent, so Qt's deletion of child widgets does not reach it.
    delete m_urlField;
}

ActionButton *BindingForm::saveButton() const
{
    return m_saveButton;
}

QLabel *BindingForm::errorLabel() const
{
    return m_errorLabel;
}

QWidget *BindingForm::confirmation() const
{
    return m_confirmation;
}

// m_owner is a plain reference and cannot show that its object is gone; the guard can. Code that
// needs the owner asks here and must expect null. The methods in this class also make this check
// before they use m_host, which has no guard of its own.
DarireriPanelOwner *BindingForm::owner() const
{
    return m_ownerGuard ? &m_owner : nullptr;
}

void BindingForm::buildLayout()
{
    if (!owner())
        return;
    // buildHeader() and buildChoiceFields() append to these lists, so entries of an earlier layout
    // have to go first.
    m_headerControls.clear();
    m_fieldControls.clear();
    m_confirmation = nullptr;

    buildHeader();
    if (bindingFormHasList(m_kind))
        buildChoiceFields();
    else if (m_kind == TargetKind::web)
        buildWebFields();
    else
        buildFileFields();
    // Comes after the fields because that is where the web and shortcut cards create their save
    // button; the other cards make none.
    updateSaveButton();
}

void BindingForm::buildHeader()
{
    const int w = width();
    new EditorSymbolView(TargetKindStyle::symbol(m_kind), QRect(12, 24, 16, 16), this);
    setAccessibleName(QStringLiteral("绑定") + TargetKindStyle::title(m_kind));
    EditorControls::makeLabel(this, QStringLiteral("绑定") + TargetKindStyle::title(m_kind), QRect(33, 23, w - 145, 22),
                              13, Palette::ink(), QFont::Medium);
    // The pointer turns null when the form is destroyed, so each callback that captures it tests
    // it before touching a member.
    QPointer<BindingForm> self(this);
    if (m_kind == TargetKind::app) {
        // The scan button has to stay the first header control: showScanMenu() opens its menu at
        // the front of this list.
        m_headerControls.push_back(EditorControls::makeIconButton(this, QStringLiteral("folder.badge.gearshape"),
                                                                  QStringLiteral("扫描文件夹或选择应用"),
                                                                  QRect(w - 116, 17, 28, 28), [self] {
                                                                      if (self)
                                                                          self->showScanMenu();
                                                                  }));
        m_headerControls.push_back(EditorControls::makeIconButton(
            this, QStringLiteral("arrow.clockwise"), QStringLiteral("刷新应用"), QRect(w - 84, 17, 28, 28), [self] {
                if (self && self->owner())
                    self->owner()->scanApplications(true);
            }));
    }
    m_headerControls.push_back(EditorControls::makeIconButton(
        this, QStringLiteral("xmark"), QStringLiteral("关闭绑定面板"), QRect(w - 44, 17, 28, 28), [self] {
            if (self && self->owner())
                self->m_host.requestCloseEditor();
        }));
}

void BindingForm::buildChoiceFields()
{
    const int w = width();
    // The list area starts at y 60 and includes 40 above the rows. For an app it ends at 60 + 40 +
    // 318 = 418 of 430; for a shortcut at 60 + 40 + 276 = 376, which leaves 10 above the buttons
    // at 386.
    const int listHeight = m_kind == TargetKind::app ? 318 : 276;
    if (m_parts.makeTargetChoice) {
        m_targetChoice = m_parts.makeTargetChoice(*this);
        // The factory may answer null. The card then has no list and no filter, but a shortcut
        // card still gets its buttons.
        if (m_targetChoice) {
            // Reparenting makes the card own the list. Qt leaves a widget hidden after it changes
            // parents, hence the show() below.
            m_targetChoice->setParent(this);
            m_targetChoice->setGeometry(12, 60, w - 24, 40 + listHeight);
            m_targetChoice->show();
            // The filter is added before the buttons, and focusOrder() counts on finding it at
            // index 0.
            if (QWidget *filter = m_targetChoice->filterField())
                m_fieldControls.push_back(filter);
        }
    }
    reloadChoiceList();
    // An app is saved as soon as it is chosen, so its card needs no buttons. A shortcut is
    // selected first and saved by a second step.
    if (m_kind != TargetKind::shortcut)
        return;
    QPointer<BindingForm> self(this);
    m_fieldControls.push_back(
        EditorControls::makeButton(this, QStringLiteral("取消"), {}, QRect(12, 386, 148, 32), false, true, [self] {
            if (self && self->owner())
                self->m_host.requestCloseEditor();
        }));
    m_saveButton =
        EditorControls::makeButton(this, QStringLiteral("保存"), {}, QRect(170, 386, 148, 32), true, false, [self] {
            if (self)
                self->save();
        });
    m_fieldControls.push_back(m_saveButton.data());
}

void BindingForm::buildWebFields()
{
    QPointer<BindingForm> self(this);
    auto *iconSurface = new SoftSurface(QRect(12, 60, 306, 84), this);
    iconSurface->setRadius(9);
    m_iconView = new QLabel(iconSurface);
    m_iconView->setGeometry(16, 16, 52, 52);
    m_iconView->setScaledContents(true);
    m_iconView->setAccessibleName(QStringLiteral("网站图标"));
    EditorControls::makeLabel(iconSurface, QStringLiteral("输入网址后自动获取网站图标"), QRect(84, 18, 210, 24), 11,
                              Palette::text(), QFont::Normal, Qt::AlignLeft, 2);
    ActionButton *upload = EditorControls::makeButton(iconSurface, QStringLiteral("上传图标"), {},
                                                      QRect(84, 40, 64, 26), false, true, [self] {
                                                          if (self)
                                                              self->chooseIconFile();
                                                      });
    upload->setFontSize(11);
    // Asks the sources to show the icon the constructor seeded; without sources the label stays
    // empty.
    refreshIconImage();

    EditorControls::styleTextField(m_aliasField, QRect(12, 154, 306, 30),
                                   QStringLiteral("名称，例如：官网 / 文档中心"));
    m_aliasField->setAccessibleName(QStringLiteral("网页名称"));
    // The constructor hides this field, and only the web card places and shows it. On the other
    // cards it merely carries the alias text.
    m_aliasField->show();
    // textEdited reports typing only, so a setText() or clear() from code does not reach
    // aliasChanged().
    connect(m_aliasField, &QLineEdit::textEdited, this, [this] { aliasChanged(); });
    connect(m_aliasField, &QLineEdit::returnPressed, this, [this] {
        // A Return that confirms an input method's composition must not move the focus to the
        // address as well.
        if (m_bodyEditor && !textInputIsComposing())
            m_bodyEditor->setFocus(Qt::TabFocusReason);
    });

    auto *editorSurface = new SoftSurface(QRect(12, 194, 306, 182), this);
    editorSurface->setRadius(8);
    m_bodyEditor = new QPlainTextEdit(editorSurface);
    m_bodyEditor->setGeometry(9, 6, 306 - 18, 182 - 12);
    m_bodyEditor->setFrameShape(QFrame::NoFrame);
    // With the frame gone and the base colour transparent, this lets the rounded surface behind
    // the editor show through.
    m_bodyEditor->setBackgroundVisible(false);
    m_bodyEditor->viewport()->setAutoFillBackground(false);
    QPalette editorPalette = m_bodyEditor->palette();
    editorPalette.setColor(QPalette::Text, Palette::ink());
    editorPalette.setColor(QPalette::Base, Qt::transparent);
    m_bodyEditor->setPalette(editorPalette);
    m_bodyEditor->setFont(darireriFont(13));
    // Tab moves on to the next control instead of putting a tab character into the address.
    m_bodyEditor->setTabChangesFocus(true);
    // The editor grows downwards only: long addresses wrap anywhere instead of scrolling sideways.
    m_bodyEditor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_bodyEditor->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_bodyEditor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bodyEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A long address scrolls with the launcher's own thin scroller, like every other list over the glass.
    m_bodyEditor->setVerticalScrollBar(new DarireriScroller(m_bodyEditor));
    m_bodyEditor->setAccessibleName(QStringLiteral("网页地址"));
    // Set before textChanged is connected, so that opening the card does not count as an edit and
    // schedules no icon fetch.
    m_bodyEditor->setPlainText(m_urlField->text());
    m_bodyEditor->document()->setDocumentMargin(4);
    m_bodyPlaceholder = EditorControls::makeLabel(
        editorSurface,
        QStringLiteral(
            "网址，例如：https://docs.example.com/search?v={ID}&name={名字}\n{ID}、{名字} 会在触发跳转时弹窗填写"),
        QRect(13, 12, 306 - 26, 182 - 24), 12, Palette::secondaryText(), QFont::Normal, Qt::AlignLeft, 0);
    // The hint is a label of its own lying over the editor; from here on webAddressChanged() shows
    // it only while the text is empty.
    m_bodyPlaceholder->setVisible(m_urlField->text().isEmpty());
    connect(m_bodyEditor, &QPlainTextEdit::textChanged, this, [this] { webAddressChanged(); });

    ActionButton *cancel =
        EditorControls::makeButton(this, QStringLiteral("取消"), {}, QRect(12, 386, 148, 32), false, true, [self] {
            if (self && self->owner())
                self->m_host.requestCloseEditor();
        });
    m_saveButton =
        EditorControls::makeButton(this, QStringLiteral("保存"), {}, QRect(170, 386, 148, 32), true, false, [self] {
            if (self)
                self->save();
        });
    // The order is the Tab order, from the top of the card to the bottom: focusOrder() walks this
    // list as it stands, after the header.
    m_fieldControls = {upload, m_aliasField, m_bodyEditor, cancel, m_saveButton.data()};
}

void BindingForm::buildFileFields()
{
    QPointer<BindingForm> self(this);
    // Without a target the title and the location line become prompts to choose one.
    const QString title = m_selectedTarget ? bindingFormText(m_selectedTarget->name)
                                           : QStringLiteral("选择") + TargetKindStyle::title(m_kind);
    EditorControls::makeLabel(this, title, QRect(12, 61, 306, 24), 14, Palette::ink());
    const QString location =
        m_selectedTarget ? bindingFormText(m_selectedTarget->location) : QStringLiteral("从本机重新选择要绑定的目标");
    PassthroughLabel *selected = EditorControls::makeLabel(this, location, QRect(12, 93, 306, 36), 11,
                                                           Palette::secondaryText(), QFont::Normal, Qt::AlignLeft, 2);
    // A long path has no spaces to wrap at: its middle gives way so that the folder and the file name both show.
    EditorControls::setMiddleTruncatedText(selected, location, 2);
    m_selectedLabel = selected;
    ActionButton *pick =
        EditorControls::makeButton(this, QStringLiteral("重新选择"), {}, QRect(12, 170, 148, 32), false, true, [self] {
            if (self)
                self->pickTargetFromDisk();
        });
    ActionButton *cancel =
        EditorControls::makeButton(this, QStringLiteral("取消"), {}, QRect(170, 170, 148, 32), false, true, [self] {
            if (self && self->owner())
                self->m_host.requestCloseEditor();
        });
    // There is no save button on this card. The pick button comes first, so initialFocusView()
    // puts the focus on it.
    m_fieldControls = {pick, cancel};
}

void BindingForm::showScanMenu()
{
    // Only the app card has a scan button at the front of the header. The entry can also have
    // become null if its widget was destroyed.
    if (!owner() || m_headerControls.empty() || !m_headerControls.front())
        return;
    QPointer<BindingForm> self(this);
    // The menu lives on the stack, so popUpMenu() has to be done with it before it returns.
    QMenu menu;
    menu.addAction(MenuAction::makeMenuItem(&menu, QStringLiteral("扫描文件夹"), QStringLiteral("folder.badge.plus"),
                                            true, [self] {
                                                if (self)
                                                    self->chooseScanFolder();
                                            }));
    menu.addAction(MenuAction::makeMenuItem(&menu, QStringLiteral("选择应用"), QStringLiteral("app"), true, [self] {
        if (self)
            self->pickTargetFromDisk();
    }));
    m_host.popUpMenu(menu, m_headerControls.front());
}

// Prefers the control the user types into: the filter of a list or the name of a web page. Failing
// that it takes the first field control that still exists, and at last the form itself, as on an
// app card without a filter, which has no field controls.
QWidget *BindingForm::initialFocusView()
{
    if (bindingFormHasList(m_kind)) {
        if (m_targetChoice && m_targetChoice->filterField())
            return m_targetChoice->filterField();
    } else if (m_kind == TargetKind::web) {
        return m_aliasField;
    }
    for (const auto &control : m_fieldControls) {
        if (control)
            return control;
    }
    return this;
}

std::vector<QWidget *> BindingForm::focusOrder() const
{
    std::vector<QWidget *> order;
    if (m_confirmation) {
        // The question covers the form: Tab goes between its two answers, never to a control beneath it.
        for (const auto &button : m_confirmationButtons)
            if (button)
                order.push_back(button);
        return order;
    }
    // The list's selected row is one stop in the Tab order, whatever the length of the list. A
    // shortcut card goes header, filter, row, cancel, save; an app card goes header, filter, row.
    // Web and file cards have no list, so this stays null for them.
    QWidget *row = m_targetChoice ? m_targetChoice->keyboardSelectedRow() : nullptr;
    for (const auto &control : m_headerControls)
        if (control)
            order.push_back(control);
    if (m_kind == TargetKind::shortcut) {
        QWidget *filter = m_targetChoice ? m_targetChoice->filterField() : nullptr;
        if (filter)
            order.push_back(filter);
        if (row)
            order.push_back(row);
        // The filter, if there is one, was added above and sits at index 0, so the loop starts
        // behind it. With filter, cancel and save in the list it adds entries 1 and 2; without a
        // filter it starts at 0.
        for (std::size_t i = filter ? 1 : 0; i < m_fieldControls.size(); ++i)
            if (m_fieldControls[i])
                order.push_back(m_fieldControls[i]);
        return order;
    }
    for (const auto &control : m_fieldControls)
        if (control)
            order.push_back(control);
    if (row)
        order.push_back(row);
    return order;
}

void BindingForm::reloadChoiceList()
{
    if (!owner() || !bindingFormHasList(m_kind) || !m_targetChoice)
        return;
    m_targetChoice->reloadChoiceList();
}

void BindingForm::choose(const LaunchTarget &target)
{
    if (!owner())
        return;
    // An alias belongs to the target it was entered for: another id empties it, the same id keeps
    // it. The comparison must come before the assignment below, after which the two ids would be
    // equal.
    if (!m_selectedTarget || m_selectedTarget->id() != target.id())
        m_aliasField->clear();
    m_selectedTarget = target;
    if (m_targetChoice)
        m_targetChoice->markChosen(target.id());
    if (m_kind == TargetKind::app) {
        save();
        return;
    }
    if (m_kind == TargetKind::shortcut) {
        reloadChoiceList();
        updateSaveButton();
    }
}

void BindingForm::aliasChanged()
{
    clearError();
    updateSaveButton();
}

void BindingForm::webAddressChanged()
{
    if (!m_bodyEditor)
        return;
    const QString text = m_bodyEditor->toPlainText();
    // The hidden field is updated before the icon fetch is scheduled and the save button is
    // refreshed, so that code reading the address from it there gets the new text.
    m_urlField->setText(text);
    if (m_bodyPlaceholder)
        m_bodyPlaceholder->setVisible(text.isEmpty());
    if (m_kind == TargetKind::web)
        scheduleIconFetch();
    updateSaveButton();
}

void BindingForm::loadChoices()
{
    forwardToSources(&BindingTargetSources::loadChoices);
}

void BindingForm::pickTargetFromDisk()
{
    forwardToSources(&BindingTargetSources::pickTargetFromDisk);
}

void BindingForm::chooseScanFolder()
{
    forwardToSources(&BindingTargetSources::chooseScanFolder);
}

void BindingForm::refreshIconImage()
{
    forwardToSources(&BindingTargetSources::refreshIconImage);
}

void BindingForm::chooseIconFile()
{
    forwardToSources(&BindingTargetSources::chooseIconFile);
}

void BindingForm::scheduleIconFetch()
{
    forwardToSources(&BindingTargetSources::scheduleIconFetch);
}

void BindingForm::cancelPendingWork()
{
    forwardToSources(&BindingTargetSources::cancelPendingWork);
}

// Takes the operation as a pointer to member, so the check for absent sources stands in one place.
// A form without them ignores requests to load, pick or fetch.
void BindingForm::forwardToSources(void (BindingTargetSources::*operation)())
{
    if (m_sources)
        (m_sources.get()->*operation)();
}

void BindingForm::presentAgainIfHidden()
{
    if (!owner())
        return;
    m_host.presentAgainIfHidden(*this);
}

EditorPlacement BindingForm::automaticPlacement() const
{
    return m_kind == TargetKind::app || m_kind == TargetKind::web ? EditorPlacement::anchored
                                                                  : EditorPlacement::centered;
}

// Both arguments are ignored and the radius follows the kind alone. The 20 equals the radius the
// constructor gives the card; a shortcut's popover uses 16.
double BindingForm::popoverCornerRadius(bool, double) const
{
    return m_kind == TargetKind::shortcut ? 16 : 20;
}

} // namespace QuorvelDarireri
