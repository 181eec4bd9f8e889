/*
 * Shows the manager's draft as an editable form and writes the person's edits back into it. The
 * constructor builds every control and service section up front; synchronize() then fills in
 * values and shows only what fits the draft's service. Name, icon, category and key edits go
 * through the sheet's editDraft(), while a change of service goes to the manager. A single key
 * field is shared by the service sections, and syncSections() moves it to the one on show.
 * synchronize() needs a sheet that has a manager.
 */
#include "QuorvelDarireri/UsagePage/UsageConnectionFormView.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/UsageConnectionManager/UsageConnectionManager.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionManagerView.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionRefreshBlock.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionServiceSection.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionSheetKit.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionSheetRules.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionSubscriptionSection.h"
#include "QuorvelDarireri/UsagePage/UsageIconPicker.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

namespace QuorvelDarireri {

namespace Kit = UsageConnectionSheetKit;
using ZazovoruVoda::UsageConnectionService;

namespace {

// Both minimum widths and the gap decide the card layout in setFormWidth(): 240 + 12 + 190 = 442,
// so a width of 442 gives two columns and 441 gives a stack.
constexpr int kIdentityMinimumWidth = 240;
constexpr int kCategoryMinimumWidth = 190;
constexpr int kCardsGap = 12;

} // namespace

UsageConnectionFormView::UsageConnectionFormView(UsageConnectionManagerView &sheet, QWidget *parent)
    : QWidget(parent), m_sheet(sheet)
{
    setObjectName(QStringLiteral("qz.usage.manager.form"));
    auto *column = Kit::column(this, 16, {22, 22, 22, 22});
    m_heading = Kit::text(QString(), 15, WBText::Role::ink, false, this);
    m_heading->setMedium(true);
    m_heading->setObjectName(QStringLiteral("qz.usage.manager.heading"));
    column->addWidget(m_heading);
    buildCards(column);
    column->addWidget(new Kit::Rule);

    QList<WBSelectOption> services;
    // Each option carries the service as a value that the handler below turns back from text into
    // the enum, so serviceValue() and usageConnectionServiceFromText() must agree on the spelling.
    for (const UsageConnectionService service : ZazovoruVoda::allCases<UsageConnectionService>())
        services.push_back({Kit::serviceValue(service), Kit::utf8(ZazovoruVoda::title(service))});
    m_service = new WBSelect(QStringLiteral("选择连接服务"), QVariant(), services, WBSelectTrigger::standard(), this);
    m_service->setObjectName(QStringLiteral("qz.usage.manager.service"));
    connect(m_service, &WBSelect::selectionChanged, this, [this](const QVariant &picked) {
        // An invalid pick means no service and is dropped, so the text conversion never runs on an
        // empty variant.
        if (UsageConnectionManager *manager = m_sheet.manager(); manager && picked.isValid())
            manager->selectService(ZazovoruVoda::usageConnectionServiceFromText(picked.toString().toStdString()));
    });
    column->addWidget(Kit::labelled(QStringLiteral("连接服务"), m_service, this));

    m_paused = Kit::text(Kit::utf8(UsageConnectionManager::kPausedMessage), 11, WBText::Role::text, true, this);
    m_paused->setObjectName(QStringLiteral("qz.usage.manager.paused"));
    column->addWidget(m_paused);

    m_subscription = new UsageConnectionSubscriptionSection(sheet, this);
    column->addWidget(m_subscription);
    // One section is made for each row of the table and kept for the life of the form. Switching
    // service only changes which one is visible, so no controls are created or destroyed then.
    for (const UsageConnectionServiceSection::Row &row : UsageConnectionServiceSection::rows()) {
        auto *section = new UsageConnectionServiceSection(row, sheet, this);
        m_sections.push_back(section);
        column->addWidget(section);
    }
    // The one key field, moved between the sections that take a key.
    m_secret = Kit::secretField(QStringLiteral("qz.usage.manager.secret"), this);
    // textEdited fires for typing but not for setText(), so filling the field from the draft
    // cannot come back here as an edit.
    connect(m_secret, &QLineEdit::textEdited, this, [this](const QString &typed) {
        m_sheet.editDraft([&](UsageConnectionDraft &draft) { draft.secret = typed.toStdString(); });
    });
    // The first section with a key host takes the field, so that it is in a layout before any
    // service is chosen. syncSections() moves it later.
    for (UsageConnectionServiceSection *section : m_sections)
        if (section->keyHost()) {
            section->keyHost()->addWidget(m_secret);
            break;
        }

    m_hint = new QWidget(this);
    auto *hint = Kit::row(m_hint, 6, {0, 10, 0, 10});
    hint->addWidget(new WBSymbolView(
        QStringLiteral("powerplug"), 12, [](const ThemePalette &palette) { return palette.text(); }, m_hint));
    hint->addWidget(Kit::text(QStringLiteral("选择服务后，显示相应的连接信息"), 12, WBText::Role::text, false, m_hint));
    hint->addStretch(1);
    column->addWidget(m_hint);

    column->addWidget(new Kit::Rule);
    m_refresh = new UsageConnectionRefreshBlock(sheet, this);
    column->addWidget(m_refresh);

    // The error and notice lines start empty; synchronize() gives them their text and decides
    // whether they show.
    m_error = Kit::text(QString(), 11, WBText::Role::warning, true, this);
    m_error->setObjectName(QStringLiteral("qz.usage.manager.error"));
    // Never a Tab stop, but the keyboard can be put on it where a refusal names no field to correct.
    m_error->setFocusPolicy(Qt::ClickFocus);
    column->addWidget(m_error);
    m_notice = Kit::text(QString(), 11, WBText::Role::text, true, this);
    m_notice->setObjectName(QStringLiteral("qz.usage.manager.notice"));
    column->addWidget(m_notice);
    column->addStretch(1);
}

UsageConnectionFormView::~UsageConnectionFormView()
{
    // No typed key stays behind in the field's own memory.
    if (m_secret)
        m_secret->clear();
}

void UsageConnectionFormView::buildCards(QBoxLayout *column)
{
    // The identity card and the category card: side by side when both minimum widths fit, else stacked.
    m_cards = new QBoxLayout(QBoxLayout::LeftToRight);
    // The direction set at creation is only a start: setFormWidth() changes it on this same
    // layout, so the cards are never rebuilt.
    m_cards->setSpacing(kCardsGap);
    auto *identity = new QWidget(this);
    identity->setMinimumWidth(kIdentityMinimumWidth);
    auto *identityColumn = Kit::column(identity, 6);
    auto *identityLabel = Kit::text(QStringLiteral("名称与图标"), 12, WBText::Role::ink, false, identity);
    // Both card labels are fixed at 24 pixels, the category one too, so the controls below them
    // start at the same height although only one heading also holds a button.
    identityLabel->setFixedHeight(24);
    identityColumn->addWidget(identityLabel);
    // The row is made without a parent and gets its owner when addLayout() puts it into the
    // identity column.
    auto *identityRow = Kit::row(nullptr, 8);
    UsageIconPicker::Inputs iconInputs;
    iconInputs.compact = true;
    m_icon = new UsageIconPicker({}, iconInputs, m_sheet.models().appearance, m_sheet.images(), identity);
    m_icon->setObjectName(QStringLiteral("qz.usage.manager.icon"));
    m_icon->button()->setObjectName(QStringLiteral("qz.usage.manager.icon"));
    connect(m_icon, &UsageIconPicker::selectionChanged, this, [this](const ZazovoruVoda::UsageCardIcon &icon) {
        // Only the icon of the draft's appearance is replaced; the category in the same structure
        // is left as it was.
        m_sheet.editDraft([&](UsageConnectionDraft &draft) { draft.appearance.icon = icon; });
    });
    identityRow->addWidget(m_icon);
    m_name = Kit::field(QStringLiteral("为这张卡片起个名字"), QStringLiteral("qz.usage.manager.name"), identity);
    m_name->setAccessibleName(QStringLiteral("卡片名称"));
    // As with the key field, only typing reaches the draft, not text set by synchronize().
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &typed) {
        m_sheet.editDraft([&](UsageConnectionDraft &draft) { draft.name = typed.toStdString(); });
    });
    identityRow->addWidget(m_name, 1);
    identityColumn->addLayout(identityRow);
    // Both cards have stretch 1 and so share spare width evenly, and the top alignment keeps the
    // shorter one from being centred beside the taller.
    m_cards->addWidget(identity, 1, Qt::AlignTop);

    auto *category = new QWidget(this);
    category->setMinimumWidth(kCategoryMinimumWidth);
    auto *categoryColumn = Kit::column(category, 6);
    auto *categoryHeading = Kit::row(nullptr, -1);
    auto *categoryLabel = Kit::text(QStringLiteral("分类"), 12, WBText::Role::ink, false, category);
    categoryLabel->setFixedHeight(24);
    categoryHeading->addWidget(categoryLabel);
    categoryHeading->addStretch(1);
    auto *manage = Kit::button(QStringLiteral("管理分类"), WBQuietButtonStyle(),
                               QStringLiteral("qz.usage.manager.categories"), category);
    connect(manage, &WBButton::clicked, this, [this] { m_sheet.openCategoryEditor(); });
    categoryHeading->addWidget(manage);
    categoryColumn->addLayout(categoryHeading);
    // The list of categories is empty here because it belongs to the appearance model;
    // synchronize() reads it anew on each call, which also picks up changes made in the category
    // editor.
    m_category = new WBSelect(QStringLiteral("分类"), QVariant(), {}, WBSelectTrigger::standard(), category);
    m_category->setObjectName(QStringLiteral("qz.usage.manager.category"));
    connect(m_category, &WBSelect::selectionChanged, this, [this](const QVariant &picked) {
        // Without this test an invalid pick would be stored as an empty category id, which is not
        // the same as having no category set.
        if (!picked.isValid())
            return;
        m_sheet.editDraft(
            [&](UsageConnectionDraft &draft) { draft.appearance.categoryID = picked.toString().toStdString(); });
    });
    categoryColumn->addWidget(m_category);
    m_cards->addWidget(category, 1, Qt::AlignTop);
    column->addLayout(m_cards);
}

