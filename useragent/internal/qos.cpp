// Differentiated-services marks on SIP and RTP packets.
//
// Priority (0 lowest .. 5 highest) to DSCP, the same scale for signalling and media:
//   0 CS1 (8)   1 AF11 (10)   2 AF21 (18)   3 AF31 (26)   4 AF41 (34)   5 EF (46)
// Turning QoS off marks packets best effort (0).
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include "internal/libre.h"
#include "internal/user_agent_core.h"
#include "useragent/vax_errors.h"

namespace qel::useragent {
namespace {

constexpr int kDscpByPriority[] = {8, 10, 18, 26, 34, 46};

std::optional<int> DscpFor(std::optional<int> priority) {
    if (!priority) return 0;
    if (*priority < 0 || *priority > 5) return std::nullopt;
    return kDscpByPriority[*priority];
}

// libre keeps its sockets to itself; the SIP sockets are the ones bound to our address.
void MarkSocketsBoundTo(const std::string& ip, int port, int dscp) {
    struct rlimit limit {};
    getrlimit(RLIMIT_NOFILE, &limit);
    const int last = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 4096));
    for (int fd = 0; fd < last; ++fd) {
        sockaddr_in bound{};
        socklen_t length = sizeof bound;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0 ||
            bound.sin_family != AF_INET || ntohs(bound.sin_port) != port)
            continue;
        struct sa address;
        sa_set_sa(&address, reinterpret_cast<sockaddr*>(&bound));
        char text[64] = {};
        sa_ntop(&address, text, sizeof text);
        if (ip != text) continue;
        const int tos = dscp << 2;
        setsockopt(fd, IPPROTO_IP, IP_TOS, &tos, sizeof tos);
    }
}

}  // namespace

bool UserAgentCore::SetSipQos(std::optional<int> priority) {
    if (!stack_) return Fail(vax::kNotConnected);
    const std::optional<int> dscp = DscpFor(priority);
    if (!dscp) return Fail(vax::kInvalidValue);
    sipDscp_ = *dscp;
    MarkSipSockets();
    return true;
}

void UserAgentCore::MarkSipSockets() {
    if (sipDscp_ >= 0) MarkSocketsBoundTo(localIp_, localPort_, sipDscp_);
}

bool UserAgentCore::SetRtpQos(int line, std::optional<int> priority) {
    if (!stack_) return Fail(vax::kNotConnected);
    if (!LineExists(line)) return Fail(vax::kInvalidLine);
    const std::optional<int> dscp = DscpFor(priority);
    if (!dscp) return Fail(vax::kInvalidValue);
    lines_[static_cast<size_t>(line)].rtpDscp = *dscp;
    if (Call* call = CallOn(line); call != nullptr && call->audio) call->audio->SetDscp(*dscp);
    return true;
}

}  // namespace qel::useragent
