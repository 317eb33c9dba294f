#!/bin/bash
# against-grep.sh HITVIEW DOCUMENT CHUNK TERM...: hitview finds what grep -o -b finds. For
# each term alone, every occurrence and then the second and fourth; then all the terms at
# once, whose hits are the union of grep's, ordered by offset and then length. A term of the
# scripts written without spaces is found inside the runs of its script, as grep finds it.
# With GREP_TEXT set grep reads that file: the UTF-8 text of a DOCUMENT in another encoding,
# whose offsets hitview counts in that UTF-8.
set -euo pipefail
hitview=$1 document=$2 chunk=$3
shift 3
text=${GREP_TEXT:-$document}
export LC_ALL=C
fail() {
    echo "against-grep: $*" >&2
    exit 1
}
# OFFSET:WORD lines of hitview hits, without the length, which WORD gives.
hits() {
    "$hitview" hits --chunk "$chunk" "$@" "$document" | awk '{ print $1 ":" $3 }'
}
union=""
arguments=()
for term in "$@"; do
    expected=$(grep -o -b -F -e "$term" "$text" || true)
    [ -n "$expected" ] || fail "grep finds no $term in $document: a term that shows nothing"
    found=$(hits -e "$term")
    [ "$found" = "$expected" ] || fail "-e $term in $document (chunk $chunk):
hitview:
$found
grep -o -b:
$expected"
    numbered=$(printf '%s\n' "$expected" | sed -n '2p;4p')
    found=$(hits -e "$term@1,3")
    [ "$found" = "$numbered" ] || fail "-e $term@1,3 in $document: $found, not $numbered"
    union+="$expected"$'\n'
    arguments+=(-e "$term")
done
expected=$(printf '%s' "$union" | awk -F: '{ printf "%012d %06d %s\n", $1, length($2), $0 }' |
    sort | cut -d' ' -f3-)
found=$(hits "${arguments[@]}")
[ "$found" = "$expected" ] || fail "all terms at once in $document:
hitview:
$found
expected:
$expected"
echo "$# terms in $(basename "$document") with chunks of $chunk: as grep -o -b finds them"
