// DXF import through dxflib.
//
// Index: [SECTION] What the file holds, before anything is placed, [SECTION] Placing,
// [SECTION] Guards for the reader, [SECTION] Import.
#include "output/dxf_import.h"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "database/memory_budget.h"
#include "database/object_geometry.h"
#include "database/scoped_value.h"
#include "database/symbol_table.h"
#include "graphics/fill.h"
#include "graphics/primitives.h"
#include "output/dxf_export.h"
#include "output/dxf_text.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kAdvancePerHeight = 0.75;  // as the export writes a width factor of 1
constexpr int kMaxVertices = kMaxListEntries + 1;
constexpr int kMaxBlockDepth = 8;
constexpr int kMaxArray = 256;  // columns or rows of an INSERT array
// Objects one import may make before placing any (inserts of inserts multiply): beyond the
// largest object table, so a file never runs away with time or memory.
constexpr size_t kMaxExpanded = 40000;

// [SECTION] What the file holds, before anything is placed

// One thing to place: an object record (not in the store), or an INSERT of a block.
struct DxfItem {
  ObjectRecord record;  // type 0 for an INSERT
  std::string block;
  double x = 0, y = 0, sx = 1, sy = 1, angle = 0;  // INSERT: place, scales, angle (radians)
  int cols = 1, rows = 1;
  double col_spacing = 0, row_spacing = 0;
  bool from_hatch = false;  // a boundary loop of a HATCH
};

struct DxfBlock {
  double base_x = 0, base_y = 0;
  std::vector<DxfItem> items;
  int symbol = 0;         // the symbol made of it; 0 none yet, -1 none possible
  bool building = false;  // being made into a symbol (a block holding itself)
};

struct LayerInfo {
  uint8_t mask = 1;
  std::string linetype;
  int lineweight = -1;
  bool hidden = false;  // off or frozen in the file
};

// An entity's object coordinate system as seen from above: where its X and Y axes and its
// elevation along the normal go in the drawing's X and Y (the arbitrary axis algorithm).
struct Ocs {
  double xx = 1, xy = 0;  // the X axis
  double yx = 0, yy = 1;  // the Y axis
  double ox = 0, oy = 0;  // the elevation's shift

  bool Identity() const { return xx == 1 && xy == 0 && yx == 0 && yy == 1 && ox == 0 && oy == 0; }
  // Seen from below: the normal points down, so the plane is mirrored.
  bool Mirrored() const { return xx * yy - xy * yx < 0; }
  // The axes are perpendicular and of one length: circles stay circles.
  bool Conformal() const {
    return std::abs(xx * yx + xy * yy) < 1e-9 && std::abs(std::hypot(xx, xy) - 1) < 1e-9 &&
           std::abs(std::hypot(yx, yy) - 1) < 1e-9;
  }
  WorldPoint Map(double x, double y) const { return {x * xx + y * yx + ox, x * xy + y * yy + oy}; }
  std::pair<double, double> Direction(double x, double y) const {
    return {x * xx + y * yx, x * xy + y * yy};
  }
  // The drawing's angle of the direction at angle a (radians) in the plane.
  double Angle(double a) const {
    const auto [x, y] = Direction(std::cos(a), std::sin(a));
    return std::atan2(y, x);
  }
};

Ocs OcsOf(double nx, double ny, double nz, double elevation) {
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (!(length > 0) || !std::isfinite(length)) return {};
  nx /= length;
  ny /= length;
  nz /= length;
  if (nx == 0 && ny == 0 && nz == 1 && elevation == 0) return {};
  // The X axis: (0, 1, 0) x N for a normal near Z, else (0, 0, 1) x N.
  double ax = 0, ay = 0, az = 0;
  if (std::abs(nx) < 1.0 / 64 && std::abs(ny) < 1.0 / 64) {
    ax = nz;
    az = -nx;
  } else {
    ax = -ny;
    ay = nx;
  }
  const double a = std::sqrt(ax * ax + ay * ay + az * az);
  ax /= a;
  ay /= a;
  az /= a;
  // The Y axis: N x X.
  Ocs o;
  o.xx = ax;
  o.xy = ay;
  o.yx = ny * az - nz * ay;
  o.yy = nz * ax - nx * az;
  o.ox = elevation * nx;
  o.oy = elevation * ny;
  return o;
}

double Norm(double a) {
  a = std::fmod(a, 2 * kPi);
  return a < 0 ? a + 2 * kPi : a;
}

// The clockwise angle of a point relative to an ellipse's centre (radii rx, ry).
double ClockwiseAngle(double dx, double dy, double rx, double ry) {
  return Norm(std::atan2(-dy / ry, dx / rx));
}

class Reader : public DL_CreationAdapter {
 public:
  Reader(double k, DxfImportResult* result) : k_(k), result_(result) {}

  // Reading from `stream` (of `size` bytes) stops, its unread bytes noted, as soon as the model
  // space holds more objects than the store has entries or memory for: each of them would be
  // placed, in order, so nothing after them could be kept.
  void StopWhenFull(std::istream* stream, size_t size) {
    stream_ = stream;
    stream_size_ = size;
    room_objects_ = std::max(ObjectStore.limit - ObjectStore.count, 0);
    room_bytes_ = std::max<int64_t>(FreeMemory(), 0);
  }

  std::vector<DxfItem> model;
  std::map<std::string, DxfBlock> blocks;
  std::map<std::string, LayerInfo> layers;
  int insunits = -1;
  // The rotations (degrees) of the file's MTEXT entities in order, NaN for none.
  std::vector<double> mtext_rotations;

  void Finish() {
    FlushPending();
    MergeHatches(&model);
    for (auto& [name, block] : blocks) MergeHatches(&block.items);
    // A layer is hidden when every file layer it takes is.
    uint8_t shown = 0, hidden = 0;
    for (const auto& [name, info] : layers) (info.hidden ? hidden : shown) |= info.mask;
    result_->hidden_layers = static_cast<uint8_t>(hidden & ~shown);
  }

  // [SECTION] Tables and variables

  void setVariableInt(const std::string& key, int value, int) override {
    if (key == "$INSUNITS") insunits = value;
  }
  void addLayer(const DL_LayerData& data) override {
    LayerInfo& info = LayerOf(data.name);
    const DL_Attributes a = getAttributes();
    info.hidden = data.off || a.getColor() < 0 || (data.flags & 1) != 0;
    info.linetype = a.getLinetype();
    info.lineweight = a.getWidth();
    int number = 0;
    if (data.name.size() == 1 && data.name[0] >= '1' && data.name[0] <= '8') {
      number = data.name[0] - '0';
      result_->layer_colours[number - 1] = std::abs(a.getColor());
    }
  }

  // [SECTION] Blocks

  void addBlock(const DL_BlockData& data) override {
    FlushPending();
    block_ = data.name;
    DxfBlock& b = blocks[block_];
    b.base_x = data.bpx * k_;
    b.base_y = data.bpy * k_;
    b.items.clear();
  }
  void endBlock() override {
    FlushPending();
    block_.clear();
  }
  // A POLYLINE's vertices are entities of their own (dxflib also reports an end of section
  // between them): it ends with its SEQEND or the next entity, not with the end of its header.
  void endSection() override {
    if (pending_ != PENDING_POLYLINE) FlushPending();
  }
  void endEntity() override {
    if (pending_ != PENDING_POLYLINE) FlushPending();
  }
  void endSequence() override { FlushPending(); }

  // [SECTION] Entities

