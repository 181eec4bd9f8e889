/*
 * Edits a quota reading entered by hand, with the model's manual draft as the only store of its
 * values. Each input writes its change through edit(), which updates the draft, and showModel()
 * carries the draft back into the inputs. The form keeps just one piece of state itself, whether
 * the group of times is open. Saving first takes in unfinished typing, then asks the model to
 * save; closing asks the model to dismiss the dialog.
 */
#include "QuorvelDarireri/AIUsagePage/AIManualQuotaForm.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsagePage/AIDialogFields.h"
#include "QuorvelDarireri/AIUsagePage/AIFieldLabel.h"
#include "QuorvelDarireri/AIUsagePage/AIFieldStyle.h"
#include "QuorvelDarireri/AIUsagePage/AINotice.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBDateInput.h"
#include "QuorvelDarireri/DesignKit/WBEditableComboSurface.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBTextActionButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace QuorvelDarireri {

using ZazovoruVoda::AIManualQuotaDraft;
using ZazovoruVoda::AIProvider;

namespace {

constexpr int kTimeInputWidth = 156;

/// A date input and a time input over the same instant, the date one taking the rest of the row.
QWidget *dateTimeRow(const QString &label, const WorkbenchDateInputCalendar &calendar, WBDateInput *&date,
                     WBDateInput *&time)
{
    // Hands both inputs back through the reference parameters so the caller can bind them. They
    // start with a null QDateTime and get their values from showModel().
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    date = new WBDateInput(label + QStringLiteral(" · 日期"), QDateTime(), WBDateInputComponents::date, calendar);
    time = new WBDateInput(label + QStringLiteral(" · 时间"), QDateTime(), WBDateInputComponents::time, calendar);
    time->setFixedWidth(kTimeInputWidth);
    layout->addWidget(date, 1);
    layout->addWidget(time);
    // The row is a plain widget, not a line edit, so the label describes the row and leaves the
    // names of the two inputs alone.
    return new AIFieldLabel(label, row);
}

// Gives the full instant to both inputs, though one is for the date and the other for the time.
// Either input writes its whole selection to the draft, so a partner left on an old value would
// bring back the old date or time with its next edit. An input already at the value is not set
// again.
void showDate(WBDateInput *date, WBDateInput *time, ZazovoruVoda::Date value)
{
    const QDateTime shown = AIDialogFields::dateTime(value);
    if (date->selection() != shown)
        date->setSelection(shown);
    if (time->selection() != shown)
        time->setSelection(shown);
}

} // namespace

