#!/bin/bash
# against-grep.sh HITVIEW DOCUMENT CHUNK TERM...: hitview finds what grep -o -b finds. For
# each term alone, every occurrence and then the second and fourth; then all the terms at
# once, whose hits are the union of grep's, ordered by offset and then length. A term of the
# scripts written without spaces is found inside the runs of its script, as grep finds it.
# With GREP_ENCODING set, DOCUMENT is in that encoding: grep looks for each term's bytes in it,
# whose offsets hitview tells as the file's, and its words are read back as UTF-8.
set -euo pipefail
hitview=$1 document=$2 chunk=$3
shift 3
encoding=${GREP_ENCODING:-}
export LC_ALL=C
# grep -o -b of one term in the document, its words in UTF-8.
grep_for() {
    if [ -z "$encoding" ]; then
        grep -o -b -F -e "$1" "$document" || true
    else
        grep -o -b -F -e "$(printf '%s' "$1" | iconv -f UTF-8 -t "$encoding")" "$document" |
            iconv -f "$encoding" -t UTF-8 || true
    fi
}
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
    expected=$(grep_for "$term")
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
