"""Compares two `quenzel-cli info` listings: every object of the first whose type DXF carries as
itself (LINE, CIRCLE, STRING, BEZIER, ARC, COMPLX, MARK, SPLINE, SYMBOL) must be in the second
with the same attributes and slots, numbers within 1e-6 of their size. A CIRCLE's turn (B), which
nothing draws, is not compared; a SYMBOL's number may differ, its name may not."""
import sys

KINDS = {"LINE", "CIRCLE", "STRING", "BEZIER", "ARC", "COMPLX", "MARK", "SPLINE", "SYMBOL"}


def read(path):
    objects, symbols = [], {}
    for line in open(path):
        if line.startswith("# symbol "):
            _, _, number, name, *_ = line.split()
            symbols[number] = name
        elif not line.startswith("#") and line.strip():
            objects.append(line.split(" ", 12))
    return objects, symbols


def fields(obj, symbols):
    kind = obj[0]
    out = [kind] + obj[1:5]  # LAYER FILL STYLE WIDTH
    rest = " ".join(obj[5:]).replace(",", " ").split()
    if kind == "SYMBOL":
        out.append(symbols.get(rest[0], "?"))
    else:
        out.append(rest[0])  # PTS
    values = rest[1:]
    if kind == "CIRCLE":
        values = values[:5]
    if kind in ("COMPLX", "SPLINE"):
        values = values[:2] + values[6:]  # the end-vertex cache and the unused slots differ
    return out, values


def same(a, b):
    (ka, va), (kb, vb) = a, b
    if ka != kb or len(va) != len(vb):
        return False
    for x, y in zip(va, vb):
        try:
            fx, fy = float(x), float(y)
            if abs(fx - fy) > 1e-6 * max(1.0, abs(fx)):
                return False
        except ValueError:
            if x != y:
                return False
    return True


first, first_symbols = read(sys.argv[1])
second, second_symbols = read(sys.argv[2])
others = [fields(o, second_symbols) for o in second]
missing = []
for obj in first:
    if obj[0] not in KINDS:
        continue
    f = fields(obj, first_symbols)
    if not any(same(f, o) for o in others):
        missing.append(" ".join(obj).strip())
for m in missing:
    print("FAIL: not read back:", m)
print(f"{0 if missing else 1} passed, {1 if missing else 0} failed")
sys.exit(1 if missing else 0)
