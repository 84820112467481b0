#!/usr/bin/env bash
# Makes the table of All Int counts (docs/counts.md) and its OEIS b-files from dodeko-cli, each
# count made twice where two ways exist, and refuses to write a line whose two ways disagree.
# Usage: scripts/counts.sh DODEKO-CLI [LARGEST-SIZE (24)] [THREADS (all)] [SIZE=RECORDS.tsv...]
# SIZE=RECORDS.tsv[:RECHECK.tsv]: a size past the largest, from the records of a split count of
# its rows from note 0 (dodeko-parallel's records.tsv, its rows in the third field), added up
# here; RECHECK.tsv, records of its parts run again, each of which must agree with its first run.
set -euo pipefail
cli=$(readlink -f "$1")
largest=${2:-24}
threads=${3:-$(nproc)}
here=$(dirname "$(readlink -f "$0")")
out=$here/../docs/counts
mkdir -p "$out"

count() { "$cli" --size "$1" --type allint --notes 0 --count --threads "$threads" --no-progress "${@:2}" 2> /dev/null; }

# The classes under a group: the rows from note 0 ($2) and the rows the other elements fix,
# which must add up to a multiple of the group's order.
classes() {
  local fixed order
  read -r fixed order <<< "$(count "$1" --classes "$3" --fixed-rows)"
  (( ($2 + fixed) % order == 0 )) || { echo "size $1, $3: $2 + $fixed does not divide by $order" >&2; exit 1; }
  echo $(( ($2 + fixed) / order ))
}

rows=() how=()
line() {  # size, rows from note 0, how they were checked
  local n=$1 first=$2 group each text="$2"
  for group in I IR IM IRM IRMQ; do
    each=$(classes "$n" "$first" "$group")
    # Up to 16 the classes are also the least rows of their classes, visited one by one.
    if [ "$n" -le 16 ] && [ "$each" != "$(count "$n" --classes "$group" --no-symmetry)" ]; then
      echo "size $n, $group: Burnside's $each is not the rows visited" >&2
      exit 1
    fi
    text+=" $each"
  done
  rows+=("$n $text $((n * first))")
  how+=("$3")
}

# The version of the join a count takes here, which the second way is not.
isa=$("$cli" --size 14 --type allint --notes 0 --count --part 0/1 --no-progress 2>&1 > /dev/null |
  sed -n 's/.* units of work on \([a-z0-9]*\), .*/\1/p')
for ((n = 2; n <= largest; n += 2)); do
  first=$(count "$n")
  # The second way: the walk of every row up to 16, the join on the scalar instructions from 14.
  if [ "$n" -le 16 ]; then
    second=$(count "$n" --no-symmetry) way="walk of every row"
  else
    second=$(count "$n" --isa scalar) way="join, $isa and scalar"
  fi
  [ "$first" = "$second" ] || { echo "size $n: $first and $second disagree" >&2; exit 1; }
  line "$n" "$first" "$way"
done
rechecked=""
for split in "${@:4}"; do
  n=${split%%=*} files=${split#*=} first=0
  records=${files%%:*} recheck=${files#*:}
  [ "$recheck" != "$files" ] || recheck=""
  while IFS=$'\t' read -r _ _ part _; do first=$((first + part)); done < "$records"
  line "$n" "$first" "sum of the $(wc -l < "$records") parts of a split count"
  if [ -n "$recheck" ]; then
    # Every part run again gave its first run's rows, or the line is not written.
    awk -F'\t' 'NR == FNR { rows[$1] = $3; next } !($1 in rows) || rows[$1] != $3 { bad = 1 }
                END { exit bad }' "$records" "$recheck" ||
      { echo "size $n: a part run again disagrees with its first run" >&2; exit 1; }
    rechecked=$(awk -F'\t' '{ parts++; isa[$10]++ } END {
        printf "%d were run again here (", parts
        for (k in isa) printf "%s%d on %s", (n++ ? ", " : ""), isa[k], k
        printf ")" }' "$recheck")
  fi
done

{
  echo "# Counts of All Int rows"
  echo
  echo "Made by \`scripts/counts.sh\` with \`dodeko-cli\`. Every count is of the rows from note 0"
  echo "(\"all\" is n times it), and the classes are those of the rows under the groups named."
  echo "T transposes, I inverts, R takes the retrograde, M multiplies by the units of the scale,"
  echo "and Q turns a row to start after its middle interval."
  echo
  echo "| n | from note 0 (A141599) | all (A141598) | ⟨T,I⟩ (A067601) | ⟨T,I,R⟩ | ⟨T,I,M⟩ | ⟨T,I,R,M⟩ (A364237) | ⟨T,I,R,M,Q⟩ | checked by |"
  echo "|---|---|---|---|---|---|---|---|---|"
  for k in "${!rows[@]}"; do
    read -r n first i ir im irm irmq all <<< "${rows[$k]}"
    echo "| $n | $first | $all | $i | $ir | $im | $irm | $irmq | ${how[$k]} |"
  done
  echo
  echo "The classes are counted by Burnside's lemma: the rows fixed by each element of the group,"
  echo "the identity's term being the count from note 0 made by joining half-rows. The command of"
  echo "a line: \`dodeko-cli --size N --type allint --notes 0 --count\` (with \`--classes I\`, \`IR\`..."
  echo "for the classes). Every count from note 0 is a multiple of φ(n), as \`dodeko-cli\` checks."
  echo
  echo "The rows the other elements fix are walked from part of each row (a fixed row follows"
  echo "from one note of each cycle of positions), and \`--fixed-rows\` prints their sum and the"
  echo "group's order; the script divides, and refuses a sum that does not divide. Up to 16 every"
  echo "class count is also the number of least rows of their classes, visited one by one. Beyond,"
  echo "the fixed rows are made one way; their sums dividing by the orders (2 to 48) is the check."
  echo
  echo "Beside the two ways above: up to 18 the ⟨T,I,R,M⟩ column is the published terms of"
  echo "A364237, and at 22 the count from note 0 is that of the research join in"
  echo "\`shared/research/allint-mitm.cpp\`, a separate program."
  echo
  echo "At 26 the count from note 0 is the sum of the 2,000 parts of a split count made elsewhere"
  echo "on AVX-512 (\`shared/counts/allint26-records.tsv\`), of which $rechecked,"
  echo "each agreeing with its first run (\`docs/counts/allint26-recheck.tsv\`); it is a multiple"
  echo "of φ(26) = 12, and each class count divides evenly."
} > "$out/../counts.md"

# OEIS b-files: "n a(n)" a line.
: > "$out/b141599.txt"
: > "$out/b141598.txt"
: > "$out/b067601.txt"
: > "$out/b364237.txt"
for row in "${rows[@]}"; do
  read -r n first i ir im irm irmq all <<< "$row"
  echo "$n $first" >> "$out/b141599.txt"
  echo "$n $all" >> "$out/b141598.txt"
  echo "$n $i" >> "$out/b067601.txt"
  echo "$n $irm" >> "$out/b364237.txt"
done
echo "docs/counts.md and the b-files written, sizes 2 to ${n}"