  void addPoint(const DL_PointData& d) override {
    FlushPending();
    ObjectRecord r = Base(OBJ_MARK);
    r.Xr = d.x * k_;
    r.Yr = d.y * k_;
    r.A = 1.0;
    Add(std::move(r));
  }
  void addLine(const DL_LineData& d) override {
    FlushPending();
    ObjectRecord r = Base(OBJ_LINE);
    r.Xr = d.x1 * k_;
    r.Yr = d.y1 * k_;
    r.DX = (d.x2 - d.x1) * k_;
    r.DY = (d.y2 - d.y1) * k_;
    Add(std::move(r));
  }
  void addCircle(const DL_CircleData& d) override {
    FlushPending();
    const Ocs ocs = EntityOcs();
    if (!ocs.Conformal()) {
      AddOcsArc(ocs, d.cx * k_, d.cy * k_, std::abs(d.radius) * k_, 0, 2 * kPi);
      return;
    }
    ObjectRecord r = Base(OBJ_CIRCLE);
    const WorldPoint centre = ocs.Map(d.cx * k_, d.cy * k_);
    r.Xr = centre.X;
    r.Yr = centre.Y;
    r.DX = std::abs(d.radius) * k_;
    r.A = 1.0;
    Add(std::move(r));
  }
  void addArc(const DL_ArcData& d) override {
    FlushPending();
    double end = d.angle2;
    if (end <= d.angle1) end += 360;
    AddOcsArc(EntityOcs(), d.cx * k_, d.cy * k_, std::abs(d.radius) * k_, d.angle1 * kPi / 180,
              end * kPi / 180);
  }
  void addEllipse(const DL_EllipseData& d) override {
    FlushPending();
    const double cx = d.cx * k_, cy = d.cy * k_, mx = d.mx * k_, my = d.my * k_;
    const double major = std::hypot(mx, my), minor = major * std::abs(d.ratio);
    if (!(major > 0) || !std::isfinite(major)) return NotRepresented("ELLIPSE");
    const double span = d.angle2 - d.angle1;
    const bool whole = std::abs(std::abs(span) - 2 * kPi) < 1e-9 || span == 0;
    const auto point = [&](double p) {
      const double c = std::cos(p), s = std::sin(p);
      // major axis m, minor axis the major turned anticlockwise, times the ratio.
      return std::pair<double, double>{cx + mx * c - my * d.ratio * s,
                                       cy + my * c + mx * d.ratio * s};
    };
    if (std::abs(my) <= 1e-12 * major || std::abs(mx) <= 1e-12 * major) {
      const bool horizontal = std::abs(my) <= 1e-12 * major;
      const double rx = horizontal ? major : minor, ry = horizontal ? minor : major;
      if (!(rx > 0) || !(ry > 0)) return NotRepresented("ELLIPSE");
      if (whole) {
        ObjectRecord r = Base(OBJ_CIRCLE);
        r.Xr = cx;
        r.Yr = cy;
        r.DX = rx;
        r.A = rx / ry;
        Add(std::move(r));
        return;
      }
      const auto [x1, y1] = point(d.angle1);
      const auto [x2, y2] = point(d.angle2);
      AddArc(cx, cy, rx, ry, ClockwiseAngle(x2 - cx, y2 - cy, rx, ry),
             ClockwiseAngle(x1 - cx, y1 - cy, rx, ry), false);
      return;
    }
    // A turned ellipse: points on it.
    const double p1 = d.angle1,
                 p2 = whole ? d.angle1 + 2 * kPi : d.angle2 + (span < 0 ? 2 * kPi : 0);
    std::vector<WorldPoint> points;
    const int n = 96;
    for (int i = 0; i <= n; ++i) {
      const auto [x, y] = point(p1 + (p2 - p1) * i / n);
      points.push_back({x, y});
    }
    AddPolyline(points);
  }

  void addPolyline(const DL_PolylineData& d) override {
    FlushPending();
    pending_attributes_ = getAttributes();
    pending_ = PENDING_POLYLINE;
    polyline_closed_ = (d.flags & 1) != 0;
    // A 3-D polyline's vertices are in the drawing's coordinates.
    polyline_ocs_ = (d.flags & 8) ? Ocs{} : EntityOcs();
    vertices_.clear();
    bulges_.clear();
    if (d.flags & (16 | 64)) {
      pending_ = PENDING_NONE;  // polygon meshes and polyface meshes
      NotRepresented("POLYLINE mesh");
    }
  }
  void addVertex(const DL_VertexData& d) override {
    if (pending_ != PENDING_POLYLINE) return;
    vertices_.push_back(polyline_ocs_.Map(d.x * k_, d.y * k_));
    // Seen from below, an anticlockwise bulge turns clockwise.
    bulges_.push_back(polyline_ocs_.Mirrored() ? -d.bulge : d.bulge);
  }

  void addSpline(const DL_SplineData& d) override {
    FlushPending();
    pending_attributes_ = getAttributes();
    pending_ = PENDING_SPLINE;
    spline_ = d;
    knots_.clear();
    control_.clear();
    weights_.clear();
    fit_.clear();
  }
  void addControlPoint(const DL_ControlPointData& d) override {
    if (pending_ != PENDING_SPLINE) return;
    control_.push_back({d.x * k_, d.y * k_});
    weights_.push_back(d.w > 0 ? d.w : 1.0);
  }
  void addFitPoint(const DL_FitPointData& d) override {
    if (pending_ == PENDING_SPLINE) fit_.push_back({d.x * k_, d.y * k_});
  }
  void addKnot(const DL_KnotData& d) override {
    if (pending_ == PENDING_SPLINE) knots_.push_back(d.k);
  }

  void addInsert(const DL_InsertData& d) override {
    FlushPending();
    DxfItem item;
    item.block = d.name;
    item.x = d.ipx * k_;
    item.y = d.ipy * k_;
    item.sx = d.sx == 0 ? 1.0 : d.sx;
    item.sy = d.sy == 0 ? 1.0 : d.sy;
    item.angle = d.angle * kPi / 180;
    item.cols = std::clamp(d.cols, 1, kMaxArray);
    item.rows = std::clamp(d.rows, 1, kMaxArray);
    item.col_spacing = d.colSp * k_;
    item.row_spacing = d.rowSp * k_;
    if (const Ocs ocs = EntityOcs(); !ocs.Identity()) {
      const WorldPoint at = ocs.Map(item.x, item.y);
      item.x = at.X;
      item.y = at.Y;
      // The plane's turn comes on top of the insert's; seen from below, the block is mirrored
      // (about its X axis, with the angle turned the other way).
      const double turn = ocs.Angle(0);
      if (ocs.Mirrored()) {
        item.angle = turn - item.angle;
        item.sy = -item.sy;
        item.row_spacing = -item.row_spacing;
      } else {
        item.angle = turn + item.angle;
      }
    }
    item.record = Base(OBJ_SYMBOL);
    item.record.type = 0;
    if (getAttributes().isInPaperSpace()) {
      NotRepresented("paper space INSERT");
      return;
    }
    Items().push_back(std::move(item));
  }

