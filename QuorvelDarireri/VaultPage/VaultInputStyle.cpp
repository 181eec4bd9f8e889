#include "QuorvelDarireri/VaultPage/VaultInputStyle.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"

#include <QChildEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace QuorvelDarireri {

VaultInputStyle::VaultInputStyle(QWidget *content, QWidget *parent) : QWidget(parent), m_content(content)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(int(WBFieldSurface::kHorizontalPadding), 0, int(WBFieldSurface::kHorizontalPadding), 0);
    row->addWidget(content);
    setFixedHeight(int(WBFieldSurface::kHeight));
    WBDisabledFade::apply(this);
    plainFields();
}

void VaultInputStyle::plainFields()
{
    for (QLineEdit *field : findChildren<QLineEdit *>()) {
        if (qobject_cast<WBTextField *>(field))
            continue;
        field->setFrame(false);
        field->setFont(WorkbenchFonts::pixelFont(12));
        // The kit field's colours: the typed text in ink, the placeholder in the secondary text colour, so both
        // read on the field surface of either look.
        const ThemePalette look = WorkbenchEnvironment::paletteOf(this);
        QPalette palette = field->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, look.ink());
        palette.setColor(QPalette::PlaceholderText, look.secondaryText());
        palette.setColor(QPalette::Highlight, look.accent());
        field->setPalette(palette);
    }
}

bool VaultInputStyle::event(QEvent *event)
{
    // Made before its page joins the window, the row reads the window's look again once shown there.
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::ParentChange ||
        event->type() == QEvent::Show)
        plainFields();
    return QWidget::event(event);
}

void VaultInputStyle::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    if (event->added())
        plainFields();
}

void VaultInputStyle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    WBFieldSurface::paint(painter, QRectF(rect()), WorkbenchEnvironment::paletteOf(this));
}

} // namespace QuorvelDarireri
