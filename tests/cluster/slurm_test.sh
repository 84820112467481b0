#!/usr/bin/env bash
# A one-node Slurm started here (munged, slurmctld, slurmd as root, every file and socket in a
# temporary folder, ports on 127.0.0.1): a 4-task array of dodeko-array.sbatch and the
# dependent job that joins the parts give the single run's file byte for byte. The daemons are
# stopped by their process ids.
# Usage: slurm_test.sh DODEKO-CLI
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
cluster=$(readlink -f "$here/../../cluster")
real=$(readlink -f "$1")
[ "$(id -u)" -eq 0 ] || { echo "slurm_test: needs root to start the daemons"; exit 1; }
tmp=$(mktemp -d)
pids=()
stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2> /dev/null || true
  done
  rm -rf "$tmp"
}
trap stop EXIT

# 1. munge, with a key of its own.
mkdir -p "$tmp"/{munge,state,spool,log,job}
chmod 755 "$tmp" "$tmp/munge"  # munged wants its socket's folders open to all
mungekey --create --keyfile="$tmp/munge/munge.key"
munged --key-file="$tmp/munge/munge.key" --socket="$tmp/munge/socket" \
  --pid-file="$tmp/munge/pid" --log-file="$tmp/munge/log" --seed-file="$tmp/munge/seed"
for _ in $(seq 50); do [ -s "$tmp/munge/pid" ] && break; sleep 0.1; done
pids+=("$(cat "$tmp/munge/pid")")

# 2. slurmctld and slurmd, on two free ports.
host=$(hostname -s)
port=$((20000 + RANDOM % 20000))
cat > "$tmp/slurm.conf" <<CONF
ClusterName=dodekotest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
AuthType=auth/munge
AuthInfo=socket=$tmp/munge/socket
CredType=cred/munge
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$tmp/state
SlurmdSpoolDir=$tmp/spool
SlurmctldPidFile=$tmp/slurmctld.pid
SlurmdPidFile=$tmp/slurmd.pid
SlurmctldLogFile=$tmp/log/slurmctld.log
SlurmdLogFile=$tmp/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
MpiDefault=none
NodeName=$host NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$tmp/slurm.conf
slurmctld -D -i > "$tmp/log/ctld.out" 2>&1 &
pids+=($!)
slurmd -D > "$tmp/log/d.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do sinfo -h -o %t 2> /dev/null | grep -q idle && break; sleep 0.2; done
sinfo -h -o %t | grep -q idle || { cat "$tmp/log/"*; echo "slurm did not come up"; exit 1; }

# 3. The parts, a 4-task array and the dependent join.
export DODEKO_CLI=$real DODEKO_PARALLEL=$cluster/dodeko-parallel
args=(--size 14 --type allint --notes 0 --save notes,intervals --separate-fields)
"$cluster/dodeko-parallel" --prepare --dir "$tmp/job" --depth 2 -- "${args[@]}"
cd "$tmp"
array=$(sbatch --parsable --array=0-3 "$cluster/dodeko-array.sbatch" "$tmp/job")
join=$(sbatch --parsable --dependency=afterok:"$array" -o "$tmp/join.out" \
  --wrap "$cluster/dodeko-parallel --finish --dir $tmp/job")
for _ in $(seq 600); do
  [ -z "$(squeue -h -j "$array,$join" 2> /dev/null)" ] && break
  sleep 0.2
done
"$real" "${args[@]}" --threads 1 -o "$tmp/single.txt" 2> /dev/null
cmp "$tmp/job/rows.txt" "$tmp/single.txt" || { cat "$tmp"/*.out; exit 1; }
[ "$(tail -n 1 "$tmp/join.out")" = "$(wc -l < "$tmp/single.txt") rows generated." ]
echo "slurm: 4 tasks and the join give the single run's file, $(wc -l < "$tmp/job/jobs.tsv") parts"
