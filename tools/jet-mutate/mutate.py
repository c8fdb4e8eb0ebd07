#!/usr/bin/env python3
"""Changes bytes of the table definitions of the real Jet fixtures, one byte per copy, and
reads each copy with the program's reader (jet-dump). A table must read exactly as in the
sound file or be refused; a table read otherwise, a hang or a crash is reported and makes the
exit status 1.

    tools/jet-mutate/mutate.py [--build build] [--count 300] [--seed 1] [FILE ...]

Builds jet-dump in the build folder first. FILEs default to the sound fixtures."""
import argparse, os, random, re, struct, subprocess, sys, tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FIXTURES = os.environ.get("VOXBRIDGE_FIXTURES", os.path.join(ROOT, "..", "shared", "fixtures"))
SOUND = ["jet3-test.mdb", "jet3-index-codes.mdb", "jet4-test2.mdb", "jet4-unicode.mdb"]


def dump(tool, path):
    """Table name -> its dump, or None where refused; None for the whole file when refused.
    Raises RuntimeError on a hang or a crash."""
    try:
        run = subprocess.run([tool, path], capture_output=True, timeout=120)
    except subprocess.TimeoutExpired:
        raise RuntimeError("hang")
    if run.returncode != 0:
        raise RuntimeError("exit %d" % run.returncode)
    text = run.stdout.decode("latin-1")
    if text.startswith("file refused"):
        return None
    tables, name = {}, None
    for line in text.splitlines(keepends=True):
        m = re.match(r'table "(.*)"( refused.*)?$', line.rstrip("\n"))
        if m:
            name = m.group(1)
            tables[name] = None if m.group(2) else line
        elif name is not None and tables[name] is not None:
            tables[name] += line
    return tables


def definitions(data):
    """For each table definition: the file offsets of the bytes its length covers."""
    ps = 2048 if data[0x14] == 0 else 4096
    pages = len(data) // ps
    kinds = [data[p * ps] for p in range(pages)]
    nexts = [struct.unpack_from("<I", data, p * ps + 4)[0] for p in range(pages)]
    further = {nexts[p] for p in range(pages) if kinds[p] == 2}
    for first in range(pages):
        if kinds[first] != 2 or first in further:
            continue
        chain, p = [], first
        while p and p < pages and kinds[p] == 2 and p not in chain and len(chain) < 64:
            chain.append(p)
            p = nexts[p]
        length = min(struct.unpack_from("<I", data, first * ps + 8)[0], ps + (len(chain) - 1) * (ps - 8))
        offsets = []
        for o in range(8, length):
            if o < ps:
                offsets.append(first * ps + o)
            else:
                k, r = divmod(o - ps, ps - 8)
                offsets.append(chain[k + 1] * ps + 8 + r)
        yield first, offsets


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--count", type=int, default=300, help="copies per file")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("files", nargs="*")
    args = ap.parse_args()
    subprocess.run(["cmake", "--build", args.build, "--target", "jet-dump"], check=True, stdout=subprocess.DEVNULL)
    tool = os.path.join(args.build, "tools", "jet-mutate", "jet-dump")
    files = args.files or [os.path.join(FIXTURES, "jet", f) for f in SOUND]
    rng = random.Random(args.seed)
    faults = 0
    counts = {"same": 0, "refused": 0, "file refused": 0}
    with tempfile.TemporaryDirectory() as tmp:
        for path in files:
            data = open(path, "rb").read()
            sound = dump(tool, path)
            spots = [(first, o) for first, offsets in definitions(data) for o in offsets]
            for _ in range(args.count):
                first, at = rng.choice(spots)
                how = rng.choice(["+1", "-1", "bit"])
                new = (data[at] + 1) % 256 if how == "+1" else (data[at] - 1) % 256 if how == "-1" \
                    else data[at] ^ (1 << rng.randrange(8))
                copy = bytearray(data)
                copy[at] = new
                variant = os.path.join(tmp, "variant.mdb")
                with open(variant, "wb") as f:
                    f.write(copy)
                what = "%s: definition on page %d, byte %d %02x -> %02x" % (
                    os.path.basename(path), first, at, data[at], new)
                try:
                    got = dump(tool, variant)
                except RuntimeError as e:
                    print("FAULT %s: %s" % (what, e))
                    faults += 1
                    continue
                if got is None:
                    counts["file refused"] += 1
                    continue
                for table, want in sound.items():
                    if table not in got:
                        continue  # the import names a missing table as not imported
                    if got[table] is None:
                        counts["refused"] += 1
                    elif got[table] == want:
                        counts["same"] += 1
                    else:
                        print("FAULT %s: table %s read otherwise without a word" % (what, table))
                        faults += 1
    print("tables read as sound: %(same)d, tables refused: %(refused)d, files refused: %(file refused)d" % counts)
    print("faults: %d" % faults)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