  void addText(const DL_TextData& d) override {
    FlushPending();
    const std::string text = FontString(PlainDxfText(DecodeDxfString(d.text)));
    const double height = std::abs(d.height) * k_;
    const double x_scale = d.xScaleFactor > 0 ? d.xScaleFactor : 1.0;
    double width = height * kAdvancePerHeight * x_scale;
    const double n = static_cast<double>(std::max<size_t>(text.size(), 1));
    // In the entity's plane: the start of the baseline, its direction, and the text's height.
    double x = d.ipx * k_, y = d.ipy * k_, c = std::cos(d.angle), s = std::sin(d.angle);
    double h = height;
    const double ax = d.apx * k_, ay = d.apy * k_;
    const double span = std::hypot(ax - x, ay - y);
    if ((d.hJustification == 3 || d.hJustification == 5) && span > 0 && std::isfinite(span)) {
      // Aligned and fit: the text runs from the first point to the second; aligned keeps the
      // characters' proportions, fit keeps the height.
      c = (ax - x) / span;
      s = (ay - y) / span;
      width = span / n;
      if (d.hJustification == 3) h = width / (kAdvancePerHeight * x_scale);
    } else if (d.hJustification != 0 || d.vJustification != 0) {
      // Justified texts are placed by their alignment point; middle (4) is centred both ways.
      x = ax;
      y = ay;
      const double length = n * width;
      const int hj = d.hJustification;
      const double along = hj == 1 || hj == 4 ? length / 2 : hj == 2 ? length : 0.0;
      const double up = d.vJustification == 2 || (hj == 4 && d.vJustification == 0) ? h / 2
                        : d.vJustification == 3                                     ? h
                                                                                    : 0.0;
      x -= along * c - up * s;
      y -= along * s + up * c;
    }
    const Ocs ocs = EntityOcs();
    WorldPoint at = ocs.Map(x, y);
    auto [dc, ds] = ocs.Direction(c, s);
    const double scale = std::hypot(dc, ds);
    if (scale > 0) {
      dc /= scale;
      ds /= scale;
    }
    if (ocs.Mirrored()) {
      // Seen from below the text reads backwards: it is placed readable over the same stretch,
      // from its other end.
      const double length = n * width;
      at = {at.X + length * dc, at.Y + length * ds};
      dc = -dc;
      ds = -ds;
    }
    AddText(text, at.X, at.Y, width, h, dc, ds);
  }
  void addMTextChunk(const std::string& text) override { mtext_ += text; }
  void addMText(const DL_MTextData& d) override {
    FlushPending();
    const std::string all = mtext_ + d.text;
    mtext_.clear();
    const double height = std::abs(d.height) * k_;
    const double width = height * kAdvancePerHeight;
    // The rotation (group 50) is in degrees; a direction vector (11, 21) counts instead.
    const double rotation =
        mtext_index_ < mtext_rotations.size() ? mtext_rotations[mtext_index_] : std::nan("");
    ++mtext_index_;
    double angle = std::isfinite(rotation) ? rotation * kPi / 180 : 0.0;
    if (d.dirx != 0 || d.diry != 0) angle = std::atan2(d.diry, d.dirx);
    const double c = std::cos(angle), s = std::sin(angle);
    std::vector<std::string> lines;
    for (const std::u32string& line : PlainDxfMTextLines(DecodeDxfString(all))) {
      lines.push_back(FontString(line));
    }
    // The attachment point: rows 1..3 top, middle, bottom of the box; columns 1..3 left, centre,
    // right of each line.
    const int attachment = std::clamp(d.attachmentPoint, 1, 9) - 1;
    const int row = attachment / 3, column = attachment % 3;
    const double step = 2 * height;
    const double box = step * static_cast<double>(lines.size() - 1) + height;
    const double drop = height - (row == 0 ? 0.0 : row == 1 ? box / 2 : box);
    double x = d.ipx * k_ + drop * s, y = d.ipy * k_ - drop * c;
    for (const std::string& line : lines) {
      const double back = static_cast<double>(line.size()) * width * column / 2;
      AddText(line, x - back * c, y - back * s, width, height, c, s);
      x += step * s;
      y -= step * c;
    }
  }

  void addHatch(const DL_HatchData& d) override {
    FlushPending();
    pending_attributes_ = getAttributes();
    pending_ = PENDING_HATCH;
    hatch_fill_ = FillOfDxfHatch(d.pattern, d.angle, d.solid);
    hatch_ocs_ = EntityOcs();
    if (hatch_fill_ == 0) hatch_fill_ = FILL_RIGHT;
    loop_.clear();
  }
  void addHatchLoop(const DL_HatchLoopData&) override {
    if (pending_ != PENDING_HATCH) return;
    FlushLoop();
  }
  void addHatchEdge(const DL_HatchEdgeData& e) override {
    if (pending_ != PENDING_HATCH) return;
    const auto add = [this](double ocs_x, double ocs_y) {
      const auto [x, y] = hatch_ocs_.Map(ocs_x, ocs_y);
      if (loop_.empty() || loop_.back().X != Real48(x) || loop_.back().Y != Real48(y)) {
        loop_.push_back({x, y});
      }
    };
    if (!e.vertices.empty()) {
      for (const std::vector<double>& v : e.vertices) {
        if (v.size() >= 2) add(v[0] * k_, v[1] * k_);
      }
    } else if (e.type == 1) {
      add(e.x1 * k_, e.y1 * k_);
      add(e.x2 * k_, e.y2 * k_);
    } else if (e.type == 2 || e.type == 3) {
      const double a1 = e.angle1, a2 = e.angle2;
      double span = e.ccw ? a2 - a1 : a1 - a2;
      if (span <= 0) span += 2 * kPi;
      const double major = e.type == 3 ? std::hypot(e.mx, e.my) : e.radius;
      const double ux = e.type == 3 ? e.mx / major : 1.0, uy = e.type == 3 ? e.my / major : 0.0;
      const double ratio = e.type == 3 ? e.ratio : 1.0;
      for (int i = 0; i <= 32; ++i) {
        const double p = a1 + (e.ccw ? 1 : -1) * span * i / 32;
        const double u = major * std::cos(p), v = major * ratio * std::sin(p);
        add((e.cx + u * ux - v * uy) * k_, (e.cy + u * uy + v * ux) * k_);
      }
    } else if (e.type == 4) {
      for (const std::vector<double>& v : e.fitPoints.empty() ? e.controlPoints : e.fitPoints) {
        if (v.size() >= 2) add(v[0] * k_, v[1] * k_);
      }
    }
  }

  // Entities with no object of their own.
  void addXLine(const DL_XLineData&) override { Other("XLINE"); }
  void addRay(const DL_RayData&) override { Other("RAY"); }
  void addTrace(const DL_TraceData&) override { Other("TRACE"); }
  void add3dFace(const DL_3dFaceData&) override { Other("3DFACE"); }
  void addSolid(const DL_SolidData&) override { Other("SOLID"); }
  void addArcAlignedText(const DL_ArcAlignedTextData&) override { Other("ARCALIGNEDTEXT"); }
  void addAttribute(const DL_AttributeData&) override { Other("ATTRIB value"); }
  void addDimAlign(const DL_DimensionData&, const DL_DimAlignedData&) override { Dim(); }
  void addDimLinear(const DL_DimensionData&, const DL_DimLinearData&) override { Dim(); }
  void addDimRadial(const DL_DimensionData&, const DL_DimRadialData&) override { Dim(); }
  void addDimDiametric(const DL_DimensionData&, const DL_DimDiametricData&) override { Dim(); }
  void addDimAngular(const DL_DimensionData&, const DL_DimAngular2LData&) override { Dim(); }
  void addDimAngular3P(const DL_DimensionData&, const DL_DimAngular3PData&) override { Dim(); }
  void addDimOrdinate(const DL_DimensionData&, const DL_DimOrdinateData&) override { Dim(); }
  void addLeader(const DL_LeaderData&) override { Other("LEADER"); }
  void addImage(const DL_ImageData&) override { Other("IMAGE"); }

