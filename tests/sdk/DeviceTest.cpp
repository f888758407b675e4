/*
 * Checks what the SDK reports of the device's address and network, mostly with made-up values in
 * Platform::Device::Current() and once against the real machine.
 */
#include "sdk/Device.h"
#include "sdk/DeviceUtil.h"
#include "support/EngineTest.h"

namespace {

using Platform::Reachability;
using DeviceTest = Testing::EngineTest;

TEST_F(DeviceTest, TheAddressIsTheLastOfTheInterfaces) {
    // Before a list is set the result is an empty text. With two addresses the last one wins, so
    // the loopback in front is passed over.
    EXPECT_EQ(Zarn::Device().GetIP(), "");
    Platform::Device::Current().ipv4Addresses = [] { return std::vector<std::string>{"127.0.0.1", "10.0.0.7"}; };
    EXPECT_EQ(Zarn::Device().GetIP(), "10.0.0.7");
}

TEST_F(DeviceTest, ThisMachineListsOnlyItsIpv4Addresses) {
    const auto addresses = Platform::Device::ThisMachine().ipv4Addresses();
    EXPECT_THAT(addresses, testing::Contains("127.0.0.1"));
    // Four numbers with dots between them, the first not starting with 0, which rules out IPv6
    // texts such as ::1 as well as 0.0.0.0.
    EXPECT_THAT(addresses, testing::Each(testing::MatchesRegex("[1-9][0-9]*(\\.[0-9]+){3}")));
}

TEST_F(DeviceTest, ACarrierIsANetworkButNotWifi) {
    const auto netAndWifi = [](Reachability reachability) {
        Platform::Device::Current().reachability = reachability;
        return std::pair(DeviceUtil::NetAvailable(), DeviceUtil::IsWifi());
    };
    EXPECT_EQ(netAndWifi(Reachability::None), std::pair(false, false));
    EXPECT_EQ(netAndWifi(Reachability::Carrier), std::pair(true, false));
    EXPECT_EQ(netAndWifi(Reachability::LocalNetwork), std::pair(true, true));
}

}  // namespace
