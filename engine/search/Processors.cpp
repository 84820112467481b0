// The processors a process may run on, from its affinity and its control group's quota.
#include "engine/search/Processors.h"

#include <sched.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace dodeko {
namespace {

// The path of the process's group in a hierarchy: v2's "0::/path", or v1's line naming the
// controller.
std::string GroupPath(const std::string& controller) {
    std::ifstream in("/proc/self/cgroup");
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t first = line.find(':'), second = line.find(':', first + 1);
        if (first == std::string::npos || second == std::string::npos) continue;
        const std::string names = line.substr(first + 1, second - first - 1);
        std::stringstream list(names);
        for (std::string name; std::getline(list, name, ',');)
            if (name == controller) return line.substr(second + 1);
        if (controller.empty() && names.empty()) return line.substr(second + 1);
    }
    return {};
}

// The smallest quota on the way from the group up to the root: a parent's limit holds too.
int QuotaProcessors(int processors) {
    int most = processors;
    const std::string v2 = GroupPath("");
    for (std::string path = v2; !v2.empty();) {
        std::ifstream in("/sys/fs/cgroup" + path + "/cpu.max");
        std::string quota;
        long long period = 0;
        if (in >> quota >> period && quota != "max")
            most = std::min(most, ProcessorsOfQuota(std::stoll(quota), period, processors));
        if (path == "/" || path.empty()) break;
        path = path.substr(0, std::max<std::size_t>(path.rfind('/'), 1));
    }
    const std::string v1 = GroupPath("cpu");
    for (std::string path = v1; !v1.empty();) {
        std::ifstream quota("/sys/fs/cgroup/cpu" + path + "/cpu.cfs_quota_us");
        std::ifstream period("/sys/fs/cgroup/cpu" + path + "/cpu.cfs_period_us");
        long long q = -1, p = 0;
        if (quota >> q && period >> p) most = std::min(most, ProcessorsOfQuota(q, p, processors));
        if (path == "/" || path.empty()) break;
        path = path.substr(0, std::max<std::size_t>(path.rfind('/'), 1));
    }
    return most;
}

}  // namespace

int ProcessorsOfQuota(long long quota, long long period, int processors) {
    if (quota <= 0 || period <= 0) return processors;
    // A quota of 1.5 processors keeps two threads busy for three quarters of the time each.
    const long long whole = (quota + period - 1) / period;
    return static_cast<int>(std::clamp<long long>(whole, 1, processors));
}

int ProcessorsAvailable() {
    int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) processors = std::max(1, CPU_COUNT(&set));
    try {
        return QuotaProcessors(processors);
    } catch (const std::exception&) {
        return processors;  // a group file that does not read limits nothing
    }
}

}  // namespace dodeko
