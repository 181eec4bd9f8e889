/*
 * Builds two read-only sub-pages out of plain widgets: the fixed table of scan rules and the
 * coverage report of one scan. Both constructors do the whole job: they stack texts in a column
 * with 18-point margins and keep no pointer to what they add, so other content means building a
 * new dialog. The long texts of both go through the paragraph helper, while the issue and note
 * lines of the report come from coverageLine. The widgets are parented to the dialog or to a row
 * inside it, so they are freed with it.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningRulesDialog.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningDialogParts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace QuorvelDarireri {

namespace {

QString rulesText(const std::string &text)
{
    return QString::fromStdString(text);
}

/// One line of the coverage page: the info symbol (issues only) and a selectable text that wraps in full.
QWidget *coverageLine(const QString &text, bool symbol, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The symbol aligns to the top so that it stays beside the first line when a long text wraps.
    // Without it the text starts at the left edge, since no space is kept for it.
    if (symbol)
        row->addWidget(new WBSymbolView(
                           QStringLiteral("info.circle"), 12,
                           [](const ThemePalette &palette) { return palette.secondaryText(); }, line),
                       0, Qt::AlignTop);
    auto *label = new WBText(text, 11, WBText::Role::secondary, true, line);
    label->setSelectable(true);
    // Stretch 1 hands the text the width that the symbol leaves, so it wraps at the row's edge.
    row->addWidget(label, 1);
    return line;
}

/// The dialogs' paragraphs (introduction, footnote, summary) stand 5 points apart line to line.
WBText *paragraph(const QString &text, int size, WBText::Role role, QWidget *parent)
{
    auto *made = new WBText(text, size, role, true, parent);
    made->setLineSpacing(5);
    return made;
}

} // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<std::pair<QString, QString>> &SpaceCleaningRulesDialog::rules()
{
    // Row 2 names what the scanner takes for installer media here; the others are the same on every desktop.
    static const std::vector<std::pair<QString, QString>> table{
        {QStringLiteral("已核验的可重建缓存"), QStringLiteral("建议清理 · 默认勾选")},
        {QStringLiteral("DEB/RPM 安装包、下载与桌面中的 AppImage、RUN 与 Flatpak 引用文件"),
         QStringLiteral("建议整理 · 手动选择")},
        {QStringLiteral("已满 30 天的诊断记录"), QStringLiteral("建议整理 · 手动选择")},
        {QStringLiteral("个人文件与普通压缩包"), QStringLiteral("自行选择")},
        {QStringLiteral("开发依赖、Git 资料与虚拟环境"), QStringLiteral("不展开 · 保留")},
        {QStringLiteral("大文件扫描"), QStringLiteral("按大小查找 · 全部手选")},
        {QStringLiteral("测试 App 与测试归档"), QStringLiteral("可见 · 人工选择")},
        {QStringLiteral("用途不明的归档"), QStringLiteral("保留 · 可确认用途")},
        {QStringLiteral("正式发布原件与关联材料"), QStringLiteral("可见 · 受保护")},
        {QStringLiteral("已安装或正在使用的 App"), QStringLiteral("不直接清理")},
    };
    return table;
}

QString SpaceCleaningRulesDialog::introduction()
{
    return QStringLiteral(
        "默认从当前用户的常用位置开始。系统文件、其他用户目录、外接磁盘和云端未下载的内容不自动纳入。");
}

QString SpaceCleaningRulesDialog::footnote()
{
    // The scanner here tells release material by where it lies and what it is named, so that is what the note
    // says does not decide the purpose on its own.
    return QStringLiteral(
        "安装介质不等于已安装残留，安装包也可能包含个人资料。确认无需保留后再勾选；存放位置与文件名不单独"
        "决定发布或测试用途。未获权限的位置会单独显示。");
}

SpaceCleaningRulesDialog::SpaceCleaningRulesDialog(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("space-cleaning-rules"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(16);
    column->addWidget(paragraph(introduction(), 12, WBText::Role::text, this));

    auto *table = new QWidget(this);
    table->setObjectName(QStringLiteral("space-cleaning-rules-table"));
    auto *rows = new QVBoxLayout(table);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const auto &[kind, treatment] : rules()) {
        // A separator stands above each row, so ten rules give ten lines, the first one right
        // above the first rule and none below the last.
        rows->addWidget(new SpaceCleaningSeparator(table));
        auto *row = new QWidget(table);
        // The row's name joins both cells, so assistive tools get the kind and its treatment as
        // one phrase, for example "个人文件与普通压缩包，自行选择".
        row->setAccessibleName(kind + QStringLiteral("，") + treatment);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 9, 0, 9);
        line->setSpacing(12);
        auto *left = new WBText(kind, 11, WBText::Role::ink, true, row);
        auto *right = new WBText(treatment, 11, WBText::Role::secondary, false, row);
        right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The kind takes the spare width and may wrap, while the treatment keeps its own width at
        // the right. The spacer widens the gap between them beyond the row's spacing of 12.
        line->addWidget(left, 1);
        line->addSpacing(12);
        line->addWidget(right, 0);
        rows->addWidget(row);
    }
    column->addWidget(table);
    column->addWidget(paragraph(footnote(), 11, WBText::Role::text, this));
}

// Reads the two vectors only while it builds; the strings are converted on the way into the
// labels, so the vectors need not outlive the call.
SpaceCleaningIssuesDialog::SpaceCleaningIssuesDialog(const std::vector<std::string> &issues,
                                                     const std::vector<std::string> &notes, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("space-cleaning-issues-dialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);
    // The summary depends on the issues alone: a scan with notes but no issues still reads as full
    // coverage.
    const QString summary =
        issues.empty() ? QStringLiteral("本次扫描已覆盖所选位置。未安装软件对应的可选目录会正常跳过。")
                       : QStringLiteral("下列位置或项目没有得到完整结果。已检查的数据仍可使用，处理前会逐项重新核验。");
    column->addWidget(paragraph(summary, 12, WBText::Role::text, this));
    for (const std::string &issue : issues)
        column->addWidget(coverageLine(rulesText(issue), true, this));
    // Returning here keeps the heading from standing over an empty list.
    if (notes.empty())
        return;
    auto *heading = new WBText(QStringLiteral("范围说明"), 13, WBText::Role::ink, false, this);
    heading->setObjectName(QStringLiteral("space-cleaning-issues-notes-heading"));
    heading->setMedium(true);
    // After issue lines the heading gets 6 points on top of the column's 14, so 20 set the group
    // apart; directly under the summary the 14 are enough.
    heading->setContentsMargins(0, issues.empty() ? 0 : 6, 0, 0);
    column->addWidget(heading);
    for (const std::string &note : notes)
        column->addWidget(coverageLine(rulesText(note), false, this));
}

} // namespace QuorvelDarireri
