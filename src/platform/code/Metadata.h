#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/base/Bytes.h"

namespace Platform {

/// How closely a metadata record must match what it describes. A super-set record may carry members that this
/// runtime does not know; a consistent one may not.
enum class MetadataMode { Consistent, SuperSet };

/// What supplementing metadata answers; Ok is 0, as callers compare it.
enum class MetadataError { Ok = 0, BadRecord = 1, NotResident = 2, OtherInterface = 3, UnknownMember = 4 };

/// The modules resident in this process that loaded code may stand on, each with the interface version that it
/// offers. A metadata record, which the build of the loaded code writes, is a JSON object
/// `{"module": "QelEngine.dll", "interface": 1}`: the resident module that the code was built against, and the
/// version of its interface then. Supplementing it checks the record against this table: native code needs no more
/// metadata than that, only the certainty that it was built against what this process holds.
class ResidentModules {
public:
    void Add(std::string module, int interfaceVersion) { m_interfaces[std::move(module)] = interfaceVersion; }

    MetadataError Supplement(ByteView record, MetadataMode mode) const;

    /// The record that code built against that version of the module carries.
    static std::string RecordOf(std::string_view module, int interfaceVersion);

private:
    std::map<std::string, int> m_interfaces;
};

}  // namespace Platform
