// quorvel-core: reports on the launcher configuration in the data directory. It reads and never writes. Every
// text it prints from the configuration or the environment goes through `Text::escapedForTerminal`: a name holding
// ESC or another control would otherwise command the terminal it is printed on.

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Launcher/ConfigurationStore.h"
#include "ZazovoruVoda/Launcher/KeyboardLayout.h"
#include "ZazovoruVoda/Storage/DataDirectory.h"

#include <cstdio>
#include <iostream>
#include <string>

using namespace ZazovoruVoda;

int main(int argc, char **argv)
{
    DataDirectoryEnvironment environment = DataDirectoryEnvironment::fromProcess();
    if (argc > 1)
        environment.dataDirectoryOverride = argv[1];
    const auto directory = DataDirectory::resolve(environment);
    if (!directory) {
        std::cerr << "无法确定数据目录：请设置 HOME 或 QUORVEL_DATA_DIRECTORY。\n";
        return 2;
    }

    std::cout << "Quorvel 核心库\n数据目录：" << Text::escapedForTerminal(directory->string()) << "\n";
    const ConfigurationStore store(*directory / "configuration.json");
    try {
        const auto configuration = store.load();
        if (!configuration) {
            std::cout << "尚无启动器配置（configuration.json）；首次启动应用时会创建。\n";
            return 0;
        }
        std::cout << "启动器配置有效，已绑定 " << configuration->bindings.size() << " / "
                  << KeyboardLayout::keys().size() << " 个按键：\n";
        for (const auto &key : KeyboardLayout::keys()) {
            const auto it = configuration->bindings.find(key);
            if (it != configuration->bindings.end())
                std::cout << "  " << key << "  " << Text::escapedForTerminal(it->second.title()) << "  ("
                          << Text::escapedForTerminal(it->second.target.location) << ")\n";
        }
        std::cout << "启动器快捷键："
                  << Text::escapedForTerminal(configuration->settings.effectiveDarireriHotKey().title()) << "\n";
        return 0;
    } catch (const Error &error) {
        std::cerr << "无法读取启动器配置：" << Text::escapedForTerminal(error.message()) << "\n";
        return 1;
    }
}
