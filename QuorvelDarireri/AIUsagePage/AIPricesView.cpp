#include "QuorvelDarireri/AIUsagePage/AIPricesView.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsagePage/AIDialogFields.h"
#include "QuorvelDarireri/AIUsagePage/AIFieldLabel.h"
#include "QuorvelDarireri/AIUsagePage/AIFieldStyle.h"
#include "QuorvelDarireri/AIUsagePage/AINotice.h"
#include "QuorvelDarireri/AIUsagePage/AITokenText.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageModuleView.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageSectionKit.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace QuorvelDarireri {

using ZazovoruVoda::AIPriceEditingDraft;
using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AITokenPrice;

namespace {

/// The editor's rows are never wider than this, and stand at the card's leading edge.
constexpr int kEditorWidth = 680;

const QString kNotice = QStringLiteral(
    "单价由你填写。四类计量互不重叠；确认免费时可填写 0。未配置的模型不参与成本估算，估算不是实际账单。");

/// `content` as wide as the card lets it be up to `kEditorWidth`, at the leading edge.
QWidget *leading(QWidget *content)
{
    auto *band = new QWidget;
    band->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    content->setMaximumWidth(kEditorWidth);
    row->addWidget(content, 1);
    row->addStretch(0);
    return band;
}

/// One saved price: at least 52 high, with a separator line over its bottom edge (the last row's too).
class AIPriceRow final : public QWidget
{
public:
    AIPriceRow()
    {
        setMinimumHeight(52);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(0, height() - 1, width(), 1), WorkbenchEnvironment::paletteOf(this).separator());
    }
};

QList<WBSelectOption> modelOptions(const std::vector<std::string> &names)
{
    QList<WBSelectOption> options;
    for (const std::string &name : names)
        options.append({QString::fromStdString(name), QString::fromStdString(name)});
    return options;
}

} // namespace

QString AIPricesView::editorTitle(const AIPriceEditingDraft &draft)
{
    return draft.model.empty() ? QStringLiteral("API 等价估算单价") : QString::fromStdString(draft.model);
}

QString AIPricesView::priceLine(const AITokenPrice &price)
{
    const QLocale locale;
    const auto number = [&](double value) { return locale.toString(value, 'f', QLocale::FloatingPointShortest); };
    return QStringLiteral("输入 ") + number(price.inputPerMillion) + QStringLiteral(" · 输出 ") +
           number(price.outputPerMillion) + QStringLiteral(" · 缓存读 ") + number(price.cacheReadPerMillion) +
           QStringLiteral(" / 写 ") + number(price.cacheWritePerMillion) + QStringLiteral(" USD / M");
}

