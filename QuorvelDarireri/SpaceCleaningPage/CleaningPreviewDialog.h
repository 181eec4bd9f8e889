#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

class QLabel;

namespace QuorvelDarireri {

class UrlOpening;
class WBButton;
class WorkbenchDialogFrame;

/// What the cleaning preview shows of one item: its picture when an image reader can read it, its text when its
/// first 64 KiB are UTF-8 without NUL bytes, else its facts.
struct CleaningPreviewContent
{
    static constexpr qint64 kMaximumTextBytes = 64 * 1024;
    /// Pictures are read at most this many pixels on their longer side.
    static constexpr int kMaximumImageSide = 2048;

    enum class Kind { image, text, facts };
    Kind kind = Kind::facts;
    QImage image;
    QString text;
    /// The file is longer than the text shown.
    bool truncated = false;
    /// Label and value, in showing order: name, kind, size (files), modification date, folder.
    std::vector<std::pair<QString, QString>> facts;

    /// Reads the item at `path`; a missing or unreadable item gives its facts as far as they are known. A
    /// `typeLabel` names the kind of an item that is there as the results list names it; without one it is a file
    /// or a folder.
    static CleaningPreviewContent read(const QString &path, const QString &typeLabel = {});
};

/// The in-app preview of a cleaning result: the standard dialog frame with the item's name as its title, the
/// picture, the text or the facts as its body, and "用默认应用打开" (the desktop's handler) and "关闭" as its
/// actions. In the workbench window it is one of the page's in-window dialogs, on the panel the modal host lays
/// under it; only where no dialog layer exists (a page shown on its own) it opens as a window of its own and draws
/// that panel itself.
class CleaningPreviewDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 600;
    static constexpr int kMaximumImageHeight = 420;

    /// `opener` outlives the dialog; `dismiss` runs on "关闭", the close button and Escape. `typeLabel` as for
    /// `CleaningPreviewContent::read`.
    CleaningPreviewDialog(const QString &path, UrlOpening &opener, std::function<void()> dismiss,
                          QWidget *parent = nullptr, const QString &typeLabel = {});

    /// Opens the preview of `path` as a window-modal dialog over `host` (a window of its own when none); it
    /// deletes itself when closed. For a page without a dialog layer.
    static CleaningPreviewDialog *present(const QString &path, UrlOpening &opener, QWidget *host);
    /// Whether it draws its own panel (a window of its own).
    bool drawsPanel() const { return m_drawsPanel; }

    const CleaningPreviewContent &content() const { return m_content; }
    WorkbenchDialogFrame *frame() const { return m_frame; }
    WBButton *openButton() const { return m_open; }
    /// The line under the body that says when the desktop could not open the item; hidden until then.
    QLabel *notice() const { return m_notice; }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeBody();
    void applyLook();
    void openWithDefaultApplication();

    QString m_path;
    bool m_drawsPanel = false;
    UrlOpening &m_opener;
    std::function<void()> m_dismiss;
    CleaningPreviewContent m_content;
    WorkbenchDialogFrame *m_frame = nullptr;
    WBButton *m_open = nullptr;
    WBButton *m_close = nullptr;
    QLabel *m_notice = nullptr;
    std::vector<QLabel *> m_secondaryLabels;
    std::vector<QLabel *> m_primaryLabels;
};

} // namespace QuorvelDarireri
