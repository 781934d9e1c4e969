// The sound devices as the control lists them: totals, names and the id of a name.
#include <algorithm>

#include "engine/untVax.h"
#include "useragent/IVaxSIPUserAgent.h"

namespace qel {

// A negative total from the control, or a throw, gives 0, so the loops below then run zero times.
int TVax::DeviceTotal(TDeviceSide side) {
    try {
        const int total =
            side == TDeviceSide::In ? VaxSIP.GetAudioInDevTotal() : VaxSIP.GetAudioOutDevTotal();
        return std::max(0, total);
    } catch (...) {
        return 0;
    }
}

// Ids run from 0 to total-1; a throw here is caught by the callers.
std::string TVax::DeviceName(TDeviceSide side, int id) {
    return side == TDeviceSide::In ? VaxSIP.GetAudioInDevName(id) : VaxSIP.GetAudioOutDevName(id);
}

// The list is cleared first, so a throw partway returns false with only the names read before it.
bool TVax::ListDevices(TDeviceSide side, std::vector<std::string>& Strings) {
    try {
        Strings.clear();
        const int total = DeviceTotal(side);
        for (int id = 0; id < total; ++id) Strings.push_back(DeviceName(side, id));
        return true;
    } catch (...) {
        return false;
    }
}

// The first exact match wins: with duplicate names the lowest id is returned, and -1 means no name
// matched or the control threw.
int TVax::DeviceId(TDeviceSide side, const std::string& sDeviceParam) {
    try {
        const int total = DeviceTotal(side);
        for (int id = 0; id < total; ++id)
            if (DeviceName(side, id) == sDeviceParam) return id;
        return -1;
    } catch (...) {
        return -1;
    }
}

int TVax::GetAudioInDeviceTotal() { return DeviceTotal(TDeviceSide::In); }
int TVax::GetAudioOutDeviceTotal() { return DeviceTotal(TDeviceSide::Out); }

bool TVax::GetListAudioDeviceIn(std::vector<std::string>& Strings) {
    return ListDevices(TDeviceSide::In, Strings);
}

bool TVax::GetListAudioDeviceOut(std::vector<std::string>& Strings) {
    return ListDevices(TDeviceSide::Out, Strings);
}

int TVax::GetIDAudioDeviceIn(const std::string& sDeviceParam) {
    return DeviceId(TDeviceSide::In, sDeviceParam);
}

int TVax::GetIDAudioDeviceOut(const std::string& sDeviceParam) {
    return DeviceId(TDeviceSide::Out, sDeviceParam);
}

}  // namespace qel
