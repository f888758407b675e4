/*
 * Hands out the one AppSettings that a static RunLocal holds.
 */
#include "platform/device/AppSettings.h"

#include "platform/base/RunLocal.h"

namespace Platform {

AppSettings& AppSettings::Current() {
    static RunLocal<AppSettings> settings;
    return *settings;
}

}  // namespace Platform
