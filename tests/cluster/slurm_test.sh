#!/usr/bin/env bash
# A one-node Slurm started here (munged, slurmctld, slurmd as root, every file and socket in a
# temporary folder, ports on 127.0.0.1): a 4-task array of dodeko-array.sbatch and the
# dependent job that joins the parts give the single run's file byte for byte, in a folder
# named with a blank, a quote and '&'. A task cancelled in the middle of a part leaves the join
# refusing and naming the part; the array submitted again runs only the missing parts and gives
# the identical file. The daemons are stopped by their process ids.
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
KillWait=2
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
job="$tmp/job a b'q&x"
args=(--size 14 --type allint --notes 0 --save notes,intervals --separate-fields)
"$cluster/dodeko-parallel" --prepare --dir "$job" --depth 2 -- "${args[@]}"
cd "$tmp"
wait_for() {  # job ids
  for _ in $(seq 600); do
    [ -z "$(squeue -h -j "$1" 2> /dev/null)" ] && return
    sleep 0.2
  done
  echo "slurm: jobs $1 did not end"; exit 1
}
array=$(sbatch --parsable --array=0-3 "$cluster/dodeko-array.sbatch" "$job")
join=$(sbatch --parsable --dependency=afterok:"$array" -o "$tmp/join.out" \
  --wrap "$(printf '%q ' "$cluster/dodeko-parallel" --finish --dir "$job")")
wait_for "$array,$join"
"$real" "${args[@]}" --threads 1 -o "$tmp/single.txt" 2> /dev/null
cmp "$job/rows.txt" "$tmp/single.txt" || { cat "$tmp"/*.out; exit 1; }
[ "$(tail -n 1 "$tmp/join.out")" = "$(wc -l < "$tmp/single.txt") rows generated." ]
echo "slurm: 4 tasks and the join give the single run's file, $(wc -l < "$job/jobs.tsv") parts"

# 4. A task cancelled in the middle of its first part (a stand-in for dodeko-cli that takes its
#    time over that prefix), then the array submitted again.
total=$(wc -l < "$job/jobs.tsv")
slow=$(sed -n "$((2 * total / 4 + 1))p" "$job/jobs.tsv")
slowIndex=$(cut -f1 <<< "$slow")
slowPrefix=$(cut -f2 <<< "$slow")
cat > "$tmp/cli" <<STUB
#!/usr/bin/env bash
[ "\$*" = --version ] && exec "$real" --version
echo "\$*" >> "$tmp/calls"
if [[ " \$* " == *" --notes $slowPrefix "* && -e "$tmp/slow" ]]; then
  touch "$tmp/started"
  sleep 600
fi
exec "$real" "\$@"
STUB
chmod +x "$tmp/cli"
export DODEKO_CLI=$tmp/cli
touch "$tmp/slow"
"$cluster/dodeko-parallel" --prepare --dir "$job" --depth 2 --fresh -- "${args[@]}"
array=$(sbatch --parsable --array=0-3 "$cluster/dodeko-array.sbatch" "$job")
for _ in $(seq 600); do [ -e "$tmp/started" ] && break; sleep 0.1; done
[ -e "$tmp/started" ] || { echo "slurm: the slow part never started"; exit 1; }
scancel "${array}_2"
wait_for "$array"
rm "$tmp/slow"
status=0
"$cluster/dodeko-parallel" --finish --dir "$job" 2> "$tmp/refused.err" || status=$?
[ "$status" = 1 ] || { echo "slurm: join after a cancelled task: exit $status"; exit 1; }
grep -qF "part $slowIndex ($slowPrefix) did not complete" "$tmp/refused.err" ||
  { cat "$tmp/refused.err"; exit 1; }
[ ! -e "$job/rows.txt" ]
missing=$(grep -c "did not complete" "$tmp/refused.err")
rm "$tmp/calls"
array=$(sbatch --parsable --array=0-3 "$cluster/dodeko-array.sbatch" "$job")
wait_for "$array"
[ "$(wc -l < "$tmp/calls")" = "$missing" ] || { echo "slurm: ran again: $(cat "$tmp/calls")"; exit 1; }
grep -q -- "--notes $slowPrefix " "$tmp/calls"
"$cluster/dodeko-parallel" --finish --dir "$job" 2> /dev/null
cmp "$job/rows.txt" "$tmp/single.txt"
echo "slurm: a cancelled task's $missing parts refused by the join, run alone again; identical"

# 5. A count that dodeko-cli makes by joining half-rows: the array runs its parts (--part K/N).
export DODEKO_CLI=$real
counted="$tmp/counted"
DODEKO_JOIN_PARTS=8 "$cluster/dodeko-parallel" --prepare --dir "$counted" -- --size 16 \
  --type allint --notes 0 --count
array=$(sbatch --parsable --array=0-3 "$cluster/dodeko-array.sbatch" "$counted")
wait_for "$array"
"$cluster/dodeko-parallel" --finish --dir "$counted" 2> "$tmp/counted.err"
[ "$(tail -n 1 "$tmp/counted.err")" = "2755968 rows generated." ] || { cat "$tmp/counted.err"; exit 1; }
# The four tasks wrote one file of records, a whole line for each part.
[ "$(cut -f1 "$counted/records.tsv" | sort -un | tr '\n' ' ')" = "0 1 2 3 4 5 6 7 " ]
awk -F'\t' 'NF != 11 || $7 !~ /^[0-9]+\.[0-9]$/ || $10 !~ /^(scalar|avx2|avx512)$/ || $11 !~ /^[0-9a-f]+$/ || length($11) != 16 { exit 1 }' \
  "$counted/records.tsv"
"$cluster/dodeko-parallel" --estimate --dir "$counted" | grep -q '^8 of 8 parts completed'
echo "slurm: a count by joining half-rows, in $(wc -l < "$counted/jobs.tsv") parts of 4 tasks"

# 6. The same parts verified by an array: each run again on other instructions, all confirmed.
"$cluster/dodeko-parallel" --prepare-verify --dir "$counted" 2> /dev/null
[ "$(wc -l < "$counted/verify.tsv")" = 8 ]
array=$(sbatch --parsable --array=0-3 "$cluster/dodeko-array.sbatch" "$counted" verify)
wait_for "$array"
"$cluster/dodeko-parallel" --finish --dir "$counted" 2> "$tmp/verified.err"
grep -q '^dodeko-parallel: 8 parts confirmed by runs that agree$' "$tmp/verified.err" ||
  { cat "$tmp/verified.err"; exit 1; }
[ "$(tail -n 1 "$tmp/verified.err")" = "2755968 rows generated." ]
[ "$(wc -l < "$counted/records.tsv")" = 16 ]
# Each part's two runs on two versions of the join.
[ "$(awk -F'\t' '{ isa[$1] = isa[$1] " " $10 } END { for (i in isa) { split(isa[i], a, " ")
    if (a[1] == a[2]) bad = 1 } exit bad }' "$counted/records.tsv"; echo $?)" = 0 ]
echo "slurm: the count's 8 parts verified by an array on other instructions, confirmed"
