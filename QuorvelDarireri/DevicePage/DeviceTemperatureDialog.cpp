#include "QuorvelDarireri/DevicePage/DeviceTemperatureDialog.h"

#include "QuorvelDarireri/DesignKit/ClickableCursorView.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/DevicePage/DeviceDialog.h"
#include "QuorvelDarireri/DevicePage/DeviceRuleCloseGuard.h"
#include "QuorvelDarireri/DeviceStatus/DeviceMonitoringDrafts.h"
#include "QuorvelDarireri/DeviceStatus/DeviceRuleControls.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cstring>

namespace QuorvelDarireri {

namespace {

/// The information box of the form: the "info.circle" symbol and a wrapping text on the accent wash.
class TemperatureNotice final : public QWidget
{
public:
    explicit TemperatureNotice(const QString &text, QWidget *parent = nullptr) : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10 + 14 + 6, 10, 10, 10);
        m_text = new DeviceDialogText(text, 11);
        row->addWidget(m_text);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(WorkbenchShapes::continuousRoundedRect(QRectF(rect()), 8), palette.accentWash());
        WorkbenchSymbol::paint(painter, QRectF(10, 11, 14, 14), QStringLiteral("info.circle"), palette.text());
    }

private:
    DeviceDialogText *m_text = nullptr;
};

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

struct DeviceTemperatureDialog::Field
{
    const char *key;
    DeviceRuleNumberField *field = nullptr;
};

DeviceTemperatureDialog::DeviceTemperatureDialog(DeviceStatusModel &model, DeviceMonitoringDrafts &drafts,
                                                 std::function<void()> dismiss, QWidget *parent)
    : QWidget(parent), m_model(model), m_drafts(&drafts), m_dismiss(std::move(dismiss))
{
    setObjectName(QStringLiteral("device-temperature-dialog"));
    drafts.loadIfNeeded(model);
    m_seenCloseRequest = drafts.temperatureCloseRequest;

    m_form = new QWidget;
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(16);
    struct FieldLayout
    {
        const char *key;
        const char *title;
        const char *unit;
    };
    const FieldLayout layouts[] = {{"cpu", "CPU 阈值", "°C"},
                                   {"gpu", "GPU 阈值", "°C"},
                                   {"duration", "连续超温", "秒"},
                                   {"cooldown", "提醒冷却", "分钟"}};
    QHBoxLayout *row = nullptr;
    for (const FieldLayout &layout : layouts) {
        auto *field = new Field{layout.key};
        field->field = new DeviceRuleNumberField(QString::fromUtf8(layout.title), QString(),
                                                 QString::fromUtf8(layout.unit), std::nullopt, this);
        // A field's error coming or going moves neither the field beside it nor the buttons under the pointer.
        field->field->keepErrorRoom();
        field->field->input()->setObjectName(QStringLiteral("device-temperature-") + QString::fromLatin1(layout.key));
        const char *key = layout.key;
        connect(field->field, &DeviceRuleNumberField::valueEdited, this,
                [this, key](const QString &text) { edit(key, text); });
        if (!row || row->count() == 2) {
            row = new QHBoxLayout();
            row->setSpacing(12);
            form->addLayout(row);
        }
        row->addWidget(field->field, 1, Qt::AlignVCenter);
        m_fields.push_back(field);
    }
    form->addWidget(new TemperatureNotice(QString::fromUtf8(kNotice)));
    m_notifications = new WBCheckbox(QStringLiteral("发送温度通知"));
    m_notifications->setObjectName(QStringLiteral("device-temperature-notifications"));
    applyClickableCursor(m_notifications);
    // The box's state, not its clicks: a screen reader's toggle flips it without a click.
    connect(m_notifications, &QAbstractButton::toggled, this, [this](bool on) {
        if (!m_drafts)
            return;
        ZazovoruVoda::DeviceTemperatureDraft draft = m_drafts->temperature;
        draft.notifications = on;
        m_drafts->setTemperature(draft);
    });
    form->addWidget(m_notifications, 0, Qt::AlignLeft);
    form->addWidget(new DeviceDialogText(QString::fromUtf8(kTiming), 11));

    m_status = new DeviceDialogText(QString(), 11, DeviceDialogText::Role::warning);
    m_status->setObjectName(QStringLiteral("device-temperature-status"));

    m_restore = new WBButton(QStringLiteral("恢复默认"), WBButtonStyle());
    m_cancel = new WBButton(QStringLiteral("取消"), WBButtonStyle());
    m_save = new WBButton(QStringLiteral("保存提醒"), WBButtonStyle(true));
    m_restore->setObjectName(QStringLiteral("device-temperature-restore"));
    m_cancel->setObjectName(QStringLiteral("device-temperature-cancel"));
    m_save->setObjectName(QStringLiteral("device-temperature-save"));
    connect(m_restore, &QAbstractButton::clicked, this, [this] {
        if (m_drafts)
            m_drafts->restoreTemperatureDefaults();
    });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { cancel(); });
    connect(m_save, &QAbstractButton::clicked, this, [this] { save(); });

    m_dialog = new DeviceDialog(
        QStringLiteral("温度提醒"), [this] { requestClose(); }, {m_form, m_status}, {m_restore, m_cancel, m_save},
        kWidth, DeviceDialog::kDefaultMaximumBodyHeight, this);
    m_dialog->setCancelButton(m_cancel);
    m_dialog->setDefaultButton(m_save);
    // "取消" itself drops edits unasked; Escape over edits asks, as the close control and the backdrop do.
    m_dialog->setUnsavedEdits([this] { return m_drafts && m_drafts->temperatureHasChanges(); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_dialog);
    setFixedWidth(int(kWidth));

    QPointer<DeviceTemperatureDialog> self(this);
    m_guard = new DeviceRuleCloseGuard(
        this, {[self] { return self && self->m_drafts && self->m_drafts->savingTemperature; },
               [self] { return self && self->m_drafts && self->m_drafts->temperatureHasChanges(); },
               [self] { return !self || !self->m_drafts || self->m_drafts->temperatureErrors.empty(); },
               [self] {
                   if (self && self->m_drafts)
                       self->m_drafts->loadTemperature(self->m_model);
               },
               [self] {
                   if (self && self->m_dismiss)
                       self->m_dismiss();
               }});

    connect(&drafts, &DeviceMonitoringDrafts::changed, this, [this] {
        refresh();
        // Each new close request of the page asks the dialog, which decides.
        if (m_drafts && m_drafts->temperatureCloseRequest != m_seenCloseRequest) {
            m_seenCloseRequest = m_drafts->temperatureCloseRequest;
            m_guard->requestClose();
        }
    });
    refresh();
}

