#pragma once

#include <cstdint>
#include <string>

#include "platform/async/Task.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace Platform {
class Fields;
}

namespace Dovra::DevelopmentTool::Battery {

/// The Android battery service. Capacity and voltage are read once a run, at first use; the current on every
/// access. Off Android, or when a call fails, what cannot be read is 0, and one warning says why. Main thread only.
class Power {
public:
    /// Milliamperes now; negative while discharging on most devices.
    static float Electricity();
    /// Milliampere-hours when full; 0 when the battery reports no charge level.
    static int Capacity();
    /// Volts.
    static float Voltage();

    /// Milliamperes from a reading that may be in microamperes: one of 10000 or more, either way from 0, is divided
    /// by 1000.
    static float ToMa(std::int64_t maOrua);
};

class DeviceTemperature {
public:
    /// The battery's temperature in degrees Celsius, or -1 without a reading.
    static float GetDeviceTemperature();
};

/// Reports the battery once a second of game time: temperature, capacity, voltage, current, their averages and the
/// play time that a full charge gives at the average current. The temperature is read every fifth second.
class BatteryReport : public Platform::Component {
public:
    /// The battery level, as a bar and in percent.
    Ref<Platform::Slider> slider;
    Ref<Platform::Text> textSlider;
    Ref<Platform::Text> text;

    float m_electricity = 0;
    /// Seconds of game time between two ticks.
    float m_waitForSeconds = 1;
    int m_recordCnt = 0;
    /// Hours of play on a full charge, summed over the ticks that measured a current.
    float m_totalCanPlay = 0;
    float m_totalVoltage = 0;
    float m_totalElectricity = 0;
    float m_curTemperature = 0;
    float m_maxTemperature = 0;
    int m_getTemperatureInterval = 0;

    void Read(Platform::Fields& fields);

private:
    void OnCreate() override;
    Platform::Task<> Report();
    void Tick();
    std::string Describe() const;

    Platform::Task<> m_loop;
};

}  // namespace Dovra::DevelopmentTool::Battery