  void NotRepresented(const std::string& kind) { ++result_->not_represented[kind]; }

 private:
  enum Pending { PENDING_NONE, PENDING_POLYLINE, PENDING_SPLINE, PENDING_HATCH };

  void Other(const char* kind) {
    FlushPending();
    NotRepresented(kind);
  }
  void Dim() { Other("DIMENSION"); }

  std::vector<DxfItem>& Items() { return block_.empty() ? model : blocks[block_].items; }

  LayerInfo& LayerOf(const std::string& name) {
    auto it = layers.find(name);
    if (it != layers.end()) return it->second;
    LayerInfo info;
    int number = 0;
    if (name == "0") {
      number = 1;
    } else if (name.size() == 1 && name[0] >= '1' && name[0] <= '8') {
      number = name[0] - '0';
    } else {
      number = next_other_layer_ % 8 + 1;
      ++next_other_layer_;
    }
    info.mask = static_cast<uint8_t>(1u << (number - 1));
    return layers[name] = info;
  }

  // A record with the current entity's layer, line style and width.
  ObjectRecord Base(ObjectType type) {
    // A polyline, spline or hatch is made when the next entity begins: it keeps its own.
    const DL_Attributes a = flushing_ ? pending_attributes_ : getAttributes();
    const LayerInfo& layer = LayerOf(a.getLayer().empty() ? "0" : a.getLayer());
    ObjectRecord r;
    r.type = type;
    r.LAYER = layer.mask;
    std::string linetype = a.getLinetype();
    std::string upper = linetype;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    if (upper.empty() || upper == "BYLAYER" || upper == "BYBLOCK") linetype = layer.linetype;
    int weight = a.getWidth();
    if (weight < 0) weight = layer.lineweight;
    if (type != OBJ_STRING && type != OBJ_MARK) {
      r.STYLE = static_cast<uint8_t>(StyleOfDxfLinetype(linetype));
      r.WIDTH = static_cast<uint8_t>(WidthOfDxfLineweight(weight));
    }
    return r;
  }

  void Add(ObjectRecord r) {
    if (getAttributes().isInPaperSpace()) {
      // The sheet layout around the drawing (title blocks, viewports): not the drawing itself.
      NotRepresented(std::string("paper space ") + ObjectTypeName(r.type));
      return;
    }
    if (block_.empty() && !in_hatch_loop_) CountModelObject(r);
    DxfItem item;
    item.record = std::move(r);
    Items().push_back(std::move(item));
  }

  // One more object the model space will place for certain (a hatch's loop may merge into the
  // object it fills, an INSERT may place nothing: those are not counted), at its smallest size.
  void CountModelObject(const ObjectRecord& r) {
    ++model_objects_;
    model_bytes_ += RecordBytes(r.type);
    if (model_objects_ <= room_objects_ && model_bytes_ <= room_bytes_) return;
    if (!stream_ || !stream_->good()) return;
    const std::streamoff at = stream_->tellg();
    if (at >= 0 && static_cast<size_t>(at) < stream_size_) {
      result_->bytes_unread = stream_size_ - static_cast<size_t>(at);
    }
    // The DXF reader ends at the end of its stream.
    stream_->setstate(std::ios::eofbit);
  }

  // The object coordinate system of the entity being read.
  Ocs EntityOcs() {
    const DL_Extrusion* e = getExtrusion();
    if (!e || !e->getDirection()) return {};
    const double* n = e->getDirection();
    return OcsOf(n[0], n[1], n[2], e->getElevation() * k_);
  }

  // An arc of the entity's plane, anticlockwise from angle a to b (radians, b > a): an ARC or
  // CIRCLE where the plane shows circles as circles, else points along it.
  void AddOcsArc(const Ocs& ocs, double cx, double cy, double radius, double a, double b) {
    const bool whole = b - a >= 2 * kPi - 1e-12;
    if (ocs.Conformal()) {
      const WorldPoint centre = ocs.Map(cx, cy);
      if (whole) {
        if (!(radius > 0) || !std::isfinite(radius)) return NotRepresented("CIRCLE");
        ObjectRecord r = Base(OBJ_CIRCLE);
        r.Xr = centre.X;
        r.Yr = centre.Y;
        r.DX = radius;
        r.A = 1.0;
        Add(std::move(r));
        return;
      }
      double from = ocs.Angle(a), to = ocs.Angle(b);
      if (ocs.Mirrored()) std::swap(from, to);  // seen from below it runs clockwise
      // Anticlockwise from `from` to `to` is clockwise from -to to -from.
      AddArc(centre.X, centre.Y, radius, radius, Norm(-to), Norm(-from), false);
      return;
    }
    std::vector<WorldPoint> points;
    const int n = 96;
    for (int i = 0; i <= n; ++i) {
      const double p = a + (b - a) * i / n;
      points.push_back(ocs.Map(cx + radius * std::cos(p), cy + radius * std::sin(p)));
    }
    AddPolyline(points);
  }

  // A decoded text in the font's characters; those it lacks are counted.
  std::string FontString(std::u32string_view text) {
    int missing = 0;
    std::string out = FontText(text, &missing);
    if (missing > 0) result_->partly_lost["characters the font lacks (shown as ?)"] += missing;
    return out;
  }

  void AddText(const std::string& text, double x, double y, double width, double height, double c,
               double s) {
    if (text.empty()) return;
    ObjectRecord r = Base(OBJ_STRING);
    r.Xr = x;
    r.Yr = y;
    r.DX = width;
    r.DY = height;
    r.A = c;
    r.B = s;
    r.text = text.substr(0, kMaxTextLength);
    Add(std::move(r));
  }

  // An ARC (or a CIRCLE when whole) with radii rx, ry between the clockwise angles a and b.
  void AddArc(double cx, double cy, double rx, double ry, double a, double b, bool) {
    if (!(rx > 0) || !(ry > 0) || !std::isfinite(rx) || !std::isfinite(ry)) {
      return NotRepresented("ARC");
    }
    ObjectRecord r = Base(OBJ_ARC);
    r.Xr = cx;
    r.Yr = cy;
    r.DX = rx;
    r.DY = rx / ry;
    a = Norm(a);
    b = Norm(b);
    if (b <= a) b += 2 * kPi;
    r.A = a;
    r.B = b;
    Add(std::move(r));
  }

  // COMPLX objects through the points: a LINE for two, pieces of at most 256 vertices that join
  // for more.
  void AddPolyline(const std::vector<WorldPoint>& points, uint8_t fill = 0) {
    if (points.size() < 2) return;
    if (points.size() == 2 && fill == 0) {
      ObjectRecord r = Base(OBJ_LINE);
      r.Xr = points[0].X;
      r.Yr = points[0].Y;
      r.DX = points[1].X - points[0].X;
      r.DY = points[1].Y - points[0].Y;
      Add(std::move(r));
      return;
    }
    for (size_t start = 0; start + 1 < points.size(); start += kMaxVertices - 1) {
      const size_t end = std::min(points.size(), start + kMaxVertices);
      ObjectRecord r = Base(OBJ_COMPLX);
      r.FILL = fill;
      r.Xr = points[start].X;
      r.Yr = points[start].Y;
      for (size_t i = start + 1; i < end; ++i) {
        r.points.push_back({points[i].X - points[i - 1].X, points[i].Y - points[i - 1].Y});
      }
      r.PTS = static_cast<uint8_t>(r.points.size());
      r.DX = points[end - 1].X;
      r.DY = points[end - 1].Y;
      Add(std::move(r));
    }
  }

