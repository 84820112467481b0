#!/usr/bin/env bash
#SBATCH --job-name=dodeko
#SBATCH --output=dodeko-%A_%a.out
# One task of a Slurm job array: a contiguous block of the parts that
# `dodeko-parallel --prepare` listed in FOLDER, each run as dodeko-parallel runs it (written to a
# temporary name, renamed when complete, then recorded in FOLDER/records.tsv). Parts with a
# record are skipped, so an array submitted again runs only what is missing. With `verify`,
# the tasks run the parts that `dodeko-parallel --prepare-verify` listed in FOLDER/verify.tsv
# again, each on the instructions listed; a run already recorded on them is skipped.
#
#   sbatch --array=0-15 cluster/dodeko-array.sbatch FOLDER
#   sbatch --array=0-15 cluster/dodeko-array.sbatch FOLDER verify
#
# dodeko-parallel is taken from $DODEKO_PARALLEL, else from the PATH; dodeko-cli as it says.
set -euo pipefail
dir=$1
script=${DODEKO_PARALLEL:-dodeko-parallel}
task=${SLURM_ARRAY_TASK_ID:?run as a task of an array: sbatch --array=...}
tasks=${SLURM_ARRAY_TASK_COUNT:?run as a task of an array: sbatch --array=...}
list=$dir/jobs.tsv
[ "${2:-}" = verify ] && list=$dir/verify.tsv
total=$(wc -l < "$list")
first=$((task * total / tasks))
last=$(((task + 1) * total / tasks))
[ "$last" -gt "$first" ] || exit 0
touch "$dir/records.tsv"
sed -n "$((first + 1)),${last}p" "$list" | while IFS=$'\t' read -r index prefix isa; do
  awk -F'\t' -v i="$index" -v isa="${isa:-}" '$1 == i && (isa == "" || $10 == isa) { found = 1 }
    END { exit !found }' "$dir/records.tsv" && continue
  "$script" --run-part "$dir" "$index" "$prefix" ${isa:+"$isa"}
done
