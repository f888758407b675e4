/*
 * Runs the battery overlay against scripted answers from the Android services and compares the
 * text, slider and percentage that it writes. DescribeBattery fills in the services and MakeReport
 * builds the component. The first sample is taken when MakeReport activates the object, so the
 * answers must be in place before it. Later samples follow the stepped clock, and a changed answer
 * shows from the next sample that reads it.
 */
#include "diagnostics/BatteryReport.h"
#include "platform/device/Device.h"
#include "platform/scene/SceneObject.h"
#include "support/EngineTest.h"
#include "support/ScriptedAndroid.h"

namespace {

using namespace Platform;
using namespace Dovra::DevelopmentTool::Battery;
using testing::ElementsAre;
using testing::HasSubstr;

class BatteryReportTest : public Testing::EngineTest {
protected:
    /// A phone whose battery holds 4000 mAh of 5000 at 3.85 V and 36.5 °C, and discharges 350 mA.
    void DescribeBattery() {
        android.emplace();
        android->AnswerObject("activity.getSystemService(\"batterymanager\")", "battery");
        android->Answer("battery.getIntProperty(1)", 4'000'000);
        android->Answer("battery.getIntProperty(4)", 80);
        // In microamperes, which the report turns into -350 mA. Together with 4,000,000 at 80
        // percent it yields the 5000 mAh and the 14.29 hours expected below.
        android->Answer("battery.getIntProperty(2)", -350'000);
        android->AnswerObject("activity.registerReceiver", "intent");
        android->Answer("intent.getIntExtra(\"voltage\", 0)", 3850);
        android->Answer("intent.getIntExtra(\"temperature\", -1)", 365);
        Device::Current().batteryLevel = [] { return 0.8f; };
    }

    Ref<BatteryReport> MakeReport() {
        const auto object = SceneObject::Create("Battery");
        // The object stays inactive while its parts are attached, because activation takes the
        // first sample and that sample writes to text, slider and textSlider.
        object->active(false);
        const auto report = object->AddComponent<BatteryReport>();
        report->text = object->AddComponent<Text>();
        report->slider = SceneObject::Create("Level", object->transform())->AddComponent<Slider>();
        report->textSlider = SceneObject::Create("Percent", object->transform())->AddComponent<Text>();
        object->active(true);
        return report;
    }

    // Empty until DescribeBattery fills it; a test that leaves it empty runs as off Android.
    std::optional<Testing::ScriptedAndroid> android;
};

TEST_F(BatteryReportTest, CurrentsAreReadAsMilliamperesWhateverTheirUnitAndSign) {
    // The magnitude picks the unit: 9999 is kept as milliamperes, while 10,000 is divided by 1000
    // and gives 10. The sign survives either way.
    const std::pair<std::int64_t, float> cases[] = {{350, 350},   {350'000, 350}, {-350'000, -350},
                                                    {-350, -350}, {9999, 9999},   {10'000, 10}};
    for (const auto& [reading, milliamperes] : cases) EXPECT_EQ(Power::ToMa(reading), milliamperes) << reading;
}

TEST_F(BatteryReportTest, EachSecondTheReportShowsTheBatteryAndItsAverages) {
    DescribeBattery();
    const auto report = MakeReport();
    EXPECT_EQ(report->text->text,
              "·当前电池温度:36.5 °C\n·电池最大温度:36.5 °C\n·电池总电量:5000毫安\n·实时电压:3.85伏\n"
              "·实时电流:-350毫安\n·平均电压:3.85伏\n·平均电流:-350.00毫安\n·满电量平均能玩:14.29小时\n");
    EXPECT_FLOAT_EQ(report->slider->value(), 0.8f);
    EXPECT_EQ(report->textSlider->text, "80%");

    android->Answer("battery.getIntProperty(2)", -150);
    // One and a half seconds bring a single further sample after the one at activation.
    StepFrames(3, 0.5);
    EXPECT_EQ(report->m_recordCnt, 2);
    EXPECT_THAT(report->text->text, HasSubstr("·实时电流:-150毫安\n·平均电压:3.85伏\n·平均电流:-250.00毫安\n"));
    // The hours are averaged per sample: 5000/350 = 14.29 and 5000/150 = 33.33 have the mean
    // 23.81. Dividing by the average current of 250 would give 20.
    EXPECT_THAT(report->text->text, HasSubstr("·满电量平均能玩:23.81小时\n"));
}

TEST_F(BatteryReportTest, TheTemperatureIsReadAtTheFirstTickAndEveryFifthAfter) {
    DescribeBattery();
    const auto report = MakeReport();
    android->Answer("intent.getIntExtra(\"temperature\", -1)", 0);
    // These ticks make samples two to five, which reuse the temperature of the first; the sixth
    // reads it again.
    StepFrames(4, 1);
    EXPECT_EQ(report->m_curTemperature, 36.5f);
    Step(1);
    EXPECT_EQ(report->m_recordCnt, 6);
    // A raw reading of 0 counts as no reading and becomes -1, which leaves the maximum alone.
    EXPECT_EQ(report->m_curTemperature, -1);
    EXPECT_EQ(report->m_maxTemperature, 36.5f);

    android->Fail("intent.getIntExtra(\"temperature\", -1)", "denied");
    EXPECT_EQ(DeviceTemperature::GetDeviceTemperature(), -1);
}

TEST_F(BatteryReportTest, OffAndroidItShowsWhatItCanAndWarnsOnce) {
    Device::Current().batteryLevel = [] { return -1.0f; };
    const auto report = MakeReport();
    StepFrames(3, 1);
    EXPECT_EQ(report->m_recordCnt, 4);
    EXPECT_THAT(console.TakeWarnings(), ElementsAre(HasSubstr("the battery service cannot be read")));
    // The unknown temperature of -1 does not lower the maximum below its initial 0, and a current
    // of 0 gives 0.00 hours, not a division by zero.
    EXPECT_EQ(report->text->text,
              "·当前电池温度:-1 °C\n·电池最大温度:0 °C\n·电池总电量:0毫安\n·实时电压:0伏\n·实时电流:0毫安\n"
              "·平均电压:0.00伏\n·平均电流:0.00毫安\n·满电量平均能玩:0.00小时\n");
    EXPECT_EQ(report->slider->value(), 0);
    EXPECT_EQ(report->textSlider->text, "0%");
}

}  // namespace
