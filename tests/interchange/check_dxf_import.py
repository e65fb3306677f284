"""Checks `quenzel-cli info` of the drawing imported from make_dxf_fixture.py's DXF (millimetres,
so 100 mm are 0.1 drawing units) and the import's report."""
import math
import sys

MM = 0.001
listing, report = open(sys.argv[1]).read(), open(sys.argv[2]).read()
objects = [l.split() for l in listing.splitlines() if l and not l.startswith("#")]
failures = []


def find(kind, layer, *values):
    for o in objects:
        if o[0] != kind or int(o[1]) != layer:
            continue
        numbers = [float(v) for v in o[6:6 + len(values)]]
        if all(abs(a - b) <= 1e-6 + 1e-6 * abs(b) for a, b in zip(numbers, values)):
            return o
    failures.append(f"no {kind} on layer mask {layer} at {values}")
    return None


find("LINE", 1, 0, 0, 100 * MM, 0)                      # layer 0 goes to layer 1
# WALLS takes the next layer after "Defpoints" (the file's first other layer): layer 2.
walls = find("LINE", 2, 0, 10 * MM, 100 * MM, 0)
if walls and (walls[3], walls[4]) != ("1", "1"):
    failures.append(f"WALLS line not DASHED and THICK: {walls}")
find("CIRCLE", 4, 50 * MM, 50 * MM, 20 * MM, 0, 1)      # layer "3" is layer 3 (mask 4)
find("ARC", 1, 0, 0, 10 * MM, 1, 1.5 * math.pi, 2 * math.pi)
find("CIRCLE", 1, 200 * MM, 0, 30 * MM, 0, 2)           # ellipse along X: aspect 2
find("ARC", 1, 200 * MM, 100 * MM, 15 * MM, 0.5)         # upright half ellipse
turned = [o for o in objects if o[0] == "COMPLX" and abs(float(o[6]) - 320 * MM) < 1e-6]
if not turned:
    failures.append("the turned ellipse is no polyline")
find("LINE", 1, 0, 0, 10 * MM, 0)                       # bulged polyline: line, arc, line
find("ARC", 1, 10 * MM, 5 * MM, 5 * MM, 1)
find("COMPLX", 1, 0, 50 * MM)
find("SPLINE", 1, 0, 0)
open_spline = [o for o in objects if o[0] == "COMPLX" and abs(float(o[6])) < 1e-9 and
               abs(float(o[7]) - 100 * MM) < 1e-9]
if not open_spline or int(open_spline[0][5]) < 8:
    failures.append("the control-point spline is not a polyline through the curve")
hello = find("STRING", 1, 0, -20 * MM, 3.75 * MM, 5 * MM, math.cos(math.pi / 6), 0.5)
if hello and hello[-1] != '"Hello"':
    failures.append(f"TEXT {hello}")
find("STRING", 1, 0, -44 * MM, 3 * MM, 4 * MM)         # MTEXT: one STRING a line
if '"Line one"' not in listing or '"Line two"' not in listing:
    failures.append("MTEXT lines")
chair = find("SYMBOL", 1, 300 * MM, 300 * MM, 2, 2, math.pi / 4)
if "# symbol 1 CHAIR 2" not in listing:
    failures.append("block Chair is not symbol CHAIR with 2 members")
find("MARK", 1, 5 * MM, 5 * MM)
solid = [o for o in objects if o[0] == "COMPLX" and o[2] == "2"]
hatched = [o for o in objects if o[0] == "COMPLX" and o[2] not in ("0", "2")]
if not solid or not hatched:
    failures.append("hatch boundaries are not filled polylines")
for kind in ["DIMENSION", "SOLID", "XLINE"]:
    if kind not in report:
        failures.append(f"{kind} not reported: {report}")
if "not represented" not in report:
    failures.append(f"no report: {report}")
if "# unit 1 MM" not in listing:
    failures.append("the drawing is not in millimetres")

for f in failures:
    print("FAIL:", f)
print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
sys.exit(1 if failures else 0)
