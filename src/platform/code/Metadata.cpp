#include "platform/code/Metadata.h"

#include <nlohmann/json.hpp>

#include "platform/base/Bytes.h"

namespace Platform {

MetadataError ResidentModules::Supplement(ByteView record, MetadataMode mode) {
    const nlohmann::json json = nlohmann::json::parse(AsText(record), nullptr, false);
    if (!json.is_object() || !json.contains("module") || !json["module"].is_string() || !json.contains("interface") ||
        !json["interface"].is_number_integer())
        return MetadataError::BadRecord;
    if (mode == MetadataMode::Consistent && json.size() != 2) return MetadataError::UnknownMember;

    const auto module = json["module"].get<std::string>();
    const auto resident = m_interfaces.find(module);
    if (resident == m_interfaces.end()) return MetadataError::NotResident;
    const auto version = json["interface"].get<std::int64_t>();
    if (version != resident->second) return MetadataError::OtherInterface;
    m_supplemented[module] = resident->second;
    return MetadataError::Ok;
}

}  // namespace Platform
