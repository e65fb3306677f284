"""Checks quenzel-cli's DXF of tests/fixtures/every_type.vlx with ezdxf: the audit finds no error,
and every object type became the entity a CAD user expects, in feet (the drawing's unit)."""
import math
import sys
from collections import Counter

import ezdxf

FT = 1 / 0.3048  # metres to feet

doc = ezdxf.readfile(sys.argv[1])
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def near(a, b, tol=1e-6):
    return abs(a - b) <= tol * max(1.0, abs(a), abs(b))


auditor = doc.audit()
check(not auditor.errors, f"audit errors: {[e.message for e in auditor.errors]}")
check(doc.header.get("$INSUNITS") == 2, "units are not feet")

msp = doc.modelspace()
kinds = Counter(e.dxftype() for e in msp)
for kind in ["LINE", "CIRCLE", "ELLIPSE", "ARC", "TEXT", "LWPOLYLINE", "SPLINE", "HATCH",
             "INSERT", "POINT"]:
    check(kinds[kind] > 0, f"no {kind} in the model space: {dict(kinds)}")

# Nine LINE objects at their places (the first from 20,420 to 170,420).
lines = [(e.dxf.start, e.dxf.end) for e in msp.query("LINE")]
check(any(near(s.x, 20 * FT) and near(s.y, 420 * FT) and near(t.x, 170 * FT) for s, t in lines),
      "the first LINE is missing")
# CIRCLE 360,380 radius 30; the one with aspect 2 an ELLIPSE of ratio 0.5.
circle = msp.query("CIRCLE")[0]
check(near(circle.dxf.radius, 30 * FT) and near(circle.dxf.center.x, 360 * FT), "CIRCLE")
ellipse = msp.query("ELLIPSE")[0]
check(near(ellipse.dxf.ratio, 0.5) and near(ellipse.dxf.major_axis.x, 40 * FT), "ELLIPSE")
# ARC 300,250 radius 40 from 0.5 to 2.5 radians clockwise: anticlockwise from -2.5 to -0.5.
arc = msp.query("ARC")[0]
check(near(arc.dxf.radius, 40 * FT), "ARC radius")
check(near(arc.dxf.start_angle, 360 - math.degrees(2.5)), f"ARC start {arc.dxf.start_angle}")
check(near(arc.dxf.end_angle, 360 - math.degrees(0.5)), f"ARC end {arc.dxf.end_angle}")
# Texts with their height and angle.
texts = {t.dxf.text: t for t in msp.query("TEXT")}
check("Quenzel 1:50" in texts and near(texts["Quenzel 1:50"].dxf.height, 20 * FT), "TEXT")
check("UP" in texts and near(texts["UP"].dxf.rotation, 90), "TEXT angle")
# BOX, POLY and COMPLX as LWPOLYLINE: closed 4 and 6 vertices, open 5.
polylines = sorted((len(p), p.closed) for p in msp.query("LWPOLYLINE"))
check(all(p in polylines for p in [(4, True), (5, False), (6, True)]), f"polylines {polylines}")
# BEZIER as a quadratic spline by control points, SPLINE through its 5 vertices.
splines = msp.query("SPLINE")
check(sorted((s.dxf.degree, len(s.control_points), len(s.fit_points)) for s in splines) ==
      [(2, 3, 0), (3, 0, 5)], "SPLINE")
# The fills: SOLID circle, CROSS box, DOT polygon, HORIZ polyline.
patterns = sorted(h.dxf.pattern_name for h in msp.query("HATCH"))
check(patterns == ["QZ_CROSS", "QZ_DOT", "QZ_HORIZ", "SOLID"], f"hatches {patterns}")
# The symbol as BLOCK and INSERT, scaled and turned; the DIM in a block of its own.
inserts = {i.dxf.name: i for i in msp.query("INSERT")}
door = inserts.get("DOOR")
check(door is not None and near(door.dxf.xscale, 1.5) and near(door.dxf.rotation,
                                                               math.degrees(0.4)), "INSERT DOOR")
check(Counter(e.dxftype() for e in doc.blocks["DOOR"]) == Counter({"LINE": 1, "ARC": 1}),
      "block DOOR")
dim = [n for n in inserts if n.startswith("QZ_DIM")]
check(len(dim) == 1 and any(e.dxftype() == "TEXT" for e in doc.blocks[dim[0]]), "DIM block")
# Layers 1 to 8 with their colours; line styles as line types; widths as line weights.
check([doc.layers.get(str(k)).dxf.color for k in range(1, 9)] ==
      [3, 4, 1, 150, 32, 112, 130, 10], "layer colours")
for name in ["DASHED", "CENTER", "PHANTOM", "QZ_CROSS", "QZ_HATCH", "QZ_NONE"]:
    check(name in doc.linetypes, f"line type {name}")
styled = sorted((e.dxf.linetype, e.dxf.lineweight) for e in msp.query("LINE")
                if e.dxf.linetype != "CONTINUOUS" or e.dxf.lineweight != 25)
check(("DASHED", 25) in styled and ("CONTINUOUS", 50) in styled and ("CONTINUOUS", 100) in styled,
      f"styles and widths {styled}")

for f in failures:
    print("FAIL:", f)
print(f"{1 if not failures else 0} passed, {1 if failures else 0} failed")
sys.exit(1 if failures else 0)