  void FlushPending() {
    const Pending p = pending_;
    pending_ = PENDING_NONE;
    ScopedValue<bool> flushing(flushing_, true);
    if (p == PENDING_POLYLINE) FlushPolyline();
    if (p == PENDING_SPLINE) FlushSpline();
    if (p == PENDING_HATCH) FlushLoop();
  }

  void FlushPolyline() {
    std::vector<WorldPoint> v = vertices_;
    std::vector<double> bulge = bulges_;
    if (v.empty()) return;
    if (polyline_closed_ && v.size() > 1) {
      v.push_back(v.front());
      bulge.push_back(0);
    }
    std::vector<WorldPoint> run{v[0]};
    for (size_t i = 1; i < v.size(); ++i) {
      const double b = bulge[i - 1];
      if (std::abs(b) > 1e-9 && std::isfinite(b)) {
        AddPolyline(run);
        AddBulge(v[i - 1], v[i], b);
        run.clear();
      }
      run.push_back(v[i]);
    }
    if (v.size() == 1) {
      NotRepresented("POLYLINE of one vertex");
      return;
    }
    AddPolyline(run);
  }

  // The arc from p to q that a bulge b (tan of a quarter of its angle, positive anticlockwise)
  // gives.
  void AddBulge(const WorldPoint& p, const WorldPoint& q, double b) {
    const double dx = q.X - p.X, dy = q.Y - p.Y, chord = std::hypot(dx, dy);
    if (!(chord > 0)) return;
    const double radius = chord * (1 + b * b) / (4 * std::abs(b));
    const double sagitta = std::abs(b) * chord / 2;
    const double d = radius - sagitta;  // from the chord's middle to the centre
    // The centre lies left of p->q for an anticlockwise arc of less than half a turn.
    const double side = b > 0 ? 1.0 : -1.0;
    const double mx = (p.X + q.X) / 2, my = (p.Y + q.Y) / 2;
    const double cx = mx - side * d * dy / chord, cy = my + side * d * dx / chord;
    const double tp = ClockwiseAngle(p.X - cx, p.Y - cy, radius, radius);
    const double tq = ClockwiseAngle(q.X - cx, q.Y - cy, radius, radius);
    // Anticlockwise from p to q is clockwise from q to p.
    if (b > 0) {
      AddArc(cx, cy, radius, radius, tq, tp, false);
    } else {
      AddArc(cx, cy, radius, radius, tp, tq, false);
    }
  }

  void FlushSpline() {
    const int degree = static_cast<int>(spline_.degree);
    bool unit_weights = true;
    for (double w : weights_) unit_weights = unit_weights && w == 1.0;
    if (fit_.size() >= 2 && fit_.size() <= static_cast<size_t>(kMaxVertices)) {
      ObjectRecord r = Base(OBJ_SPLINE);
      r.Xr = fit_[0].X;
      r.Yr = fit_[0].Y;
      for (size_t i = 1; i < fit_.size(); ++i) {
        r.points.push_back({fit_[i].X - fit_[i - 1].X, fit_[i].Y - fit_[i - 1].Y});
      }
      r.PTS = static_cast<uint8_t>(r.points.size());
      r.DX = fit_.back().X;
      r.DY = fit_.back().Y;
      Add(std::move(r));
      return;
    }
    if (degree == 2 && control_.size() == 3 && unit_weights && knots_.size() == 6 &&
        knots_[0] == knots_[2] && knots_[3] == knots_[5]) {
      ObjectRecord r = Base(OBJ_BEZIER);
      r.Xr = control_[0].X;
      r.Yr = control_[0].Y;
      r.DX = control_[2].X - control_[0].X;
      r.DY = control_[2].Y - control_[0].Y;
      r.A = control_[1].X - control_[0].X;
      r.B = control_[1].Y - control_[0].Y;
      Add(std::move(r));
      return;
    }
    const std::vector<WorldPoint> points = SplinePoints(degree);
    if (points.size() < 2) {
      NotRepresented("SPLINE");
      return;
    }
    AddPolyline(points);
  }

  // Points of the B-spline (De Boor) no farther from the curve than a thousandth of its control
  // polygon's size; fit points alone when it has no control points.
  std::vector<WorldPoint> SplinePoints(int degree) {
    const size_t n = control_.size();
    if (n == 0) return fit_;
    if (degree < 1 || n <= static_cast<size_t>(degree) || degree > 10) return control_;
    std::vector<double> knots = knots_;
    if (knots.size() != n + degree + 1) {
      knots.clear();  // clamped uniform knots
      for (size_t i = 0; i < n + degree + 1; ++i) {
        knots.push_back(std::clamp<double>(static_cast<double>(i) - degree, 0.0,
                                           static_cast<double>(n - degree)));
      }
    }
    for (size_t i = 1; i < knots.size(); ++i) {
      if (!(knots[i] >= knots[i - 1])) return control_;  // not a spline: its polygon
    }
    Extents box;
    for (const WorldPoint& p : control_) box.Add(p.X, p.Y);
    const double tolerance = std::max(box.max_x - box.min_x, box.max_y - box.min_y) / 1000 + 1e-12;
    const double t0 = knots[degree], t1 = knots[n];
    const auto at = [&](double t) {
      size_t span = static_cast<size_t>(degree);
      while (span + 1 < n && knots[span + 1] <= t) ++span;
      std::vector<double> x(degree + 1), y(degree + 1), w(degree + 1);
      for (int j = 0; j <= degree; ++j) {
        const size_t i = span - degree + j;
        const double weight = i < weights_.size() ? weights_[i] : 1.0;
        x[j] = control_[i].X * weight;
        y[j] = control_[i].Y * weight;
        w[j] = weight;
      }
      for (int r = 1; r <= degree; ++r) {
        for (int j = degree; j >= r; --j) {
          const size_t i = span - degree + j;
          const double denominator = knots[i + degree - r + 1] - knots[i];
          const double a = denominator > 0 ? (t - knots[i]) / denominator : 0.0;
          x[j] = (1 - a) * x[j - 1] + a * x[j];
          y[j] = (1 - a) * y[j - 1] + a * y[j];
          w[j] = (1 - a) * w[j - 1] + a * w[j];
        }
      }
      const double weight = w[degree] != 0 ? w[degree] : 1.0;
      return WorldPoint{x[degree] / weight, y[degree] / weight};
    };
    std::vector<WorldPoint> points{at(t0)};
    std::function<void(double, double, const WorldPoint&, const WorldPoint&, int)> refine =
        [&](double a, double b, const WorldPoint& pa, const WorldPoint& pb, int depth) {
          const double m = (a + b) / 2;
          const WorldPoint pm = at(m);
          const double ex = pm.X - (pa.X + pb.X) / 2, ey = pm.Y - (pa.Y + pb.Y) / 2;
          if (depth < 12 && (depth < 3 || std::hypot(ex, ey) > tolerance) &&
              points.size() < 100000) {
            refine(a, m, pa, pm, depth + 1);
            refine(m, b, pm, pb, depth + 1);
          } else {
            points.push_back(pb);
          }
        };
    if (t1 > t0) refine(t0, t1, points[0], at(t1 - (t1 - t0) * 1e-12), 0);
    return points;
  }

