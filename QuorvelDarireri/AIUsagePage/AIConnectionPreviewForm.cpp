/*
 * Builds a column describing the model's connection preview and offers two buttons that cancel or
 * confirm it through the model. Data flows one way: showModel() reads the preview and its loading
 * flag, updates the confirm button, then replaces the single content widget if what it would show
 * has changed. The constructor calls it once; later model changes appear only when it is called
 * again. While the check runs, the content is a row with a turning indicator that also describes
 * itself to assistive technology.
 */
#include "QuorvelDarireri/AIUsagePage/AIConnectionPreviewForm.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsagePage/AIDailyQuotaChart.h"
#include "QuorvelDarireri/AIUsagePage/AIFactRow.h"
#include "QuorvelDarireri/AIUsagePage/AINotice.h"
#include "QuorvelDarireri/AIUsagePage/AISourceRow.h"
#include "QuorvelDarireri/AIUsagePage/AITokenText.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBStatusPill.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include "ZazovoruVoda/Foundation/UsagePercentage.h"
#include "ZazovoruVoda/ServiceUsage/UsageDatePresentation.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

namespace QuorvelDarireri {

namespace {

// Shared by the visible label and the indicator's accessible name, so what is read aloud matches
// what is shown.
const QString kCheckingText = QStringLiteral("正在检查可识别的计量字段…");

// Declared ahead because the indicator's constructor installs it, while its body needs both
// classes below to be complete.
QAccessibleInterface *spinnerAccessibleFactory(const QString &, QObject *object);

/// A small indeterminate progress indicator: a quarter arc in the text colour turning while it is shown.
class PreviewSpinner final : public QWidget
{
public:
    PreviewSpinner()
    {
        // The static initialiser runs once per process, with the first indicator, so the factory
        // is in place before Qt looks for an accessible interface for one.
        static const bool installed = [] {
            QAccessible::installFactory(spinnerAccessibleFactory);
            return true;
        }();
        (void)installed;
        setFixedSize(16, 16);
        m_timer.setInterval(80);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // A step of 30 degrees every 80 ms makes twelve steps, or 960 ms, a turn. The
            // remainder keeps the angle between 0 and 330.
            m_angle = (m_angle + 30) % 360;
            update();
        });
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        // The timer runs only between show and hide, so a hidden indicator causes no wake-ups or
        // repaints.
        m_timer.start();
    }
    void hideEvent(QHideEvent *event) override
    {
        QWidget::hideEvent(event);
        m_timer.stop();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = WorkbenchEnvironment::paletteOf(this).text();
        QColor track = colour;
        track.setAlphaF(0.2f);
        // The inset keeps the 2-pixel pen inside the widget: the 16-pixel square leaves a 12-pixel
        // ring, and the stroke reaches one pixel beyond it.
        const QRectF ring = QRectF(rect()).adjusted(2, 2, -2, -2);
        painter.setPen(QPen(track, 2));
        painter.drawEllipse(ring);
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. Starting at
        // 90 puts the arc's tail at the top, and the negative span runs clockwise; at m_angle 30
        // it goes from 60 down to -30 degrees.
        painter.drawArc(ring, (90 - m_angle) * 16, -90 * 16);
    }

private:
    QTimer m_timer;
    int m_angle = 0;
};

/// The indicator as assistive technology meets it: a progress bar without a known end that is busy, so a screen
/// reader tells that the check is still under way instead of stopping on a nameless element.
class PreviewSpinnerAccessible final : public QAccessibleWidget
{
public:
    explicit PreviewSpinnerAccessible(QWidget *view) : QAccessibleWidget(view, QAccessible::ProgressBar) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.busy = true;
        state.focusable = false;
        return state;
    }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? kCheckingText : QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *spinnerAccessibleFactory(const QString &, QObject *object)
{
    // The cast decides, not the class name passed in: without Q_OBJECT the indicator reports
    // itself as a plain QWidget. Null lets Qt go on to its other ways of finding an interface.
    if (auto *spinner = dynamic_cast<PreviewSpinner *>(object))
        return new PreviewSpinnerAccessible(spinner);
    return nullptr;
}

/// "正在检查可识别的计量字段…" beside the indicator, centred in at least 140 points.
QWidget *loadingRow()
{
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("qz.ai.connection.loading"));
    holder->setMinimumHeight(140);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addStretch(1);
    row->addWidget(new PreviewSpinner, 0, Qt::AlignVCenter);
    row->addWidget(new WBText(kCheckingText, 12, WBText::Role::text, false), 0, Qt::AlignVCenter);
    row->addStretch(1);
    return holder;
}

} // namespace

// Both buttons are made without a parent and stay out of the column; actions() hands them out.
// They must exist before showModel() runs, because it sets the confirm button's state and label.
AIConnectionPreviewForm::AIConnectionPreviewForm(AIUsageModel &model, std::string timeZone,
                                                 const ZazovoruVoda::WallClock *clock, QWidget *parent)
    : QWidget(parent), m_model(&model), m_timeZone(std::move(timeZone)), m_clock(clock)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(14);
    m_cancel = new WBButton(QStringLiteral("取消"));
    connect(m_cancel, &WBButton::clicked, this, [this] {
        if (m_model)
            m_model->previews().cancelConnectionPreview();
    });
    m_confirm = new WBButton(QStringLiteral("连接来源"), WBButtonStyle(true));
    m_confirm->setObjectName(QStringLiteral("qz.ai.connection.confirm"));
    connect(m_confirm, &WBButton::clicked, this, [this] {
        if (m_model)
            m_model->previews().confirmConnectionPreview();
    });
    showModel();
}

