#!/usr/bin/env bash
#SBATCH --job-name=dodeko
#SBATCH --output=dodeko-%A_%a.out
# One task of a Slurm job array: a contiguous block of the parts that
# `dodeko-parallel --prepare` listed in FOLDER, each run as dodeko-parallel runs it (written to a
# temporary name, renamed when complete, then recorded in FOLDER/records.tsv). Parts with a
# record are skipped, so an array submitted again runs only what is missing.
#
#   sbatch --array=0-15 cluster/dodeko-array.sbatch FOLDER
#
# dodeko-parallel is taken from $DODEKO_PARALLEL, else from the PATH; dodeko-cli as it says.
set -euo pipefail
dir=$1
script=${DODEKO_PARALLEL:-dodeko-parallel}
task=${SLURM_ARRAY_TASK_ID:?run as a task of an array: sbatch --array=...}
tasks=${SLURM_ARRAY_TASK_COUNT:?run as a task of an array: sbatch --array=...}
total=$(wc -l < "$dir/jobs.tsv")
first=$((task * total / tasks))
last=$(((task + 1) * total / tasks))
[ "$last" -gt "$first" ] || exit 0
touch "$dir/records.tsv"
sed -n "$((first + 1)),${last}p" "$dir/jobs.tsv" | while IFS=$'\t' read -r index prefix; do
  awk -F'\t' -v i="$index" '$1 == i { found = 1 } END { exit !found }' "$dir/records.tsv" &&
    continue
  "$script" --run-part "$dir" "$index" "$prefix"
done