DeviceTemperatureDialog::~DeviceTemperatureDialog()
{
    for (Field *field : m_fields)
        delete field;
}

DeviceRuleNumberField *DeviceTemperatureDialog::numberField(const char *key) const
{
    for (Field *field : m_fields)
        if (std::strcmp(field->key, key) == 0)
            return field->field;
    return nullptr;
}

QLineEdit *DeviceTemperatureDialog::field(const char *key) const
{
    DeviceRuleNumberField *found = numberField(key);
    return found ? found->input() : nullptr;
}

QLabel *DeviceTemperatureDialog::errorLabel(const char *key) const
{
    DeviceRuleNumberField *found = numberField(key);
    return found ? found->errorLabel() : nullptr;
}

void DeviceTemperatureDialog::edit(const char *key, const QString &text)
{
    if (!m_drafts)
        return;
    ZazovoruVoda::DeviceTemperatureDraft draft = m_drafts->temperature;
    const std::string value = text.toStdString();
    if (std::strcmp(key, "cpu") == 0)
        draft.cpu = value;
    else if (std::strcmp(key, "gpu") == 0)
        draft.gpu = value;
    else if (std::strcmp(key, "duration") == 0)
        draft.duration = value;
    else
        draft.cooldown = value;
    m_drafts->setTemperature(draft);
}

void DeviceTemperatureDialog::refresh()
{
    if (!m_drafts)
        return;
    const ZazovoruVoda::DeviceTemperatureDraft &draft = m_drafts->temperature;
    for (Field *field : m_fields) {
        const std::string &value = std::strcmp(field->key, "cpu") == 0        ? draft.cpu
                                   : std::strcmp(field->key, "gpu") == 0      ? draft.gpu
                                   : std::strcmp(field->key, "duration") == 0 ? draft.duration
                                                                              : draft.cooldown;
        // Only a real difference is written back, so typing keeps its cursor.
        field->field->setValue(fromUtf8(value));
        // A field's error appears in the open dialog after "保存提醒": the field says it at once, wherever the focus
        // stands; an unchanged error is not said again.
        const auto error = m_drafts->temperatureErrors.find(field->key);
        std::optional<QString> shown;
        if (error != m_drafts->temperatureErrors.end())
            shown = fromUtf8(error->second);
        if (shown != field->field->error())
            field->field->setError(shown);
    }
    {
        // Showing the draft is no edit of it.
        const QSignalBlocker quiet(m_notifications);
        m_notifications->setChecked(draft.notifications);
    }
    const bool saving = m_drafts->savingTemperature;
    m_form->setEnabled(!saving);
    m_restore->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
    m_save->setEnabled(!saving);
    const QString status = m_drafts->temperatureStatus;
    DarireriAccessibility::setAlertText(m_status, status);
    m_status->setText(status);
    m_status->setVisible(status != QString::fromUtf8(DeviceMonitoringDrafts::kSaved));
}

void DeviceTemperatureDialog::save()
{
    if (!m_drafts)
        return;
    QPointer<DeviceTemperatureDialog> self(this);
    m_drafts->saveTemperature(m_model, [self] {
        if (self)
            self->m_guard->closeAfterSave();
    });
}

void DeviceTemperatureDialog::cancel()
{
    // Unlike the budget dialog, "取消" drops the edits without asking.
    if (m_drafts)
        m_drafts->loadTemperature(m_model);
    if (m_dismiss)
        m_dismiss();
}

void DeviceTemperatureDialog::requestClose()
{
    m_guard->requestClose();
}

} // namespace QuorvelDarireri
