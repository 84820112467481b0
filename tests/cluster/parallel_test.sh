#!/usr/bin/env bash
# dodeko-parallel on this machine with two job slots, the script and its folders at paths with
# a blank, a quote and '&': the joined file equals the single run's byte for byte; a part killed
# part-way fails the run, and --resume runs that part alone; a repeated command keeps the
# finished parts; a second run on a folder in use is refused; a join that has no room, or fails
# part-way, or finds a part cut short, writes no rows.txt and keeps the parts.
# Usage: parallel_test.sh DODEKO-CLI
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
real=$(readlink -f "$1")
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

check() {  # name, then dodeko-cli run options
  local name=$1
  shift
  "$script" --dir "$odd/$name" --jobs 2 -- "$@" 2> "$tmp/$name.err"
  "$real" "$@" --threads 1 -o "$tmp/$name.single" 2> /dev/null
  cmp "$odd/$name/rows.txt" "$tmp/$name.single"
  [ "$(tail -n 1 "$tmp/$name.err")" = "$(wc -l < "$tmp/$name.single") rows generated." ]
  [ "$(wc -l < "$odd/$name/manifest.tsv")" = "$(wc -l < "$odd/$name/jobs.tsv")" ]
  echo "$name: identical, $(wc -l < "$odd/$name/jobs.tsv") parts"
}
check allint14 --size 14 --type allint --notes 0 --save notes,intervals --separate-fields
check allint1 --size 10 --type allint1 --notes 0 --dup 5 --save notes,intervals,missing
"$script" --dir "$odd/count" --jobs 2 -- --size 12 --type allint1 --notes 0 --count 2> "$tmp/count.err"
[ "$(tail -n 1 "$tmp/count.err")" = "219304 rows generated." ]

