#!/usr/bin/env bash
# dodeko-parallel on this machine with two job slots: the joined file equals the single run's
# byte for byte; a part killed part-way fails the run, and --resume runs that part alone.
# Usage: parallel_test.sh DODEKO-CLI
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
script=$here/../../cluster/dodeko-parallel
real=$(readlink -f "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export DODEKO_CLI=$real

check() {  # name, then dodeko-cli run options
  local name=$1
  shift
  "$script" --dir "$tmp/$name" --jobs 2 -- "$@" 2> "$tmp/$name.err"
  "$real" "$@" --threads 1 -o "$tmp/$name.single" 2> /dev/null
  cmp "$tmp/$name/rows.txt" "$tmp/$name.single"
  [ "$(tail -n 1 "$tmp/$name.err")" = "$(wc -l < "$tmp/$name.single") rows generated." ]
  [ "$(wc -l < "$tmp/$name/manifest.tsv")" = "$(wc -l < "$tmp/$name/jobs.tsv")" ]
  echo "$name: identical, $(wc -l < "$tmp/$name/jobs.tsv") parts"
}
check allint14 --size 14 --type allint --notes 0 --save notes,intervals --separate-fields
check allint1 --size 10 --type allint1 --notes 0 --dup 5 --save notes,intervals,missing
"$script" --dir "$tmp/count" --jobs 2 -- --size 12 --type allint1 --notes 0 --count 2> "$tmp/count.err"
[ "$(tail -n 1 "$tmp/count.err")" = "219304 rows generated." ]

# A stand-in for dodeko-cli whose run of one prefix dies part-way, once, leaving half a file.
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
exec "$real" "\$@"
STUB
chmod +x "$tmp/cli"
args=(--size 10 --notes 0 --save notes,intervals)
"$real" "${args[@]}" --threads 1 -o "$tmp/all.single" 2> /dev/null
if DODEKO_CLI=$tmp/cli "$script" --dir "$tmp/all" --jobs 2 -- "${args[@]}" 2> "$tmp/all.err"; then
  echo "a killed part went unnoticed"; exit 1
fi
grep -q 'part .* (0,2,7) did not complete' "$tmp/all.err" || { cat "$tmp/all.err"; exit 1; }
[ ! -e "$tmp/all/rows.txt" ]
rm "$tmp/calls"
DODEKO_CLI=$tmp/cli "$script" --dir "$tmp/all" --jobs 2 --resume 2> "$tmp/resume.err"
[ "$(wc -l < "$tmp/calls")" = 1 ] || { echo "resumed: $(cat "$tmp/calls")"; exit 1; }
grep -q -- '--notes 0,2,7 ' "$tmp/calls"
cmp "$tmp/all/rows.txt" "$tmp/all.single"
echo "resume: only the killed part ran again; identical"