  void FlushLoop() {
    std::vector<WorldPoint> loop = std::move(loop_);
    loop_.clear();
    if (loop.size() < 3) return;
    if (loop.front().X != loop.back().X || loop.front().Y != loop.back().Y) {
      loop.push_back(loop.front());
    }
    std::vector<DxfItem>& items = Items();
    const size_t first = items.size();
    {
      ScopedValue<bool> in_loop(in_hatch_loop_, true);
      AddPolyline(loop, static_cast<uint8_t>(hatch_fill_));
    }
    for (size_t i = first; i < items.size(); ++i) items[i].from_hatch = true;
  }

  // A hatch of one boundary loop followed by the object it fills (a fillable object on the same
  // layer, not filled, with the loop's extents): the object takes the fill and the loop goes.
  static void MergeHatches(std::vector<DxfItem>* items) {
    std::vector<DxfItem>& v = *items;
    std::vector<DxfItem> kept;
    for (size_t i = 0; i < v.size(); ++i) {
      if (v[i].from_hatch && i + 1 < v.size() && !v[i + 1].from_hatch) {
        ObjectRecord& next = v[i + 1].record;
        const ObjectRecord& loop = v[i].record;
        Extents a, b;
        ExtendByObject(loop, a);
        ExtendByObject(next, b);
        const double size = std::max(a.max_x - a.min_x, a.max_y - a.min_y);
        const double tolerance = size * 1e-3 + 1e-9;
        if (next.type != 0 && TypeInfo(next.type).fillable && next.FILL == 0 &&
            next.LAYER == loop.LAYER && !a.empty && !b.empty &&
            std::abs(a.min_x - b.min_x) <= tolerance && std::abs(a.max_x - b.max_x) <= tolerance &&
            std::abs(a.min_y - b.min_y) <= tolerance && std::abs(a.max_y - b.max_y) <= tolerance) {
          next.FILL = loop.FILL;
          continue;
        }
      }
      kept.push_back(std::move(v[i]));
    }
    v = std::move(kept);
  }

  double k_;
  DxfImportResult* result_;
  std::istream* stream_ = nullptr;
  size_t stream_size_ = 0;
  int64_t room_objects_ = INT64_MAX, room_bytes_ = INT64_MAX;
  int64_t model_objects_ = 0, model_bytes_ = 0;
  bool in_hatch_loop_ = false;
  bool flushing_ = false;
  DL_Attributes pending_attributes_;
  std::string block_;
  int next_other_layer_ = 0;
  Pending pending_ = PENDING_NONE;
  bool polyline_closed_ = false;
  std::vector<WorldPoint> vertices_;
  std::vector<double> bulges_;
  DL_SplineData spline_{0, 0, 0, 0, 0};
  std::vector<double> knots_, weights_;
  std::vector<WorldPoint> control_, fit_;
  int hatch_fill_ = 0;
  std::vector<WorldPoint> loop_;
  std::string mtext_;
  Ocs polyline_ocs_, hatch_ocs_;
  size_t mtext_index_ = 0;
};

// Entity kinds dxflib reads without telling, and polylines with a width (which the reader does not
// hand over): counted from the text so that none goes unreported.
void CountUnreadEntities(const std::string& text, DxfImportResult* result) {
  static const std::set<std::string> kRead = {
      "LINE",    "CIRCLE", "ARC",       "ELLIPSE", "LWPOLYLINE", "POLYLINE",
      "VERTEX",  "SEQEND", "SPLINE",    "TEXT",    "MTEXT",      "INSERT",
      "POINT",   "HATCH",  "XLINE",     "RAY",     "TRACE",      "3DFACE",
      "SOLID",   "ATTRIB", "DIMENSION", "LEADER",  "IMAGE",      "ARCALIGNEDTEXT",
      "BLOCK",   "ENDBLK", "ENDSEC",    "SECTION", "EOF",        "ATTDEF",
      "VIEWPORT"};
  std::istringstream in(text);
  std::string code, value, section, entity;
  bool name_next = false;
  bool width_counted = false;  // the current polyline's width is counted
  while (std::getline(in, code) && std::getline(in, value)) {
    const auto trim = [](std::string& s) {
      const size_t a = s.find_first_not_of(" \t\r");
      const size_t b = s.find_last_not_of(" \t\r");
      s = a == std::string::npos ? "" : s.substr(a, b - a + 1);
    };
    trim(code);
    trim(value);
    if (name_next && code == "2") section = value;
    name_next = code == "0" && value == "SECTION";
    if (section != "ENTITIES" && section != "BLOCKS") continue;
    if (code != "0") {
      // A polyline's constant width (43), or start and end widths of its vertices (40, 41).
      const bool polyline = entity == "LWPOLYLINE" || entity == "POLYLINE" || entity == "VERTEX";
      if (polyline && !width_counted && (code == "40" || code == "41" || code == "43") &&
          std::strtod(value.c_str(), nullptr) != 0) {
        ++result->partly_lost["polyline widths"];
        width_counted = true;
      }
      continue;
    }
    entity = value;
    if (entity != "VERTEX" && entity != "SEQEND") width_counted = false;
    if (!kRead.count(value)) ++result->not_represented[value];
  }
}

// The value of a header variable holding an integer; -1 when the file has none.
int HeaderInt(const std::string& text, const std::string& name) {
  const size_t header = text.find("HEADER");
  if (header == std::string::npos) return -1;
  const size_t end = text.find("ENDSEC", header);
  const size_t at = text.find(name + "\n", header);
  const size_t at_cr = text.find(name + "\r\n", header);
  const size_t found = std::min(at, at_cr);
  if (found == std::string::npos || found > end) return -1;
  std::istringstream in(text.substr(found + name.size(), 200));
  std::string rest, code, value;
  if (!std::getline(in, rest) || !std::getline(in, code) || !std::getline(in, value)) return -1;
  try {
    return std::stoi(value);
  } catch (...) {
    return -1;
  }
}

// The rotation (group 50, degrees) of every MTEXT in the file's order; NaN for one without. The
// DXF reader's own conversion of it depends on a comment of the file and is not relied on.
std::vector<double> MTextRotations(const std::string& text) {
  std::vector<double> rotations;
  std::istringstream in(text);
  std::string code, value;
  bool in_mtext = false;
  while (std::getline(in, code) && std::getline(in, value)) {
    const int group = std::atoi(code.c_str());
    if (group == 0) {
      const size_t a = value.find_first_not_of(" \t");
      const size_t b = value.find_last_not_of(" \t\r");
      in_mtext = a != std::string::npos && value.substr(a, b - a + 1) == "MTEXT";
      if (in_mtext) rotations.push_back(std::nan(""));
    } else if (in_mtext && group == 50) {
      rotations.back() = std::strtod(value.c_str(), nullptr);
    }
  }
  return rotations;
}

// [SECTION] Placing

// A charged copy of a record made here (its text is not charged yet, so it is attached anew).
OwnedObject MakeMember(const ObjectRecord& r) {
  ObjectRecord bare = r;
  bare.text.clear();
  OwnedObject made = CloneRecord(bare);
  if (made && !r.text.empty() && !SetObjectText(made.get(), r.text)) made.reset();
  return made;
}

// The record appended to the store, under its limits; nil when refused.
ObjectRef PlaceInStore(const ObjectRecord& r) {
  ObjectRecord bare = r;
  bare.text.clear();
  ObjectRef made = CloneObject(bare);
  if (made && !r.text.empty() && !SetObjectText(made, r.text)) {
    TakeLastObject();  // never drawn, so not erased
    return nullptr;
  }
  return made;
}