AIManualQuotaForm::AIManualQuotaForm(AIUsageModel &model, const WorkbenchDateInputCalendar &calendar, QWidget *parent)
    : QWidget(parent), m_model(&model)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // Starts with no selection; showModel() sets it at the end of the constructor. The provider
    // travels as an int inside the QVariant and is cast back in the handler.
    m_provider = new WBSelect(QStringLiteral("记录来源"), QVariant(),
                              {{QVariant(int(AIProvider::codex)), QStringLiteral("Codex")},
                               {QVariant(int(AIProvider::claude)), QStringLiteral("Claude")}});
    m_provider->setObjectName(QStringLiteral("qz.ai.manual.provider"));
    connect(m_provider, &WBSelect::selectionChanged, this, [this](const QVariant &value) {
        edit([&](AIManualQuotaDraft &draft) { draft.provider = AIProvider(value.toInt()); });
    });
    column->addWidget(new AIFieldLabel(QStringLiteral("来源"), m_provider));

    auto *shares = new QWidget;
    auto *sharesLayout = new QHBoxLayout(shares);
    sharesLayout->setContentsMargins(0, 0, 0, 0);
    sharesLayout->setSpacing(14);
    m_short = AIFieldStyle::textField(QStringLiteral("qz.ai.manual.short"), QStringLiteral("未知请留空"));
    m_weekly = AIFieldStyle::textField(QStringLiteral("qz.ai.manual.weekly"), QStringLiteral("未知请留空"));
    sharesLayout->addWidget(new AIFieldLabel(QStringLiteral("5 小时已用（%）"), m_short), 1);
    sharesLayout->addWidget(new AIFieldLabel(QStringLiteral("每周已用（%）"), m_weekly), 1);
    column->addWidget(shares);
    // textEdited fires for typing but not for setText, so showing the draft in these fields does
    // not come back as an edit. The percentages go into the draft as typed text, without being
    // parsed here.
    connect(m_short, &QLineEdit::textEdited, this, [this](const QString &text) {
        edit([&](AIManualQuotaDraft &draft) { draft.shortPercent = text.toStdString(); });
    });
    connect(m_weekly, &QLineEdit::textEdited, this, [this](const QString &text) {
        edit([&](AIManualQuotaDraft &draft) { draft.weeklyPercent = text.toStdString(); });
    });

    m_note = AIFieldStyle::textField(QStringLiteral("qz.ai.manual.note"), QStringLiteral("例如：从账户用量页面查看"));
    // The model refuses an over-long note with its message; the field itself cuts nothing.
    m_note->setMaxLength(32767);
    connect(m_note, &QLineEdit::textEdited, this,
            [this](const QString &text) { edit([&](AIManualQuotaDraft &draft) { draft.note = text.toStdString(); }); });
    column->addWidget(new AIFieldLabel(QStringLiteral("记录备注（可选）"), m_note));

    m_disclosure = new WBButton(QStringLiteral("采集时间与重置时间"), WBTextActionButtonStyle());
    m_disclosure->setObjectName(QStringLiteral("qz.ai.manual.times"));
    WorkbenchAccessibleChoice::mark(m_disclosure, WorkbenchAccessibleChoice::Kind::disclosure);
    connect(m_disclosure, &WBButton::clicked, this, [this] { setTimesExpanded(!m_timesExpanded); });
    column->addWidget(m_disclosure, 0, Qt::AlignLeft);

    m_times = new QWidget;
    auto *times = new QVBoxLayout(m_times);
    times->setContentsMargins(0, 10, 0, 0);
    times->setSpacing(12);
    times->addWidget(dateTimeRow(QStringLiteral("实际采集时间"), calendar, m_observedDate, m_observedTime));
    m_specifiesResets = new WBCheckbox(QStringLiteral("已知实际重置时间"));
    m_specifiesResets->setObjectName(QStringLiteral("qz.ai.manual.specifiesResets"));
    // The box's state, not its clicks: a screen reader's toggle flips it without a click.
    connect(m_specifiesResets, &QCheckBox::toggled, this,
            [this](bool on) { edit([&](AIManualQuotaDraft &draft) { draft.specifiesResetTimes = on; }); });
    times->addWidget(m_specifiesResets);
    // A group inside the group of times. It is seen only with the disclosure open and the box
    // ticked: setTimesExpanded() controls the outer widget, showModel() this one.
    m_resets = new QWidget;
    auto *resets = new QVBoxLayout(m_resets);
    resets->setContentsMargins(0, 0, 0, 0);
    resets->setSpacing(12);
    resets->addWidget(dateTimeRow(QStringLiteral("5 小时重置"), calendar, m_shortResetDate, m_shortResetTime));
    resets->addWidget(dateTimeRow(QStringLiteral("每周重置"), calendar, m_weeklyResetDate, m_weeklyResetTime));
    times->addWidget(m_resets);
    column->addWidget(m_times);

    // Ties an input to one date of the draft through a member pointer. The date and time inputs of
    // a pair are bound to the same member, so the latest change from either sets the whole
    // instant. The lambda copies the pointer, since the parameter ends with the call.
    const auto bind = [this](WBDateInput *input, ZazovoruVoda::Date AIManualQuotaDraft::*field) {
        connect(input, &WBDateInput::selectionChanged, this, [this, field](const QDateTime &selection) {
            edit([&](AIManualQuotaDraft &draft) { draft.*field = AIDialogFields::date(selection); });
        });
    };
    bind(m_observedDate, &AIManualQuotaDraft::observedAt);
    bind(m_observedTime, &AIManualQuotaDraft::observedAt);
    bind(m_shortResetDate, &AIManualQuotaDraft::shortReset);
    bind(m_shortResetTime, &AIManualQuotaDraft::shortReset);
    bind(m_weeklyResetDate, &AIManualQuotaDraft::weeklyReset);
    bind(m_weeklyResetTime, &AIManualQuotaDraft::weeklyReset);

    column->addWidget(new AINotice(QStringLiteral("手动记录始终标明来源，不会自动更新；未知窗口请留空。")));

    // Neither button gets a parent or a place in this layout; actions() hands them out to be
    // placed elsewhere.
    m_cancel = new WBButton(QStringLiteral("取消"));
    connect(m_cancel, &WBButton::clicked, this, [this] { close(); });
    m_save = new WBButton(QStringLiteral("保存记录"), WBButtonStyle(true));
    m_save->setObjectName(QStringLiteral("qz.ai.manual.save"));
    connect(m_save, &WBButton::clicked, this, [this] { save(); });

    // Both calls come last because they touch widgets created above: the first needs the
    // disclosure and its group, the second every input.
    setTimesExpanded(false);
    showModel();
}

