#include "QuorvelDarireri/WorkbenchScene/WorkbenchStatusMessageDialog.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleLabel.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace QuorvelDarireri {

namespace {

// The standard dialog layout: title row 18 / 18 / 13, body padded 18 at the sides and below, a 1-point separator,
// the actions row padded 18 at the sides and 13 above and below.
constexpr int statusDialogPadding = 18;
constexpr int statusDialogRowGap = 13;
constexpr int statusDialogCloseSize = 32;
constexpr int statusDialogMinimumBody = 36;

const QString &statusDialogTitle()
{
    static const QString title = QStringLiteral("Quorvel");
    return title;
}

} // namespace

WorkbenchStatusMessageDialog::WorkbenchStatusMessageDialog(WorkbenchAppModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("workbench-status-message"));
    setAccessibleName(statusDialogTitle());

    m_title = new QLabel(statusDialogTitle(), this);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Made first, 知道了 comes first in the Tab order: the keyboard opens on it, with the close button after it.
    m_acknowledge = new WBButton(QStringLiteral("知道了"), WBButtonStyle(true, false, false), this);
    m_acknowledge->setObjectName(QStringLiteral("workbench-status-message-acknowledge"));
    m_acknowledge->setAccessibleName(QStringLiteral("知道了"));

    m_close = WBButton::icon(QStringLiteral("xmark"), WBIconButtonStyle(statusDialogCloseSize, false), this);
    m_close->setAccessibleName(QStringLiteral("关闭") + statusDialogTitle());
    m_close->setObjectName(QStringLiteral("workbench-status-message-close"));

    m_scroll = new QScrollArea(this);
    // The message is read, not worked: the keyboard goes to the dialog's button, never into the text's frame (a
    // stop without a name of its own, whose focus ring runs into the dialog's sides).
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));

    m_text = new QLabel;
    m_text->setObjectName(QStringLiteral("workbench-status-message-text"));
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setContentsMargins(statusDialogPadding, 0, statusDialogPadding, statusDialogPadding);
    m_scroll->setWidget(m_text);
    // The scroll area fills what it is given by default; the dialog's panel must show through.
    m_text->setAutoFillBackground(false);

    // Each closing path clears the message; the presentation then goes away with it.
    connect(m_close, &QAbstractButton::clicked, this, [this] { m_model.setMessage(std::nullopt); });
    connect(m_acknowledge, &QAbstractButton::clicked, this, [this] { m_model.setMessage(std::nullopt); });
    connect(&m_model, &WorkbenchAppModel::messageChanged, this, &WorkbenchStatusMessageDialog::refresh);
    connect(&m_model, &WorkbenchAppModel::changed, this, &WorkbenchStatusMessageDialog::refresh);

    applyLook();
    refresh();
}

void WorkbenchStatusMessageDialog::refresh()
{
    const QString text = m_model.message().value_or(QString());
    if (m_text->text() == text)
        return;
    m_text->setText(text);
    m_text->setAccessibleName(text);
    updateGeometry();
    layoutParts();
}

void WorkbenchStatusMessageDialog::applyLook()
{
    const WorkbenchEnvironmentValues environment = WorkbenchEnvironment::of(this);
    const ThemePalette palette = environment.palette();
    m_title->setFont(WBButtonStyleLabel::font(font(), 15 * environment.scale, QFont::Medium));
    m_text->setFont(WBButtonStyleLabel::font(font(), 12 * environment.scale, QFont::Normal));
    QPalette titleColours = m_title->palette();
    titleColours.setColor(QPalette::WindowText, palette.ink());
    m_title->setPalette(titleColours);
    QPalette textColours = m_text->palette();
    textColours.setColor(QPalette::WindowText, palette.text());
    textColours.setColor(QPalette::Window, Qt::transparent);
    m_text->setPalette(textColours);
    updateGeometry();
    layoutParts();
}

bool WorkbenchStatusMessageDialog::event(QEvent *event)
{
    // The modal host adopts the dialog after it is made: its look comes from its new place.
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::ParentChange)
        applyLook();
    return QWidget::event(event);
}

int WorkbenchStatusMessageDialog::bodyHeight(int width) const
{
    const int measured = m_text->heightForWidth(std::max(1, width));
    const int limit = int(kMaximumBodyHeight);
    return std::clamp(measured, statusDialogMinimumBody, limit);
}

int WorkbenchStatusMessageDialog::heightForWidth(int width) const
{
    const int titleRow = statusDialogPadding + statusDialogCloseSize + statusDialogRowGap;
    const int actionsRow = statusDialogRowGap + m_acknowledge->sizeHint().height() + statusDialogRowGap;
    return titleRow + bodyHeight(width) + 1 + actionsRow;
}

QSize WorkbenchStatusMessageDialog::sizeHint() const
{
    constexpr int width = 470;
    return QSize(width, heightForWidth(width));
}

void WorkbenchStatusMessageDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void WorkbenchStatusMessageDialog::layoutParts()
{
    const int w = width();
    const int closeX = w - statusDialogPadding - statusDialogCloseSize;
    m_close->setGeometry(closeX, statusDialogPadding, statusDialogCloseSize, statusDialogCloseSize);
    m_title->setGeometry(statusDialogPadding, statusDialogPadding, std::max(0, closeX - statusDialogPadding),
                         statusDialogCloseSize);
    const int bodyTop = statusDialogPadding + statusDialogCloseSize + statusDialogRowGap;
    const int body = bodyHeight(w);
    m_scroll->setGeometry(0, bodyTop, w, body);
    const QSize button = m_acknowledge->sizeHint();
    const int actionsTop = bodyTop + body + 1 + statusDialogRowGap;
    m_acknowledge->setGeometry(w - statusDialogPadding - button.width(), actionsTop, button.width(), button.height());
}

void WorkbenchStatusMessageDialog::paintEvent(QPaintEvent *)
{
    // Only the separator between the body and the actions; the panel behind is the modal host's.
    QPainter painter(this);
    const int y = m_scroll->geometry().bottom() + 1;
    painter.fillRect(QRect(0, y, width(), 1), WorkbenchEnvironment::paletteOf(this).separator());
}

} // namespace QuorvelDarireri
