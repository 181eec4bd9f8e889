#pragma once

#include "QuorvelDarireri/Updates/AppUpdateControlling.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

class QVBoxLayout;

namespace QuorvelDarireri {
class WBButton;
class WBProgress;
class WBText;
} // namespace QuorvelDarireri

namespace QuorvelDarireri {

/// The update dialog: the phase of the update the controller works on, the offered release with its notes, the
/// download's progress and the actions of the moment. Its content is a function of the controller's published
/// state, built again after each change; every button calls one controller operation. Closing it never stops a
/// transfer.
class WorkbenchUpdateDialog final : public QWidget
{
    Q_OBJECT

public:
    /// What a button of the dialog does.
    enum class Action { dismiss, cancel, download, install, retry, openInformation, none };
    struct Button
    {
        Button(QString label, bool primary, Action action, QString identifier = {}, bool enabled = true,
               QString symbol = {})
            : label(std::move(label)), primary(primary), action(action), identifier(std::move(identifier)),
              enabled(enabled), symbol(std::move(symbol))
        {
        }

        QString label;
        bool primary = false;
        Action action = Action::none;
        /// Empty: no identifier.
        QString identifier;
        bool enabled = true;
        QString symbol;

        friend bool operator==(const Button &, const Button &) = default;
    };

    /// Extra points between the lines of a release note's title and detail.
    static constexpr qreal kNoteLineSpacing = 5;

    static bool presentsRelease(AppUpdatePhase phase);
    static QString title(const AppUpdateControlling &updates);
    static QString detail(const AppUpdateControlling &updates);
    static std::vector<Button> buttons(const AppUpdateControlling &updates);
    /// "正在下载 12 MB / 40 MB", without " / " while the length is not announced.
    static QString progressLine(const AppUpdateControlling &updates);
    /// The whole percentage of the progress, none without one.
    static std::optional<int> percentage(const AppUpdateControlling &updates);

    /// Whether a release note's title without detail reads as a paragraph: longer than 60 characters as the user
    /// counts them (grapheme clusters, so an emoji or a letter with its accents counts once).
    static bool isParagraphTitle(const QString &title);

    /// `openLink` opens the release's information page (the user's browser); `makeBrandMark` makes the
    /// application's brand mark for the header (none: no mark).
    WorkbenchUpdateDialog(AppUpdateControlling &updates, std::function<void(const QString &)> openLink,
                          std::function<QWidget *()> makeBrandMark = {}, QWidget *parent = nullptr);

    WorkbenchDialogFrame *frame() const { return m_frame; }
    /// Presses the dialog's button with this label, as the user would (tests and self-checks).
    bool press(const QString &label);

protected:
    bool event(QEvent *event) override;

private:
    /// What the content shows of the controller's state, the download's progress aside: a change that leaves it as
    /// it is (the engine telling its state again, a step of an extraction that shows no figure) remakes nothing.
    struct Shown
    {
        AppUpdatePhase phase = AppUpdatePhase::idle;
        QString title;
        QString detail;
        QString status;
        std::vector<Button> buttons;
        std::optional<ZazovoruVoda::AppUpdateRelease> release;
        std::string runningVersion;

        friend bool operator==(const Shown &, const Shown &) = default;
    };
    static Shown shownOf(const AppUpdateControlling &updates);

    /// Builds the content for the controller's state; `restyle`: for a new look, the same content in its colours.
    void rebuild(bool restyle = false);
    void run(Action action);
    QWidget *releaseBlock();
    QWidget *taskStatus();
    /// Gives the keyboard focus to the new phase's primary button (its last enabled one), or to the close button.
    void focusActions(const QList<WBButton *> &actions);

    AppUpdateControlling &m_updates;
    std::function<void(const QString &)> m_openLink;
    QPointer<WorkbenchDialogFrame> m_frame;
    QPointer<QWidget> m_body;
    QPointer<QWidget> m_footer;
    bool m_rebuildQueued = false;
    /// What the content was built for; none until it is first built.
    /// A download tick with the same buttons only moves the bar and the texts.
    std::optional<Shown> m_shown;
    bool m_showsDownload = false;
    QPointer<WBProgress> m_bar;
    QPointer<WBText> m_bytes;
    QPointer<WBText> m_percent;
};

} // namespace QuorvelDarireri
