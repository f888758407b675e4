#include "platform/code/Metadata.h"

#include <nlohmann/json.hpp>

#include "platform/base/Bytes.h"

namespace Platform {

MetadataError ResidentModules::Supplement(ByteView record, MetadataMode mode) const {
    const nlohmann::json json = nlohmann::json::parse(AsText(record), nullptr, false);
    if (!json.is_object() || !json.contains("module") || !json["module"].is_string() || !json.contains("interface") ||
        !json["interface"].is_number_integer())
        return MetadataError::BadRecord;
    if (mode == MetadataMode::Consistent && json.size() != 2) return MetadataError::UnknownMember;

    const auto module = json["module"].get<std::string>();
    const auto resident = m_interfaces.find(module);
    if (resident == m_interfaces.end()) return MetadataError::NotResident;
    if (json["interface"].get<std::int64_t>() != resident->second) return MetadataError::OtherInterface;
    return MetadataError::Ok;
}

}  // namespace Platform
