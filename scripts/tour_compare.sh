#!/usr/bin/env bash
# Compare two screen tours (scripts/tour.sh) byte for byte.
#
# Usage: scripts/tour_compare.sh DIR1 DIR2
#
# Exit status 0 when both hold the same files with the same bytes. Otherwise
# it names each file that differs or exists on one side only and, for a
# capture, shows the differing rows without their escape sequences and then
# with them (the attributes), so that a change of colour alone is seen too.
set -uo pipefail

if [ $# -ne 2 ] || [ ! -d "$1" ] || [ ! -d "$2" ]; then
    echo "usage: $0 DIR1 DIR2" >&2
    exit 2
fi
a=$1
b=$2

if diff -rq "$a" "$b" >/dev/null; then
    echo "same: $(find "$a" -type f | wc -l) files"
    exit 0
fi

plain() { sed 's/\x1b\[[0-9;]*m//g' "$1"; }
status=1
diff -rq "$a" "$b" | while read -r line; do
    echo "$line"
    case $line in
        Files\ *\ and\ *\ differ)
            f1=${line#Files }
            f1=${f1%% and *}
            f2=${line#* and }
            f2=${f2% differ}
            case $f1 in
                *.txt)
                    echo "--- text:"
                    diff <(plain "$f1") <(plain "$f2")
                    echo "--- with attributes:"
                    diff <(cat -v "$f1") <(cat -v "$f2")
                    ;;
                *)
                    cmp "$f1" "$f2"
                    ;;
            esac
            ;;
    esac
done
exit $status
