#!/usr/bin/env python3
"""Line coverage per folder of src/ from the gcov counts of a build tree.

    scripts/coverage_table.py BUILD_DIR [SOURCE_DIR]

Runs gcov (JSON output) on every object's notes (.gcno) under BUILD_DIR, keeps the
lines of the files under SOURCE_DIR/src (headers reached through the build
tree's links included), counts a line as executed when any object executed
it, and prints a table: one row per folder of src/ (src/main.cpp as "main"),
then src/ as a whole, then the files of each folder with the lines they
left unexecuted when --files is given.
"""
import json
import os
import subprocess
import sys
import tempfile
from collections import defaultdict


def gcno_files(build_dir):
    for root, _, names in os.walk(build_dir):
        for n in names:
            if n.endswith(".gcno"):
                yield os.path.join(root, n)


def line_counts(build_dir, src_dir):
    """{source path: {line: executed}} over every object of the build."""
    lines = defaultdict(dict)
    with tempfile.TemporaryDirectory() as work:
        # Every object the build made: one that never ran (no .gcda) counts
        # its lines as not executed.
        for gcno in gcno_files(build_dir):
            out = subprocess.run(["gcov", "--json-format", "--stdout", "-o", os.path.dirname(gcno), gcno],
                                 cwd=work, capture_output=True, check=True).stdout
            # One JSON document a line, one per object.
            for doc in out.splitlines():
                if not doc.strip():
                    continue
                data = json.loads(doc)
                cwd = data.get("current_working_directory", work)
                for f in data.get("files", []):
                    path = os.path.realpath(os.path.join(cwd, f["file"]))
                    if not path.startswith(src_dir + os.sep):
                        continue
                    seen = lines[path]
                    for ln in f["lines"]:
                        n = ln["line_number"]
                        seen[n] = seen.get(n, False) or ln["count"] > 0
    return lines


def folder_of(path, src_dir):
    rel = os.path.relpath(path, src_dir)
    return rel.split(os.sep)[0] if os.sep in rel else os.path.splitext(rel)[0]


def main(argv):
    show_files = "--files" in argv
    args = [a for a in argv[1:] if a != "--files"]
    if not args:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build_dir = os.path.realpath(args[0])
    src_dir = os.path.realpath(os.path.join(args[1] if len(args) > 1 else ".", "src"))
    lines = line_counts(build_dir, src_dir)
    if not lines:
        print("no gcov counts for src/ under " + build_dir, file=sys.stderr)
        return 1
    folders = defaultdict(lambda: [0, 0])
    for path, seen in lines.items():
        f = folders[folder_of(path, src_dir)]
        f[0] += sum(seen.values())
        f[1] += len(seen)
    total = [sum(v[0] for v in folders.values()), sum(v[1] for v in folders.values())]
    print("| Folder | Lines executed | Lines | Coverage |")
    print("|---|---:|---:|---:|")
    for name in sorted(folders):
        hit, all_ = folders[name]
        print(f"| {name}/ | {hit} | {all_} | {100.0 * hit / all_:.1f} % |" if name != "main" else
              f"| main.cpp | {hit} | {all_} | {100.0 * hit / all_:.1f} % |")
    print(f"| **src/** | {total[0]} | {total[1]} | {100.0 * total[0] / total[1]:.1f} % |")
    if show_files:
        for path in sorted(lines):
            seen = lines[path]
            missed = sorted(n for n, hit in seen.items() if not hit)
            print(f"{os.path.relpath(path, src_dir)}: {len(seen) - len(missed)}/{len(seen)}"
                  + (" missed " + ",".join(map(str, missed)) if missed else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
