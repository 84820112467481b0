#!/usr/bin/env bash
# Makes the table of All Int counts (docs/counts.md) and its OEIS b-files from dodeko-cli, each
# count made twice where two ways exist, and refuses to write a line whose two ways disagree.
# Usage: scripts/counts.sh DODEKO-CLI [LARGEST-SIZE (22)] [THREADS (all)]
set -euo pipefail
cli=$(readlink -f "$1")
largest=${2:-22}
threads=${3:-$(nproc)}
here=$(dirname "$(readlink -f "$0")")
out=$here/../docs/counts
mkdir -p "$out"

count() { "$cli" --size "$1" --type allint --notes 0 --count --threads "$threads" --no-progress "${@:2}" 2> /dev/null; }

rows=() all=() how=() classes=()
for ((n = 2; n <= largest; n += 2)); do
  first=$(count "$n")
  # The second way: the walk of every row up to 16, the join on the scalar instructions from 14.
  if [ "$n" -le 16 ]; then
    second=$(count "$n" --no-symmetry) way="walk of every row"
  else
    second=$(count "$n" --isa scalar) way="join, fastest and scalar"
  fi
  [ "$first" = "$second" ] || { echo "size $n: $first and $second disagree" >&2; exit 1; }
  line="$first"
  for group in I IR IM IRM IRMQ; do line+=" $(count "$n" --classes "$group")"; done
  rows+=("$n $line $((n * first))")
  how+=("$way")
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
  echo "Beside the two ways above: up to 18 the ⟨T,I,R,M⟩ column is the published terms of"
  echo "A364237, and at 22 the count from note 0 is that of the research join in"
  echo "\`shared/research/allint-mitm.cpp\`, a separate program. The class counts at 20 and 22 are"
  echo "made one way only."
  echo
  echo "At 26 the count from note 0 is 1,783,067,093,462,496: the sum of the 2,000 parts of a split"
  echo "count made elsewhere on AVX-512, of which 135 were run again here on the scalar join, all"
  echo "agreeing (\`docs/counts/allint26-recheck.tsv\`), and a multiple of φ(26) = 12. The class"
  echo "counts at 24 and 26 are not made yet."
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
echo "docs/counts.md and the b-files written, sizes 2 to $largest"