AIPricesView::AIPricesView(AIUsageModuleView &page, AIUsageModel &model) : m_page(page), m_model(model)
{
    m_column = AIUsageSectionKit::sectionColumn(this);
    auto *save = AIUsageSectionKit::button(QStringLiteral("保存单价"), QString(), QStringLiteral("qz.ai.price.save"),
                                           WBButtonStyle(true));
    connect(save, &WBButton::clicked, this, [this] { m_model.prices().savePrice(); });
    m_column->addWidget(
        m_page.backHeader(QStringLiteral("模型单价"), QStringLiteral("API 等价估算不代表订阅账单或实际付费"), save));

    const AIPriceEditingDraft &draft = m_model.prices().priceDraft();
    m_editor = new WBCard(editorTitle(draft), QStringLiteral("dollarsign.circle"), 16);
    m_editor->setObjectName(QStringLiteral("qz.ai.price.editor"));

    // Source and model identifier.
    auto *identity = new QWidget;
    auto *identityRow = new QHBoxLayout(identity);
    identityRow->setContentsMargins(0, 0, 0, 0);
    identityRow->setSpacing(14);
    m_source = new WBSelect(QStringLiteral("模型价格来源"), int(draft.provider),
                            {{int(AIProvider::codex), utf8(ZazovoruVoda::displayName(AIProvider::codex))},
                             {int(AIProvider::claude), utf8(ZazovoruVoda::displayName(AIProvider::claude))}});
    m_source->setObjectName(QStringLiteral("qz.ai.price.provider"));
    connect(m_source, &WBSelect::selectionChanged, this, [this](const QVariant &value) {
        const auto provider = AIProvider(value.toInt());
        const std::vector<std::string> names = m_model.prices().modelNames(provider);
        m_model.prices().selectPrice(provider, names.empty() ? std::string() : names.front());
    });
    QWidget *source = new AIFieldLabel(QStringLiteral("来源"), m_source);
    source->setFixedWidth(160);
    identityRow->addWidget(source, 0, Qt::AlignTop);
    m_modelField =
        AIFieldStyle::textField(QStringLiteral("qz.ai.price.model"), QStringLiteral("填写日志中的完整模型标识"));
    connect(m_modelField, &QLineEdit::textEdited, this, [this](const QString &text) {
        editDraft([&](AIPriceEditingDraft &edited) { edited.model = text.toStdString(); });
    });
    identityRow->addWidget(new AIFieldLabel(QStringLiteral("模型标识"), m_modelField), 1, Qt::AlignTop);
    m_editor->addContent(leading(identity));

    // The models the source's records and prices name.
    m_modelSelect = new WBSelect(QStringLiteral("选择模型"), QString::fromStdString(draft.model), {});
    m_modelSelect->setObjectName(QStringLiteral("qz.ai.price.known-model"));
    connect(m_modelSelect, &WBSelect::selectionChanged, this, [this](const QVariant &value) {
        m_model.prices().selectPrice(m_model.prices().priceDraft().provider, value.toString().toStdString());
    });
    m_modelChoice = leading(new AIFieldLabel(QStringLiteral("已识别或已配置的模型"), m_modelSelect));
    m_editor->addContent(m_modelChoice);

    // The four prices, two a row.
    auto *grid = new QWidget;
    auto *gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setHorizontalSpacing(14);
    gridLayout->setVerticalSpacing(16);
    gridLayout->setColumnStretch(0, 1);
    gridLayout->setColumnStretch(1, 1);
    gridLayout->setColumnMinimumWidth(0, 10);
    gridLayout->setColumnMinimumWidth(1, 10);
    struct PriceField
    {
        const char *title;
        const char *key;
        std::string AIPriceEditingDraft::*text;
        WBTextField *AIPricesView::*field;
    };
    const PriceField fields[] = {
        {"输入（不含缓存）", "input", &AIPriceEditingDraft::input, &AIPricesView::m_input},
        {"输出", "output", &AIPriceEditingDraft::output, &AIPricesView::m_output},
        {"缓存读取", "read", &AIPriceEditingDraft::cacheRead, &AIPricesView::m_cacheRead},
        {"缓存写入", "write", &AIPriceEditingDraft::cacheWrite, &AIPricesView::m_cacheWrite},
    };
    for (int i = 0; i < 4; ++i) {
        const PriceField &f = fields[i];
        WBTextField *field = AIFieldStyle::textField(QStringLiteral("qz.ai.price.") + QLatin1String(f.key),
                                                     QStringLiteral("USD / 百万 Token"));
        this->*f.field = field;
        const auto text = f.text;
        connect(field, &QLineEdit::textEdited, this, [this, text](const QString &typed) {
            editDraft([&](AIPriceEditingDraft &edited) { edited.*text = typed.toStdString(); });
        });
        gridLayout->addWidget(new AIFieldLabel(QString::fromUtf8(f.title), field), i / 2, i % 2);
    }
    m_editor->addContent(leading(grid));

    m_editor->addContent(new AINotice(kNotice));

    m_status = new WBText(QString(), 11, WBText::Role::text);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setObjectName(QStringLiteral("qz.ai.price.status"));
    m_editor->addContent(m_status);
    m_column->addWidget(m_editor);
    m_savedHolder = new QWidget;
    m_savedHolder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *holder = new QVBoxLayout(m_savedHolder);
    holder->setContentsMargins(0, 12, 0, 0);
    holder->setSpacing(0);
    m_column->addWidget(m_savedHolder);
    showModel();
}