# --- The same command again keeps the finished parts; --fresh starts over. -------------------
parts=$(ls "$odd/allint14/parts"/*.meta | wc -l)
before=$(stat -c %Y "$odd/allint14/parts/0.meta")
status=0
"$script" --dir "$odd/allint14" --jobs 2 -- --size 14 --type allint --notes 0 2> "$tmp/again.err" ||
  status=$?
[ "$status" = 2 ] || { echo "repeated run: exit $status"; exit 1; }
grep -qF "holds $parts finished parts: --resume completes the run, --fresh starts it again" \
  "$tmp/again.err" || { cat "$tmp/again.err"; exit 1; }
[ "$(ls "$odd/allint14/parts"/*.meta | wc -l)" = "$parts" ]
[ "$(stat -c %Y "$odd/allint14/parts/0.meta")" = "$before" ]
cmp "$odd/allint14/rows.txt" "$tmp/allint14.single"
"$script" --dir "$odd/allint14" --jobs 2 --fresh -- --size 14 --type allint --notes 0 \
  --save notes,intervals --separate-fields 2> /dev/null
cmp "$odd/allint14/rows.txt" "$tmp/allint14.single"
echo "repeated: refused with the parts kept; --fresh runs it again"

# --- A stand-in for dodeko-cli whose run of one prefix dies part-way, once, leaving half a
#     file; and one that takes its time over one prefix, to hold a run open. ----------------
cat > "$tmp/cli" <<STUB
#!/usr/bin/env bash
echo "\$*" >> "$tmp/calls"
if [[ " \$* " == *" --notes 0,2,7 "* && ! -e "$tmp/killed" ]]; then
  touch "$tmp/killed"
  out=\${@: -1}
  "$real" "\$@" 2> /dev/null
  head -c 1000 "\$out" > "\$out.cut" && mv "\$out.cut" "\$out"
  kill -9 \$\$
fi
[[ " \$* " == *" --notes 0,1,2 "* && -e "$tmp/slow" ]] && sleep 3
exec "$real" "\$@"
STUB
chmod +x "$tmp/cli"
args=(--size 10 --notes 0 --save notes,intervals)
"$real" "${args[@]}" --threads 1 -o "$tmp/all.single" 2> /dev/null
if DODEKO_CLI=$tmp/cli "$script" --dir "$odd/all" --jobs 2 -- "${args[@]}" 2> "$tmp/all.err"; then
  echo "a killed part went unnoticed"; exit 1
fi
grep -q 'part .* (0,2,7) did not complete' "$tmp/all.err" || { cat "$tmp/all.err"; exit 1; }
[ ! -e "$odd/all/rows.txt" ]
rm "$tmp/calls"
DODEKO_CLI=$tmp/cli "$script" --dir "$odd/all" --jobs 2 --resume 2> "$tmp/resume.err"
[ "$(wc -l < "$tmp/calls")" = 1 ] || { echo "resumed: $(cat "$tmp/calls")"; exit 1; }
grep -q -- '--notes 0,2,7 ' "$tmp/calls"
cmp "$odd/all/rows.txt" "$tmp/all.single"
echo "resume: only the killed part ran again; identical"

# --- Two runs on one folder: the second is refused, naming the first. ------------------------
touch "$tmp/slow"
DODEKO_CLI=$tmp/cli "$script" --dir "$odd/busy" --jobs 2 -- "${args[@]}" 2> "$tmp/busy.err" &
first=$!
for _ in $(seq 100); do grep -q "process $first" "$odd/busy/lock" 2> /dev/null && break; sleep 0.05; done
for second in "--jobs 2 --resume" "--jobs 2 --fresh -- ${args[*]}" "--finish"; do
  status=0
  # shellcheck disable=SC2086  # the options are words
  if [ "$second" = --finish ]; then
    "$script" --finish --dir "$odd/busy" 2> "$tmp/second.err" || status=$?
  else
    "$script" --dir "$odd/busy" $second 2> "$tmp/second.err" || status=$?
  fi
  [ "$status" = 2 ] || { echo "second run ($second): exit $status"; cat "$tmp/second.err"; exit 1; }
  grep -qF "is in use by process $first on $(hostname)" "$tmp/second.err" ||
    { cat "$tmp/second.err"; exit 1; }
done
wait "$first"
rm "$tmp/slow"
cmp "$odd/busy/rows.txt" "$tmp/all.single"
echo "lock: a second run, resume or finish is refused while the first runs; the first completes"

# --- A part cut short after it was described: the join refuses. -----------------------------
cp -r "$odd/all" "$odd/short"
rm "$odd/short/rows.txt" "$odd/short/lock"
sed -i '$d' "$odd/short/parts/3.txt"
status=0
"$script" --finish --dir "$odd/short" 2> "$tmp/short.err" || status=$?
[ "$status" = 1 ] || { echo "short part: exit $status"; exit 1; }
grep -q "the parts hold .* lines, their counts add up to" "$tmp/short.err"
[ ! -e "$odd/short/rows.txt" ] && [ ! -e "$odd/short/rows.tmp" ]
echo "a part one line short: refused"

# --- A join that fails part-way (here: a file size limit) leaves no rows.tmp. -----------------
rm "$odd/all/rows.txt"
status=0
(trap '' XFSZ; ulimit -f 20; "$script" --finish --dir "$odd/all" 2> "$tmp/limit.err") || status=$?
[ "$status" = 1 ] || { echo "join past the size limit: exit $status"; cat "$tmp/limit.err"; exit 1; }
grep -q "the join failed (.*File too large.*); the parts are kept" "$tmp/limit.err" ||
  { cat "$tmp/limit.err"; exit 1; }
[ ! -e "$odd/all/rows.tmp" ] && [ ! -e "$odd/all/rows.txt" ]
"$script" --finish --dir "$odd/all" 2> /dev/null
cmp "$odd/all/rows.txt" "$tmp/all.single"
echo "a join that fails part-way: no rows.tmp, the parts kept, joined again"

# --- A disk too small for the join: refused before writing (a small tmpfs, as root). ---------
if [ "$(id -u)" -eq 0 ]; then
  small="$tmp/small disk"
  mkdir "$small"
  bytes=$(stat -c %s "$tmp/all.single")
  mount -t tmpfs -o size=$((bytes * 3 / 2)) tmpfs "$small"
  status=0
  "$script" --dir "$small/run" --jobs 2 -- "${args[@]}" 2> "$tmp/small.err" || status=$?
  [ "$status" = 1 ] || { echo "no room: exit $status"; cat "$tmp/small.err"; exit 1; }
  grep -q "the join needs [0-9,]* bytes and .* has [0-9,]* free; the parts are kept" \
    "$tmp/small.err" || { cat "$tmp/small.err"; exit 1; }
  [ ! -e "$small/run/rows.tmp" ] && [ ! -e "$small/run/rows.txt" ]
  [ "$(ls "$small/run/parts"/*.meta | wc -l)" = "$(wc -l < "$small/run/jobs.tsv")" ]
  echo "a disk too small: refused with both figures, the parts kept"
else
  echo "a disk too small: not tried (needs root to mount a small tmpfs)"
fi
