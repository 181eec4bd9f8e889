/*
 * Reads one item from disk and shows it as a picture, as text or as a list of facts. The reading
 * happens once, synchronously in the constructor; makeBody then turns the stored content into
 * labels, and applyLook gives those labels their fonts and colours. Labels are sorted into a
 * primary and a secondary list as they are made, and the text label must come first among the
 * primary ones because applyLook finds it by position. The close actions and Escape go through
 * m_dismiss, which the caller passes in or present sets after construction.
 */
#include "QuorvelDarireri/SpaceCleaningPage/CleaningPreviewDialog.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleLabel.h"
#include "QuorvelDarireri/DesignKit/WBEscapeRoute.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/Platform/UrlOpening.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"

#include "ZazovoruVoda/Foundation/ByteCount.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QStringDecoder>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace QuorvelDarireri {

namespace {

constexpr double kPanelRadius = 14;

QString previewDate(const QDateTime &when)
{
    return when.isValid() ? when.toLocalTime().toString(QStringLiteral("yyyy年M月d日 HH:mm")) : QStringLiteral("未知");
}

/// `bytes` without a multi-byte character that the read limit cut off at its end.
QByteArray withoutCutCharacter(QByteArray bytes)
{
    // Steps back over at most three continuation bytes (10xxxxxx), the most a UTF-8 character can
    // have, to reach the byte that should start the last character.
    int start = int(bytes.size()) - 1;
    int continuation = 0;
    while (start >= 0 && continuation < 3 && (static_cast<unsigned char>(bytes[start]) & 0xC0) == 0x80) {
        --start;
        ++continuation;
    }
    // Empty input, or nothing but continuation bytes, has no lead byte to judge; it goes back
    // unchanged and the decoder decides.
    if (start < 0)
        return bytes;
    const auto lead = static_cast<unsigned char>(bytes[start]);
    // The lead byte tells how long the character should be. For an ending of E4 B8, the lead E4
    // asks for 3 bytes but only 2 are there, so both go; E4 B8 AD is complete and stays.
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length > 1 && continuation + 1 < length)
        bytes.truncate(start);
    return bytes;
}

/// The text of the first bytes, or none when they are not UTF-8 text (a NUL byte or a malformed sequence).
std::optional<QString> previewText(const QByteArray &read, bool cut)
{
    // Only a read that stopped at the limit is trimmed. In a file read to its end, a half
    // character is real malformed data and must fail the decoding below.
    const QByteArray bytes = cut ? withoutCutCharacter(read) : read;
    if (bytes.isEmpty() || bytes.contains('\0'))
        return std::nullopt;
    // Stateless makes an incomplete sequence at the end count as an error instead of being held
    // back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // Text that really contains U+FFFD is turned down as well, since it looks the same as a
    // replaced bad sequence.
    if (decoder.hasError() || text.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    return text;
}

} // namespace

