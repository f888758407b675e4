#include "platform/code/Metadata.h"

#include <nlohmann/json.hpp>

#include "platform/base/Bytes.h"
#include "platform/device/JsonDocument.h"

namespace Platform {

MetadataError ResidentModules::Supplement(ByteView record, MetadataMode mode) const {
    const Result<nlohmann::json> parsed = ParseJson(AsText(record), "the metadata record");
    if (!parsed) return MetadataError::BadRecord;
    const nlohmann::json& json = *parsed;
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

std::string ResidentModules::RecordOf(std::string_view module, int interfaceVersion) {
    return nlohmann::json{{"module", module}, {"interface", interfaceVersion}}.dump() + "\n";
}

}  // namespace Platform
