#include "QuorvelDarireri/DeviceStatus/DeviceRuleControls.h"

#include "QuorvelDarireri/DesignKit/EqualWidthDigits.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBPageNote.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchReservedLine.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"
#include "QuorvelDarireri/DeviceStatus/DeviceCardMeters.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace QuorvelDarireri {

DeviceRuleLabel::DeviceRuleLabel(const QString &text, double size, Role role, QWidget *parent)
    : QLabel(text, parent), m_role(role)
{
    setFont(WorkbenchFonts::pixelFont(size));
    setWordWrap(true);
    applyColor();
}

void DeviceRuleLabel::setRole(Role role)
{
    m_role = role;
    applyColor();
}

void DeviceRuleLabel::setEqualWidthDigits()
{
    m_equalWidthDigits = true;
    setWordWrap(false);
    updateGeometry();
    update();
}

QSize DeviceRuleLabel::sizeHint() const
{
    if (!m_equalWidthDigits)
        return QLabel::sizeHint();
    const QMargins margins = contentsMargins();
    return {int(std::ceil(EqualWidthDigits::width(text(), font()))) + margins.left() + margins.right(),
            QLabel::sizeHint().height()};
}

QSize DeviceRuleLabel::minimumSizeHint() const
{
    return m_equalWidthDigits ? sizeHint() : QLabel::minimumSizeHint();
}

void DeviceRuleLabel::paintEvent(QPaintEvent *event)
{
    if (!m_equalWidthDigits) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    EqualWidthDigits::draw(painter, contentsRect(), text(), font(), alignment());
}

bool DeviceRuleLabel::event(QEvent *event)
{
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::ParentChange)
        applyColor();
    return QLabel::event(event);
}

void DeviceRuleLabel::applyColor()
{
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, (WorkbenchEnvironment::paletteOf(this).*m_role)());
    setPalette(colors);
}

DeviceRuleField::DeviceRuleField(const QString &title, QWidget *content, QWidget *parent)
    : QWidget(parent), m_content(content)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *label = new DeviceRuleLabel(title, 11, &ThemePalette::text, this);
    label->setWordWrap(false);
    layout->addWidget(label);
    content->setParent(this);
    content->setFont(WorkbenchFonts::pixelFont(12));
    content->setFixedHeight(32);
    layout->addWidget(content);
}