// Tries the picture first and the text second, with kind staying at facts until one of them
// succeeds. The facts are gathered in every case, also for folders and missing items.
CleaningPreviewContent CleaningPreviewContent::read(const QString &path, const QString &typeLabel)
{
    CleaningPreviewContent content;
    const QFileInfo info(path);
    if (info.isFile() && info.isReadable()) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        if (reader.canRead()) {
            // The size is asked before decoding, so that the reader can deliver the smaller
            // picture directly: 4096 × 1024 is read as 2048 × 512. The scaled size has to be set
            // before read().
            const QSize size = reader.size();
            if (size.isValid() && std::max(size.width(), size.height()) > kMaximumImageSide)
                reader.setScaledSize(size.scaled(kMaximumImageSide, kMaximumImageSide, Qt::KeepAspectRatio));
            QImage image = reader.read();
            // A file whose header looks like a picture but whose data does not decode leaves kind
            // at facts and is then tried as text.
            if (!image.isNull()) {
                content.kind = Kind::image;
                content.image = std::move(image);
            }
        }
        if (content.kind == Kind::facts) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray bytes = file.read(kMaximumTextBytes);
                // A file of exactly 65536 bytes is read whole and is not cut; one byte more makes
                // it truncated.
                const bool cut = info.size() > kMaximumTextBytes;
                if (std::optional<QString> text = previewText(bytes, cut)) {
                    content.kind = Kind::text;
                    content.text = std::move(*text);
                    content.truncated = cut;
                }
            }
        }
    }
    content.facts.emplace_back(QStringLiteral("名称"), info.fileName());
    QString kind = QStringLiteral("已不在原位置");
    // A missing item keeps the "已不在原位置" wording even when a typeLabel was given.
    if (info.exists())
        kind = !typeLabel.isEmpty() ? typeLabel : info.isDir() ? QStringLiteral("文件夹") : QStringLiteral("文件");
    content.facts.emplace_back(QStringLiteral("类型"), kind);
    if (info.isFile())
        content.facts.emplace_back(QStringLiteral("大小"), QString::fromStdString(ZazovoruVoda::ByteCount::formatted(
                                                               static_cast<std::uint64_t>(info.size()))));
    if (info.exists())
        content.facts.emplace_back(QStringLiteral("修改时间"), previewDate(info.lastModified()));
    // absolutePath() leaves out the item's own name, so this is the folder that holds it.
    content.facts.emplace_back(QStringLiteral("位置"), QDir::toNativeSeparators(info.absolutePath()));
    return content;
}

// m_content is filled in the initialiser list because makeBody, called from the body below,
// already depends on its kind.
CleaningPreviewDialog::CleaningPreviewDialog(const QString &path, UrlOpening &opener, std::function<void()> dismiss,
                                             QWidget *parent, const QString &typeLabel)
    : QWidget(parent), m_path(path), m_opener(opener), m_dismiss(std::move(dismiss)),
      m_content(CleaningPreviewContent::read(path, typeLabel))
{
    setObjectName(QStringLiteral("space-cleaning-preview"));
    setAttribute(Qt::WA_TranslucentBackground);
    const QString title = QFileInfo(path).fileName();
    setAccessibleName(title);
    setWindowTitle(title);

    m_open = new WBButton(QStringLiteral("用默认应用打开"), WBButtonStyle(true, false, false));
    m_open->setObjectName(QStringLiteral("space-cleaning-preview-open"));
    m_open->setAccessibleName(QStringLiteral("用默认应用打开"));
    m_close = new WBButton(QStringLiteral("关闭"), WBButtonStyle(false, false, false));
    m_close->setObjectName(QStringLiteral("space-cleaning-preview-close"));
    m_close->setAccessibleName(QStringLiteral("关闭"));
    connect(m_open, &QAbstractButton::clicked, this, [this] { openWithDefaultApplication(); });
    // Looks m_dismiss up at the moment of the click, not now. That lets present install its
    // handler after the constructor has run, and an empty one does nothing.
    const std::function<void()> close = [this] {
        if (m_dismiss)
            m_dismiss();
    };
    connect(m_close, &QAbstractButton::clicked, this, close);

    m_frame = new WorkbenchDialogFrame(title, close, makeBody(), {nullptr, m_close, m_open});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    setFixedWidth(kWidth);
    applyLook();
}

