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
};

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

  void Finish() {
    FlushPending();
    MergeHatches(&model);
    for (auto& [name, block] : blocks) MergeHatches(&block.items);
  }

  // [SECTION] Tables and variables

  void setVariableInt(const std::string& key, int value, int) override {
    if (key == "$INSUNITS") insunits = value;
  }
  void addLayer(const DL_LayerData& data) override {
    LayerInfo& info = LayerOf(data.name);
    const DL_Attributes a = getAttributes();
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
    ObjectRecord r = Base(OBJ_CIRCLE);
    r.Xr = d.cx * k_;
    r.Yr = d.cy * k_;
    r.DX = std::abs(d.radius) * k_;
    r.A = 1.0;
    Add(std::move(r));
  }
  void addArc(const DL_ArcData& d) override {
    FlushPending();
    const double radius = std::abs(d.radius) * k_;
    // Anticlockwise from angle1 to angle2 is clockwise from -angle2 to -angle1.
    AddArc(d.cx * k_, d.cy * k_, radius, radius, Norm(-d.angle2 * kPi / 180),
           Norm(-d.angle1 * kPi / 180), false);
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
    vertices_.clear();
    bulges_.clear();
    if (d.flags & (16 | 64)) {
      pending_ = PENDING_NONE;  // polygon meshes and polyface meshes
      NotRepresented("POLYLINE mesh");
    }
  }
  void addVertex(const DL_VertexData& d) override {
    if (pending_ != PENDING_POLYLINE) return;
    vertices_.push_back({d.x * k_, d.y * k_});
    bulges_.push_back(d.bulge);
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
    const double height = std::abs(d.height) * k_;
    const double width = height * kAdvancePerHeight * (d.xScaleFactor > 0 ? d.xScaleFactor : 1.0);
    const double c = std::cos(d.angle), s = std::sin(d.angle);
    double x = d.ipx * k_, y = d.ipy * k_;
    if (d.hJustification != 0 || d.vJustification != 0) {
      // Justified texts are placed by their alignment point.
      x = d.apx * k_;
      y = d.apy * k_;
      const double length = static_cast<double>(d.text.size()) * width;
      const double along = d.hJustification == 1 || d.hJustification == 4 ? length / 2
                           : d.hJustification == 2                        ? length
                                                                          : 0.0;
      const double up = d.vJustification == 2 ? height / 2 : d.vJustification == 3 ? height : 0.0;
      x -= along * c - up * s;
      y -= along * s + up * c;
    }
    AddText(PlainText(d.text), x, y, width, height, c, s);
  }
  void addMTextChunk(const std::string& text) override { mtext_ += text; }
  void addMText(const DL_MTextData& d) override {
    FlushPending();
    const std::string all = mtext_ + d.text;
    mtext_.clear();
    const double height = std::abs(d.height) * k_;
    const double width = height * kAdvancePerHeight;
    double angle = d.angle;
    if (d.dirx != 0 || d.diry != 0) angle = std::atan2(d.diry, d.dirx);
    const double c = std::cos(angle), s = std::sin(angle);
    // The attachment point: rows 1..3 top, middle, bottom of the box.
    const std::vector<std::string> lines = PlainMTextLines(all);
    const double step = 2 * height;
    const int row = (std::clamp(d.attachmentPoint, 1, 9) - 1) / 3;
    const double box = step * static_cast<double>(lines.size() - 1) + height;
    const double drop = height - (row == 0 ? 0.0 : row == 1 ? box / 2 : box);
    double x = d.ipx * k_ + drop * s, y = d.ipy * k_ - drop * c;
    for (const std::string& line : lines) {
      AddText(line, x, y, width, height, c, s);
      x += step * s;
      y -= step * c;
    }
  }

  void addHatch(const DL_HatchData& d) override {
    FlushPending();
    pending_attributes_ = getAttributes();
    pending_ = PENDING_HATCH;
    hatch_fill_ = FillOfDxfHatch(d.pattern, d.angle, d.solid);
    if (hatch_fill_ == 0) hatch_fill_ = FILL_RIGHT;
    loop_.clear();
  }
  void addHatchLoop(const DL_HatchLoopData&) override {
    if (pending_ != PENDING_HATCH) return;
    FlushLoop();
  }
  void addHatchEdge(const DL_HatchEdgeData& e) override {
    if (pending_ != PENDING_HATCH) return;
    const auto add = [this](double x, double y) {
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
  void addAttribute(const DL_AttributeData&) override { Other("ATTRIB"); }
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

  // TEXT without its control codes: %%d, %%p and %%c become the degree, plus-minus and
  // diameter signs (Latin-1, as the stroke font has them), %%u and %%o (underline, overline)
  // go, %%% is a percent sign.
  static std::string PlainText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text.compare(i, 2, "%%") == 0 && i + 2 < text.size()) {
        const char code = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 2])));
        const char* sign = code == 'd'                  ? "\xB0"
                           : code == 'p'                ? "\xB1"
                           : code == 'c'                ? "\xD8"
                           : code == '%'                ? "%"
                           : code == 'u' || code == 'o' ? ""
                                                        : nullptr;
        if (sign) {
          out += sign;
          i += 2;
          continue;
        }
      }
      out += text[i];
    }
    return out;
  }

  // MTEXT without its formatting: \P and line ends start a new line, other codes go.
  static std::vector<std::string> PlainMTextLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '\\' && i + 1 < text.size()) {
        const char code = text[++i];
        if (code == 'P' || code == 'X') {
          lines.emplace_back();
        } else if (code == '\\' || code == '{' || code == '}') {
          lines.back() += code;
        } else if (code == '~') {
          lines.back() += ' ';
        } else if (std::string("LlOoKkNn").find(code) != std::string::npos) {
          // on and off codes without a value
        } else if (code == 'S') {
          const size_t end = text.find(';', i);
          const std::string stacked =
              text.substr(i + 1, end == std::string::npos ? 0 : end - i - 1);
          for (char s : stacked) lines.back() += s == '^' || s == '#' ? '/' : s;
          i = end == std::string::npos ? text.size() : end;
        } else {
          const size_t end = text.find(';', i);  // \f...; \H...; \C...; and the like
          i = end == std::string::npos ? text.size() : end;
        }
      } else if (c == '{' || c == '}') {
        // grouping
      } else if (c == '\n') {
        lines.emplace_back();
      } else if (c != '\r') {
        lines.back() += c;
      }
    }
    while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    return lines;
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
};