/// The input row: the text field and its unit on the control surface, with the border of the error state.
class DeviceRuleNumberField::InputRow final : public QWidget
{
public:
    InputRow(const QString &title, const QString &value, const QString &unit, QWidget *parent) : QWidget(parent)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(10, 0, 10, 0);
        layout->setSpacing(6);
        input = new QLineEdit(value, this);
        input->setFrame(false);
        input->setPlaceholderText(title);
        input->setAccessibleName(title);
        input->setAttribute(Qt::WA_MacShowFocusRect, false);
        input->setStyleSheet(QStringLiteral("background: transparent;"));
        layout->addWidget(input, 1);
        unitLabel = new DeviceRuleLabel(unit, 12, &ThemePalette::secondaryText, this);
        unitLabel->setWordWrap(false);
        unitLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        layout->addWidget(unitLabel);
        WBDisabledFade::apply(this);
    }

    QColor border() const
    {
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        if (!showsError)
            return palette.border();
        QColor warning = palette.warning();
        warning.setAlphaF(warning.alphaF() * 0.7);
        return warning;
    }

    QLineEdit *input = nullptr;
    DeviceRuleLabel *unitLabel = nullptr;
    bool showsError = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds(rect());
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::control, 8).paint(painter, bounds, palette);
        painter.setPen(QPen(border(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(WorkbenchShapes::continuousRoundedBorder(bounds, 8, 1));
    }

    bool event(QEvent *event) override
    {
        if (event->type() == WorkbenchEnvironment::changeEventType()) {
            QPalette colors = input->palette();
            const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
            colors.setColor(QPalette::Text, palette.ink());
            colors.setColor(QPalette::PlaceholderText, palette.secondaryText());
            input->setPalette(colors);
            update();
        }
        return QWidget::event(event);
    }
};

DeviceRuleNumberField::DeviceRuleNumberField(const QString &title, const QString &value, const QString &unit,
                                             std::optional<QString> error, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_row = new InputRow(title, value, unit, nullptr);
    m_input = m_row->input;
    layout->addWidget(new DeviceRuleField(title, m_row, this));
    m_errorLabel = new DeviceRuleLabel(QString(), 11, &ThemePalette::warning, this);
    layout->addWidget(m_errorLabel);
    connect(m_input, &QLineEdit::textEdited, this, &DeviceRuleNumberField::valueEdited);
    setError(std::move(error));
}

QLabel *DeviceRuleNumberField::errorLabel() const
{
    return m_errorLabel;
}

void DeviceRuleNumberField::keepErrorRoom()
{
    if (m_errorRoom != nullptr)
        return;
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->removeWidget(m_errorLabel);
    m_errorRoom = new WorkbenchReservedLine(m_errorLabel, 1, this);
    column->addWidget(m_errorRoom);
}

QString DeviceRuleNumberField::value() const
{
    return m_input->text();
}

void DeviceRuleNumberField::setValue(const QString &value)
{
    if (m_input->text() != value)
        m_input->setText(value);
}

void DeviceRuleNumberField::setError(std::optional<QString> error)
{
    m_error = std::move(error);
    // An error that appears in the open form is said at once, wherever the focus is (on the field just typed in).
    DarireriAccessibility::setAlertText(m_errorLabel, m_error.value_or(QString()));
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    m_row->showsError = m_error.has_value();
    m_row->update();
}

QColor DeviceRuleNumberField::borderColor() const
{
    return m_row->border();
}

DeviceRuleHelp::DeviceRuleHelp(const QString &text, bool notice, QWidget *parent) : QWidget(parent), m_text(text)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (notice) {
        auto *note = new WBPageNote(text, QStringLiteral("info.circle"), this);
        layout->addWidget(note);
        return;
    }
    // The help texts run to several lines; the extra 3 pt between them matches the note form of the same text.
    auto *label = new WBText(text, 11, WBText::Role::secondary, true, this);
    label->setLineSpacing(3);
    label->setAccessibleName(text);
    layout->addWidget(label);
}

namespace {

/// The footer's hairline: the separator colour at 0.4.
class DeviceRuleDivider final : public QWidget
{
public:
    explicit DeviceRuleDivider(QWidget *parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QColor line = WorkbenchEnvironment::paletteOf(this).separator();
        line.setAlphaF(line.alphaF() * 0.4);
        painter.fillRect(rect(), line);
    }
};

} // namespace

DeviceRuleActions::DeviceRuleActions(bool dirty, bool saving, const QString &status, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new DeviceRuleDivider(this));
    auto *row = new QHBoxLayout();
    row->setSpacing(8);
    m_status = new DeviceRuleLabel(QString(), 11, &ThemePalette::secondaryText, this);
    row->addWidget(m_status, 1);
    row->addSpacing(8);
    m_cancel = new WBButton(QStringLiteral("取消"), WBButtonStyle(false, false, true), this);
    m_save = new WBButton(QStringLiteral("保存设置"), WBButtonStyle(true, false, true), this);
    row->addWidget(m_cancel);
    row->addWidget(m_save);
    layout->addLayout(row);
    connect(m_cancel, &QAbstractButton::clicked, this, &DeviceRuleActions::cancelRequested);
    connect(m_save, &QAbstractButton::clicked, this, &DeviceRuleActions::saveRequested);
    setState(dirty, saving, status);
}

QString DeviceRuleActions::statusText(bool dirty, bool saving, const QString &status)
{
    if (saving)
        return QStringLiteral("正在保存…");
    if (dirty && (status == QStringLiteral("已保存") || status == QStringLiteral("设置已保存")))
        return QStringLiteral("有未保存的修改");
    return status;
}

void DeviceRuleActions::setState(bool dirty, bool saving, const QString &status)
{
    m_dirty = dirty;
    m_status->setText(statusText(dirty, saving, status));
    m_status->setRole(dirty ? &ThemePalette::warning : &ThemePalette::secondaryText);
    const bool enabled = dirty && !saving;
    m_cancel->setEnabled(enabled);
    m_save->setEnabled(enabled);
}

QString DeviceRuleActions::shownStatus() const
{
    return m_status->text();
}

} // namespace QuorvelDarireri