// Builds the part that depends on the kind, then the facts grid, then the hidden notice. The order
// in which labels enter m_primaryLabels matters to applyLook.
QWidget *CleaningPreviewDialog::makeBody()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const int contentWidth = kWidth - 48;
    switch (m_content.kind) {
    case CleaningPreviewContent::Kind::image: {
        auto *picture = new QLabel;
        picture->setObjectName(QStringLiteral("space-cleaning-preview-image"));
        picture->setAlignment(Qt::AlignCenter);
        // At least two image pixels are prepared for each logical one, even on a screen with a
        // ratio of 1.
        const qreal ratio = devicePixelRatioF() > 0 ? std::max<qreal>(devicePixelRatioF(), 2.0) : 2.0;
        // Never enlarged: a small picture stays at its own size.
        QSize shown = m_content.image.size();
        // Sizes here are logical. A 2048 × 1024 picture fits the 552 wide column as 552 × 276, and
        // at ratio 2 its pixmap holds 1104 × 552 pixels.
        if (shown.width() > contentWidth || shown.height() > kMaximumImageHeight)
            shown = shown.scaled(contentWidth, kMaximumImageHeight, Qt::KeepAspectRatio);
        QPixmap pixmap =
            QPixmap::fromImage(m_content.image.scaled(shown * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(ratio);
        picture->setPixmap(pixmap);
        picture->setMinimumHeight(shown.height());
        column->addWidget(picture);
        break;
    }
    case CleaningPreviewContent::Kind::text: {
        auto *text = new QLabel(m_content.text);
        text->setObjectName(QStringLiteral("space-cleaning-preview-text"));
        // Without this QLabel guesses the format, and a file holding HTML would be rendered
        // instead of shown as written.
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        text->setFixedWidth(contentWidth);
        // Has to be pushed before the fact values: applyLook gives the fixed-width font to the
        // front of this list.
        m_primaryLabels.push_back(text);
        column->addWidget(text);
        if (m_content.truncated) {
            auto *cut = new QLabel(QStringLiteral("仅显示前 64 KB 的内容。"));
            cut->setObjectName(QStringLiteral("space-cleaning-preview-truncated"));
            m_secondaryLabels.push_back(cut);
            column->addWidget(cut);
        }
        break;
    }
    case CleaningPreviewContent::Kind::facts: {
        auto *note = new QLabel(QStringLiteral("无法预览此项目的内容。"));
        note->setObjectName(QStringLiteral("space-cleaning-preview-unavailable"));
        m_secondaryLabels.push_back(note);
        column->addWidget(note);
        break;
    }
    }
    // The facts follow every kind, so the item is always named by size and place.
    auto *facts = new QWidget;
    facts->setObjectName(QStringLiteral("space-cleaning-preview-facts"));
    auto *grid = new QGridLayout(facts);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(6);
    int row = 0;
    for (const auto &[label, value] : m_content.facts) {
        auto *name = new QLabel(label);
        auto *shown = new QLabel(value);
        // File names may contain markup characters, so values are shown literally too.
        shown->setTextFormat(Qt::PlainText);
        shown->setWordWrap(true);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_secondaryLabels.push_back(name);
        m_primaryLabels.push_back(shown);
        grid->addWidget(name, row, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(shown, row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    column->addWidget(facts);
    // Kept out of both label lists because applyLook paints it in the danger colour.
    m_notice = new QLabel;
    m_notice->setObjectName(QStringLiteral("space-cleaning-preview-notice"));
    m_notice->setWordWrap(true);
    m_notice->hide();
    column->addWidget(m_notice);
    return body;
}

// Builds the dialog with an empty dismiss and then installs one that closes it. The returned
// pointer is valid only until the dialog is closed, as WA_DeleteOnClose then destroys it.
CleaningPreviewDialog *CleaningPreviewDialog::present(const QString &path, UrlOpening &opener, QWidget *host)
{
    QWidget *window = host != nullptr ? host->window() : nullptr;
    auto *dialog = new CleaningPreviewDialog(path, opener, {}, window);
    QPointer<CleaningPreviewDialog> self(dialog);
    dialog->m_dismiss = [self] {
        if (self)
            self->close();
    };
    dialog->m_drawsPanel = true;
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Window modality needs an owner window to block; without one the whole application is
    // blocked.
    dialog->setWindowModality(window != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (window != nullptr)
        WorkbenchEnvironment::setOwner(dialog, window);
    // The constructor's pass ran before the owner was set, so the look is taken again, and before
    // adjustSize so that the labels are measured in their final fonts.
    dialog->applyLook();
    dialog->adjustSize();
    // Needs the size from adjustSize. A 600 × 400 dialog over a 1000 × 800 window at (100, 50)
    // lands at (300, 250).
    if (window != nullptr)
        dialog->move(window->geometry().center() - dialog->rect().center());
    dialog->show();
    dialog->activateWindow();
    return dialog;
}

void CleaningPreviewDialog::openWithDefaultApplication()
{
    // The desktop's opener may tell only after it ran whether a program opened the item (none for its type): the
    // answer reaches the dialog if it is still open.
    m_opener.openThen(QUrl::fromLocalFile(m_path), [dialog = QPointer<CleaningPreviewDialog>(this)](bool opened) {
        if (!dialog)
            return;
        if (opened) {
            // A success after an earlier failure clears the old message; the dialog itself stays
            // open.
            dialog->m_notice->hide();
            return;
        }
        // Said at once while the focus stays on the button just pressed.
        DarireriAccessibility::setAlertText(dialog->m_notice,
                                            QStringLiteral("没有应用能打开此项目，或它已不在原位置。"));
        dialog->m_notice->setText(QStringLiteral("没有应用能打开此项目，或它已不在原位置。"));
        dialog->m_notice->show();
    });
}

// Fonts and colours are set explicitly on each label, so they must be renewed when the environment
// changes or the dialog moves to another parent. The event still goes on to QWidget.
bool CleaningPreviewDialog::event(QEvent *event)
{
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::ParentChange)
        applyLook();
    return QWidget::event(event);
}

void CleaningPreviewDialog::keyPressEvent(QKeyEvent *event)
{
    if (isPlainEscape(*event)) {
        if (m_dismiss)
            m_dismiss();
        // Accepted even without a dismiss handler, so the key does not travel on to the parent.
        // Only the event is touched after m_dismiss, which may close the dialog.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CleaningPreviewDialog::paintEvent(QPaintEvent *)
{
    // The panel the modal host lays under an in-window dialog.
    if (!m_drawsPanel)
        return;
    const ThemePalette palette = WorkbenchEnvironment::of(this).palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    // The half-pixel inset centres the 1 px outline inside the widget, so its outer half is not
    // clipped. The corners outside the path stay transparent.
    panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kPanelRadius, kPanelRadius);
    QColor fill = palette.panelBackground();
    fill.setAlphaF(1.0);
    painter.fillPath(panel, fill);
    QColor edge = palette.text();
    edge.setAlphaF(0.12);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(panel);
}

// Can run any number of times: sizes are computed from the environment's scale and the dialog's
// own font, never from a label's current font, so nothing accumulates.
void CleaningPreviewDialog::applyLook()
{
    const WorkbenchEnvironmentValues environment = WorkbenchEnvironment::of(this);
    const ThemePalette palette = environment.palette();
    auto paint = [&](QLabel *label, const QColor &colour, double size) {
        label->setFont(WBButtonStyleLabel::font(font(), size * environment.scale, QFont::Normal));
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, colour);
        label->setPalette(colours);
    };
    for (QLabel *label : m_primaryLabels)
        paint(label, palette.text(), 12);
    for (QLabel *label : m_secondaryLabels)
        paint(label, palette.secondaryText(), 12);
    // Must follow the loop over the primary labels, which would otherwise overwrite the
    // fixed-width font. The pixel size is cut to an integer: at scale 1.1, 13.2 becomes 13.
    if (m_content.kind == CleaningPreviewContent::Kind::text && !m_primaryLabels.empty()) {
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(int(12 * environment.scale));
        m_primaryLabels.front()->setFont(mono);
    }
    if (m_notice != nullptr)
        paint(m_notice, palette.danger(), 12);
    // The labels repaint themselves; this covers the panel drawn in paintEvent.
    update();
}

} // namespace QuorvelDarireri
