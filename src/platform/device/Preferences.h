#pragma once

#include <string>

/// Small values that outlive the run, in preferences.json of the data folder. A key that is absent or holds another
/// type answers the fallback. A file that cannot be read is set aside with one warning. Main thread only.
namespace Platform::Preferences {

int GetInt(const std::string& key, int fallback = 0);
float GetFloat(const std::string& key, float fallback = 0);
std::string GetString(const std::string& key, const std::string& fallback = {});

void SetInt(const std::string& key, int value);
void SetFloat(const std::string& key, float value);
void SetString(const std::string& key, const std::string& value);

/// Replaces the file in one step when anything has changed; the engine does so too at pause and at the end of the run.
/// A failure is a warning.
void Save();

}  // namespace Platform::Preferences
