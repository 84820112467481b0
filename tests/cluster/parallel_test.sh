#!/usr/bin/env bash
# dodeko-parallel on this machine with two job slots, the script and its folders at paths with
# a blank, a quote and '&'. Each section stands alone:
#   identical  the joined file equals the single run's byte for byte (rows, counts, filters)
#   remote     the same over --sshlogin, through a stand-in for ssh that does what ssh does to
#              a command: joins its words and hands them to the other end's shell
#   repeated   the same command again keeps the finished parts; --fresh starts over
#   killed     a part killed part-way fails the run; --resume runs that part alone
#   joinkilled a part of a count by joining half-rows killed; the records, the estimate, and
#              --resume running it alone, the parts adding up to the whole count
#   lock       a second run, resume or join on a folder in use is refused, naming the first
#   short      a part cut short after it was described: the join refuses
#   limit      a join that fails part-way (a file size limit) leaves no rows.tmp
#   small      a disk too small for the join: refused before writing (a tmpfs, as root)
#   stopped    SIGTERM to the script mid-run: GNU parallel and its parts end with it, the lock
#              with them; --resume completes the run, identical; kill -9 of GNU parallel named
#   refusals   options without a value, --jobs that GNU parallel would not take, and runs that
#              could never be joined: refused at once (exit 2), no part run, nothing left held
# Usage: parallel_test.sh DODEKO-CLI [SECTION...]   (no section: all of them)
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
real=$(readlink -f "$1")
shift
tmp=$(mktemp -d)
small=
cleanup() {
  [ -z "$small" ] || umount "$small" 2> /dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir "$tmp/bin dir"
cp "$here/../../cluster/dodeko-parallel" "$tmp/bin dir/"
script="$tmp/bin dir/dodeko-parallel"
odd="$tmp/runs a b'q&x"  # every folder of the runs below is in here
mkdir "$odd"
export DODEKO_CLI=$real

# A small run of All and its single-run file, made once.
args=(--size 10 --notes 0 --save notes,intervals)
single() {
  [ -e "$tmp/all.single" ] || "$real" "${args[@]}" --threads 1 -o "$tmp/all.single" 2> /dev/null
  echo "$tmp/all.single"
}
# That run, whole, into $odd/NAME.
whole_run() {
  "$script" --dir "$odd/$1" --jobs 2 -- "${args[@]}" 2> /dev/null
  cmp "$odd/$1/rows.txt" "$(single)"
}
# Runs a command that must fail with an exit status and a message: status, pattern, command...
refused() {
  local want=$1 pattern=$2 status=0
  shift 2
  "$@" 2> "$tmp/refused.err" || status=$?
  [ "$status" = "$want" ] || { echo "exit $status, not $want: $*"; cat "$tmp/refused.err"; exit 1; }
  grep -q -- "$pattern" "$tmp/refused.err" || { cat "$tmp/refused.err"; exit 1; }
}

# A stand-in for dodeko-cli whose run of 0,2,7 dies part-way, leaving half a file, once
# $tmp/kill is made, whose part 3/7 dies once $tmp/killjoin is made, and whose run of 0,1,2, while $tmp/slow exists, says so through the FIFO
# $tmp/started and then waits for the lock on $tmp/slow.
cat > "$tmp/cli" <<STUB
#!/usr/bin/env bash
[ "\$*" = --version ] && exec "$real" --version
echo "\$*" >> "$tmp/calls"
# Once \$tmp/wrong is made, part 4/7 counts one row too many, as a processor gone wrong would;
# once \$tmp/wrongscalar is made, only on the scalar instructions; once \$tmp/wrongcheck is
# made, part 5/7 gets the count right and one unit wrong: its check differs.
if [[ " \$* " == *" --part 5/7 "* && -e "$tmp/wrongcheck" ]]; then
  rm "$tmp/wrongcheck"
  said=\$("$real" "\$@" 2>&1 > /dev/null | tail -n 1)
  last=\${said: -3:1}
  echo "\${said%???}\$([ "\$last" = 0 ] && echo 1 || echo 0))." >&2
  exit 0
fi
if [[ " \$* " == *" --part 4/7 "* && ( -e "$tmp/wrong" ||
      ( -e "$tmp/wrongscalar" && " \$* " == *" --isa scalar "* ) ) ]]; then
  rm -f "$tmp/wrong" "$tmp/wrongscalar"
  said=\$("$real" "\$@" 2>&1 > /dev/null | tail -n 1)
  rows=\${said%% *}
  echo "\$((rows + 1))\${said#"\$rows"}" >&2
  exit 0
fi
if [[ " \$* " == *" --notes 0,2,7 "* && -e "$tmp/kill" ]]; then
  rm "$tmp/kill"
  out=\${@: -1}
  "$real" "\$@" 2> /dev/null
  head -c 1000 "\$out" > "\$out.cut" && mv "\$out.cut" "\$out"
  kill -9 \$\$
fi
if [[ " \$* " == *" --part 3/7 "* && -e "$tmp/killjoin" ]]; then
  rm "$tmp/killjoin"
  kill -9 \$\$
fi
# While \$tmp/term exists, the run of 0,3,1 signals the script it runs under (as a session's end
# or a batch system's time limit would) and waits to be ended with it.
if [[ " \$* " == *" --notes 0,3,1 "* && -e "$tmp/term" ]]; then
  rm "$tmp/term"
  pid=\$\$
  while pid=\$(ps -o ppid= -p "\$pid" | tr -d ' ') && [ "\$pid" -gt 1 ]; do
    if grep -q dodeko-parallel "/proc/\$pid/cmdline" && ! grep -q run-part "/proc/\$pid/cmdline"; then
      kill -TERM "\$pid"
      break
    fi
  done
  exec tail -f /dev/null
fi
if [[ " \$* " == *" --notes 0,1,2 "* && -e "$tmp/slow" ]]; then
  echo started > "$tmp/started"
  flock "$tmp/slow" true
fi
exec "$real" "\$@"
STUB
chmod +x "$tmp/cli"

identical() {
  check() {  # name, then dodeko-cli run options
    local name=$1
    shift
    "$script" --dir "$odd/$name" --jobs 2 -- "$@" 2> "$tmp/$name.err"
    "$real" "$@" --threads 1 -o "$tmp/$name.single" 2> /dev/null
    cmp "$odd/$name/rows.txt" "$tmp/$name.single"
    [ "$(tail -n 1 "$tmp/$name.err")" = "$(wc -l < "$tmp/$name.single") rows generated." ]
    [ "$(wc -l < "$odd/$name/manifest.tsv")" = "$(($(wc -l < "$odd/$name/jobs.tsv") + 1))" ]
    echo "$name: identical, $(wc -l < "$odd/$name/jobs.tsv") parts"
  }
  check allint14 --size 14 --type allint --notes 0 --save notes,intervals --separate-fields
  # A part made again alone from its line of the manifest: the same rows and bytes.
  local prefix rows size sum command
  IFS=$'\t' read -r prefix rows size sum _ _ _ command < <(sed -n 4p "$odd/allint14/manifest.tsv")
  eval "\"\$real\"${command#dodeko-cli} -o \"\$tmp/again.txt\"" 2> /dev/null
  [ "$(sha256sum < "$tmp/again.txt" | cut -d' ' -f1)" = "$sum" ] && [ "$(wc -l < "$tmp/again.txt")" = "$rows" ] ||
    { echo "part $prefix made again from the manifest differs: $command"; exit 1; }
  check allint1 --size 10 --type allint1 --notes 0 --dup 5 --save notes,intervals,missing
  # Filters go to every part: the joined file is the filtered single run's.
  check filtered --size 12 --type allint --notes 0 --classes IR --where combinatorial=P
  "$script" --dir "$odd/classes" --jobs 2 -- --size 14 --type allint --classes I --count \
    2> "$tmp/classes.err"
  [ "$(tail -n 1 "$tmp/classes.err")" = "44664 rows generated." ]
  "$script" --dir "$odd/count" --jobs 2 -- --size 12 --type allint1 --notes 0 --count \
    2> "$tmp/count.err"
  [ "$(tail -n 1 "$tmp/count.err")" = "219304 rows generated." ]
  # A count that dodeko-cli makes by joining half-rows goes by its parts, here seven; with no
  # fixed note, each part counts the rows of every first note.
  DODEKO_JOIN_PARTS=7 "$script" --dir "$odd/joined" --jobs 2 -- --size 16 --type allint \
    --notes 0 --count 2> "$tmp/joined.err"
  [ "$(tail -n 1 "$tmp/joined.err")" = "2755968 rows generated." ]
  [ "$(wc -l < "$odd/joined/jobs.tsv")" = 7 ]
  grep -q $'^6\tpart 6/7$' "$odd/joined/jobs.tsv"
  DODEKO_JOIN_PARTS=5 "$script" --dir "$odd/joined-all" --jobs 2 -- --size 14 --type allint \
    --count 2> "$tmp/joined-all.err"
  [ "$(tail -n 1 "$tmp/joined-all.err")" = "1250592 rows generated." ]
  echo "joined: a count by parts of its units of work, with and without a fixed note"
}

remote() {
  cat > "$tmp/ssh" <<'SSH'
#!/usr/bin/env bash
while [[ $# -gt 0 && $1 == -* ]]; do case $1 in -[oplSi]) shift 2 ;; *) shift ;; esac; done
shift                       # the host
[ "${1:-}" = -- ] && shift  # the end of ssh's options
# sshd gives the command the login shell in SHELL, which parallel's remote worker runs it with
SHELL=$(getent passwd "$(id -u)" | cut -d: -f7) exec bash -c "$*"
SSH
  chmod +x "$tmp/ssh"
  PARALLEL_SSH=$tmp/ssh "$script" --dir "$odd/remote" --sshlogin 2/otherhost -- "${args[@]}" \
    2> "$tmp/remote.err" || { cat "$tmp/remote.err"; exit 1; }
  cmp "$odd/remote/rows.txt" "$(single)"
  echo "remote: over --sshlogin, identical"
}

repeated() {
  whole_run again
  local parts
  parts=$(wc -l < "$odd/again/jobs.tsv")
  cp "$odd/again/records.tsv" "$tmp/records.before"
  refused 2 "holds $parts finished parts: --resume completes the run, --fresh starts it again" \
    "$script" --dir "$odd/again" --jobs 2 -- "${args[@]}"
  cmp "$odd/again/records.tsv" "$tmp/records.before"
  cmp "$odd/again/rows.txt" "$(single)"
  "$script" --dir "$odd/again" --jobs 2 --fresh -- "${args[@]}" 2> /dev/null
  cmp "$odd/again/rows.txt" "$(single)"
  echo "repeated: refused with the parts kept; --fresh runs it again"
}

killed() {
  rm -f "$tmp/calls"
  touch "$tmp/kill"
  refused 1 'part .* (0,2,7) did not complete' \
    env DODEKO_CLI="$tmp/cli" "$script" --dir "$odd/killed" --jobs 2 -- "${args[@]}"
  [ ! -e "$odd/killed/rows.txt" ]
  rm "$tmp/calls"
  DODEKO_CLI=$tmp/cli "$script" --dir "$odd/killed" --jobs 2 --resume 2> /dev/null
  [ "$(wc -l < "$tmp/calls")" = 1 ] || { echo "resumed: $(cat "$tmp/calls")"; exit 1; }
  grep -q -- '--notes 0,2,7 ' "$tmp/calls"
  cmp "$odd/killed/rows.txt" "$(single)"
  echo "killed: the run fails naming the part; --resume runs it alone; identical"
}

joinkilled() {
  local dir="$odd/join killed" whole
  whole=$("$real" --size 16 --type allint --notes 0 --count 2>&1 > /dev/null | tail -n 1)
  rm -f "$tmp/calls"
  touch "$tmp/killjoin"
  refused 1 'part 3 (part 3/7) did not complete' env DODEKO_CLI="$tmp/cli" DODEKO_JOIN_PARTS=7 \
    "$script" --dir "$dir" --jobs 2 -- --size 16 --type allint --notes 0 --count
  # One record for each of the six others: index, prefix, rows, bytes, sha256, seconds,
  # processor seconds, host, the version of dodeko-cli, the instructions of the join and the
  # check of its units' counts.
  [ "$(wc -l < "$dir/records.tsv")" = 6 ]
  ! grep -q $'^3\t' "$dir/records.tsv"
  awk -F'\t' -v host="$(hostname)" -v version="$("$real" --version)" 'NF != 11 ||
    $2 != "part " $1 "/7" || $3 !~ /^[0-9]+$/ || $6 !~ /^[0-9]+\.[0-9]$/ ||
    $7 !~ /^[0-9]+\.[0-9]$/ || $8 != host || $9 != version || $10 !~ /^(scalar|avx2|avx512)$/ ||
    $11 !~ /^[0-9a-f]+$/ || length($11) != 16 {
      print "bad record: " $0; bad = 1 } END { exit bad }' "$dir/records.tsv"
  # The estimate's figures, from processor times set to known values: 6 of 7 parts in 21,600
  # core-seconds, 3,600 a part, so 7 core-hours for all 7 and 1 for the one left.
  cp "$dir/records.tsv" "$tmp/records.kept"
  awk -F'\t' -v OFS='\t' '{ $7 = 1800 * (NR % 3 + 1); print }' "$tmp/records.kept" \
    > "$dir/records.tsv"
  "$script" --estimate --dir "$dir" > "$tmp/estimate"
  mv "$tmp/records.kept" "$dir/records.tsv"
  awk '
    /parts completed in/ { done = $1; of = $3; seconds = $7; each = substr($9, 2) }
    /^all / { all = $5; left = $11 }
    END {
      want = "6 7 21600.0 3600.0 7.0 1.0"
      got = done " " of " " seconds " " each " " all " " left
      if (got != want) { print "estimate: " got ", not " want; exit 1 }
    }' "$tmp/estimate" || { cat "$tmp/estimate"; exit 1; }
  # Part 0 as an earlier version kept it, a parts/0.meta: it is taken as finished.
  grep $'^0\t' "$dir/records.tsv" | cut -f2-5 > "$dir/parts/0.meta"
  sed -i '/^0\t/d' "$dir/records.tsv"
  rm "$tmp/calls"
  DODEKO_CLI=$tmp/cli "$script" --dir "$dir" --jobs 2 --resume 2> "$tmp/joinkilled.err"
  [ "$(wc -l < "$tmp/calls")" = 1 ] || { echo "resumed: $(cat "$tmp/calls")"; exit 1; }
  grep -q -- '--part 3/7 ' "$tmp/calls"
  # The seven parts add up to the count of one run.
  [ "$(tail -n 1 "$tmp/joinkilled.err")" = "$whole" ]
  [ "$whole" = "2755968 rows generated." ]
  local sum
  sum=$(awk -F'\t' '{ s += $3 } END { print s }' "$dir/records.tsv")
  [ "$sum rows generated." = "$whole" ]
  echo "joinkilled: a part of a join killed; six records, the estimate; --resume runs it alone"
}

lock() {
  # The test holds $tmp/slow locked, so that the first run's part 0,1,2 waits until it lets go.
  mkfifo "$tmp/started"
  exec 7> "$tmp/slow"
  flock 7
  DODEKO_CLI=$tmp/cli "$script" --dir "$odd/busy" --jobs 2 -- "${args[@]}" 2> /dev/null 7>&- &
  local first=$!
  # Once a part has begun, the first run holds its folder.
  timeout 600 cat "$tmp/started" > /dev/null
  local holder="is in use by process $first on $(hostname)"
  refused 2 "$holder" "$script" --dir "$odd/busy" --jobs 2 --resume
  refused 2 "$holder" "$script" --dir "$odd/busy" --jobs 2 --fresh -- "${args[@]}"
  refused 2 "$holder" "$script" --finish --dir "$odd/busy"
  exec 7>&-  # the first run may end now
  wait "$first"
  rm "$tmp/slow" "$tmp/started"
  cmp "$odd/busy/rows.txt" "$(single)"
  echo "lock: a second run, resume or join is refused while the first runs; the first completes"
}

short() {
  whole_run short
  rm "$odd/short/rows.txt"
  sed -i '$d' "$odd/short/parts/3.txt"
  refused 1 "the parts hold .* lines, their counts add up to" "$script" --finish --dir "$odd/short"
  [ ! -e "$odd/short/rows.txt" ] && [ ! -e "$odd/short/rows.tmp" ]
  echo "short: a part one line short is refused by the join"
}

limit() {
  whole_run limit
  rm "$odd/limit/rows.txt"
  refused 1 "the join failed (.*File too large.*); the parts are kept" \
    bash -c 'trap "" XFSZ; ulimit -f 20; exec "$0" --finish --dir "$1"' "$script" "$odd/limit"
  [ ! -e "$odd/limit/rows.tmp" ] && [ ! -e "$odd/limit/rows.txt" ]
  "$script" --finish --dir "$odd/limit" 2> /dev/null
  cmp "$odd/limit/rows.txt" "$(single)"
  echo "limit: a join that fails part-way leaves no rows.tmp and the parts; joined again"
}

small() {
  [ "$(id -u)" -eq 0 ] || { echo "small: needs root to mount a small tmpfs"; exit 1; }
  small="$tmp/small disk"
  mkdir "$small"
  mount -t tmpfs -o size=$(($(stat -c %s "$(single)") * 3 / 2)) tmpfs "$small"
  refused 1 "the join needs [0-9,]* bytes and .* has [0-9,]* free; the parts are kept" \
    "$script" --dir "$small/run" --jobs 2 -- "${args[@]}"
  [ ! -e "$small/run/rows.tmp" ] && [ ! -e "$small/run/rows.txt" ]
  [ "$(wc -l < "$small/run/records.tsv")" = "$(wc -l < "$small/run/jobs.tsv")" ]
  echo "small: a disk too small is refused with both figures, the parts kept"
}

stopped() {
  local dir="$odd/stopped" status=0
  touch "$tmp/term"
  DODEKO_CLI=$tmp/cli "$script" --dir "$dir" --jobs 2 -- "${args[@]}" 2> "$tmp/stopped.err" ||
    status=$?
  cat "$tmp/stopped.err"
  [ "$status" = 143 ] || { echo "exit $status, not 143"; exit 1; }
  grep -q 'stopped; --resume runs the parts that did not complete' "$tmp/stopped.err"
  # Nothing of the run is left: no GNU parallel, no part, and the folder is free.
  if pgrep -f -- "--run-part $dir" > /dev/null; then echo "a part outlived the script"; exit 1; fi
  if pgrep -f "parallel --will-cite.*$dir" > /dev/null; then echo "GNU parallel outlived it"; exit 1; fi
  flock -n "$dir/lock" true || { echo "the lock is still held"; exit 1; }
  "$script" --dir "$dir" --jobs 2 --resume 2> /dev/null
  cmp "$dir/rows.txt" "$(single)"
  # GNU parallel killed outright: its signal is named, not taken for a count of parts.
  local killer="$tmp/kill-parallel"
  cat > "$killer" << KILL
#!/usr/bin/env bash
if [[ " \$* " == *" --notes 0,1,2 "* ]]; then kill -9 "\$(ps -o ppid= -p \$PPID | tr -d ' ')"; fi
exec "$real" "\$@"
KILL
  chmod +x "$killer"
  refused 1 'GNU parallel was ended by signal 9' env DODEKO_CLI="$killer" \
    "$script" --dir "$odd/parallel killed" --jobs 2 -- "${args[@]}"
  echo "stopped: SIGTERM ends GNU parallel and the parts, frees the folder; resumed, identical"
}

refusals() {
  local dir="$odd/refused"
  refused 2 '--dir takes a value' "$script" --dir
  refused 2 '--jobs takes N, +N, -N or N%' "$script" --dir "$dir" --jobs abc -- "${args[@]}"
  refused 2 '--depth takes a whole number' "$script" --dir "$dir" --depth x -- "${args[@]}"
  refused 2 '--notes takes a value' "$script" --dir "$dir" -- --size 9 --notes
  refused 2 '--threads takes a value' "$script" --dir "$dir" -- --size 9 --threads
  rm -f "$tmp/calls"
  refused 2 'dodeko-cli refused the CLI-OPTIONS: no part was run' env DODEKO_CLI="$tmp/cli" \
    "$script" --dir "$dir" -- --size 9 --notes 0 --save none
  refused 2 'dodeko-cli refused' "$script" --dir "$dir" -- --size 9 --notes 0 --list-sep $'\n'
  # Only the listing was asked for, and the folder is free for the next command.
  [ "$(wc -l < "$tmp/calls")" = 1 ] && grep -q -- '--prefixes' "$tmp/calls"
  flock -n "$dir/lock" true
  echo "refusals: each at once, exit 2, no part run, the folder free"
}

# Parts run more than once: runs that agree confirm a part; a run that disagrees (a stand-in
# that counts one row too many) makes it disputed, named with both results, and no total is
# written; a third run that agrees with the first settles it, the other run named.
disputed() {
  local dir="$odd/disputed"
  DODEKO_JOIN_PARTS=7 "$script" --dir "$dir" --jobs 2 -- --size 14 --type allint --notes 0 \
    --count 2> /dev/null
  "$script" --run-part "$dir" 2 "part 2/7"
  "$script" --finish --dir "$dir" 2> "$tmp/disputed.err"
  grep -q '^dodeko-parallel: 1 parts confirmed by runs that agree$' "$tmp/disputed.err"
  [ "$(tail -n 1 "$tmp/disputed.err")" = "89328 rows generated." ]
  touch "$tmp/wrong"
  DODEKO_CLI=$tmp/cli "$script" --run-part "$dir" 4 "part 4/7"
  [ ! -e "$tmp/wrong" ]
  refused 1 'of 7 parts, 1 confirmed, 5 run once, 1 disputed: the total is not written' \
    "$script" --finish --dir "$dir"
  grep -Eq "^dodeko-parallel: part 4 \(part 4/7\) is disputed: ([0-9]+) rows on .*; ([0-9]+) rows on " \
    "$tmp/refused.err" || { cat "$tmp/refused.err"; exit 1; }
  [ "$(grep -c $'^4\t' "$dir/records.tsv")" = 2 ]
  "$script" --run-part "$dir" 4 "part 4/7"
  "$script" --finish --dir "$dir" 2> "$tmp/disputed.err"
  grep -q '^dodeko-parallel: part 4 (part 4/7): .*; the most runs agree$' "$tmp/disputed.err"
  [ "$(tail -n 1 "$tmp/disputed.err")" = "89328 rows generated." ]
  # The right count with one unit wrong: the check tells them apart.
  touch "$tmp/wrongcheck"
  DODEKO_CLI=$tmp/cli "$script" --run-part "$dir" 5 "part 5/7"
  [ ! -e "$tmp/wrongcheck" ]
  [ "$(awk -F'\t' '$1 == 5 { print $3 }' "$dir/records.tsv" | sort -u | wc -l)" = 1 ]
  refused 1 '1 disputed: the total is not written' "$script" --finish --dir "$dir"
  grep -q '^dodeko-parallel: part 5 (part 5/7) is disputed: ' "$tmp/refused.err"
  echo "disputed: agreeing runs confirm; a wrong run disputes the part, no total; a third settles it"
}

# --verify runs every part again on the scalar join, where the stand-in is wrong for part 4:
# that part is disputed, named, and no total written; --verify again runs it alone, on the
# next instructions, which settles it. A share runs the parts its seed chooses, the same ones
# each time.
verify() {
  local dir="$odd/verify"
  DODEKO_JOIN_PARTS=7 "$script" --dir "$dir" --jobs 2 -- --size 14 --type allint --notes 0 \
    --count 2> /dev/null
  rm -f "$tmp/calls"
  touch "$tmp/wrongscalar"
  refused 1 'of 7 parts, 6 confirmed, 0 run once, 1 disputed: the total is not written' \
    env DODEKO_CLI="$tmp/cli" "$script" --verify --dir "$dir" --jobs 2
  grep -q '^dodeko-parallel: part 4 (part 4/7) is disputed: ' "$tmp/refused.err"
  "$script" --estimate --dir "$dir" | grep -q '^part 4 (part 4/7) is disputed: '
  [ "$(grep -c -- '--part ./7 --isa scalar ' "$tmp/calls")" = 7 ] || { cat "$tmp/calls"; exit 1; }
  [ "$(awk -F'\t' '$10 == "scalar"' "$dir/records.tsv" | wc -l)" = 7 ]
  rm "$tmp/calls"
  DODEKO_CLI=$tmp/cli DODEKO_VERIFY_ISAS="scalar scalar" "$script" --verify --dir "$dir" \
    --jobs 2 2> "$tmp/verify.err" || { cat "$tmp/verify.err"; exit 1; }
  [ "$(wc -l < "$tmp/calls")" = 1 ] && grep -q -- '--part 4/7 ' "$tmp/calls"
  grep -q '^dodeko-parallel: 7 parts confirmed by runs that agree$' "$tmp/verify.err"
  [ "$(tail -n 1 "$tmp/verify.err")" = "89328 rows generated." ]
  # The manifest: the parts add up to the total, each confirmed by two runs on two versions,
  # and any part made again alone from its line says its rows and check.
  awk -F'\t' 'NR > 1 { sum += $2; if ($6 < 2 || split($7, isa, ",") < 2 || isa[1] == isa[2]) bad = 1 }
    END { exit bad || sum != 89328 }' "$dir/manifest.tsv" || { cat "$dir/manifest.tsv"; exit 1; }
  local prefix rows check command said
  IFS=$'\t' read -r prefix rows _ _ check _ _ command < <(sed -n 3p "$dir/manifest.tsv")
  said=$(eval "\"\$real\"${command#dodeko-cli}" 2>&1 > /dev/null | tail -n 1)
  [[ $said == "$rows rows generated in $prefix "*", check $check)." ]] ||
    { echo "part $prefix made again from the manifest: $said"; exit 1; }
  # Parts first run on the scalar join are run again on the next instructions, not on those.
  local scalar="$odd/verify scalar"
  DODEKO_JOIN_PARTS=3 "$script" --dir "$scalar" --jobs 2 -- --size 14 --type allint --notes 0 \
    --count 2> /dev/null
  awk -F'\t' -v OFS='\t' '{ $10 = "scalar"; print }' "$scalar/records.tsv" > "$tmp/scalar.tsv"
  mv "$tmp/scalar.tsv" "$scalar/records.tsv"
  rm -f "$tmp/calls"
  DODEKO_CLI=$tmp/cli "$script" --verify --dir "$scalar" --jobs 2 2> /dev/null
  [ "$(grep -c -- '--part ./3 --isa avx2 ' "$tmp/calls")" = 3 ] || { cat "$tmp/calls"; exit 1; }
  # Records of a version that gave no check (eight fields) are confirmed by runs with one.
  local old="$odd/verify old"
  DODEKO_JOIN_PARTS=3 "$script" --dir "$old" --jobs 2 -- --size 14 --type allint --notes 0 \
    --count 2> /dev/null
  cut -f1-8 "$old/records.tsv" > "$tmp/old.tsv" && mv "$tmp/old.tsv" "$old/records.tsv"
  "$script" --verify --dir "$old" --jobs 2 2> "$tmp/old.err" || { cat "$tmp/old.err"; exit 1; }
  grep -q '^dodeko-parallel: 3 parts confirmed by runs that agree$' "$tmp/old.err"
  # A share of a fresh run: the seed's choice, the same on a second folder with its seed.
  local other="$odd/verify share"
  DODEKO_JOIN_PARTS=40 "$script" --dir "$other" --jobs 2 -- --size 14 --type allint \
    --notes 0 --count 2> /dev/null
  mkdir -p "$other.copy/parts"
  cp "$other"/{jobs.tsv,records.tsv,options} "$other.copy/"
  echo 12345 > "$other/verify.seed"
  cp "$other/verify.seed" "$other.copy/"
  "$script" --verify 25% --dir "$other" --jobs 2 2> /dev/null
  "$script" --verify 25% --dir "$other.copy" --jobs 2 2> /dev/null
  local again
  again=$(awk -F'\t' 'seen[$1]++' "$other/records.tsv" | cut -f1 | sort -n | tr '\n' ' ')
  [ -n "$again" ] && [ "$again" = "$(awk -F'\t' 'seen[$1]++' "$other.copy/records.tsv" |
    cut -f1 | sort -n | tr '\n' ' ')" ] || { echo "verified: $again"; exit 1; }
  local count
  count=$(wc -w <<< "$again")
  [ "$count" -gt 2 ] && [ "$count" -lt 20 ] || { echo "$count of 40 parts verified at 25%"; exit 1; }
  echo "verify: a wrong part on one instruction set disputed, then settled; $count of 40 at 25%"
}

# Given several hosts, --verify runs each part again on a host none of its runs was on. The hosts
# are this one under other names: an ssh stand-in gives each command a hostname of its own.
hosts() {
  local dir="$odd/hosts"
  cat > "$tmp/hostssh" <<SSH
#!/usr/bin/env bash
while [[ \$# -gt 0 && \$1 == -* ]]; do case \$1 in -[oplSi]) shift 2 ;; *) shift ;; esac; done
mkdir -p "$tmp/host-\$1"
printf '#!/bin/sh\necho %s\n' "\$1" > "$tmp/host-\$1/hostname"
chmod +x "$tmp/host-\$1/hostname"
PATH="$tmp/host-\$1:\$PATH"
shift
[ "\${1:-}" = -- ] && shift
SHELL=\$(getent passwd "\$(id -u)" | cut -d: -f7) exec bash -c "\$*"
SSH
  chmod +x "$tmp/hostssh"
  PARALLEL_SSH=$tmp/hostssh DODEKO_JOIN_PARTS=6 "$script" --dir "$dir" --sshlogin 2/hosta -- \
    --size 14 --type allint --notes 0 --count 2> /dev/null
  [ "$(cut -f8 "$dir/records.tsv" | sort -u)" = hosta ] || { cat "$dir/records.tsv"; exit 1; }
  # As if parts 0 to 2 had run on hostb.
  awk -F'\t' -v OFS='\t' '$1 < 3 { $8 = "hostb" } { print }' "$dir/records.tsv" > "$tmp/hosts.tsv"
  mv "$tmp/hosts.tsv" "$dir/records.tsv"
  PARALLEL_SSH=$tmp/hostssh "$script" --verify --dir "$dir" --sshlogin 2/hosta \
    --sshlogin 1/hostb,1/hostc 2> "$tmp/hosts.err" || { cat "$tmp/hosts.err"; exit 1; }
  [ "$(tail -n 1 "$tmp/hosts.err")" = "89328 rows generated." ]
  # Each part's second run on the first host it had not run on: parts 0 to 2 on hosta, the
  # others on hostb, none on hostc.
  [ "$(awk -F'\t' 'seen[$1]++ { print ($1 < 3) $8 }' "$dir/records.tsv" | sort | uniq -c |
    tr -s ' ' | tr '\n' ' ')" = " 3 0hostb  3 1hosta " ] || { cat "$dir/records.tsv"; exit 1; }
  echo "hosts: each part verified on a host it had not run on"
}

sections=("$@")
[ ${#sections[@]} -gt 0 ] || sections=(identical remote repeated killed joinkilled disputed verify hosts lock short limit small stopped refusals)
for section in "${sections[@]}"; do "$section"; done
