// How many processors this process may run on: the default number of a run's threads.
#pragma once

namespace dodeko {

// The processors of the process's affinity mask (what taskset, Slurm and cpusets allow),
// fewer when its control group's processor quota is smaller; at least 1.
int ProcessorsAvailable();

// The same from a quota and a period as a control group states them ("max" for none).
int ProcessorsOfQuota(long long quota, long long period, int processors);

}  // namespace dodeko