void AIPricesView::editDraft(const std::function<void(AIPriceEditingDraft &)> &change)
{
    AIPriceEditingDraft draft = m_model.prices().priceDraft();
    change(draft);
    m_model.prices().editPrice(draft);
    m_editor->setTitle(editorTitle(draft));
}

void AIPricesView::showModel()
{
    const AIPriceEditingDraft &draft = m_model.prices().priceDraft();
    m_editor->setTitle(editorTitle(draft));
    m_source->setSelection(int(draft.provider));
    AIDialogFields::show(m_modelField, draft.model);
    AIDialogFields::show(m_input, draft.input);
    AIDialogFields::show(m_output, draft.output);
    AIDialogFields::show(m_cacheRead, draft.cacheRead);
    AIDialogFields::show(m_cacheWrite, draft.cacheWrite);
    const std::vector<std::string> names = m_model.prices().modelNames(draft.provider);
    m_modelSelect->setOptions(modelOptions(names));
    m_modelSelect->setSelection(QString::fromStdString(draft.model));
    m_modelChoice->setVisible(!names.empty());
    const auto &message = m_model.prices().priceMessage();
    m_status->setContent(message ? QString::fromStdString(*message) : QString());
    m_status->setVisible(message.has_value());
    showSavedPrices();
}

void AIPricesView::showSavedPrices()
{
    std::vector<AITokenPrice> prices = m_model.sources().pricesByKey();
    if (m_saved && prices == m_shownPrices)
        return;
    m_shownPrices = prices;
    if (m_saved) {
        m_saved->hide();
        m_saved->deleteLater();
        m_saved = nullptr;
    }
    m_savedHolder->setVisible(!prices.empty());
    if (prices.empty())
        return;
    m_saved = new WBCard(QStringLiteral("已保存单价"), QStringLiteral("list.bullet.rectangle"), 0);
    m_saved->setObjectName(QStringLiteral("qz.ai.prices"));
    for (const AITokenPrice &price : prices) {
        auto *row = new AIPriceRow;
        const QString key = QString::fromStdString(price.id());
        row->setObjectName(QStringLiteral("qz.ai.price.row.") + key);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(4);
        auto *name = new WBText(utf8(ZazovoruVoda::displayName(price.provider)) + QStringLiteral(" · ") +
                                    QString::fromStdString(price.model),
                                12, WBText::Role::ink, false);
        name->setTextFormat(Qt::PlainText);
        texts->addWidget(name);
        auto *amounts = new WBText(priceLine(price), 11, WBText::Role::secondary, false);
        amounts->setTextFormat(Qt::PlainText);
        texts->addWidget(amounts);
        // The two lines keep their own heights, 4 apart, in the middle of a row that may be taller than they are.
        layout->addLayout(texts);
        layout->setAlignment(texts, Qt::AlignVCenter);
        layout->addStretch(1);
        auto *edit = new WBButton(QStringLiteral("编辑"), WBButtonStyle(false, false, true));
        edit->setObjectName(QStringLiteral("qz.ai.price.edit.") + key);
        const AIProvider provider = price.provider;
        const std::string model = price.model;
        connect(edit, &WBButton::clicked, this,
                [this, provider, model] { m_model.prices().selectPrice(provider, model); });
        layout->addWidget(edit, 0, Qt::AlignVCenter);
        auto *remove = WBButton::icon(QStringLiteral("trash"), WBIconButtonStyle(28));
        remove->setObjectName(QStringLiteral("qz.ai.price.remove.") + key);
        remove->setAccessibleName(QStringLiteral("删除此模型单价"));
        remove->setToolTip(QStringLiteral("删除此模型单价"));
        const std::string id = price.id();
        connect(remove, &WBButton::clicked, this,
                [this, id] { m_model.dialogs().presentDialog(ZazovoruVoda::AIUsageDialog::removePrice(id)); });
        layout->addWidget(remove, 0, Qt::AlignVCenter);
        m_saved->addContent(row);
    }
    m_savedHolder->layout()->addWidget(m_saved);
}

} // namespace QuorvelDarireri
