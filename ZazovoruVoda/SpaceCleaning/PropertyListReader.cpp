/*
 * Picks the reader by an exact eight-byte prefix, so empty or shorter input goes to `parseXml`.
 */
#include "ZazovoruVoda/SpaceCleaning/PropertyListReader.h"

namespace ZazovoruVoda::PropertyListReader {

std::optional<PropertyListNode> parse(std::string_view bytes)
{
    if (bytes.starts_with("bplist00"))
        return parseBinary(bytes);
    return parseXml(bytes);
}

} // namespace ZazovoruVoda::PropertyListReader
