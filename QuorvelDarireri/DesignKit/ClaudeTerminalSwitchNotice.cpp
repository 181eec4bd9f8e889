/*
 * Lays out an instruction and a command on the left and a button on the right, over a rounded
 * tinted background. The button's handler copies the same command that the label shows, then asks
 * the terminal launcher to open.
 */
#include "QuorvelDarireri/DesignKit/ClaudeTerminalSwitchNotice.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"
#include "QuorvelDarireri/Platform/TerminalLaunching.h"

#include "ZazovoruVoda/AIUsage/ClaudeSubscriptionUsage.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace QuorvelDarireri {

// The click handler keeps the plain terminal pointer and the notice takes no ownership, so the
// launcher must outlive the notice or at least its last click. Null is allowed.
ClaudeTerminalSwitchNotice::ClaudeTerminalSwitchNotice(TerminalLaunching *terminal, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto *instruction = new WBText(QString::fromUtf8(kInstruction), 11, WBText::Role::text);
    texts->addWidget(instruction);
    const auto command = ZazovoruVoda::ClaudeSubscriptionUsage::terminalLoginCommand;
    auto *commandText = new WBText(QString::fromUtf8(command.data(), qsizetype(command.size())), 11, WBText::Role::ink);
    // Shown literally, so characters that look like markup cannot change the command a person
    // reads and selects.
    commandText->setTextFormat(Qt::PlainText);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(11);
    commandText->setFont(mono);
    commandText->setSelectable(true);
    commandText->setObjectName(QStringLiteral("qz.ai.claude.switch-command"));
    texts->addWidget(commandText);
    // The two labels were created without a parent; adding their layout to the row gives them to
    // this widget, which then deletes them. The stretch of 1 hands spare width to the text rather
    // than the button.
    row->addLayout(texts, 1);
    auto *copy = new WBButton(QStringLiteral("复制并打开终端"), WBButtonStyle(false, false, true));
    copy->setObjectName(QStringLiteral("qz.ai.claude.copy-switch-command"));
    // With this widget as context, the connection ends when the notice is destroyed. Copying comes
    // first so that the command is ready to paste when the terminal opens.
    connect(copy, &WBButton::clicked, this, [terminal, command] {
        // The clipboard only: the selection buffer is left to what the person selected.
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(QString::fromUtf8(command.data(), qsizetype(command.size())), QClipboard::Clipboard);
        // Without a terminal the command stays copied.
        if (terminal != nullptr)
            terminal->openTerminal();
    });
    row->addWidget(copy, 0, Qt::AlignVCenter);
}

void ClaudeTerminalSwitchNotice::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The palette is looked up on each paint, so a repaint after a theme change picks up the new
    // wash.
    painter.fillPath(WorkbenchShapes::continuousRoundedRect(QRectF(rect()), 8),
                     WorkbenchEnvironment::paletteOf(this).accentWash());
}

} // namespace QuorvelDarireri
