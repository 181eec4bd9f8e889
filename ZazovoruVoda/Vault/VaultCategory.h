#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <string>
#include <vector>

namespace ZazovoruVoda {

/// A custom category of private texts. Texts point to it by `id`, which never changes; `name` is what the user sees.
struct VaultCategory
{
    std::string id;
    std::string name;

    /// The categories of a new private space, and of a first-version vault that carries none: "work" named "工作"
    /// and "personal" named "个人", in that order. Built once and shared.
    static const std::vector<VaultCategory> &defaults();

    /// Reads "id" and "name", both required. Throws `DecodingError`.
    static VaultCategory fromJson(const Json &json, const std::string &path = {});
    Json toJson() const;

    friend bool operator==(const VaultCategory &, const VaultCategory &) = default;
};

} // namespace ZazovoruVoda
