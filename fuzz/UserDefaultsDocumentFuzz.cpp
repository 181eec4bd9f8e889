// Feeds arbitrary bytes to the settings-domain decoder (`user-defaults.json`), which every start reads before any
// window. Decoding errors are expected; any other exception, a sanitizer report (a stack exhausted by a deep value
// among them), or an accepted domain that does not read back the same after being written again is a fault.

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Storage/UserDefaultsDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace ZazovoruVoda;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    PropertyListDictionary domain;
    try {
        domain = UserDefaultsDocument::decode(bytes);
    } catch (const DecodingError &) {
        return 0;
    }
    std::string encoded;
    try {
        encoded = UserDefaultsDocument::encode(domain);
    } catch (const EncodingError &) {
        // A number the parser read as infinite has no JSON form; the domain is then never written.
        return 0;
    }
    if (UserDefaultsDocument::decode(encoded) != domain)
        std::abort();
    return 0;
}
