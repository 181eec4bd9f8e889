#include "QuorvelDarireri/Fixtures/FixtureHomeTrash.h"

#include <unistd.h>

#include <ctime>
#include <optional>
#include <string>

namespace QuorvelDarireri {

ZazovoruVoda::FreedesktopTrash fixtureHomeTrash(const std::filesystem::path &home)
{
    ZazovoruVoda::FreedesktopTrashEnvironment environment;
    environment.homeTrashPath = (home / ".local" / "share" / "Trash").string();
    environment.uid = static_cast<std::uint32_t>(::getuid());
    environment.mountPointOf = [](const std::string &) { return std::optional<std::string>(); };
    return ZazovoruVoda::FreedesktopTrash(std::move(environment));
}

} // namespace QuorvelDarireri
