/*
 * Reads the battery through Android's battery service and its battery-changed broadcast, and turns
 * the readings into a text report and a level bar. Power works on the one PowerState in s_power,
 * whose constructor fetches the service, the capacity and the voltage; current and temperature are
 * asked for anew. Report drives it all: each Tick adds to running totals, which Describe divides
 * by the tick count.
 */
#include "diagnostics/BatteryReport.h"

#include <cstdlib>

#include <fmt/format.h>

#include "platform/assets/Fields.h"
#include "platform/async/Waits.h"
#include "platform/base/Console.h"
#include "platform/base/RunLocal.h"
#include "platform/device/Android.h"
#include "platform/device/Device.h"

using namespace Platform;

namespace Dovra::DevelopmentTool::Battery {

namespace {

constexpr std::string_view kBatteryChanged = "android.intent.action.BATTERY_CHANGED";
// The battery manager's properties.
constexpr std::int32_t kChargeCounter = 1;
constexpr std::int32_t kCurrentNow = 2;
constexpr std::int32_t kCapacityPercent = 4;
constexpr int kTemperatureEvery = 5;

/// The battery-changed broadcast that Android keeps, asked for without a receiver.
AndroidObject StickyBatteryIntent() {
    const AndroidObject filter =
        AndroidObject::FindClass("android.content.IntentFilter").New(std::string(kBatteryChanged));
    // With a null receiver Android registers nothing and returns the last such broadcast, or null
    // if there is none.
    return CurrentActivity().Call<AndroidObject>("registerReceiver", nullptr, filter);
}

// A failed call ends the constructor but keeps what was set before it: if the broadcast cannot be
// read, Capacity stands and Voltage stays 0.
struct PowerState {
    PowerState() {
        try {
            s_Manager = CurrentActivity().Call<AndroidObject>("getSystemService", std::string("batterymanager"));
            const float charge = Power::ToMa(s_Manager.Call<std::int32_t>("getIntProperty", kChargeCounter));
            const float percent = float(s_Manager.Call<std::int32_t>("getIntProperty", kCapacityPercent)) / 100;
            // Scales the present charge up to a full one: 2000 at a level of 0.5 gives 4000. The
            // test also keeps a level of 0 out of the division.
            Capacity = percent > 0 ? int(charge / percent) : 0;
            s_Receive = StickyBatteryIntent();
            if (s_Receive)
                Voltage = float(s_Receive.Call<std::int32_t>("getIntExtra", std::string("voltage"), 0)) / 1000;
        } catch (const AndroidError& error) {
            Console::Warning(fmt::format("Battery report: the battery service cannot be read ({})", error.what()));
        }
    }

    /// The property that Electricity asks for: the current now.
    std::int32_t s_ParamBattery = kCurrentNow;
    float Voltage = 0;
    int Capacity = 0;
    AndroidObject s_Manager;
    AndroidObject s_Receive;
};

RunLocal<PowerState> s_power;

}  // namespace

// The sign survives: -350000 gives -350, while 9999 stays 9999. The 64-bit parameter lets llabs
// take even the smallest 32-bit reading.
float Power::ToMa(std::int64_t maOrua) {
    return std::llabs(maOrua) < 10000 ? float(maOrua) : float(maOrua) / 1000;
}

float Power::Electricity() {
    const AndroidObject& manager = s_power->s_Manager;
    if (!manager) return 0;
    try {
        return ToMa(manager.Call<std::int32_t>("getIntProperty", s_power->s_ParamBattery));
    } catch (const AndroidError&) {
        return 0;
    }
}

int Power::Capacity() {
    return s_power->Capacity;
}

float Power::Voltage() {
    return s_power->Voltage;
}

float DeviceTemperature::GetDeviceTemperature() {
    try {
        const AndroidObject intent = StickyBatteryIntent();
        if (!intent) return -1;
        const std::int32_t tenths = intent.Call<std::int32_t>("getIntExtra", std::string("temperature"), -1);
        // Android gives tenths of a degree, so 315 becomes 31.5; the -1 that stands for a missing
        // extra fails the test.
        return tenths > 0 ? float(tenths) / 10 : -1;
    } catch (const AndroidError&) {
        return -1;
    }
}

void BatteryReport::OnCreate() {
    m_loop = Report();
}

Task<> BatteryReport::Report() {
    for (;;) {
        // Ticking comes before the wait, so the first report is not delayed by it. A changed
        // m_waitForSeconds counts from the next wait on.
        Tick();
        co_await Delay(m_waitForSeconds);
    }
}

void BatteryReport::Tick() {
    const float e = Power::Electricity();
    m_electricity = e;
    // Raised before Describe runs, so its averages never divide by 0.
    ++m_recordCnt;
    // A discharge reads as negative on most devices; either way its size is what drains the battery.
    if (e != 0) m_totalCanPlay += float(Power::Capacity()) / std::abs(e);
    m_totalVoltage += Power::Voltage();
    m_totalElectricity += e;

    if (m_getTemperatureInterval <= 0) {
        m_curTemperature = DeviceTemperature::GetDeviceTemperature();
        if (m_curTemperature > m_maxTemperature) m_maxTemperature = m_curTemperature;
        // The decrement below runs in this tick too, so the readings fall on ticks 1, 6, 11 and so
        // on.
        m_getTemperatureInterval = kTemperatureEvery;
    }
    --m_getTemperatureInterval;

    if (text) text->text = Describe();
    const float reported = Device::Current().batteryLevel();
    const float level = reported > 0 ? reported : 0;
    if (slider) slider->value(level);
    if (textSlider) textSlider->text = fmt::format("{}%", level * 100);
}

std::string BatteryReport::Describe() const {
    const float ticks = float(m_recordCnt);
    const auto twoDecimals = [](float value) { return fmt::format("{:.2f}", value); };
    const std::pair<std::string_view, std::string> lines[] = {
        {"·当前电池温度:{0} °C\n", fmt::to_string(m_curTemperature)},
        {"·电池最大温度:{0} °C\n", fmt::to_string(m_maxTemperature)},
        {"·电池总电量:{0}毫安\n", fmt::to_string(Power::Capacity())},
        {"·实时电压:{0}伏\n", fmt::to_string(Power::Voltage())},
        {"·实时电流:{0}毫安\n", fmt::to_string(m_electricity)},
        {"·平均电压:{0}伏\n", twoDecimals(m_totalVoltage / ticks)},
        {"·平均电流:{0}毫安\n", twoDecimals(m_totalElectricity / ticks)},
        {"·满电量平均能玩:{0}小时\n", twoDecimals(m_totalCanPlay / ticks)},
    };
    std::string report;
    // The patterns come from a table, hence fmt::runtime; the values are already text, so each row
    // above decides its own rounding.
    for (const auto& [line, value] : lines) report += fmt::format(fmt::runtime(line), value);
    return report;
}

void BatteryReport::Read(Fields& fields) {
    fields.Read("slider", slider);
    fields.Read("textSlider", textSlider);
    fields.Read("text", text);
}

}  // namespace Dovra::DevelopmentTool::Battery
