"""Builds, with ezdxf, a DXF in millimetres holding every entity kind quenzel-cli import reads,
and a few it cannot represent (a dimension, a 2-D solid, a construction line)."""
import math
import sys

import ezdxf

doc = ezdxf.new("R2000", setup=True)
doc.header["$INSUNITS"] = 4
doc.layers.add("WALLS", color=1, linetype="DASHED")
doc.layers.add("3", color=5)
msp = doc.modelspace()
msp.add_line((0, 0), (100, 0))
msp.add_line((0, 10), (100, 10), dxfattribs={"layer": "WALLS", "lineweight": 50})
msp.add_circle((50, 50), 20, dxfattribs={"layer": "3"})
msp.add_arc((0, 0), 10, 0, 90)
msp.add_ellipse((200, 0), major_axis=(30, 0), ratio=0.5)
msp.add_ellipse((200, 100), major_axis=(0, 30), ratio=0.5, start_param=0, end_param=math.pi)
msp.add_ellipse((300, 0), major_axis=(20, 20), ratio=0.5)
msp.add_lwpolyline([(0, 0, 0), (10, 0, 1), (10, 10, 0)], format="xyb", close=True)
msp.add_polyline2d([(0, 50), (20, 50), (20, 70)])
msp.add_spline([(0, 0), (10, 20), (30, 10), (40, 30)])
msp.add_open_spline([(0, 100), (10, 120), (30, 80), (40, 100)], degree=3)
msp.add_text("Hello", dxfattribs={"height": 5, "rotation": 30, "insert": (0, -20)})
msp.add_mtext("Line one\\PLine two", dxfattribs={"char_height": 4, "insert": (0, -40)})
chair = doc.blocks.new("Chair")
chair.add_line((0, 0), (10, 0))
chair.add_circle((5, 5), 3)
msp.add_blockref("Chair", (300, 300), dxfattribs={"xscale": 2, "yscale": 2, "rotation": 45})
msp.add_point((5, 5))
hatch = msp.add_hatch(color=2)
hatch.set_solid_fill()
hatch.paths.add_polyline_path([(500, 500), (600, 500), (600, 600), (500, 600)], is_closed=True)
pattern = msp.add_hatch()
pattern.set_pattern_fill("ANSI31", scale=1)
pattern.paths.add_polyline_path([(700, 500), (800, 500), (800, 600)], is_closed=True)
dim = msp.add_linear_dim(base=(0, 200), p1=(0, 150), p2=(100, 150))
dim.render()
msp.add_solid([(0, 300), (10, 300), (0, 310)])
msp.add_xline((0, 0), (1, 1))
doc.saveas(sys.argv[1])