void UsageConnectionFormView::setFormWidth(int width)
{
    m_cards->setDirection(width >= kIdentityMinimumWidth + kCardsGap + kCategoryMinimumWidth ? QBoxLayout::LeftToRight
                                                                                             : QBoxLayout::TopToBottom);
}

void UsageConnectionFormView::synchronize()
{
    // The manager is dereferenced without a test, so the sheet must have one before this is
    // called.
    const UsageConnectionManager &manager = *m_sheet.manager();
    const UsageConnectionDraft &draft = manager.draft();
    const UsagePresentationModel *appearance = m_sheet.models().appearance;
    // Disabling the form disables all its children with it, so no control here can change the
    // draft while the manager works. The setEnabled() calls further down only narrow this.
    setEnabled(!manager.busy());
    m_heading->setContent(manager.isNewConnection() ? QStringLiteral("新增连接") : QStringLiteral("编辑连接"));

    UsageIconPicker::Inputs inputs;
    inputs.compact = true;
    // With no service chosen, provider and kind keep their defaults; the optional must not be
    // dereferenced then.
    if (draft.service) {
        inputs.aiProvider = ZazovoruVoda::aiProvider(*draft.service);
        inputs.serviceKind = ZazovoruVoda::providerUsageKind(*draft.service);
    }
    inputs.defaultBrand = Kit::defaultBrand(draft.service);
    m_icon->setInputs(inputs);
    m_icon->setSelection(draft.appearance.icon);
    Kit::showValue(m_name, draft.name);

    QList<WBSelectOption> categories;
    if (appearance)
        for (const auto &category : appearance->preferences().categories)
            categories.push_back({QString::fromStdString(category.id), QString::fromStdString(category.title)});
    // Options are set before the selection, so the chosen id belongs to the list now in the
    // control. Without an appearance model that list is empty.
    m_category->setOptions(categories);
    // A draft without a category shows as uncategorized. This is display only: the fallback id is
    // not written to the draft.
    m_category->setSelection(QString::fromStdString(
        draft.appearance.categoryID.value_or(std::string(ZazovoruVoda::UsageCardCategory::kUncategorizedID))));

    m_service->setSelection(Kit::serviceValue(draft.service));
    // The service can be picked only while the connection is new. When an existing one is edited,
    // the control just shows it.
    m_service->setEnabled(manager.isNewConnection());
    m_paused->setVisible(manager.isSourcePaused());

    const std::optional<UsageConnectionService> service = draft.service;
    // Codex and Claude use the membership section, other services those handled by syncSections().
    // An empty optional equals neither value, so a form without a service shows the hint instead.
    const bool subscription = service == UsageConnectionService::codex || service == UsageConnectionService::claude;
    m_subscription->setVisible(subscription);
    if (subscription)
        m_subscription->synchronize();
    syncSections();
    m_hint->setVisible(!service);
    m_refresh->synchronize();

    // Four sources can supply an error and one text at most is shown; displayedError() makes the
    // choice. A null appearance model counts as having none.
    const std::optional<std::string> error = UsageConnectionSheet::displayedError(
        manager.error(), appearance ? appearance->storageError() : std::nullopt, m_sheet.serviceStorageError(),
        appearance ? appearance->errorMessage() : std::nullopt);
    // A failure or a damaged document that appears in the open sheet is said at once, wherever the focus is.
    const QString errorText = QString::fromStdString(error.value_or(""));
    DarireriAccessibility::setAlertText(m_error, errorText);
    // This must be worked out before the content and visibility are set below, since both
    // overwrite what is compared. A line that was hidden, or whose text differs, counts as new;
    // the same error on a second call does not, so the form is not scrolled back each time.
    // isHidden() tells the line's own state, where isVisible() would also be false under a hidden
    // parent.
    const bool newReason = error.has_value() && (m_error->isHidden() || m_error->text() != errorText);
    m_error->setContent(errorText);
    m_error->setVisible(error.has_value());
    if (newReason)
        revealError();
    // The notice stands apart from the error: both can show at once, and a new notice does not
    // scroll the form.
    m_notice->setContent(QString::fromStdString(manager.notice().value_or("")));
    m_notice->setVisible(manager.notice().has_value());
}