struct Placer {
  DxfImportResult* result;
  std::map<std::string, DxfBlock>* blocks;
  WorldPoint place;
  size_t work = 0;  // placements tried, against kMaxExpanded per top-level item

  // An object an edit could store: numbers beyond the drawing range (which edits refuse) are
  // left out and counted.
  bool InRange(const ObjectRecord& r) {
    if (InDrawingRange(r)) return true;
    ++result->not_represented["object beyond 1e30"];
    return false;
  }

  bool OverBudget() {
    if (++work <= kMaxExpanded) return false;
    result->memory_out = true;
    return true;
  }

  // Makes the block a symbol (its nested INSERTs symbols too); 0 when the table is full or the
  // block cannot be one.
  int SymbolOf(const std::string& name, int depth) {
    auto it = blocks->find(name);
    if (it == blocks->end()) return 0;
    DxfBlock& b = it->second;
    if (b.symbol != 0) return std::max(b.symbol, 0);
    if (b.building || depth > kMaxBlockDepth || SymbolTable.count >= kMaxSymbols) return 0;
    b.building = true;
    std::vector<OwnedObject> members;
    bool complete = true;
    for (const DxfItem& item : b.items) {
      std::vector<ObjectRecord> records;
      if (!Expand(item, depth + 1, &records)) complete = false;
      for (ObjectRecord& r : records) {
        MoveObject(r, -b.base_x, -b.base_y);
        if (!InRange(r)) continue;
        OwnedObject member = MakeMember(r);
        if (!member) {
          complete = false;
          break;
        }
        members.push_back(std::move(member));
      }
      if (!complete) break;
    }
    b.building = false;
    if (!complete || SymbolTable.count >= kMaxSymbols) {
      b.symbol = -1;
      return 0;
    }
    const int number = ++SymbolTable.count;
    SymbolEntry& entry = SymbolTable.entries[number];
    entry.name = SymbolName(name);
    entry.preview.clear();
    entry.members = std::move(members);
    b.symbol = number;
    ++result->symbols;
    return number;
  }

  // The name of a new symbol: the block's, upper case, without blanks, at most 8 characters,
  // made unique with a number.
  static std::string SymbolName(const std::string& block) {
    std::string base;
    for (char c : block) {
      if (c != ' ') base += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (base.empty()) base = "BLOCK";
    base = base.substr(0, 8);
    const auto taken = [](const std::string& n) {
      for (int k = 1; k <= SymbolTable.count; ++k) {
        if (SymbolTable.entries[k].name == n) return true;
      }
      return false;
    };
    std::string name = base;
    for (int n = 2; taken(name) && n < 100000; ++n) {
      const std::string suffix = std::to_string(n);
      name = base.substr(0, 8 - std::min<size_t>(suffix.size(), 7)) + suffix;
    }
    return name;
  }

  // The records an item stands for: itself, a SYMBOL for an INSERT whose block is a symbol, or
  // the block's records placed for an INSERT exploded. False when something was left out.
  bool Expand(const DxfItem& item, int depth, std::vector<ObjectRecord>* out) {
    if (item.record.type != 0) {
      out->push_back(item.record);
      return true;
    }
    auto it = blocks->find(item.block);
    if (it == blocks->end()) {
      ++result->not_represented["INSERT of a missing block"];
      return true;
    }
    const int symbol = SymbolOf(item.block, depth);
    for (int row = 0; row < item.rows; ++row) {
      for (int col = 0; col < item.cols; ++col) {
        if (OverBudget() || out->size() > kMaxExpanded) return false;
        const double ox = col * item.col_spacing, oy = row * item.row_spacing;
        const double c = std::cos(item.angle), s = std::sin(item.angle);
        const double x = item.x + ox * c - oy * s, y = item.y + ox * s + oy * c;
        const auto instance = [&](int number) {
          ObjectRecord r = item.record;
          r.type = OBJ_SYMBOL;
          r.PTS = static_cast<uint8_t>(number);
          r.Xr = x;
          r.Yr = y;
          r.DX = item.sx;
          r.DY = item.sy;
          r.A = item.angle;
          out->push_back(std::move(r));
        };
        if (symbol > 0) {
          instance(symbol);
          continue;
        }
        if (it->second.building) {
          // A block inside itself would be drawn without end: the reference stays as symbol 0,
          // which shows nothing.
          ++result->not_represented["INSERT of a block within itself (symbol 0)"];
          instance(0);
          continue;
        }
        if (depth > kMaxBlockDepth) {
          ++result->not_represented["INSERT nested too deep"];
          continue;
        }
        ++result->exploded;
        it->second.building = true;
        for (const DxfItem& member : it->second.items) {
          std::vector<ObjectRecord> records;
          Expand(member, depth + 1, &records);
          for (ObjectRecord& r : records) {
            MoveObject(r, -it->second.base_x, -it->second.base_y);
            if (item.sx != 1 || item.sy != 1) ScaleObject(r, item.sx, item.sy, 0, 0);
            if (item.angle != 0) RotateObject(r, 0, 0, item.angle);
            MoveObject(r, x, y);
            out->push_back(std::move(r));
          }
          if (out->size() > kMaxExpanded || result->memory_out) {
            result->memory_out = true;
            it->second.building = false;
            return false;
          }
        }
        it->second.building = false;
      }
    }
    return true;
  }

  // Places the model space; stops at the first object the store refuses.
  void PlaceAll(const std::vector<DxfItem>& items) {
    for (const DxfItem& item : items) {
      work = 0;
      std::vector<ObjectRecord> records;
      Expand(item, 0, &records);
      if (result->memory_out) return;  // the item alone would fill more than the table
      for (ObjectRecord& r : records) {
        MoveObject(r, place.X, place.Y);
        if (r.type == OBJ_COMPLX || r.type == OBJ_SPLINE) {
          r.DX = r.DX + place.X;
          r.DY = r.DY + place.Y;
        }
        if (!InRange(r)) continue;
        if (!PlaceInStore(r)) {
          result->memory_out = true;
          return;
        }
        ++result->objects;
      }
    }
  }
};

// [SECTION] Guards for the reader

// A line as the DXF reader takes it: up to a NUL, without the trailing CR and LF.
std::string_view ReaderLine(std::string_view line) {
  line = line.substr(0, line.find('\0'));
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return line;
}

// A number as the DXF reader converts it: strtol of the line, narrowed to int.
int ReaderInt(std::string_view line) {
  const std::string text(ReaderLine(line));
  return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

// Does every line fit the DXF reader's line buffer? The reader takes a line of DL_DXF_MAXLINE
// characters or more (its CR counted) as a failed read and then reads nothing, forever: such a
// file (CR-only line ends, binary data) is no DXF it can read.
bool LinesFitReader(std::string_view text) {
  constexpr size_t kLongest = DL_DXF_MAXLINE - 1;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (end - start > kLongest) return false;
    start = end + 1;
  }
  return true;
}

// Does the file hold its end-of-file group (0, EOF)? One cut short does not. Groups are read as
// the DXF reader pairs its lines.
bool HasEndOfFile(std::string_view text) {
  bool code_line = true, end_code = false;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = ReaderLine(text.substr(start, end - start));
    if (code_line) {
      end_code = ReaderInt(line) == 0;
    } else if (end_code) {
      const size_t a = line.find_first_not_of(" \t");
      const size_t b = line.find_last_not_of(" \t");
      if (a != std::string_view::npos && line.substr(a, b - a + 1) == "EOF") return true;
    }
    code_line = !code_line;
    start = end + 1;
  }
  return false;
}

