#pragma once

// The result codes of the device layer, with the numbers the OPOS standard gives them (the configuration
// files and the messages of every device speak these numbers).
namespace Opos {
constexpr int Success = 0;
constexpr int Closed = 101;     // the device is not open
constexpr int Claimed = 102;    // another program holds it
constexpr int NotClaimed = 103; // enabled without a claim
constexpr int NoService = 104;  // no backend behind the device name
constexpr int Disabled = 105;
constexpr int Illegal = 106;    // already open, or not claimable
constexpr int NoHardware = 107; // not connected or not powered
constexpr int Offline = 108;
constexpr int NoExist = 109; // the device name is not configured
constexpr int Failure = 111;
constexpr int Timeout = 112;

// Where an error event arose.
constexpr int LocusInput = 2;

// The control layer's own release, encoded as major * 1,000,000 + minor * 1,000 + build.
constexpr int ControlVersion = 1014000;
} // namespace Opos