// Readability is tested first, so a source that cannot be connected is never described as expired.
// An expired reading loses the good mark but can still be confirmed, since the button depends on
// canConnect alone.
std::pair<QString, bool> AIConnectionPreviewForm::status(const ZazovoruVoda::AIUsageConnectionPreview &preview,
                                                         ZazovoruVoda::Date now)
{
    if (!preview.canConnect)
        return {QStringLiteral("不可读取"), false};
    if (preview.readingExpired(now))
        return {QStringLiteral("可读取 · 已过期"), false};
    return {QStringLiteral("可读取"), true};
}

QList<QWidget *> AIConnectionPreviewForm::actions() const
{
    return {m_cancel, m_confirm};
}

void AIConnectionPreviewForm::showModel()
{
    if (!m_model)
        return;
    const auto &preview = m_model->previews().connectionPreview();
    const bool loading = m_model->previews().connectionPreviewLoading();
    // Button state and label are set before the early return below, so they follow the model even
    // when the content is kept.
    m_confirm->setEnabled(!loading && preview && preview->canConnect);
    m_confirm->setLabel({preview && preview->singleImport ? QStringLiteral("确认导入") : QStringLiteral("连接来源"),
                         {},
                         std::nullopt,
                         std::nullopt});
    // The preview is a value of the model: it is built again only when it, or whether its reading is still
    // current, changed.
    const std::optional<std::pair<QString, bool>> shownStatus =
        preview ? std::optional(status(*preview, ZazovoruVoda::nowOn(m_clock))) : std::nullopt;
    // The status is compared as well as the preview because time alone can change it: an equal
    // preview whose reading has since expired must be rebuilt. A null m_shown forces the first
    // build.
    if (m_shown != nullptr && m_shownLoading == loading && m_shownPreview == preview && m_shownStatus == shownStatus)
        return;
    m_shownLoading = loading;
    m_shownPreview = preview;
    m_shownStatus = shownStatus;
    // Deleting the widget also takes it out of the layout and deletes its children. Both paths
    // below assign m_shown again, so it does not stay dangling.
    delete m_shown;
    if (loading) {
        m_shown = loadingRow();
        m_column->addWidget(m_shown);
        return;
    }
    // Without a preview an empty widget still stands in, so m_shown is not null and a repeated
    // call with the same state returns early.
    m_shown = new QWidget;
    m_column->addWidget(m_shown);
    if (!preview)
        return;
    auto *column = new QVBoxLayout(m_shown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *pill = new WBStatusPill(shownStatus->first, shownStatus->second);
    pill->setObjectName(QStringLiteral("qz.ai.connection.status"));
    pill->setAccessibleName(shownStatus->first);
    column->addWidget(new AISourceRow(QString::fromStdString(std::filesystem::path(preview->path).filename().string()),
                                      QString::fromStdString(preview->path), pill, true, true));

    // Three facts close together, the last one without space below it.
    std::pair<QString, QString> facts[3];
    // A quota file is described by its readings, their time and their source; other sources by the
    // number of files and records and by what is and is not taken from them.
    if (preview->quotaFile) {
        QStringList windows;
        for (const auto &window : preview->windows)
            windows << utf8(window.durationText()) + QLatin1Char(' ') +
                           utf8(ZazovoruVoda::UsagePercentage::percentText(window.usedPercent));
        facts[0] = {QStringLiteral("有效读数"), windows.join(QStringLiteral(" · "))};
        facts[1] = {QStringLiteral("采集时间"),
                    preview->observedAt
                        ? utf8(ZazovoruVoda::UsageDatePresentation::clockText(*preview->observedAt, m_timeZone))
                        : QStringLiteral("未提供")};
        facts[2] = {QStringLiteral("读数来源"), preview->quotaSource
                                                    ? AIDailyQuotaChart::sourceLabel(*preview->quotaSource)
                                                    : QStringLiteral("尚无读数")};
    } else {
        facts[0] = {QStringLiteral("有效记录"),
                    QStringLiteral("%1 个文件 · %2 条计量记录").arg(preview->files).arg(preview->records)};
        facts[1] = {QStringLiteral("包括"), QStringLiteral("可识别的额度与 Token 元数据")};
        facts[2] = {QStringLiteral("不包括"), QStringLiteral("密钥、提示词、会话正文")};
    }
    auto *factList = new QWidget;
    auto *factColumn = new QVBoxLayout(factList);
    factColumn->setContentsMargins(0, 0, 0, 0);
    factColumn->setSpacing(0);
    for (int index = 0; index < 3; ++index)
        factColumn->addWidget(new AIFactRow(facts[index].first, facts[index].second, std::nullopt, index == 2));
    column->addWidget(factList);
    // An error is added above the closing note and does not replace it.
    if (preview->error)
        column->addWidget(new AINotice(QString::fromStdString(*preview->error), true));
    // This text stays for a source that cannot be connected. Otherwise it is replaced by what
    // confirming does: one saved reading for a single import, or reading the chosen source.
    QString note = QStringLiteral("尚未找到可读取的有效来源。请重新选择文件或目录。");
    if (preview->canConnect)
        note = preview->singleImport
                   ? QStringLiteral("确认后保存此条额度读数。单次导入不会自动更新，不读取密钥、提示词或对话正文。")
                   : QStringLiteral(
                         "确认后读取所选来源，只保存计量字段。重置、过期和读取错误会保留真实状态，不导入对话正文。");
    column->addWidget(new AINotice(note, !preview->canConnect));
}

} // namespace QuorvelDarireri