// The DXF reader sizes its vertex, knot and point arrays from the counts an entity states (an
// LWPOLYLINE's 90, a SPLINE's 72 to 74, a LEADER's 76) before reading them. A file cannot hold
// more items than it has group pairs, so a larger count is a damaged or hostile file: it is
// lowered to that number, which keeps every item the file has and bounds the arrays by its size.
// A negative count, which the reader would pass to the allocation as it is, is taken the same way.
// Codes, entity names and counts are read here exactly as the reader reads them.
std::string BoundedItemCounts(const std::string& text) {
  std::vector<std::string_view> lines;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.emplace_back(text.data() + start, end - start);
    start = end + 1;
  }
  const int pairs = static_cast<int>(std::min<size_t>(lines.size() / 2, INT_MAX));
  std::string out;
  out.reserve(text.size());
  std::string_view entity;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (i % 2 == 1) {
      const int code = ReaderInt(lines[i - 1]);
      if (code == 0 || code == 9) entity = ReaderLine(line);  // both begin the next object
      const bool count = (entity == "LWPOLYLINE" && code == 90) ||
                         (entity == "SPLINE" && code >= 72 && code <= 74) ||
                         (entity == "LEADER" && code == 76);
      const int value = count ? ReaderInt(line) : 0;
      if (value < 0 || value > pairs) {
        out += std::to_string(pairs);
        if (i + 1 < lines.size()) out += '\n';
        continue;
      }
    }
    out += line;
    if (i + 1 < lines.size()) out += '\n';
  }
  return out;
}

}  // namespace

// [SECTION] Import

int DxfImportResult::NotRepresented() const {
  int n = 0;
  for (const auto& [kind, count] : not_represented) n += count;
  return n;
}

double MetresPerDxfUnit(int insunits) {
  // The program's own factors for the units it shows, so that 100 inches in the file are 100
  // inches here; the others exact.
  const auto per = [](UnitCode unit) { return 1.0 / UnitFactor(unit).value; };
  switch (insunits) {
    case 1:
      return per(UNIT_INCH);
    case 2:
      return per(UNIT_FEET);
    case 3:
      return per(UNIT_MILE);
    case 4:
      return 0.001;
    case 5:
      return 0.01;
    case 6:
      return 1.0;
    case 7:
      return 1000.0;
    case 8:
      return per(UNIT_INCH) * 1e-6;  // microinches
    case 9:
      return per(UNIT_INCH) * 1e-3;  // mils
    case 10:
      return per(UNIT_YARD);
    case 11:
      return 1e-10;  // angstroms
    case 12:
      return 1e-9;
    case 13:
      return 1e-6;
    case 14:
      return 0.1;
    case 15:
      return 10.0;
    case 16:
      return 100.0;
    case 17:
      return 1e9;
    case 21:
      return 1200.0 / 3937.0;  // US survey feet
    default:
      return 0.0;
  }
}

UnitCode UnitOfDxfCode(int insunits) {
  switch (insunits) {
    case 1:
    case 8:
    case 9:
      return UNIT_INCH;
    case 2:
    case 21:
      return UNIT_FEET;
    case 3:
      return UNIT_MILE;
    case 4:
    case 5:
    case 11:
    case 12:
    case 13:
      return UNIT_MM;
    case 6:
    case 14:
    case 15:
    case 16:
      return UNIT_METER;
    case 7:
    case 17:
      return UNIT_KM;
    case 10:
      return UNIT_YARD;
    default:
      return 0;
  }
}

UnitCode UnitOfDxfImport(const DxfImportResult& result, UnitCode chosen) {
  switch (result.unit_source) {
    case DXF_UNIT_CHOSEN:
      return chosen;
    case DXF_UNIT_INSUNITS:
      return UnitOfDxfCode(result.insunits);
    case DXF_UNIT_MEASUREMENT:
      return result.measurement == 0 ? UNIT_INCH : UNIT_MM;
    default:
      return UNIT_NONE;
  }
}

DxfImportResult ImportDxfBytes(std::span<const uint8_t> bytes, const DxfImportOptions& options) {
  DxfImportResult result;
  const std::string text(bytes.begin(), bytes.end());
  if (text.starts_with("AutoCAD Binary DXF")) {
    result.error = "binary DXF is not read";
    return result;
  }
  if (!LinesFitReader(text)) {
    result.error = "not a DXF file";
    return result;
  }
  // The unit is needed before the first coordinate: found by a first look at the header.
  result.insunits = HeaderInt(text, "$INSUNITS");
  result.measurement = HeaderInt(text, "$MEASUREMENT");
  double k = 0;
  if (options.chosen_unit > 0 && std::isfinite(options.chosen_unit)) {
    k = options.chosen_unit;
    result.unit_source = DXF_UNIT_CHOSEN;
  } else if (const double named = MetresPerDxfUnit(result.insunits); named > 0) {
    k = named;
    result.unit_source = DXF_UNIT_INSUNITS;
  } else if (result.measurement == 0 || result.measurement == 1) {
    k = MetresPerDxfUnit(result.measurement == 0 ? 1 : 4);
    result.unit_source = DXF_UNIT_MEASUREMENT;
  } else {
    k = options.default_unit > 0 && std::isfinite(options.default_unit) ? options.default_unit
                                                                        : 1.0;
    result.unit_source = DXF_UNIT_DEFAULT;
  }
  result.metres_per_unit = k;

  Reader reader(k, &result);
  DL_Dxf dxf;
  const std::string bounded = BoundedItemCounts(text);
  reader.mtext_rotations = MTextRotations(bounded);
  std::istringstream in(bounded);
  reader.StopWhenFull(&in, bounded.size());
  if (!dxf.in(in, &reader)) {
    result.error = "not a DXF file";
    return result;
  }
  reader.Finish();
  if (reader.model.empty() && reader.blocks.empty() && text.find("SECTION") == std::string::npos) {
    result.error = "not a DXF file";
    result.bytes_unread = 0;
    return result;
  }
  result.read = true;
  result.truncated = !HasEndOfFile(text);
  // Only what was read is counted.
  CountUnreadEntities(bounded.substr(0, bounded.size() - result.bytes_unread), &result);
  Placer placer{&result, &reader.blocks, options.place};
  placer.PlaceAll(reader.model);
  return result;
}

std::string DxfUnitSourceText(const DxfImportResult& result) {
  switch (result.unit_source) {
    case DXF_UNIT_CHOSEN:
      return "chosen";
    case DXF_UNIT_INSUNITS:
      return "$INSUNITS " + std::to_string(result.insunits);
    case DXF_UNIT_MEASUREMENT:
      return "$MEASUREMENT " + std::to_string(result.measurement) +
             (result.measurement == 0 ? ": imperial" : ": metric");
    default:
      return "the file names no unit";
  }
}

std::string NotRepresentedText(const DxfImportResult& result) {
  const auto list = [](const std::map<std::string, int>& counts) {
    std::string text;
    for (const auto& [kind, count] : counts) {
      text += (text.empty() ? " " : ", ") + std::to_string(count) + " " + kind;
    }
    return text;
  };
  std::string text;
  if (const int n = result.NotRepresented(); n > 0) {
    text = std::to_string(n) + " not represented:" + list(result.not_represented);
  }
  if (!result.partly_lost.empty()) {
    text += (text.empty() ? "partly lost:" : "; partly lost:") + list(result.partly_lost);
  }
  return text;
}