// Entity kinds dxflib reads without telling: counted from the text so that none goes unreported.
void CountUnreadEntities(const std::string& text, DxfImportResult* result) {
  static const std::set<std::string> kRead = {
      "LINE",    "CIRCLE", "ARC",       "ELLIPSE", "LWPOLYLINE", "POLYLINE",
      "VERTEX",  "SEQEND", "SPLINE",    "TEXT",    "MTEXT",      "INSERT",
      "POINT",   "HATCH",  "XLINE",     "RAY",     "TRACE",      "3DFACE",
      "SOLID",   "ATTRIB", "DIMENSION", "LEADER",  "IMAGE",      "ARCALIGNEDTEXT",
      "BLOCK",   "ENDBLK", "ENDSEC",    "SECTION", "EOF",        "ATTDEF",
      "VIEWPORT"};
  std::istringstream in(text);
  std::string code, value, section;
  bool name_next = false;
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
    if (code != "0" || (section != "ENTITIES" && section != "BLOCKS")) continue;
    if (!kRead.count(value)) ++result->not_represented[value];
  }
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
  switch (insunits) {
    case 1:
      return 0.0254;
    case 2:
      return 0.3048;
    case 3:
      return 1609.344;
    case 4:
      return 0.001;
    case 5:
      return 0.01;
    case 6:
      return 1.0;
    case 7:
      return 1000.0;
    case 8:
      return 0.0254e-6;
    case 9:
      return 0.0254e-3;
    case 10:
      return 0.9144;
    case 14:
      return 0.1;
    default:
      return 0.0;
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
  int insunits = -1;
  const size_t at = text.find("$INSUNITS");
  if (at != std::string::npos) {
    std::istringstream in(text.substr(at + 9, 200));
    std::string code, value;
    if (std::getline(in, code) && std::getline(in, code) && std::getline(in, value)) {
      try {
        insunits = std::stoi(value);
      } catch (...) {
        insunits = -1;
      }
    }
  }
  result.insunits = insunits;
  double k = MetresPerDxfUnit(insunits);
  if (!(k > 0)) k = options.default_unit > 0 ? options.default_unit : 1.0;
  result.metres_per_unit = k;

  Reader reader(k, &result);
  DL_Dxf dxf;
  const std::string bounded = BoundedItemCounts(text);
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

std::string NotRepresentedText(const DxfImportResult& result) {
  const int n = result.NotRepresented();
  if (n == 0) return "";
  std::string text = std::to_string(n) + " not represented:";
  bool first = true;
  for (const auto& [kind, count] : result.not_represented) {
    text += (first ? " " : ", ") + std::to_string(count) + " " + kind;
    first = false;
  }
  return text;
}
