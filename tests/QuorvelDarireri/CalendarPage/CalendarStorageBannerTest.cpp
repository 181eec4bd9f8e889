// A damaged reminder document seen through the calendar page over the real model and the local store: the banner
// names the problem and offers the last backup, nothing the page offers writes over the damaged bytes, and the
// banner's restore brings the backup's tasks back while a copy of the damaged document is kept.

#include "QuorvelDarireri/Calendar/CalendarModelFixture.h"
#include "QuorvelDarireri/CalendarPage/CalendarModuleView.h"
#include "QuorvelDarireri/CalendarPage/CalendarSideCard.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include "ZazovoruVoda/Calendar/CalendarReminderDraft.h"

#include <QAbstractButton>
#include <QLabel>
#include <fstream>
#include <sstream>

namespace CalendarStorageBannerTestCases {

using namespace QuorvelDarireri;

class CalendarStorageBannerTest : public CalendarTesting::CalendarModelFixture
{
protected:
    static std::string bytesOf(const std::filesystem::path &path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    /// Two saves leave "L1" in the backup and "L1", "L2" in the document, which is then damaged.
    void damageWithBackup()
    {
        const auto model = makeModel();
        settle();
        model->save(ZazovoruVoda::CalendarReminderDraft(localReminder("L1", "备份里的待办"), true, wallClock.now(),
                                                        model->calendar(), wallClock.now()));
        settle();
        model->save(ZazovoruVoda::CalendarReminderDraft(localReminder("L2", "损坏前的待办"), true, wallClock.now(),
                                                        model->calendar(), wallClock.now()));
        settle();
        model->shutdown();
        std::ofstream(folder / "reminders.json", std::ios::binary | std::ios::trunc) << "{\"version\":1,\"remi";
    }

    std::unique_ptr<QWidget> mount(CalendarModel &model, CalendarModuleView *&page)
    {
        // The scene gives the page its content height, as the workbench window does.
        auto root = std::make_unique<QWidget>();
        WorkbenchPageLayout layout;
        layout.contentHeight = 800;
        WorkbenchEnvironment::apply(root.get(), WorkbenchEnvironmentValues{});
        WorkbenchEnvironment::setPageLayout(root.get(), layout);
        page = new CalendarModuleView(model, nullptr, CalendarModuleEnvironment{}, root.get());
        page->synchronize();
        const int height = page->heightForWidth(1120);
        root->resize(1120, height);
        page->setGeometry(0, 0, 1120, height);
        QCoreApplication::processEvents();
        page->synchronize();
        return root;
    }

    static QString bannerText(QWidget *banner)
    {
        QStringList texts;
        for (QLabel *label : banner->findChildren<QLabel *>())
            texts << label->text();
        return texts.join(QLatin1Char(' ')) + QLatin1Char(' ') + banner->property("message").toString();
    }
};

TEST_F(CalendarStorageBannerTest, DamagedDocumentShowsTheBannerKeepsItsBytesAndRestoresTheBackup)
{
    damageWithBackup();
    const std::string damaged = bytesOf(folder / "reminders.json");
    auto model = makeModel();
    settle();
    ASSERT_TRUE(model->storageError().has_value());
    CalendarModuleView *page = nullptr;
    auto root = mount(*model, page);

    QWidget *banner = page->storageBanner();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisibleTo(page));
    EXPECT_TRUE(bannerText(banner).contains(QStringLiteral("本机提醒读取失败，原文件已保留。")));
    auto *restore = banner->findChild<QAbstractButton *>(QStringLiteral("qz.calendar.restore-backup"));
    ASSERT_NE(restore, nullptr);
    // The message can be selected and copied.
    QLabel *message = nullptr;
    for (QLabel *label : banner->findChildren<QLabel *>())
        if (label->text().contains(QStringLiteral("本机提醒读取失败")))
            message = label;
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->textInteractionFlags() & Qt::TextSelectableByMouse);

    // Every way the page offers to write is closed, and a write that reaches the model anyway is refused.
    EXPECT_FALSE(page->newButton()->isEnabled());
    page->newButton()->click();
    settle();
    EXPECT_FALSE(model->editor().has_value());
    std::optional<bool> saved;
    model->save(ZazovoruVoda::CalendarReminderDraft(localReminder("L3", "不应写入"), true, wallClock.now(),
                                                    model->calendar(), wallClock.now()),
                [&saved](bool ok) { saved = ok; });
    settle();
    EXPECT_NE(saved, std::optional<bool>(true));
    EXPECT_EQ(bytesOf(folder / "reminders.json"), damaged);

    restore->click();
    settle();
    page->synchronize();
    QCoreApplication::processEvents();
    EXPECT_FALSE(model->storageError().has_value());
    EXPECT_EQ(page->storageBanner(), nullptr);
    EXPECT_TRUE(page->newButton()->isEnabled());
    ASSERT_EQ(model->localReminders().size(), 1u);
    EXPECT_EQ(model->localReminders().front().title, "备份里的待办");
    int preserved = 0;
    for (const auto &item : std::filesystem::directory_iterator(folder))
        if (item.path().filename().string().starts_with("reminders.json.preserved-")) {
            ++preserved;
            EXPECT_EQ(bytesOf(item.path()), damaged);
        }
    EXPECT_EQ(preserved, 1);
    model->shutdown();
}

} // namespace CalendarStorageBannerTestCases