QWidget *UsageConnectionFormView::errorLine() const
{
    return m_error;
}

void UsageConnectionFormView::revealError()
{
    // The reason stands at the foot of the form, below the fold once a section is opened (the membership settings):
    // it is scrolled into view once the sheet has laid it out, or a refused save would seem to do nothing.
    WorkbenchScrollView::revealInEnclosingSoon(m_error, 12);
}

void UsageConnectionFormView::syncSections()
{
    const UsageConnectionManager &manager = *m_sheet.manager();
    const UsageConnectionDraft &draft = manager.draft();
    UsageConnectionServiceSection *shown = nullptr;
    // Hidden sections are synchronized as well, so each is already up to date when its service is
    // chosen.
    for (UsageConnectionServiceSection *section : m_sections) {
        const bool current = section->service() == draft.service;
        section->setVisible(current);
        section->synchronize();
        if (current)
            shown = section;
    }
    // The key field sits in the section of the draft's service; it stays in its last one while none takes a key.
    if (shown && shown->keyHost() && shown->keyHost()->indexOf(m_secret) < 0) {
        // The move happens only when the field is not yet in this host, or every call would
        // reparent it, even while it is being typed in. QWidget::setParent() hides a widget that
        // changes parent, so show() has to come last.
        shown->keyHost()->addWidget(m_secret);
        m_secret->setParent(shown->keyHost()->parentWidget());
        m_secret->show();
    }
    // Made or moved in after the section's other controls, the field would come after them: Tab meets it under the
    // instance number, before the note's button.
    if (shown && shown->resourceField() && shown->keyHost() && shown->keyHost()->indexOf(m_secret) >= 0)
        QWidget::setTabOrder(shown->resourceField(), m_secret);
    // The field is filled from the draft after the move, so a section that has just received it
    // shows the current draft's key and not what the previous one left there.
    Kit::showValue(m_secret, draft.secret);
    // The placeholder tells whether an empty field is acceptable. For Bandwagon that depends on a
    // stored credential being kept, for the others on whether the connection is new; this second
    // branch also runs when no service is chosen.
    if (draft.service == UsageConnectionService::bandwagon)
        m_secret->setPlaceholderText(manager.keepsStoredTrafficCredential() ? QStringLiteral("留空保留现有 Key")
                                                                            : QStringLiteral("填写此实例的 API Key"));
    else
        m_secret->setPlaceholderText(manager.isNewConnection() ? QStringLiteral("填写 DeepSeek API Key")
                                                               : QStringLiteral("留空保留现有 Key"));
    // Off only when the source is paused and the draft holds no key. A paused source with a key
    // already typed keeps the field open, so that key can still be changed or removed.
    m_secret->setEnabled(!(manager.isSourcePaused() && draft.secret.empty()));
}

} // namespace QuorvelDarireri