// The single way from an input to the draft. It copies the current draft, lets the change alter
// one value and sends the whole copy back, so the other values stay as they were. The change runs
// before this returns, which is why callers can capture by reference.
template <typename Change> void AIManualQuotaForm::edit(Change change)
{
    if (!m_model)
        return;
    AIManualQuotaDraft draft = m_model->dialogs().manualDraft();
    change(draft);
    // An input that reports a value the draft already holds stops here. Without the comparison,
    // filling an input from the draft could count as a new edit.
    if (draft != m_model->dialogs().manualDraft())
        m_model->dialogs().editManualDraft(draft);
}

// Sets the state, the group's visibility, the chevron and the accessible state together, so they
// cannot disagree. None of this touches the draft.
void AIManualQuotaForm::setTimesExpanded(bool expanded)
{
    m_timesExpanded = expanded;
    m_times->setVisible(expanded);
    // The disclosure's label is drawn at 11 points, as the group it opens.
    QFont labelFont = m_disclosure->font();
    labelFont.setPixelSize(11);
    m_disclosure->setLabel({QStringLiteral("采集时间与重置时间"),
                            expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), labelFont,
                            std::nullopt});
    WorkbenchAccessibleChoice::setChosen(m_disclosure, expanded);
}

void AIManualQuotaForm::showModel()
{
    if (!m_model)
        return;
    const AIManualQuotaDraft &draft = m_model->dialogs().manualDraft();
    m_provider->setSelection(QVariant(int(draft.provider)));
    AIDialogFields::show(m_short, draft.shortPercent);
    AIDialogFields::show(m_weekly, draft.weeklyPercent);
    AIDialogFields::show(m_note, draft.note);
    showDate(m_observedDate, m_observedTime, draft.observedAt);
    showDate(m_shortResetDate, m_shortResetTime, draft.shortReset);
    showDate(m_weeklyResetDate, m_weeklyResetTime, draft.weeklyReset);
    {
        // Showing the draft is no edit of it.
        const QSignalBlocker quiet(m_specifiesResets);
        // setChecked emits toggled when the state changes, unlike the text fields' signal, so it
        // has to be silenced here. The inner scope ends the silence right after.
        m_specifiesResets->setChecked(draft.specifiesResetTimes);
    }
    // The reset dates stay in the draft while hidden; they count only with the box ticked.
    m_resets->setVisible(draft.specifiesResetTimes);
}

// Clears the focus first, so that whatever a field does on losing it happens while the dialog is
// still open. This hides the non-virtual QWidget::close(), so a call on the form's own type
// dismisses the dialog instead of closing the widget.
void AIManualQuotaForm::close()
{
    if (QWidget *focused = window()->focusWidget())
        focused->clearFocus();
    if (m_model)
        m_model->dialogs().dismissDialog();
}

bool AIManualQuotaForm::save()
{
    // A half-typed date or time is taken in first, so the reading saved is the one on screen; a refusal beeps.
    if (!WBEditableComboSurface::commitPendingEdit(window()))
        return false;
    // Reads the draft only after the commit above, whose changes arrive there through the bound
    // inputs. Returns false without a model, otherwise the model's own answer; the form does not
    // close itself here.
    return m_model && m_model->dialogs().saveManualQuota();
}

// Cancel first, then save. Each call returns the same two buttons, with their handlers already
// connected.
QList<QWidget *> AIManualQuotaForm::actions() const
{
    return {m_cancel, m_save};
}

} // namespace QuorvelDarireri
